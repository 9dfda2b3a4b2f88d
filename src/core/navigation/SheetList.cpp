/*
 * Turns the rows, files and selections passed in by the caller into the texts, selections, menu
 * entries and drop positions of the sidebar lists. Nothing is kept between calls, and only
 * takeCounts writes to an argument. Two kinds of number must not be mixed: a row is a position in
 * the list as shown, while a sheet index is the `index` stored in a row. rowOf goes from index to
 * row and pendingRows builds on it; pictureDropPosition goes back from row to index. An empty
 * optional is an answer in its own right, such as "leave the selection alone".
 */
#include "core/navigation/SheetList.hpp"

#include <algorithm>

#include "core/document/Autosave.hpp"
#include "core/foundation/UnicodeText.hpp"

namespace quova::SheetList {

namespace {
std::string markups(long long n) { return std::to_string(n) + (n == 1 ? " markup" : " markups"); }

std::string joined(const std::vector<std::string>& parts) {
  std::string out;
  for (const auto& p : parts) {
    if (p.empty()) continue;
    // The separator depends on what has been written so far, not on the position, so an empty
    // first part leaves no leading dot.
    if (!out.empty()) out += " \u00B7 ";
    out += p;
  }
  return out;
}
}  // namespace

std::string_view title(SidebarMode mode) {
  switch (mode) {
    case SidebarMode::sheets: return "Sheets";
    case SidebarMode::set: return "Set";
    case SidebarMode::bookmarks: return "Bookmarks";
  }
  // Reached only by a value outside the enumerators; it keeps the function from running off its
  // end.
  return "Sheets";
}

std::vector<SidebarMode> modes(bool hasFiles, bool hasBookmarks) {
  std::vector<SidebarMode> out{SidebarMode::sheets};
  if (hasFiles) out.push_back(SidebarMode::set);
  if (hasBookmarks) out.push_back(SidebarMode::bookmarks);
  return out;
}

std::string placeholder(SidebarMode mode) { return mode == SidebarMode::bookmarks ? "Filter bookmarks" : "Filter sheets"; }

std::string filterHelp() { return "Type to filter the list"; }

std::vector<SheetRow> filtered(const std::vector<SheetRow>& rows, std::string_view text) {
  if (text.empty()) return rows;
  // The needle goes through the same folding as the labels and titles below, so the two sides stay
  // comparable. It is folded once, outside the loop.
  const std::string q = unicode::loweredCanonical(text);
  std::vector<SheetRow> out;
  for (const auto& r : rows)
    if (unicode::loweredCanonical(r.label).find(q) != std::string::npos ||
        unicode::loweredCanonical(r.title).find(q) != std::string::npos)
      out.push_back(r);
  return out;
}

std::optional<std::size_t> rowOf(const std::vector<SheetRow>& shown, long long index) {
  for (std::size_t i = 0; i < shown.size(); ++i)
    if (shown[i].index == index) return i;
  return std::nullopt;
}

std::optional<std::vector<std::size_t>> selectionForCurrent(const std::vector<std::size_t>& selected,
                                                            std::size_t currentRow) {
  const bool among = std::find(selected.begin(), selected.end(), currentRow) != selected.end();
  // With rows 2 and 5 selected and the current sheet at 5, the multiple selection survives. With
  // the current sheet at 3 it is replaced by {3}, and a single selected row is replaced as well.
  if (selected.size() >= 2 && among) return std::nullopt;
  return std::vector<std::size_t>{currentRow};
}

std::vector<std::size_t> pendingRows(const std::vector<SheetRow>& shown, const std::vector<long long>& indices) {
  std::vector<std::size_t> out;
  // Rows showing indices 4, 7, 9 and pending indices 9, 4, 9, 1 give rows 0 and 2: the repeated 9
  // is dropped by the find, 1 has no row, and the sort puts them in list order.
  for (long long i : indices)
    if (auto row = rowOf(shown, i); row && std::find(out.begin(), out.end(), *row) == out.end()) out.push_back(*row);
  std::sort(out.begin(), out.end());
  return out;
}

bool clickNavigates(bool ctrl, bool shift) { return !ctrl && !shift; }

std::string sheetDetail(const SheetRow& row) {
  // Markup count and scale share one slot, so the scale shows only while the sheet has no markups.
  return joined({row.title, row.count > 0 ? markups(row.count) : row.scale});
}

std::optional<std::string> sheetTooltip(const SheetRow& row) {
  if (row.title.empty()) return std::nullopt;
  return row.label + " \u2014 " + row.title;
}

std::string fileDetail(const SetFile& file, bool current) {
  std::string where = !file.folder.empty() ? file.folder : current ? "open" : "";
  // An absent count and a count of 0 both give an empty part, which joined leaves out.
  return joined({where, file.count && *file.count != 0 ? markups(*file.count) : ""});
}

std::string noun(std::size_t selectedSheets) {
  return selectedSheets <= 1 ? "Sheet" : std::to_string(selectedSheets) + " Sheets";
}

std::vector<MenuEntry> contextMenu(bool onRow, std::size_t selected) {
  using A = MenuEntry::Action;
  std::vector<MenuEntry> out;
  // Rename, overlay and detect entries also carry the default rotateRight in `command`, so a
  // reader must check `action` before using that field.
  auto item = [&](A action, std::string title, SheetCommand c = SheetCommand::rotateRight) {
    out.push_back({action, std::move(title), c});
  };
  // An empty MenuEntry is a separator because that is the default of `action`.
  auto separator = [&] { out.push_back({}); };
  if (onRow) {
    item(A::rename, "Rename Sheet\u2026");
    separator();
  }
  // Exactly two sheets are needed; one or three leave out both the item and its separator, so no
  // two separators ever meet.
  if (selected == 2) {
    item(A::overlay, "Overlay These Sheets");
    separator();
  }
  item(A::command, "Rotate Right", SheetCommand::rotateRight);
  item(A::command, "Rotate Left", SheetCommand::rotateLeft);
  separator();
  item(A::command, "Move Up", SheetCommand::moveUp);
  item(A::command, "Move Down", SheetCommand::moveDown);
  item(A::command, "Move To\u2026", SheetCommand::moveTo);
  separator();
  item(A::command, "Insert Pages After\u2026", SheetCommand::insertAfter);
  item(A::command, "Extract " + noun(selected) + "\u2026", SheetCommand::extract);
  separator();
  item(A::command, "Delete " + noun(selected) + "\u2026", SheetCommand::remove);
  separator();
  item(A::detect, "Detect Sheet Numbers\u2026");
  return out;
}

RenameEnd endRename(std::string_view original, std::string_view typed, bool commit) {
  const std::string text(unicode::trimmed(typed, true));
  RenameEnd end;
  end.shown = commit && !text.empty() ? text : std::string(original);
  // The test uses the trimmed text, not `shown`. Committing blanks over "A-101" therefore shows
  // "A-101" again but sends an empty text, while a cancelled edit sends nothing.
  if (commit && text != original) end.send = text;
  return end;
}

bool isPictureName(const std::filesystem::path& file) {
  std::string ext = file.extension().string();
  // Only ASCII letters are lowered, by hand, so the result does not depend on the locale.
  for (auto& c : ext) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  for (const char* known : {".jpg", ".jpeg", ".jpe", ".png", ".heic", ".heif", ".tif", ".tiff", ".bmp", ".gif"})
    if (ext == known) return true;
  return false;
}

long long moveDestination(const std::vector<long long>& moved, long long dropRow) {
  long long n = 0;
  // The result counts positions as they are once the moved sheets are taken out. Moving sheets 1
  // and 3 to drop row 4 gives 2, since only 0 and 2 stay above the drop.
  for (long long i = 0; i < dropRow; ++i)
    if (std::find(moved.begin(), moved.end(), i) == moved.end()) ++n;
  return n;
}

std::optional<long long> pictureDropPosition(const std::vector<SheetRow>& shown, long long dropRow) {
  // This test comes first so that an empty list gives −1 and the subtraction below never goes
  // under row 0.
  if (dropRow <= 0) return -1;
  if (dropRow >= static_cast<long long>(shown.size())) return std::nullopt;
  // Returns the sheet index rather than the row, so it holds for a filtered list too: with indices
  // 2, 5, 8 shown, drop row 2 gives 5.
  return shown[static_cast<std::size_t>(dropRow - 1)].index;
}

std::optional<long long> movedTo(const std::vector<std::optional<long long>>& order, long long former) {
  // An empty entry, which marks a new sheet, never equals `former`. For the order {2, none, 0},
  // former 0 is now at 2 and former 1 is gone.
  for (std::size_t i = 0; i < order.size(); ++i)
    if (order[i] == former) return static_cast<long long>(i);
  return std::nullopt;
}

bool takeCounts(std::vector<SetFile>& files, const std::map<std::string, long long>& counts) {
  bool changed = false;
  for (auto& f : files) {
    auto it = counts.find(Autosave::standardized(f.url).string());
    // A file that the index does not mention keeps its count. An absent count differs from 0, so a
    // first count of 0 is stored and reported as a change.
    if (it == counts.end() || f.count == it->second) continue;
    f.count = it->second;
    changed = true;
  }
  return changed;
}

}  // namespace quova::SheetList
