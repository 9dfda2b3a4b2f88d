#include "app/commands/DocHistory.hpp"

#include <glib.h>
#include <glibmm/main.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>

#include "app/commands/ChangedSinceSheet.hpp"
#include "app/commands/WindowCommands.hpp"
#include "app/document/Doc.hpp"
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
  // The engine's word that the marks are gone, whoever cleared them (the Markups List's Show All
  // Markups clears them in the engine): the window's time goes with them.
  Subscription cleared;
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

}  // namespace

void askSince(Doc& doc, const std::string& title, std::optional<double> initial, std::function<void(Doc&, double)> done) {
  std::weak_ptr<Doc> weak = doc.weak_from_this();
  ChangedSinceSheet::ask(
      [weak]() -> Gtk::Window* {
        auto d = weak.lock();
        return d && !d->showsSheet() ? &d->window() : nullptr;
      },
      [weak](const std::string& body, const Json& arguments, Doc::AsyncDone answer) {
        if (auto d = weak.lock()) d->pageAsync(body, arguments, std::move(answer));
      },
      title, initial,
      [weak, done = std::move(done)](double since) {
        if (auto d = weak.lock()) done(*d, since);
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
  if (since) {
    const Doc* key = &doc;
    entries[key] = Entry{doc.weak_from_this(), *since,
                         doc.messages().add({"changesShown"}, [key](const Json& body, const std::string&) {
                           auto found = table().find(key);
                           if (found != table().end() && !json::str(body, "since")) table().erase(found);
                         })};
  } else {
    entries.erase(&doc);
  }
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
