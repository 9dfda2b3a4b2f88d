#include "app/commands/DocHistory.hpp"

#include <glib.h>
#include <glibmm/main.h>

#include <chrono>
#include <cmath>
#include <vector>
#include <cstdio>
#include <map>
#include <memory>

#include "app/commands/PopUpChoice.hpp"
#include "app/commands/WindowCommands.hpp"
#include "app/document/Doc.hpp"
#include "app/foundation/Accessibility.hpp"
#include "app/markups/ListAlert.hpp"
#include "app/inspector/InspectorController.hpp"
#include "app/shell/AppServices.hpp"
#include "core/commands/HistoryUI.hpp"
#include "core/document/EngineChannel.hpp"
#include "core/foundation/Settings.hpp"

namespace quova::DocHistory {

namespace {

struct Entry {
  std::weak_ptr<const Doc> doc;
  double since = 0;
};

// The since-times of the open windows. An entry counts only while its window's controller lives, so a
// new window at the address of a closed one starts without one.
std::map<const Doc*, Entry>& table() {
  static std::map<const Doc*, Entry> entries;
  std::erase_if(entries, [](const auto& e) { return e.second.doc.expired(); });
  return entries;
}

double nowMillis() {
  using namespace std::chrono;
  return static_cast<double>(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

// The sample history of the screenshot aid: three people change one cloud in turn.
std::string sampleScript() {
  return R"JS(
const page = window.quova.state.pageIndex;
const id = 'history-sample-' + Date.now().toString(36);
const record = () => JSON.parse(window.quova.getModel()).markups.find((m) => m.id === id);
const put = (markup) => window.quova.applyEdits([{ op: 'put', markup }]);
window.quova.setAuthor('Maya Lindqvist');
put({ id, type: 'cloud', page, subject: 'Door relocation', contents: 'Relocate door', style: { stroke: '#E00000', width: 2 },
      geometry: { points: [[400, 400], [900, 400], [900, 700], [400, 700]] } });
window.quova.setAuthor('Tomás Herrera');
put({ ...record(), contents: 'Relocate door 900 mm east' });
window.quova.setAuthor('Priya Nair');
put({ ...record(), status: 'Accepted' });
put({ ...record(), replies: [...(record().replies || []), { id: 'r_' + Date.now().toString(16), author: 'Maya Lindqvist',
      created: new Date().toISOString(), contents: 'Checked against the door schedule' }] });
window.quova.setAuthor(own);
await window.quova.reveal([id]);
return id;
)JS";
}

std::unique_ptr<ListAlert> sinceSheet;

// The date and time fields of the since sheet (year, month, day, hours, minutes), in local time.
struct TimeFields {
  std::vector<Gtk::SpinButton*> spins;

  void set(double millis) {
    auto t = Glib::DateTime::create_now_local(static_cast<gint64>(std::floor(millis / 1000)));
    const int values[] = {t.get_year(), t.get_month(), t.get_day_of_month(), t.get_hour(), t.get_minute()};
    for (std::size_t i = 0; i < spins.size(); ++i) spins[i]->set_value(values[i]);
  }
  std::optional<double> get() const {
    auto v = [&](std::size_t i) { return spins[i]->get_value_as_int(); };
    auto t = Glib::DateTime::create_local(v(0), v(1), v(2), v(3), v(4), 0);
    if (!t) return std::nullopt;
    return static_cast<double>(t.to_unix()) * 1000.0;
  }
  void setSensitive(bool on) {
    for (auto* s : spins) s->set_sensitive(on);
  }
};

double startOfToday() {
  auto now = Glib::DateTime::create_now_local();
  return static_cast<double>(Glib::DateTime::create_local(now.get_year(), now.get_month(), now.get_day_of_month(), 0, 0, 0).to_unix()) *
         1000.0;
}

void buildSinceSheet(Doc& doc, const std::string& title, std::optional<double> initial, std::optional<double> lastRev,
                     std::function<void(Doc&, double)> done) {
  if (doc.showsSheet()) return;
  auto* form = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 8);
  form->set_size_request(320, -1);
  const std::string revisionTitle =
      "Since the last revision tag (" + (lastRev ? HistoryUI::shortText(*lastRev) : std::string("none")) + ")";
  auto* mode = Gtk::make_managed<PopUpChoice>(
      std::vector<PopUpChoice::Item>{{"Since a date and time", "date", true}, {revisionTitle, "revision", lastRev.has_value()}}, 0);
  mode->setAccessibleLabel("Changed since");
  form->append(*mode);
  auto fields = std::make_shared<TimeFields>();
  auto* line = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 4);
  const struct {
    const char* name;
    double low, high;
    const char* after;
  } parts[] = {{"Year", 1970, 9999, "-"}, {"Month", 1, 12, "-"}, {"Day", 1, 31, "  "}, {"Hours", 0, 23, ":"}, {"Minutes", 0, 59, ""}};
  for (const auto& part : parts) {
    auto* spin = Gtk::make_managed<Gtk::SpinButton>(Gtk::Adjustment::create(part.low, part.low, part.high, 1, 10), 1, 0);
    spin->set_numeric(true);
    axLabel(*spin, part.name);
    line->append(*spin);
    fields->spins.push_back(spin);
    if (*part.after) line->append(*Gtk::make_managed<Gtk::Label>(part.after));
  }
  form->append(*line);
  fields->set(initial ? *initial : lastRev ? *lastRev : startOfToday());
  mode->onChoose = [mode, fields, lastRev] {
    const bool byRevision = mode->selectedIndex() == 1;
    if (byRevision && lastRev) fields->set(*lastRev);
    fields->setSensitive(!byRevision);
  };
  sinceSheet = std::make_unique<ListAlert>(&doc.window(), title, "Markups created or modified at or after this time.", form,
                                           std::vector<std::string>{"Show", "Cancel"}, 1);
  std::weak_ptr<Doc> weak = doc.weak_from_this();
  sinceSheet->onEnd = [weak, mode, fields, lastRev, done = std::move(done)](int response) {
    std::optional<double> chosen;
    if (response == ListAlert::first) chosen = mode->selectedIndex() == 1 && lastRev ? lastRev : fields->get();
    Glib::signal_idle().connect_once([old = std::shared_ptr<ListAlert>(std::move(sinceSheet))] {});
    auto d = weak.lock();
    if (chosen && d) done(*d, *chosen);
  };
  sinceSheet->begin();
}

}  // namespace

void askSince(Doc& doc, const std::string& title, std::optional<double> initial, std::function<void(Doc&, double)> done) {
  std::weak_ptr<Doc> weak = doc.weak_from_this();
  doc.pageAsync("return window.quova.history ? window.quova.history.lastRevisionTime() : null", Json::object(),
                [weak, title, initial, done = std::move(done)](std::optional<Json> value, std::optional<std::string>) mutable {
                  auto d = weak.lock();
                  if (!d) return;
                  std::optional<double> lastRev;
                  if (value && value->is_string()) lastRev = HistoryUI::date(value->get<std::string>());
                  buildSinceSheet(*d, title, initial, lastRev, std::move(done));
                });
}

std::optional<double> changesSince(const Doc& doc) {
  auto& entries = table();
  auto it = entries.find(&doc);
  if (it == entries.end()) return std::nullopt;
  return it->second.since;
}

void showChanges(Doc& doc, std::optional<double> since) {
  auto& entries = table();
  if (since) entries[&doc] = Entry{doc.weak_from_this(), *since};
  else entries.erase(&doc);
  const Json argument = since ? Json(HistoryUI::isoString(*since)) : Json(nullptr);
  doc.pageAsync("return window.quova.history.showChanges(since)", Json{{"since", argument}},
                [since](std::optional<Json> value, std::optional<std::string>) {
                  if (!since) return;
                  const long long count = value ? json::asInteger(*value).value_or(0) : 0;
                  std::fprintf(stderr, "[history] showing %lld changes since %s\n", count, HistoryUI::isoString(*since).c_str());
                  std::fflush(stderr);
                });
  doc.list().setChangedSince(since);
}

namespace {

// The sample script runs once the engine has the document's sheets and markups (20 s at most).
void runSample(std::weak_ptr<Doc> weak, int triesLeft) {
  auto d = weak.lock();
  if (!d) return;
  if (!(d->isReady() && d->pageCount() > 0 && d->mirror().modelRev().has_value()) && triesLeft > 1) {
    Glib::signal_timeout().connect_once([weak, triesLeft] { runSample(weak, triesLeft - 1); }, 200);
    return;
  }
  d->pageAsync(sampleScript(), Json{{"own", Settings::authorName()}}, [weak](std::optional<Json>, std::optional<std::string> error) {
    auto d = weak.lock();
    if (!d) return;
    if (error) std::fprintf(stderr, "[screenshot] history setup failed: %s\n", error->c_str());
    showChanges(*d, nowMillis() - 60'000.0);
    // A slow start runs the sample after the timed scroll: the panel is brought into view again.
    d->inspector().scrollToHistory();
  });
}

}  // namespace

void screenshotAid(Doc& doc) {
  if (!g_getenv("QUOVA_SCREENSHOT_HISTORY") || !doc.app().args().has("--screenshot")) return;
  std::weak_ptr<Doc> weak = doc.weak_from_this();
  Glib::signal_timeout().connect_once([weak] { runSample(weak, 100); }, 2000);
  Glib::signal_timeout().connect_once([weak] {
    if (auto d = weak.lock()) d->inspector().scrollToHistory();
  }, 3000);
}

}  // namespace quova::DocHistory

namespace quova {

void WindowCommands::showChangesSince() {
  DocHistory::askSince(doc_, "Show Changes Since", DocHistory::changesSince(doc_),
                       [](Doc& doc, double since) { DocHistory::showChanges(doc, since); });
}

void WindowCommands::clearChanges() { DocHistory::showChanges(doc_, std::nullopt); }

}  // namespace quova
