#pragma once
// The rules of the sidebar's lists, without widgets: the modes it offers, narrowing the sheets by the
// filter text, which rows to select (the current sheet, a page operation's pending selection), the
// texts of a row's cells and of the context menu, how a rename ends, where dragged sheets and dropped
// pictures go, and how thumbnails and a rename follow sheets that moved. Pure functions; any thread.
#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/document/ModelRecords.hpp"
#include "core/sets/SetListing.hpp"

namespace quova {

enum class SidebarMode { sheets, set, bookmarks };

// The sheet commands of the context menu, in menu order; the document carries them out.
enum class SheetCommand { rotateRight, rotateLeft, moveUp, moveDown, moveTo, remove, insertAfter, extract };

namespace SheetList {

// "Sheets", "Set", "Bookmarks".
std::string_view title(SidebarMode mode);
// Sheets always; Set while the set has files; Bookmarks while the outline has entries or was edited.
std::vector<SidebarMode> modes(bool hasFiles, bool hasBookmarks);
// The filter field's placeholder in that mode, and its help text: the filter narrows the list as the
// user types (the drawings' text is not searched from here).
std::string placeholder(SidebarMode mode);
std::string filterHelp();

// The rows whose lower-cased label or title holds the lower-cased text (not trimmed), in order; every
// row for an empty text.
std::vector<SheetRow> filtered(const std::vector<SheetRow>& rows, std::string_view text);
// The position in `shown` of the first row of sheet `index`.
std::optional<std::size_t> rowOf(const std::vector<SheetRow>& shown, long long index);

// The rows to select when the current sheet is at `currentRow`: that row alone, unless it is already
// among two or more selected rows (then the selection stays: none).
std::optional<std::vector<std::size_t>> selectionForCurrent(const std::vector<std::size_t>& selected,
                                                            std::size_t currentRow);
// The rows a pending selection of sheet indices selects, in ascending row order (indices without a
// row are skipped).
std::vector<std::size_t> pendingRows(const std::vector<SheetRow>& shown, const std::vector<long long>& indices);

// A click on a sheet row moves the drawing unless Ctrl or Shift extends the selection.
bool clickNavigates(bool ctrl, bool shift);

// The second line of a sheet row: its title, then "N markup(s)" when it has markups, else its scale;
// the parts that are not empty joined by " · ".
std::string sheetDetail(const SheetRow& row);
// A sheet row's tooltip: "label — title", or none without a title.
std::optional<std::string> sheetTooltip(const SheetRow& row);
// The second line of a set file: its subfolder, or "open" for the current file in the set's folder;
// then its markup count when present and not 0.
std::string fileDetail(const SetFile& file, bool current);
// "Sheet" for one sheet or none, else "N Sheets".
std::string noun(std::size_t selectedSheets);

// One entry of the context menu: a separator, or an item with its action.
struct MenuEntry {
  enum class Action { separator, rename, overlay, command, detect };
  Action action = Action::separator;
  std::string title;
  SheetCommand command = SheetCommand::rotateRight;
  bool operator==(const MenuEntry&) const = default;
};
// The context menu for a click on a row within the list (or not) with `selected` sheets selected.
std::vector<MenuEntry> contextMenu(bool onRow, std::size_t selected);

// How a rename ends: the text the row shows, and whether (and what) the document is told.
struct RenameEnd {
  std::string shown;
  std::optional<std::string> send;
};
// `typed` is trimmed of white space and line breaks; a commit sends it when it differs from the
// label before the edit (also when empty, which clears the label); the row never shows an empty label.
RenameEnd endRename(std::string_view original, std::string_view typed, bool commit);

// Whether a file's name says it is a picture the sheets list takes: JPEG, PNG, HEIC, HEIF, TIFF, BMP or
// GIF, by its extension in any case. (Its content is checked as well before it is used.)
bool isPictureName(const std::filesystem::path& file);

// Where sheets dragged within an unfiltered list go: the number of sheets above the drop row
// (`dropRow`, the row the drop goes above; the row count for the end) that are not moved.
long long moveDestination(const std::vector<long long>& moved, long long dropRow);
// Where dropped pictures go: −1 above the first row, the sheet of the row just above the drop point
// inside the list, none below the last row.
std::optional<long long> pictureDropPosition(const std::vector<SheetRow>& shown, long long dropRow);

// After sheets moved ("order": for each new position the former index, none for a new sheet): the
// entries that follow their sheets to their new positions; new sheets and those in `refresh` have none.
template <class T>
std::map<long long, T> remapped(const std::map<long long, T>& by, const std::vector<std::optional<long long>>& order,
                                const std::set<long long>& refresh) {
  std::map<long long, T> out;
  for (std::size_t i = 0; i < order.size(); ++i) {
    const auto pos = static_cast<long long>(i);
    if (!order[i] || refresh.count(pos)) continue;
    if (auto it = by.find(*order[i]); it != by.end()) out.emplace(pos, it->second);
  }
  return out;
}
// The new position of the sheet that was at `former`; none when it is gone.
std::optional<long long> movedTo(const std::vector<std::optional<long long>>& order, long long former);

// Takes the counts of the set's index (by standardized path) into the files; true when one changed.
bool takeCounts(std::vector<SetFile>& files, const std::map<std::string, long long>& counts);

}  // namespace SheetList
}  // namespace quova
