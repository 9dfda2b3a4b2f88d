/*
 * Keeps one entry per document window, holding the engine's latest save plan and a short-lived
 * note, and builds the command, the status text and the menu item on it. Engine messages reach the
 * entry through the subscription made in serve(), and refresh() stores a new plan when the engine
 * answers, later than the call that asked. Callbacks hold the document weakly and look the entry
 * up again, so an answer after the window has gone changes nothing.
 */
#include "app/doctools/Compact.hpp"

#include <glibmm/main.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>

#include "app/document/Doc.hpp"
#include "app/shell/AppServices.hpp"
#include "core/devtools/Watchdog.hpp"
#include "core/foundation/Subscription.hpp"

namespace quova::Compact {

namespace {

// The engine call that answers the save plan (null from an engine without one), once the file is read.
constexpr const char* kCompactPlanJS =
    "if (!window.quova.savePlan) return null; await window.quova.fileRead?.(); return window.quova.savePlan();";
constexpr unsigned kCompactDevEndMs = 500;
constexpr unsigned kCompactRefusedEndMs = 300;

// The map's key is a bare address, so the weak pointer here is what tells a living window from one
// that has gone.
struct CompactServed {
  std::weak_ptr<Doc> doc;
  Json plan = Json::object();
  std::optional<std::string> note;
  // The file a "page" message last asked a plan for; later pages of the same file ask nothing, and
  // a changed address asks once more.
  std::optional<std::filesystem::path> refreshedFor;
  bool served = false;
  Subscription messages;
};

std::map<const Doc*, CompactServed>& compactServed() {
  static std::map<const Doc*, CompactServed> all;
  return all;
}

// The document's entry; entries of windows that have gone are dropped on the way.
CompactServed& compactEntry(Doc& doc) {
  auto& all = compactServed();
  // Swept before the lookup: a new document can be allocated at the address of one that has gone,
  // and would otherwise inherit its plan and its served flag.
  std::erase_if(all, [](const auto& entry) { return entry.second.doc.expired(); });
  auto it = all.find(&doc);
  if (it == all.end()) it = all.emplace(&doc, CompactServed{doc.weak_from_this()}).first;
  return it->second;
}

void compactLine(const std::string& line) {
  std::fprintf(stderr, "%s\n", line.c_str());
  std::fflush(stderr);
}

}  // namespace

void serve(Doc& doc) {
  auto& entry = compactEntry(doc);
  if (entry.served) return;
  entry.served = true;
  std::weak_ptr<Doc> weak = doc.weak_from_this();
  entry.messages = doc.messages().add({"page", "saved"}, [weak](const Json& body, const std::string& type) {
    auto held = weak.lock();
    if (!held) return;
    if (type == "saved") return saved(*held, body);
    // The first sheet of a file opened in the window.
    auto& e = compactEntry(*held);
    if (held->url() && e.refreshedFor != held->url()) {
      e.refreshedFor = held->url();
      refresh(*held);
    }
  });
}

void refresh(Doc& doc, std::function<void()> then) {
  std::weak_ptr<Doc> weak = doc.weak_from_this();
  doc.pageAsync(kCompactPlanJS, Json::object(), [weak, then = std::move(then)](std::optional<Json> value, std::optional<std::string> error) {
    auto held = weak.lock();
    if (!held) return;
    // A failed call empties the stored plan instead of leaving the old one, and `then` still runs,
    // so run() always judges this answer.
    compactEntry(*held).plan = !error && value && value->is_object() ? *value : Json::object();
    if (then) then();
  });
}

CompactPlan::Compactable compactable(Doc& doc) { return CompactPlan::compactable(compactEntry(doc).plan); }

void saved(Doc& doc, const Json& message) {
  // Asked before the early return below, since an ordinary save also outdates the stored plan.
  refresh(doc);
  auto line = CompactPlan::savedLine(message);
  if (!line) return;
  compactEntry(doc).note = CompactPlan::note;
  compactLine(*line);
  doc.updateStatus();
  std::weak_ptr<Doc> weak = doc.weak_from_this();
  const Doc* key = &doc;
  // The note goes four seconds later, whichever save set it.
  Glib::signal_timeout().connect_once(
      [weak, key] {
        auto held = weak.lock();
        if (!held) return;
        auto it = compactServed().find(key);
        if (it != compactServed().end()) it->second.note.reset();
        held->updateStatus();
      },
      CompactPlan::noteMs);
  if (doc.app().args().has("--compact")) {
    AppServices* app = &doc.app();
    Glib::signal_timeout().connect_once([app] { app->terminate(0); }, kCompactDevEndMs);
  }
}

std::optional<std::string> statusText(Doc& doc) {
  // A plain lookup, so that drawing the status band never creates an entry.
  auto it = compactServed().find(&doc);
  return it == compactServed().end() ? std::nullopt : it->second.note;
}

void run(Doc& doc, std::function<void(const std::string& line)> done) {
  if (!doc.url()) return;
  std::weak_ptr<Doc> weak = doc.weak_from_this();
  refresh(doc, [weak, done = std::move(done)] {
    auto held = weak.lock();
    if (!held) return;
    const Json& plan = compactEntry(*held).plan;
    const auto can = CompactPlan::compactable(plan);
    if (can.ok) {
      // The line goes out before the engine starts writing; the outcome comes back separately as a
      // "saved" message.
      if (done) done(CompactPlan::runLine(plan));
      held->call("window.quova.compact()");
      return;
    }
    if (done) return done(CompactPlan::runLine(plan));
    if (held->showsSheet()) return;
    const auto& url = held->url();
    held->alert(CompactPlan::refusalTitle(url ? std::optional(url->filename().string()) : std::nullopt),
                can.reason.value_or(CompactPlan::nothingToCompact));
  });
}

bool runDevFlag(Doc& doc) {
  if (!doc.app().args().has("--compact")) return false;
  Watchdog::arm(Watchdog::Kind::Compact, {});
  AppServices* app = &doc.app();
  run(doc, [app](const std::string& line) {
    compactLine("[compact] " + line);
    // A refusal brings no save, so the run is ended here after 300 ms; an accepted run ends in
    // saved(), 500 ms after the compacting save is reported.
    if (line.starts_with("refused")) Glib::signal_timeout().connect_once([app] { app->terminate(0); }, kCompactRefusedEndMs);
  });
  return true;
}

MenuItemState menuItem(Doc* doc) {
  if (!doc || !doc->url() || !doc->isReady()) return {};
  // The answer comes later, so the verdict below rests on the plan stored before this menu was
  // opened.
  refresh(*doc);
  const auto can = compactable(*doc);
  if (can.ok) return {true, std::string(CompactPlan::enabledTip)};
  return {false, can.reason};
}

}  // namespace quova::Compact
