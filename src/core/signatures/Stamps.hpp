#pragma once
// Stamps: tool entries of type "stamp", framed upper-case text with an optional subtitle and fields
// (date, time, author, file, sheet, page) that the drawing engine fills in each time one is placed.
// The engine's built-in library is read once per process from the first window whose engine is
// ready; the user's own stamps live in the tool chest (set "Stamps"). This is the logic without GTK:
// the tables, the entry, the library's answer, the Stamps menu's items and the Create Stamp form.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/foundation/Json.hpp"
#include "core/shell/MainMenu.hpp"

namespace quova::Stamps {

inline constexpr std::string_view setName = "Stamps";

struct Choice {
  std::string_view title;
  std::string_view id;
};
inline constexpr std::array<Choice, 6> fields{
    {{"Date", "date"}, {"Time", "time"}, {"Author", "author"}, {"File", "file"}, {"Sheet", "sheet"}, {"Page", "page"}}};
inline constexpr std::array<Choice, 4> shapes{
    {{"Rectangle", "rect"}, {"Rounded", "rounded"}, {"Oval", "oval"}, {"None", "none"}}};

// The shape a new stamp starts with in the Create Stamp form, and the colour when none is chosen.
inline constexpr std::string_view defaultShape = "rounded";
inline constexpr std::string_view fallbackColour = "#E00000";

// The engine call that answers the library: JSON text of an array of tool entries.
inline constexpr std::string_view libraryScript = "window.quova.stampLibrary ? window.quova.stampLibrary() : '[]'";

// A stamp entry: the title trimmed and upper-cased, the subtitle trimmed, the field ids in the order
// given (ids the table does not know are left out), the shape id and the "#RRGGBB" colour.
Json entry(std::string_view title, std::string_view subtitle, const std::vector<std::string>& fieldIds,
           std::string_view shape, std::string_view colour);

// Each word's first letter upper-case, the rest lower-case ("FOR REVIEW" gives "For Review").
std::string titleCase(std::string_view text);

// The library an engine's answer gives: a string holding a JSON array of objects. Anything else gives
// none, so the library stays as it was and is asked again.
std::optional<std::vector<Json>> libraryFrom(const Json& answer);

// The process-wide library, in the engine's order; empty until a load succeeds.
const std::vector<Json>& library();
void setLibrary(std::vector<Json> entries);
// Whether a window that becomes ready should ask its engine for the library.
bool needsLibrary();

// The user's stamps: the entries of `chest` whose "type" is "stamp", in its order.
std::vector<Json> custom(const std::vector<Json>& chest);

// One item of the Stamps menu.
struct MenuItem {
  enum class Kind { stamp, note, separator, create };
  Kind kind;
  std::string title;
  Json entry;  // the stamp's entry (stamp items)
  bool operator==(const MenuItem&) const = default;
};
// The Stamps menu: the library (or the disabled note that a document must be opened), then the user's
// stamps under "My Stamps", then "Create Stamp…".
std::vector<MenuItem> menu(const std::vector<Json>& library, const std::vector<Json>& custom);

// The Stamps menu as menu items: each stamp runs "useStamp" with its place among the menu's stamps.
std::vector<MenuNode> menuNodes(const std::vector<MenuItem>& items);
// The stamp at that place of the Stamps menu as it stands now (the library, then the user's stamps).
std::optional<Json> menuEntry(const std::optional<std::string>& place);

// What the Create Stamp form holds when "Create" is pressed.
struct Form {
  std::string title;
  std::string subtitle;
  std::array<bool, fields.size()> ticked{};  // in the order of `fields`
  std::optional<std::size_t> shape;          // index into `shapes`
  std::optional<std::string> colour;         // the chosen colour's hex text
};
// The entry the form makes; none when the title is blank (the caller beeps).
std::optional<Json> fromForm(const Form& form);

// The arguments the developer run "--stamp <name>" gives the engine: the name and the style of
// "--stampstyle" (a JSON object; anything else counts as none).
Json selfTestArguments(std::string_view name, const std::optional<std::string>& style);
// The engine script of that run, given "name" and "extra": place the library's stamp of that name or
// title, save, answer its contents.
extern const std::string_view selfTestScript;

}  // namespace quova::Stamps
