#pragma once
// Insert Image Pages without a window: the sheet-size items and starting choices from the engine's
// papers and the remembered options, the chosen files' line, the resolution as typed, where the new
// sheets go, the options a drop uses, and the texts of its alerts.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/foundation/Json.hpp"
#include "core/pagetools/PageTools.hpp"

namespace quova::ImagePages {

constexpr const char* kOptionsKey = "imagePagesOptions";
constexpr long long kDefaultDpi = 150;
constexpr const char* kOrientationNote =
    "Used with a paper size: otherwise each sheet takes the picture\u2019s shape, or this sheet\u2019s.";
constexpr const char* kNote =
    "One sheet per picture, named after its file. JPEGs go in as they are; a PNG\u2019s transparency becomes white. "
    "Edit \u25B8 Undo removes them all.";
constexpr const char* kChooseMessage = "Choose the pictures (JPEG, PNG, HEIC or TIFF): one sheet each.";
constexpr const char* kInsertFailed = "Couldn't insert the pictures";

// An item of the sheet-size pop-up: its title and "fit" value; a separator has none.
struct FitItem {
  std::string title;
  std::optional<std::string> fit;
  bool operator==(const FitItem&) const = default;
};
// "Picture size (at its resolution)", "This sheet’s size" (with the current sheet's size when it has a
// frame), a separator, the papers.
std::vector<FitItem> fitItems(const std::vector<PageTools::Frame>& frames, long long current,
                              const std::vector<PageTools::Paper>& papers);
// The first item of the remembered "fit", else the first.
std::size_t fitIndex(const std::vector<FitItem>& items, const Json& remembered);
// Whether the orientation is used: only with a paper.
bool orientationUsed(std::string_view fit);
// 0, 1, 2 for a remembered "auto", "portrait", "landscape"; 0 for anything else.
std::size_t orientationIndex(const Json& remembered);
// The resolution field's first text: the remembered integer "dpi", else 150.
std::string dpiText(const Json& remembered);
// "After “label”", "At the end"; the second is chosen only for a remembered "end".
std::vector<std::string> positionTitles(const std::string& label);
std::size_t positionIndex(const Json& remembered);

// The resolution as typed: an optional sign then digits only, else 150; then within 10 … 4800.
long long readDpi(std::string_view text);
// {"fit", "orientation", "dpi", "position"} of the dialog's choices.
Json options(const std::string& fit, std::optional<std::size_t> orientation, std::string_view dpi, bool atEnd);
// The remembered options without "position": a drop always goes where it was dropped.
Json dropOptions(const Json& remembered);

// The chosen files' line: "None chosen", up to three names, or "a.jpg, b.png and 3 more"; its tooltip
// lists them all, a line each.
std::string listText(const std::vector<std::string>& names);
std::string listTooltip(const std::vector<std::string>& names);

// Where the new sheets go for the engine, after the sheet `after` (none: at the end; −1: first):
// "end", an index, or {"after": the sheet's "sheet" text}.
Json position(const Json& pages, long long count, std::optional<long long> after);
// The new sheets' indexes, to select once the list fills.
std::vector<long long> newSheets(long long count, std::optional<long long> after, std::size_t pictures);

// "Couldn't read a picture" / "Couldn't read 3 pictures", and its text naming them; `othersInserted`
// adds that the others are inserted.
std::string unreadableTitle(std::size_t count);
std::string unreadableText(const std::vector<std::string>& names, bool othersInserted);

}  // namespace quova::ImagePages
