/*
 * Builds the script texts that act on spaces and provides three menu commands. The commands reach
 * the application through one stored Handlers value, which setHandlers replaces; until then the
 * copy and room commands do nothing, and the toggle changes the setting without running a script.
 * Whether spaces show is kept in the settings store, under one key that the check mark, the
 * validation and the toggle share. The call builders only return text; running it is up to the
 * caller.
 */
#include "core/spaces/Spaces.hpp"

#include <algorithm>
#include <cmath>

#include "core/foundation/Colour.hpp"
#include "core/foundation/FileSettingsStore.hpp"
#include "core/links/LinkEditing.hpp"

namespace quova::Spaces {

namespace {

// A static inside the function is built on first use, so handlers can be set whatever the order in
// which other files' globals are initialised.
Handlers& spacesHandlers() {
  static Handlers handlers;
  return handlers;
}

// The set is fixed and doesn't depend on the locale. None of these values occurs inside a
// multi-byte UTF-8 character, so trimming can't cut one in two.
bool spacesIsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

const Command spacesShow{
    .id = "toggleShowSpaces",
    .title = "Show Spaces",
    .validate =
        [](const MenuState& s) {
          return Validation{.enabled = s.doc && s.doc->hasFile,
                            .checked = FileSettingsStore::standard().boolean(LinkEditing::showSpacesKey, false)};
        },
    .perform =
        [](CommandContext& c) {
          const bool on = toggleShowSpaces(FileSettingsStore::standard());
          // The check mark is set here for the application at hand; without one, the next
          // validation still reads the new value from the store.
          if (c.app) c.app->setChecked("toggleShowSpaces", on);
        },
    .checkable = true};

const Command spacesCopy{
    .id = "copySpacesToAll",
    .title = "Copy Spaces to All Sheets",
    .validate =
        [](const MenuState& s) {
          // Copying needs at least one space to copy and a second sheet to receive it.
          return Validation{s.doc && s.doc->hasFile && s.doc->ready && s.doc->spacesOnSheet > 0 && s.doc->pageCount >= 2};
        },
    .perform =
        [](CommandContext&) {
          // Calling an empty std::function throws, hence the test before the call.
          if (spacesHandlers().copyToAll) spacesHandlers().copyToAll();
        }};

const Command spacesFromRooms{
    .id = "createSpacesFromRooms",
    .title = "Create Spaces from Rooms\u2026",
    // Its sheet can't open while another one is shown in the window; a drawing that takes no markups
    // takes no spaces either, and the item says so.
    .validate =
        [](const MenuState& s) {
          // This case must come first: the general result below would disable nothing for a
          // read-only drawing and carries no tip.
          if (s.doc && s.doc->hasFile && s.doc->readOnly) return Validation{.enabled = false, .tip = std::string(readOnlyTip)};
          return Validation{s.doc && s.doc->hasFile && s.doc->ready && !s.doc->showsSheet};
        },
    .perform =
        [](CommandContext&) {
          if (spacesHandlers().createFromRooms) spacesHandlers().createFromRooms();
        }};

void spacesInsertAfter(MenuNode& menu, std::string_view anchor, std::vector<MenuNode> items) {
  auto& list = menu.children;
  auto it = std::find_if(list.begin(), list.end(), [&](const MenuNode& n) { return n.title == anchor; });
  // Without the anchor the items go to the end of the menu. Only a found position may be stepped
  // past, since advancing the end iterator is undefined.
  auto at = it == list.end() ? list.end() : std::next(it);
  list.insert(at, std::make_move_iterator(items.begin()), std::make_move_iterator(items.end()));
}

}  // namespace

std::optional<std::string> colourOf(const Json& space) {
  auto colour = json::str(space, "colour");
  // The length test comes first, so the leading character exists when it is read. "#12345" fails
  // on length, and fromHex has the last word on the digits.
  if (!colour || colour->size() != 7 || (*colour)[0] != '#' || !Colour::fromHex(*colour)) return std::nullopt;
  return colour;
}

// Only the ends are trimmed: blanks inside the name stay as typed, unlike in
// RoomProposals::editedName, which joins them.
std::optional<std::string> trimmedName(std::string_view name) {
  while (!name.empty() && spacesIsBlank(name.front())) name.remove_prefix(1);
  while (!name.empty() && spacesIsBlank(name.back())) name.remove_suffix(1);
  if (name.empty()) return std::nullopt;
  return std::string(name);
}

// Writing the values as a JSON array quotes and escapes them, so a quotation mark in a name stays
// part of the name. The small arrow function then unpacks the array into the two arguments of
// rename.
std::string renameCall(const std::string& id, const std::string& name) {
  return "((a) => window.quova.spaces.rename(a[0], a[1]))(" + Json::array({id, name}).dump() + ")";
}

// Here the array itself is the argument, a list of one id: remove(["s1"]).
std::string removeCall(const std::string& id) { return "window.quova.spaces.remove(" + Json::array({id}).dump() + ")"; }

std::string visibleCall(bool on) { return std::string("window.quova.spaces.setVisible(") + (on ? "true" : "false") + ")"; }

std::string copyQuestion(long long spaces, const std::string& sheet) {
  const std::string what = spaces == 1 ? "the space" : "the " + std::to_string(spaces) + " spaces";
  return "Copy " + what + " on " + sheet + " to every other sheet?";
}

long long copiedCount(const std::optional<Json>& answer) {
  if (!answer) return 0;
  // Only whole numbers count: 3.0 gives 3, while 2.5 gives 0.
  if (auto n = json::asNumber(*answer); n && std::isfinite(*n) && *n == std::floor(*n)) return static_cast<long long>(*n);
  return 0;
}

void setHandlers(Handlers handlers) { spacesHandlers() = std::move(handlers); }

const std::vector<const Command*>& commands() {
  static const std::vector<const Command*> all = {&spacesShow, &spacesCopy, &spacesFromRooms};
  return all;
}

// Call this once for a menu bar: earlier items aren't looked for, so a second call would add them
// again. A bar without a View or Tools menu just goes without those items.
void addMenus(MenuNode& bar) {
  if (MenuNode* view = bar.findSubmenu("View")) {
    MenuNode item = MenuNode::item(spacesShow.title, spacesShow.id);
    item.checked = FileSettingsStore::standard().boolean(LinkEditing::showSpacesKey, false);
    std::vector<MenuNode> items;
    items.push_back(std::move(item));
    const bool links = std::any_of(view->children.begin(), view->children.end(), [](const MenuNode& n) { return n.title == "Show Links"; });
    spacesInsertAfter(*view, links ? "Show Links" : "Show Markups", std::move(items));
  }
  if (MenuNode* tools = bar.findSubmenu("Tools")) {
    std::vector<MenuNode> items;
    items.push_back(MenuNode::separator());
    items.push_back(MenuNode::item(spacesCopy.title, spacesCopy.id));
    items.push_back(MenuNode::item(spacesFromRooms.title, spacesFromRooms.id));
    tools->children.insert(tools->children.end(), std::make_move_iterator(items.begin()), std::make_move_iterator(items.end()));
  }
}

// A setting never stored counts as off, so the first toggle turns spaces on. The new value is
// stored before the script goes out, so a handler that reads the same store sees it.
bool toggleShowSpaces(SettingsStore& settings) {
  const bool on = !settings.boolean(LinkEditing::showSpacesKey, false);
  settings.set(LinkEditing::showSpacesKey, on);
  if (spacesHandlers().everyDocument) spacesHandlers().everyDocument(visibleCall(on));
  return on;
}

}  // namespace quova::Spaces
