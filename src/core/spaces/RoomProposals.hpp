#pragma once
// The rooms that the engine proposes to make spaces of, as the Create Spaces from Rooms sheet shows
// them: each proposal's colour, the sheet's summary, the Create button's title and tooltip, the scope
// pop-up's tooltip, and the list handed back to the engine. Pure: the sheet feeds in what it holds.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/foundation/Json.hpp"

namespace quova::RoomProposals {

// The colours new spaces take in turn.
inline constexpr const char* colours[] = {"#2563C9", "#E5007D", "#00A86B", "#FF6A00", "#7A3FD1", "#00A3C4"};

struct Proposal {
  bool use = true;
  std::string name;
  long long page = 0;
  std::string label;
  std::string areaText;
  std::optional<std::string> skip;      // the engine's reason not to tick it
  std::optional<std::string> existing;  // what already covers it
  Json points = Json::array();          // the outline, handed back unchanged
  std::string colour;
};

// The engine's answer to a search (JSON text of {"proposals": [...]}; anything else gives none), with
// colours handed out in turn from `spacesOnSheet` (the spaces already on the current sheet): a proposal
// the engine skips takes the current colour without using it up, and starts unticked.
std::vector<Proposal> fromAnswer(const std::optional<Json>& answer, long long spacesOnSheet);

// "[spacesfromrooms] 3 proposals: A, B (already a Space), C" and " error <text>" when there was one.
std::string logLine(const std::vector<Proposal>& rows, const std::optional<std::string>& error);

// The summary under the title once an answer came.
std::string summary(const std::vector<Proposal>& rows, const std::optional<std::string>& error);
// While a search runs, before any progress.
std::string searching(bool allSheets);
// A "spacesFromRoomsProgress" message: sheets done, sheets to search, rooms found since the last one
// (a missing or non-numeric value counts as 0).
struct Progress {
  long long done = 0;
  long long total = 0;
  long long n = 0;
};
Progress progressOf(const Json& message);
// A progress message's summary: none leaves the summary as it is (a search of one sheet).
std::optional<std::string> progress(long long done, long long total, long long found);

long long ticked(const std::vector<Proposal>& rows);
std::string createTitle(long long ticked);
// The Create button: enabled, and its tooltip.
struct CreateState {
  bool enabled = false;
  std::string tooltip;
  bool operator==(const CreateState&) const = default;
};
CreateState createState(const std::vector<Proposal>& rows, bool running);

// The scope pop-up's tooltip for a document of `pages` sheets (enabled from two).
std::string scopeTooltip(long long pages);
inline constexpr const char* lookingTooltip = "Looking for rooms\u2026";
inline constexpr const char* skipTooltip = "A space already covers more than half of this room; tick it to make another anyway";

// The note column's text: "reason: what covers it", the reason alone, or nothing.
std::string note(const Proposal& p);
// A name as typed: runs of white space become one blank, trimmed; none when nothing is left.
std::optional<std::string> editedName(std::string_view typed);

// The ticked proposals in order, as the create call takes them: [{"page", "name", "points", "colour"}].
Json createList(const std::vector<Proposal>& rows);
// The search call's argument: "all", or the current sheet's index in a list.
Json pagesArgument(bool allSheets, long long currentPage);

inline constexpr const char* searchBody = "return await window.quova.spaces.fromRooms({ pages })";
inline constexpr const char* createBody = "return window.quova.spaces.addMany(list).length";

}  // namespace quova::RoomProposals
