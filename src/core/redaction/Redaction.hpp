#pragma once
// Redaction marks: the four menu items (Edit ▸ Mark Text for Redaction and Mark Search Results for
// Redaction, Markups ▸ Mark Area for Redaction and Apply Redactions…), when they are enabled and how
// the counting ones are titled, the engine calls of the three mark commands, the style new marks get,
// the colours offered for redaction areas and the overlay-text colour that reads on a fill. A mark is a
// markup of type "redact" in the engine's model; nothing is removed until the redactions are applied.
// What the commands do on a window lives with the windows (app/redaction): the application hands it in.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/foundation/Json.hpp"
#include "core/foundation/Theme.hpp"
#include "core/shell/CommandRegistry.hpp"
#include "core/shell/MainMenu.hpp"

namespace quova::Redaction {

extern const Command markText;
extern const Command markSearch;
extern const Command markArea;
extern const Command applyRedactions;
// The commands this file adds, for the registry.
const std::vector<const Command*>& commands();

// What the three mark commands and Apply do on the focused document.
struct Handlers {
  std::function<void()> markText;
  std::function<void()> markSearch;
  std::function<void()> markArea;
  std::function<void()> apply;
};
void setHandlers(Handlers handlers);
// Runs the handler of Mark Text for Redaction; the drawing's context-menu entry "Mark for Redaction"
// ("markText") runs it too.
void runMarkText();

// Inserts the two mark items after "Strikeout Text" of the Edit menu, and a separator, Mark Area and
// Apply after "Insert Revision Schedule" of the Markups menu; a menu without its anchor gets them at its
// end. The bar form finds both menus by title (the main menu's seam).
void addMenus(MenuNode& edit, MenuNode& markups);
void addMenus(MenuNode& bar);

// Enabling and titles, for one of the four commands' ids.
Validation validate(std::string_view id, const MenuState& state);

// The number of text hits of this file among the find pane's hits: only "text" hits count, and of those
// only the ones whose "key" is this file's path (a hit without a key belongs to it). No shown search, or
// no file: 0.
long long searchHits(bool searchShown, const std::vector<Json>& hits, const std::optional<std::string>& path);
// The redaction marks among markup records, in their order.
std::vector<Json> marks(const std::vector<Json>& markups);
// The style of new marks from the remembered "redact" tool style: "fill", "color", "overlayText" and
// "stroke" when present and not null; nothing else.
Json style(const Json& remembered);
// The overlay-text colour that reads on a fill given as hex text: "#16181D" on a light fill (the sum
// 0.2126 r + 0.7152 g + 0.0722 b of the sRGB components as they are, over 0.55), else "#FFFFFF"; a text
// that is not a colour gives "#FFFFFF".
std::string textColour(std::string_view fillHex);
// The colours offered for redaction areas: "Black" first, then the hot colours in force at the first
// use. Made once; later changes of the hot colours are not followed.
const std::vector<HotColour>& colours();
// The same rule with the hot colours given, for the first use and for tests.
std::vector<HotColour> coloursFrom(const std::vector<HotColour>& hot);

// The engine calls of the mark commands.
std::string markTextCall(const Json& style);
inline constexpr std::string_view markSearchScript = "return await window.quova.redact.markSearch(q, o, s)";
std::string markAreaCall(const Json& style);

// Posted when the find pane's hits change, so that the counting titles follow.
inline constexpr std::string_view searchHitsChanged = "QuovaSearchHitsChanged";

}  // namespace quova::Redaction
