#pragma once
// Spaces on the native side: the named, coloured regions of a sheet that the engine keeps, draws and
// reports (the current sheet's as records {"id", "name", "colour"}). Here are the texts and engine
// calls of naming, renaming, removing, showing and copying them, and the three menu items: View ▸ "Show
// Spaces" (after "Show Links"), Tools ▸ "Copy Spaces to All Sheets" and "Create Spaces from Rooms…".
//
// Main thread only. The application hands over once what the items act on (setHandlers).
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/foundation/Json.hpp"
#include "core/foundation/SettingsStore.hpp"
#include "core/shell/CommandRegistry.hpp"
#include "core/shell/MainMenu.hpp"

namespace quova::Spaces {

// A record's "colour" when it is "#" and six hexadecimal digits, else none (the caller's accent).
std::optional<std::string> colourOf(const Json& space);

// A new name with white space and line breaks trimmed from both ends; none when nothing is left.
std::optional<std::string> trimmedName(std::string_view name);

// The engine calls, values spliced in as JSON.
std::string renameCall(const std::string& id, const std::string& name);
std::string removeCall(const std::string& id);
std::string visibleCall(bool on);
// The function body of the copy, run with the named argument page.
inline constexpr const char* copyBody = "return window.quova.spaces.copyToAll(page)";

// "Copy the space on A-101 to every other sheet?", "Copy the 3 spaces on Sheet 3 to every other sheet?".
std::string copyQuestion(long long spaces, const std::string& sheet);
inline constexpr const char* copyDetail =
    "Each lands in the same place on every sheet that doesn't already have a space with its name. Markups inside "
    "them get the space's name. Edit \u25B8 Undo takes them back off.";
inline constexpr const char* copiedNothing = "Every other sheet already has these spaces";
// The copy's answer as a count: a whole number, else 0.
long long copiedCount(const std::optional<Json>& answer);

inline constexpr const char* nameTitle = "Name This Space";
inline constexpr const char* nameDetail =
    "Markups inside it get this name in their Space column (Markups List \u22EF \u25B8 By Space groups them).";
inline constexpr const char* emptyHint =
    "Click the corners of a room or zone on the sheet, then double-click (or press Return) to close it. Markups "
    "drawn inside it get its name in their Space column.";

// Why Create Spaces from Rooms… is disabled on a drawing that takes no markups (its tooltip).
inline constexpr const char* readOnlyTip = "This drawing is protected: no spaces can be added to it";

// What the menu items act on, handed over by the application.
struct Handlers {
  std::function<void(const std::string& js)> everyDocument;  // runs a script in every open document
  std::function<void()> copyToAll;                           // on the focused document
  std::function<void()> createFromRooms;                     // on the focused document
};
void setHandlers(Handlers handlers);

// The commands, for the registry, and their menu items.
const std::vector<const Command*>& commands();
void addMenus(MenuNode& bar);

// Flips the "showSpaces" setting of `settings` and tells every open document; answers the new value.
bool toggleShowSpaces(SettingsStore& settings);

}  // namespace quova::Spaces
