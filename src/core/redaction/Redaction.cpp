/*
 * Ties the redaction menu commands to handlers the application supplies, and derives their titles
 * and enabling from a document snapshot. Each command looks its handler up in one shared set when
 * it runs, so setHandlers may come after the commands are built. The menu functions place items by
 * looking for a titled neighbour. The remaining functions keep no state of their own apart from
 * the colour table: they filter markup and hit records, reduce a remembered style to its known
 * keys and write the script calls that carry that style to the engine.
 */
#include "core/redaction/Redaction.hpp"

#include <algorithm>

#include "core/foundation/Colour.hpp"

namespace quova::Redaction {

namespace {
// Built on first use, so the order in which static objects are initialised does not matter. It is
// the single set for the whole process and has no lock.
Handlers& redactionHandlers() {
  static Handlers handlers;
  return handlers;
}

// Captures which member to call, not the function stored there: the commands below are built
// before any handler is set. A handler that is still empty makes the command do nothing.
std::function<void(CommandContext&)> redactionRun(std::function<void()> Handlers::* which) {
  return [which](CommandContext&) {
    if (const auto& handler = redactionHandlers().*which) handler();
  };
}

// Looks only at direct children of kind Item, so a submenu with the same title is no match. The
// result is an insertion point and is invalid once something has been inserted.
std::vector<MenuNode>::iterator redactionAfterTitle(std::vector<MenuNode>& items, std::string_view title) {
  auto it = std::find_if(items.begin(), items.end(),
                         [&](const MenuNode& n) { return n.kind == MenuNode::Kind::Item && n.title == title; });
  return it == items.end() ? items.end() : std::next(it);
}

MenuNode redactionItem(const Command& c) { return MenuNode::item(c.title, c.id); }
}  // namespace

// The id is written twice in each command, and both must agree: validate() compares its argument
// with the .id fields.
const Command markText{.id = "markRedactionText", .title = "Mark Text for Redaction",
                       .validate = [](const MenuState& s) { return validate("markRedactionText", s); },
                       .perform = redactionRun(&Handlers::markText)};
const Command markSearch{.id = "markSearch", .title = "Mark Search Results for Redaction",
                         .validate = [](const MenuState& s) { return validate("markSearch", s); },
                         .perform = redactionRun(&Handlers::markSearch)};
const Command markArea{.id = "markArea", .title = "Mark Area for Redaction",
                       .validate = [](const MenuState& s) { return validate("markArea", s); },
                       .perform = redactionRun(&Handlers::markArea)};
const Command applyRedactions{.id = "applyRedactions", .title = "Apply Redactions\u2026",
                              .validate = [](const MenuState& s) { return validate("applyRedactions", s); },
                              .perform = redactionRun(&Handlers::apply)};

const std::vector<const Command*>& commands() {
  static const std::vector<const Command*> all{&markText, &markSearch, &markArea, &applyRedactions};
  return all;
}

// Replaces all four handlers together; one left empty in the new set is cleared.
void setHandlers(Handlers handlers) { redactionHandlers() = std::move(handlers); }

void runMarkText() {
  if (const auto& handler = redactionHandlers().markText) handler();
}

void addMenus(MenuNode& edit, MenuNode& markups) {
  auto& e = edit.children;
  e.insert(redactionAfterTitle(e, "Strikeout Text"), {redactionItem(markText), redactionItem(markSearch)});
  auto& m = markups.children;
  m.insert(redactionAfterTitle(m, "Insert Revision Schedule"),
           {MenuNode::separator(), redactionItem(markArea), redactionItem(applyRedactions)});
}

void addMenus(MenuNode& bar) {
  // Both menus must be found, otherwise neither is changed.
  MenuNode* edit = bar.findSubmenu("Edit");
  MenuNode* markups = bar.findSubmenu("Markups");
  if (edit && markups) addMenus(*edit, *markups);
}

Validation validate(std::string_view id, const MenuState& state) {
  // Without a ready document with a file every item is disabled and keeps its title.
  if (!state.doc || !state.doc->hasFile || !state.doc->ready) return {false};
  const DocSnapshot& d = *state.doc;
  if (id == markText.id) return {!d.selectedText.empty()};
  if (id == markSearch.id) {
    // With 0 hits the item is disabled under its plain title; 1 gives "Mark 1 Search Result for
    // Redaction" and 5 gives "Mark 5 Search Results for Redaction".
    const long long n = d.redactionSearchHits;
    std::string title = n == 0 ? std::string(markSearch.title)
                        : n == 1 ? std::string("Mark 1 Search Result for Redaction")
                                 : "Mark " + std::to_string(n) + " Search Results for Redaction";
    return {n > 0, title};
  }
  if (id == applyRedactions.id) {
    const long long m = d.redactionMarks;
    // The count appears from two marks on: 1 keeps the plain title, 3 gives "Apply 3 Redactions…".
    return {m > 0, m <= 1 ? applyRedactions.title : "Apply " + std::to_string(m) + " Redactions\u2026"};
  }
  // Mark Area ends up here, needing no more than the ready document checked at the top; so would
  // an id that none of the tests above knows.
  return {true};
}

long long searchHits(bool searchShown, const std::vector<Json>& hits, const std::optional<std::string>& path) {
  if (!searchShown || !path) return 0;
  return std::ranges::count_if(hits, [&](const Json& hit) {
    if (!hit.is_object() || json::str(hit, "kind") != "text") return false;
    // Paths are compared as plain text, so the key must be spelled exactly like the path.
    auto key = json::str(hit, "key");
    return !key || *key == *path;
  });
}

std::vector<Json> marks(const std::vector<Json>& markups) {
  std::vector<Json> out;
  for (const auto& m : markups)
    if (m.is_object() && json::str(m, "type") == "redact") out.push_back(m);
  return out;
}

Json style(const Json& remembered) {
  Json out = Json::object();
  if (!remembered.is_object()) return out;
  for (const char* key : {"fill", "color", "overlayText", "stroke"})
    if (auto it = remembered.find(key); it != remembered.end() && !it->is_null()) out[key] = *it;
  return out;
}

std::string textColour(std::string_view fillHex) {
  auto c = Colour::fromHex(fillHex);
  if (!c) return "#FFFFFF";
  // Pure yellow sums to 0.2126 + 0.7152 = 0.9278 and gets the dark text; pure red reaches only
  // 0.2126 and gets white. A sum of exactly 0.55 also gives white.
  const double sum = 0.2126 * c->red + 0.7152 * c->green + 0.0722 * c->blue;
  return sum > 0.55 ? "#16181D" : "#FFFFFF";
}

std::vector<HotColour> coloursFrom(const std::vector<HotColour>& hot) {
  std::vector<HotColour> out{{"Black", "#000000"}};
  out.insert(out.end(), hot.begin(), hot.end());
  return out;
}

const std::vector<HotColour>& colours() {
  static const std::vector<HotColour> table = coloursFrom(Theme::hot());
  return table;
}

// The style is inserted as JSON text, which the script reads as an object literal.
std::string markTextCall(const Json& style) { return "window.quova.redact.markText(" + json::containerText(style) + ")"; }

std::string markAreaCall(const Json& style) {
  return "window.quova.setTool('redact', " + json::containerText(Json{{"sticky", false}, {"style", style}}) + ")";
}

}  // namespace quova::Redaction
