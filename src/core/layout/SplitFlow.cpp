/*
 * Keeps the two panes of a split view in step, whether the second shows the window's document or
 * another file. Script calls enter through routeCall(), where true means the second pane took the
 * call in place of the first. Messages enter through intercept(), which relays edits and views
 * across and returns true when the window is not to handle the message. A load runs from
 * beginLoad() to finish(); in between `seeded` is false, edits for the second pane are queued and
 * views are not relayed. All of this hangs on the shared SplitState.
 */
#include "core/layout/SplitFlow.hpp"

#include <algorithm>
#include <array>

#include "core/document/EngineText.hpp"
#include "core/layout/SplitTarget.hpp"

namespace quova {

namespace {

// The messages that drive the window's panes (sheet, view, selection, tool, editing state): the window
// takes them from the pane that has the user's focus.
constexpr std::array<std::string_view, 6> focusFollowing = {"page", "view", "selection", "textSelection", "tool", "editing"};
// The messages that start something the window answers (a menu, a dialog, a measurement): one from the
// second pane first moves the focus there.
constexpr std::array<std::string_view, 8> interactions = {"context",     "viewport", "calibrate", "cutout",
                                                          "typedLength", "measure",  "cropDrawn", "cropCancelled"};
// Reasons of "markups" after which the first pane's sheets no longer match the file.
constexpr std::array<std::string_view, 2> structureReasons = {"flatten", "recovered"};
// With another file in the second pane, only these focused calls go to it when it has the focus: the
// rest edit or select, which only the window's own document in the first pane can take.
constexpr std::array<std::string_view, 6> navigationCalls = {"goTo(", "nextPage(", "fit(", "fitWidth(", "zoomBy(", "zoomTo("};

template <size_t N>
bool among(const std::array<std::string_view, N>& list, std::string_view value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

// Strips blanks and tabs but not line ends. The result is a view into the caller's text and must
// not outlive it.
std::string_view splitFlowTrimmed(std::string_view js) {
  while (!js.empty() && (js.front() == ' ' || js.front() == '\t')) js.remove_prefix(1);
  while (!js.empty() && (js.back() == ' ' || js.back() == '\t')) js.remove_suffix(1);
  return js;
}

// The engine function a script calls, after its leading blanks, line ends and parentheses.
std::string_view calledFunction(std::string_view js) {
  size_t at = 0;
  while (at < js.size() && (js[at] == ' ' || js[at] == '\n' || js[at] == '(')) ++at;
  constexpr std::string_view prefix = "window\x2equova.";
  // For "(window.quova.goTo(3))" this leaves "goTo(3))". A script without the prefix comes back
  // from its first significant character on.
  js.remove_prefix(at);
  if (js.starts_with(prefix)) js.remove_prefix(prefix.size());
  return js;
}

bool navigates(std::string_view js) {
  const std::string_view called = calledFunction(js);
  // The listed names include their opening parenthesis, so "fit(" does not also match "fitWidth(".
  return std::any_of(navigationCalls.begin(), navigationCalls.end(), [&](std::string_view n) { return called.starts_with(n); });
}

const char* flag(bool on) { return on ? "true" : "false"; }

// These bodies use their arguments by name, so the keys passed along with them (ops and meta, view
// and shift) have to match.
constexpr std::string_view receiveBody = "window.quova.viewsync.receive(ops, meta)";
constexpr std::string_view followBody = "window.quova.viewsync.follow(view, shift)";

}  // namespace

SplitFlow::SplitFlow(SplitState& state, SplitPanes& panes, ModelScheduler& scheduler)
    : state_(state), panes_(panes), reload_(scheduler.timer()) {}

// --- Engine calls ----------------------------------------------------------------------------------------

bool SplitFlow::routeCall(std::string_view js) {
  // Until the second pane has reported ready, calls go to the first pane alone.
  if (!state_.isOpen() || !panes_.hasSecond() || !state_.secondReady) return false;
  switch (SplitRouting::splitTarget(js)) {
    case SplitTarget::primary:
      return false;
    case SplitTarget::focused: {
      const std::string_view call = splitFlowTrimmed(js);
      // With sync off no view is relayed, so a fit is run in the second pane here and, through the
      // false result, in the first as well. With sync on it falls through to the focused pane and
      // the other follows.
      if (!state_.sync && (call.starts_with("window.quova.fit(") || call.starts_with("window.quova.fitWidth("))) {
        panes_.run(true, std::string(js));
        return false;
      }
      if (!state_.focusedSecond) return false;
      // Another file is only looked at: what edits or selects goes to the window's document.
      if (!own() && !navigates(js)) return false;
      panes_.run(true, std::string(js));
      return true;
    }
    case SplitTarget::both: {
      // These calls carry state that belongs to the window's document, so a second pane with
      // another file must not receive them. Other calls meant for both panes still reach it.
      const bool ownState = js.find("setReadOnly(") != std::string_view::npos ||
                            js.find("setDocumentName(") != std::string_view::npos ||
                            js.find("highlightHits(") != std::string_view::npos;
      if (own() || !ownState) panes_.run(true, std::string(js));
      return false;
    }
  }
  return false;
}

// --- Messages ---------------------------------------------------------------------------------------------

bool SplitFlow::intercept(SplitSource source, const Json& body) {
  // Neither pane (a pane being torn down, or a second pane that is gone): nobody follows it.
  if (source == SplitSource::stray || (source == SplitSource::second && !panes_.hasSecond())) return true;
  // With no second pane and no open split the window handles everything itself. An open split
  // whose second pane is absent carries on, so that changes to the sheets are still recorded as
  // stale.
  if (!panes_.hasSecond() && !state_.isOpen()) return false;
  const std::string type = json::str(body, "type").value_or("");
  const bool fromSecond = source == SplitSource::second;
  // Mirror and view messages are traffic between the panes. They are used up here whichever pane
  // sent them, even when the relay decides not to pass them on.
  if (type == "mirror") {
    relayMirror(body, fromSecond);
    return true;
  }
  if (type == "viewChanged") {
    relayView(body, fromSecond);
    return true;
  }
  // Strings come back without quotes, other values as their JSON text and a missing key as empty,
  // so a log line can be built from any message.
  auto text = [&body](const char* key) {
    const Json* v = json::member(body, key);
    return !v ? std::string() : v->is_string() ? v->get<std::string>() : v->dump();
  };

  if (fromSecond) {
    if (type == "ready") {
      panes_.secondReady();
      return true;
    }
    if (type == "log") {
      panes_.log("[split] pane 2: " + text("text"));
      return true;
    }
    if (type == "openFailed" || type == "saveFailed") {
      panes_.log("[split] pane 2 " + type + ": " + text("message"));
      return true;
    }
    // A second pane with another file has no say in the window's state: its remaining messages end
    // here, and a drawn crop only beeps.
    if (!own()) {
      if (type == "cropDrawn") panes_.beep();
      return true;
    }
    // These pass only while the second pane has the focus; otherwise they would overwrite what the
    // window shows for the first pane.
    if (among(focusFollowing, type)) return !state_.focusedSecond;
    if (among(interactions, type)) {
      // The focus moves before the message goes on, so the window answers it with the second pane
      // already in charge.
      if (!state_.focusedSecond) panes_.focus(true);
      return false;
    }
    return true;
  }

  if (type == "pages" || type == "slipSheet") {
    // Recorded even while the second pane shows another file, because loadSource() consults it
    // once that pane returns to the window's document.
    state_.structureStale = true;
    if (own()) {
      // After a renumbering the second pane's sheet numbers no longer fit the document. It is made
      // read-only and its edits are dropped in relayMirror() until finish() lifts both.
      if (type == "pages" && renumbers(body) && panes_.hasSecond() && state_.secondReady) {
        state_.reloadPending = true;
        panes_.run(true, "window.quova.setReadOnly(true)");
      }
      scheduleReload();
    }
  } else if (type == "markups") {
    if (among(structureReasons, json::str(body, "reason").value_or(""))) {
      state_.structureStale = true;
      if (own()) scheduleReload();
    }
  } else if (type == "saved") {
    // Only an explicit dirty flag keeps the sheets stale; a message without one counts as fully
    // saved.
    if (json::boolean(body, "dirty") != true) state_.structureStale = false;
  } else if (type == "page") {
    const auto file = panes_.documentFile();
    if (state_.isOpen() && state_.seeded && own() && state_.docURL && state_.docURL != file) {
      // The window's document is another file now: the second pane starts again from it.
      state_.focusedSecond = false;
      panes_.ringOnFirst();
      state_.structureStale = false;
      scheduleReload();
    }
  } else if (type == "context") {
    // A context menu in the first pane takes the focus back. The message itself still goes on to
    // the window.
    if (state_.focusedSecond) panes_.focus(false);
  }
  // While the second pane leads, the first pane's sheet, selection and tool messages are withheld.
  // With another file there they pass, since the window keeps working on the first pane's
  // document.
  return state_.focusedSecond && own() && among(focusFollowing, type);
}

// --- Edits and views between the panes ----------------------------------------------------------------------

void SplitFlow::relayMirror(const Json& body, bool fromSecond) {
  if (!state_.isOpen() || !own() || !panes_.hasSecond()) return;
  Json meta = {{"reason", "mirror"}};
  const Json* from = json::member(body, "from");
  const Json* seq = json::member(body, "seq");
  meta["from"] = from ? *from : Json(0);
  meta["seq"] = seq ? *seq : Json(0);
  for (const char* key : {"meta", "layout"})
    if (const Json* v = json::member(body, key)) meta[key] = *v;
  // An edit made against the old sheet order could land on the wrong sheet, so it is logged and
  // dropped before it is counted or sent.
  if (fromSecond && state_.reloadPending) {
    panes_.log("[split] pane 2 edit dropped: its sheets are being reloaded");
    return;
  }
  const Json* found = json::member(body, "ops");
  const Json ops = found && found->is_array() ? *found : Json::array();
  state_.mirrored += static_cast<long long>(ops.size());
  SplitCall call{std::string(receiveBody), Json{{"ops", ops}, {"meta", meta}}};
  // Edits from the second pane go straight to the first. In the other direction they wait in the
  // queue until the load has finished, because a pane still loading cannot be relied on to keep
  // them.
  if (fromSecond) panes_.call(false, call.body, call.arguments);
  else if (state_.seeded) panes_.call(true, call.body, call.arguments);
  else state_.queued.push_back(std::move(call));
}

// The offset is the second pane's position relative to the first, so the sign is 1 when the first
// leads and -1 when the second does. An offset of (-8, 4) with sign -1 gives dx 8 and dy -4.
Json SplitFlow::shift(double sign) const {
  // Written so that no "-0" travels.
  auto signedValue = [sign](double v) { return v == 0 ? 0.0 : v * sign; };
  return Json{{"dx", signedValue(state_.offset.x)}, {"dy", signedValue(state_.offset.y)}};
}

void SplitFlow::relayView(const Json& body, bool fromSecond) {
  if (!state_.isOpen() || !state_.sync || !state_.seeded || !panes_.hasSecond()) return;
  Json view = body.is_object() ? body : Json::object();
  view.erase("type");
  // The first argument names the receiving pane, true being the second, so negating fromSecond
  // sends the view to the opposite one.
  panes_.call(!fromSecond, std::string(followBody), Json{{"view", view}, {"shift", shift(fromSecond ? -1 : 1)}});
}

// Asks the leading pane for its view and has the other follow it once the answer arrives. It does
// not check sync itself; applySync() and nudge() do so before calling.
void SplitFlow::align(bool leaderSecond) {
  if (!state_.isOpen() || !panes_.hasSecond()) return;
  panes_.evaluate(leaderSecond, "JSON.stringify(window.quova.viewsync.current())",
                  [this, leaderSecond](std::optional<std::string> answer) {
                    if (!answer || *answer == "null") return;
                    auto view = json::parse(*answer);
                    if (!view || !view->is_object()) return;
                    panes_.call(!leaderSecond, std::string(followBody),
                                Json{{"view", *view}, {"shift", shift(leaderSecond ? -1 : 1)}});
                  });
}

// Gives both panes the same setting, then lines them up on the focused one. Before the load is
// done only the band is updated, and finish() calls this again.
void SplitFlow::applySync() {
  if (state_.isOpen() && panes_.hasSecond() && state_.seeded) {
    const std::string js =
        "window.quova.setViewSync(" + json::containerText(Json{{"on", state_.sync}, {"sheets", state_.syncSheets}}) + ")";
    panes_.run(false, js);
    panes_.run(true, js);
    if (state_.sync) align(state_.focusedSecond);
  }
  panes_.updateBand();
}

void SplitFlow::setSync(bool on) {
  if (!state_.isOpen()) return;
  state_.sync = on;
  applySync();
}

void SplitFlow::setSyncSheets(bool on) {
  if (!state_.isOpen()) return;
  state_.syncSheets = on;
  // Matching sheets needs the view sync, so switching it on brings sync along. Switching it off
  // leaves sync as it was.
  if (on) state_.sync = true;
  applySync();
}

void SplitFlow::nudge(double dx, double dy, double zoom) {
  if (!state_.isOpen()) return;
  // The step shrinks as the zoom grows, but not below 0.5: zoom 0.5 gives 8, zoom 2 gives 2 and
  // zoom 16 gives 0.5. Up to 0.01 it is fixed at 400, which also avoids dividing by zero.
  const double step = zoom <= 0.01 ? 400.0 : std::max(4.0 / zoom, 0.5);
  // A nudge of (0, 0) is the reset. Otherwise the step is subtracted, so dx 1 at zoom 0.5 takes x
  // from 0 to -8, which the band shows as "+8".
  if (dx == 0 && dy == 0) state_.offset = {};
  else state_.offset = {state_.offset.x - step * dx, state_.offset.y - step * dy};
  // The first pane leads here even if the second has the focus, so it is the second that moves.
  // With sync off the nudge turns it on.
  if (state_.sync) align(false);
  else {
    state_.sync = true;
    applySync();
  }
  panes_.updateBand();
}

// --- Loading the second pane -----------------------------------------------------------------------------

SplitLoad SplitFlow::loadSource(bool recoveredAndDirty) const {
  if (state_.otherFile) return SplitLoad::otherFile;
  // The file on disk will do only while its sheets match the open document and no recovered
  // changes are unsaved; otherwise a snapshot is needed.
  if (!state_.structureStale && !recoveredAndDirty) return SplitLoad::documentFile;
  return SplitLoad::snapshot;
}

SplitFlow::Start SplitFlow::startPage(long long firstPanePage) const {
  const auto file = panes_.documentFile();
  // The has_value test matters: without it, a missing docURL and a missing file would compare as
  // equal.
  return Start{state_.docURL.has_value() && state_.docURL == file, firstPanePage};
}

// Edits still queued from an earlier load are discarded, and those arriving from now on wait for
// this one.
void SplitFlow::beginLoad() {
  state_.seeded = false;
  state_.queued.clear();
}

void SplitFlow::finish(long long page) {
  if (!state_.isOpen()) return;
  // Set before the rest, as applySync() does nothing to the panes without it.
  state_.seeded = true;
  if (state_.reloadPending) {
    state_.reloadPending = false;
    // Lifts the lock set on renumbering; another file stays read-only.
    panes_.run(true, std::string("window.quova.setReadOnly(") + flag(!own()) + ")");
  }
  auto queued = std::move(state_.queued);
  state_.queued.clear();
  // Replayed in order of arrival, before the page jump, so the pane has caught up with the first
  // by then.
  for (const auto& call : queued) panes_.call(true, call.body, call.arguments);
  // Page 9 of a document with 5 sheets lands on index 4; with no sheets the outer max gives 0
  // instead of -1.
  panes_.run(true, "window.quova.goTo(Math.max(0, Math.min(" + std::to_string(page) +
                       ", window.quova.state.pageCount - 1)))");
  applySync();
  if (state_.focusedSecond) panes_.run(true, "window.quova.viewsync.announce()");
  // Moved out first, so work that adds to whenSeeded waits for the next load and does not change
  // the list being walked.
  auto waiting = std::move(state_.whenSeeded);
  state_.whenSeeded.clear();
  for (auto& work : waiting) work();
}

void SplitFlow::scheduleReload() {
  if (!state_.isOpen()) return;
  reload_->schedule(reloadDelay, [this] { panes_.reloadSecond(); });
}

void SplitFlow::cancelReload() { reload_->cancel(); }

// --- Scripts ---------------------------------------------------------------------------------------------

std::string SplitFlow::roleScript(bool otherFile) {
  return std::string("window.quova.viewsync.setRole({ pane: 2, role: '") + (otherFile ? "other" : "secondary") +
         "' }); window.quova.setReadOnly(" + flag(otherFile) + ")";
}

// Builds one script for a pane that has just become ready, starting with its role. Settings that
// are not given are left out, so the engine keeps its own values for them.
std::string SplitFlow::readyScript(bool otherFile, const SplitPaneSettings& s) {
  std::string js = roleScript(otherFile) + ";";
  js += " window.quova.setAuthor(" + engine::single(s.author) + ");";
  if (!s.snapCall.empty()) js += " " + s.snapCall + ";";
  js += std::string(" window.quova.setInvertDrawing(") + flag(s.invertDrawing) + ");";
  // The stored scale is outside input: it reaches the engine as data, and only as an object.
  if (s.defaultScale && s.defaultScale->is_object())
    js += " window.quova.setDefaultScale(" + json::containerText(*s.defaultScale) + ");";
  if (s.volumeDepth > 0)
    js += " window.quova.setDefaultDepth(" + engine::decimal(s.volumeDepth) + ", " + engine::single(s.volumeDepthUnit) + ");";
  js += " window.quova.setFillGap(" + engine::decimal(s.fillGap) + ");";
  // The optional chaining makes this a no-op in an engine without a standards object.
  if (s.standard && s.standard->is_object())
    js += " window.quova.standards?.set(" + json::containerText(*s.standard) + ");";
  if (!s.showCollaborators) js += " window.quova.setPresenceVisible(false);";
  return js;
}

// Answers false only when the order is provably unchanged. With count 3, [0,1,2] gives false,
// while [0,2,1] and [0,1] give true; so does a missing count or a missing or empty order, as
// nothing then proves the numbers still hold.
bool SplitFlow::renumbers(const Json& body) {
  const auto count = json::integer(body, "count");
  const Json* order = json::member(body, "order");
  if (!count || !order || !order->is_array() || order->empty()) return true;
  if (static_cast<long long>(order->size()) != *count) return true;
  for (size_t i = 0; i < order->size(); ++i) {
    const Json& v = (*order)[i];
    // The type is checked first because get() throws on a value such as a string.
    if (!v.is_number_integer() || v.get<long long>() != static_cast<long long>(i)) return true;
  }
  return false;
}

}  // namespace quova
