#pragma once
// Insert Blank Page and Resize Pages without a window: their pop-ups' items and starting choices from
// the engine's papers and the remembered options, where new sheets go and how many, and the orders
// sent to the engine.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/foundation/Json.hpp"
#include "core/pagetools/PageTools.hpp"

namespace quova::BlankPage {

constexpr const char* kOptionsKey = "blankPageOptions";
constexpr const char* kSameNote = "Not used while Size is \u201cSame as this sheet\u201d: the new sheet turns the way this one does.";
constexpr long long kMaxSheets = 50;

// An item of the Size pop-up: its title and size key ("same" or a paper's key); a separator has no key.
struct SizeItem {
  std::string title;
  std::optional<std::string> key;
  bool operator==(const SizeItem&) const = default;
};
// "Same as this sheet" (with the current sheet's size when it has a frame), a separator, the papers.
std::vector<SizeItem> sizeItems(const std::vector<PageTools::Frame>& frames, long long current,
                                const std::vector<PageTools::Paper>& papers);
// The first item of the remembered "size", else the first.
std::size_t sizeIndex(const std::vector<SizeItem>& items, const Json& remembered);
// "Portrait" (1) only for a remembered "portrait".
std::size_t orientationIndex(const Json& remembered);

// "After “label”", "Before “label”", "At the start", "At the end".
std::vector<std::string> positionTitles(const std::string& label);
// Where the first new sheet goes for the position chosen (a negative one counts as 0).
long long insertAt(int position, long long current, long long count);
// The count as typed: an optional sign then digits only, else 1; then within 1 … 50.
long long readCount(std::string_view text);

// {"size", "orientation", "at", "count"}.
Json order(const std::optional<std::string>& sizeKey, std::optional<std::size_t> orientation, long long at, long long count);
// The new sheets, to select once the list fills: at … at + count − 1.
std::vector<long long> newSheets(long long at, long long count);

}  // namespace quova::BlankPage

namespace quova::ResizePages {

constexpr const char* kOptionsKey = "resizeOptions";
constexpr const char* kDefaultPaper = "archD";

struct Choice {
  std::string_view title;
  std::string_view key;
};
// "As each sheet reads"/same, "Portrait"/portrait, "Landscape"/landscape.
const std::vector<Choice>& orientations();
// "Scale to fit the paper"/fit, "Keep its size"/keep.
const std::vector<Choice>& contents();
// "Centred"/centre, "Top left"/topLeft.
const std::vector<Choice>& positions();

// The paper of the remembered key ("archD" when none is remembered), else the first; nothing when
// there are no papers.
std::optional<std::size_t> paperIndex(const std::vector<PageTools::Paper>& papers, const Json& remembered);
// The remembered choice's index among `choices` (0 for any other text or none).
std::size_t choiceIndex(const std::vector<Choice>& choices, const Json& remembered, std::string_view key);

// {"paper", "orientation", "content", "position"}: "archD" when no paper is chosen.
Json spec(const std::vector<PageTools::Paper>& papers, std::optional<std::size_t> paper, std::optional<std::size_t> orientation,
          std::optional<std::size_t> content, std::optional<std::size_t> position);

// The selection after the change: the sidebar's when it holds two or more sheets, else the current one.
std::vector<long long> keptSelection(const std::vector<long long>& selected, long long current);

}  // namespace quova::ResizePages
