/*
 * Connects the engine's messages about links and spaces to the window, and the user's link
 * commands to engine calls. The constructor registers handle(), which records the selection, hover
 * text and spaces in state_ and refreshes the window. The commands on the selected link read the
 * record kept by the last "linkSelection" message. A draft held in state_ waits for a "linkTarget"
 * message, which fills in its target and shows the link sheet again.
 */
#include "core/links/LinkEditing.hpp"

#include <algorithm>

#include "core/document/EngineText.hpp"

namespace quova {

// Each name here has a branch in handle(); a new type needs both.
const std::vector<std::string>& LinkEditing::messageTypes() {
  static const std::vector<std::string> types = {"links",    "linkSelection", "linkHover", "linkDrawn",
                                                 "linkEdit", "linkTarget",    "spaces",    "spaceAdded"};
  return types;
}

// The handler captures this object, so it must not be called after the object is gone.
LinkEditing::LinkEditing(LinkWindow& window, MessageRouter& messages, SettingsStore& settings)
    : window_(window),
      settings_(settings),
      messages_(messages.add(messageTypes(), [this](const Json& body, const std::string& type) { handle(type, body); })) {}

std::string LinkEditing::newLinkColour() const {
  return settings_.string(linkColourKey).value_or(LinkDraft::defaultColour);
}

std::string LinkEditing::newLinkBorder() const { return settings_.string(linkBorderKey).value_or("none"); }

// Stores what newLinkBorder() and newLinkColour() read back when the next link is drawn.
void LinkEditing::rememberStyle(const std::string& border, const std::string& colour) {
  settings_.set(linkBorderKey, border);
  settings_.set(linkColourKey, colour);
}

std::optional<std::string> LinkEditing::selectedId() const {
  return state_.selected ? json::str(*state_.selected, "id") : std::nullopt;
}

void LinkEditing::handle(const std::string& type, const Json& body) {
  if (type == "links") {
    // A missing "dirty" is not equal to true, so the document is marked just for an explicit true.
    if (json::boolean(body, "dirty") == true) window_.markDirty();
  } else if (type == "linkSelection") {
    const Json* link = json::object(body, "link");
    // A message without a link clears the selection. The markup selection is cleared only when a
    // link is selected, so losing the link selection leaves it alone.
    state_.selected = link ? std::optional<Json>(*link) : std::nullopt;
    if (state_.selected) window_.clearMarkupSelection();
    window_.updateInspector();
    window_.updateStatus();
  } else if (type == "linkHover") {
    state_.hoverText = json::str(body, "text").value_or("");
    window_.updateStatus();
  } else if (type == "linkDrawn") {
    const Json* rect = json::array(body, "rect");
    if (!rect) return;
    std::vector<double> area;
    for (const auto& v : *rect)
      if (auto n = json::asNumber(v)) area.push_back(*n);
    LinkDraft draft(json::integer(body, "page").value_or(window_.pageIndex()), area);
    draft.markup = json::str(body, "markup");
    // The suggested target is the sheet after the current one, held to the last: in a five-sheet
    // document index 3 gives 4, and index 4 stays 4. With no sheets the limit is 0.
    const long long last = std::max(0LL, window_.pageCount() - 1);
    draft.sheet = std::min(window_.pageIndex() + 1, last);
    draft.border = newLinkBorder();
    draft.colour = newLinkColour();
    window_.showLinkSheet(draft);
  } else if (type == "linkEdit") {
    if (const Json* link = json::object(body, "link")) window_.showLinkSheet(LinkDraft::fromLink(*link, newLinkColour()));
  } else if (type == "linkTarget") {
    if (!state_.draft) return;
    // The draft is taken out of the state before the sheet is shown, so a repeated message finds
    // none and does nothing. A cancelled choice shows the draft again with its old target.
    LinkDraft draft = std::move(*state_.draft);
    state_.draft.reset();
    if (json::boolean(body, "cancelled") != true) {
      if (auto page = json::integer(body, "page")) draft.sheet = *page;
      const Json* view = json::object(body, "view");
      if (json::str(body, "mode") == "region") {
        draft.kind = "sheet";
        draft.fit = "region";
        // The old region is dropped first, so a message without a rectangle cannot keep it; spec()
        // then writes a page fit.
        draft.region.reset();
        if (view)
          if (const Json* r = json::array(*view, "rect")) {
            std::vector<double> region;
            for (const auto& v : *r)
              if (auto n = json::asNumber(v)) region.push_back(*n);
            draft.region = region;
          }
      } else {
        draft.kind = "view";
        // Without a view in the message the draft has none, and spec() returns none until one is
        // chosen.
        draft.view = view ? std::optional<Json>(*view) : std::nullopt;
      }
    }
    window_.showLinkSheet(draft);
  } else if (type == "spaces") {
    const Json* page = json::member(body, "page");
    // A list for another sheet is ignored, while one that names no page counts as the current
    // sheet's. The stored spaces are cleared even if the message has no list.
    const bool current = !page || (json::asInteger(*page) && *json::asInteger(*page) == window_.pageIndex());
    if (current && (!page || page->is_number_integer())) {
      state_.spaces.clear();
      if (const Json* list = json::array(body, "spaces"))
        for (const auto& s : *list)
          if (s.is_object()) state_.spaces.push_back(s);
    }
    // While markups are selected the inspector is left as it is, unless the space tool is in use.
    if (!(window_.markupsSelected() && window_.tool() != "space")) window_.updateInspector();
  } else if (type == "spaceAdded") {
    window_.spaceAdded(body);
  }
}

void LinkEditing::removeSelected() { window_.call("window.quova.links.remove()"); }

void LinkEditing::followSelected() {
  if (auto id = selectedId()) window_.call("window.quova.links.follow(" + engine::single(*id) + ")");
}

void LinkEditing::editSelected() {
  if (state_.selected) window_.showLinkSheet(LinkDraft::fromLink(*state_.selected, newLinkColour()));
}

// Only the fields to change are sent. The record in state_ is not altered here, so it keeps its
// old values until another "linkSelection" message replaces it.
void LinkEditing::setSelected(const Json& partialSpec) {
  if (auto id = selectedId())
    window_.call("window.quova.links.update(" + engine::single(*id) + ", " + json::containerText(partialSpec) + ")");
}

}  // namespace quova
