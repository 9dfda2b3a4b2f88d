#pragma once
// The sidebar: the left panel of a document window. It lists the document's sheets (narrowed by the
// filter field) or, while a folder is open as a set, the set's files; choosing a row moves the drawing
// to that sheet or opens that file. The sheets list renames a sheet in place, has a context menu of
// sheet commands, reorders sheets by dragging them and takes dropped pictures. The document pushes the
// rows, the current sheet, the set's files and the thumbnails in; the sidebar reports the user's
// choices through the callbacks the document installs once (each holds the document weakly). It keeps
// no model of its own beyond what it is given; the rules live in SheetList.
//
// Owned by the document window, made and released with it. Main thread only.
#include <gtkmm.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/document/ModelRecords.hpp"
#include "app/navigation/BookmarksPane.hpp"
#include "core/foundation/Json.hpp"
#include "core/foundation/Lifetime.hpp"
#include "core/navigation/ScaledThumbnails.hpp"
#include "core/navigation/SheetList.hpp"
#include "core/sets/SetListing.hpp"

namespace quova {

// The results of a search, lent the sidebar's list while they are shown: its rows, their cells and
// heights, which may be selected, what choosing one does, and the status line above them.
class SidebarSearchSource {
 public:
  virtual ~SidebarSearchSource() = default;
  virtual long long rowCount() const = 0;
  virtual std::string statusText() const = 0;
  virtual int height(long long row) const = 0;
  // The row's cell: `reuse` is the cell the list item showed before (none at first), filled again when
  // it is of the right kind; none for a row outside the rows.
  virtual Gtk::Widget* view(long long row, Gtk::Widget* reuse) = 0;
  virtual bool selectable(long long row) const = 0;
  // A click (keyboard false), or the keyboard moving the selection onto the row (keyboard true).
  virtual void activate(long long row, bool keyboard) = 0;
};

class SidebarController {
 public:
  SidebarController();
  ~SidebarController();
  SidebarController(const SidebarController&) = delete;
  SidebarController& operator=(const SidebarController&) = delete;

  Gtk::Widget& view() { return view_; }

  // A sheet row was clicked (also the current one) or became the only selection: go to that sheet.
  std::function<void(long long index)> onSelect;
  // The sheets list scrolled: the sheets it shows now, top to bottom (their thumbnails come first).
  std::function<void(const std::vector<long long>& sheets)> onVisibleSheets;
  // A file row was clicked or became the only selection: open that file.
  std::function<void(const std::filesystem::path&)> onSelectFile;
  // Return in the filter field with text in it; Escape in it.
  std::function<void(const std::string& text)> onSearch;
  std::function<void()> onClearSearch;
  // ↑ (−1) or ↓ (+1) in the filter field while search results are shown: answers whether it was used.
  std::function<bool(int delta)> onSearchStep;
  // A rename committed with changed text ("" clears the sheet's label); `sheet` is the row's sheet key.
  std::function<void(long long index, const std::optional<std::string>& sheet, const std::string& text)> onRename;
  std::function<void()> onDetectSheetNumbers;
  std::function<void(SheetCommand command)> onSheetCommand;
  // "Overlay These Sheets" with two sheets selected.
  std::function<void(const std::vector<long long>& sheets)> onOverlaySheets;
  // Sheets dragged within the list were dropped: the moved sheets (ascending) and the number of
  // unmoved sheets before the drop point.
  std::function<void(const std::vector<long long>& sheets, long long destination)> onMoveSheets;
  // Picture files were dropped: after that sheet (−1 before the first, none for the end); answers
  // whether they were taken.
  std::function<bool(const std::vector<std::filesystem::path>& files, std::optional<long long> after)> onDropPictures;
  // A bookmark was followed.
  std::function<void(const BookmarkRow&)> onSelectBookmark;

  // Sheet indices to select once the next rows arrive (page operations set it before they run).
  std::optional<std::vector<long long>> pendingSelection;

  // The sheets.
  void setRows(std::vector<SheetRow> rows);
  const std::vector<SheetRow>& rows() const { return rows_; }
  const std::vector<SheetRow>& shown() const { return shown_; }
  void setCurrent(long long index);
  long long current() const { return current_; }
  // The selected sheets in ascending order (empty outside the sheets list).
  std::vector<long long> selectedSheets() const;
  std::vector<std::filesystem::path> selectedSetFiles() const;
  // The sheets whose rows are in view.
  std::vector<long long> visibleSheets() const;

  // The set.
  void setFiles(std::vector<SetFile> files, const std::optional<std::filesystem::path>& current);
  const std::vector<SetFile>& files() const { return files_; }
  void setFileCounts(const std::map<std::string, long long>& counts);
  void setCurrentFile(const std::optional<std::filesystem::path>& file);
  // The outline read from the engine, for the bookmarks pane; none read yet for the file shown.
  void setOutline(const Json& outline);
  void forgetOutline();
  BookmarksPane& bookmarksPane() { return *bookmarks_; }
  // Shows the Bookmarks list (after a bookmark was added): the filter is emptied first.
  void showBookmarks();

  // Search results, shown in the list instead of the sheets from showSearch(source) until
  // showSearch(nullptr) or Escape in the filter field.
  void showSearch(SidebarSearchSource* source);
  void refreshSearch();
  void selectSearchRow(long long row);
  // Empties the filter field and asks to end the search.
  void clearSearch();
  bool searchShown() const { return search_ != nullptr; }
  // Puts the search's text into the filter field; replacing the text is no emptying of the field.
  void setFilterText(const std::string& text);
  // The slot the search's options bar goes in (hidden while no search is shown), the status line, and
  // the overlay over the filter field that carries the search's counter.
  Gtk::Box& searchBar() { return searchBar_; }
  Gtk::Label& searchStatus() { return status_; }
  Gtk::Overlay& filterOverlay() { return filterOverlay_; }

  // Modes: the Set mode is offered while a set is open.
  SidebarMode currentMode() const;
  const std::vector<SidebarMode>& modes() const { return modes_; }
  void showMode(SidebarMode mode);

  // Thumbnails, by sheet index: resampled once to the list's well at the window's scale.
  void setThumbnail(long long index, const DeliveredThumb& thumb);
  void clearThumbnails();
  void remapThumbnails(const std::vector<std::optional<long long>>& order, const std::set<long long>& refresh);
  void applyThumbnailSize();
  bool hasThumbnail(long long index) const { return thumbnails_.count(index) > 0; }
  ThumbPictureRef thumbnail(long long index) const {
    auto it = thumbnails_.find(index);
    return it == thumbnails_.end() ? nullptr : it->second;
  }

  // Renaming a sheet in place.
  void beginRename(long long row);
  void endRename(bool commit, bool refocus);
  bool renaming() const { return editing_.has_value(); }

  // Drops, as the list's drop target performs them: sheets of this list dropped above `dropRow` (the
  // row count for the end), and picture files.
  bool dropSheets(long long dropRow);
  bool dropPictures(const std::vector<std::filesystem::path>& files, long long dropRow);

  // The context menu opened on `row` (−1 for no row): its entries, then shown at (x, y) of the list.
  std::vector<SheetList::MenuEntry> prepareMenu(long long row);
  void openMenu(long long row, double x, double y);
  // Runs an entry of the context menu.
  void runMenuEntry(const SheetList::MenuEntry& entry);
  // The context menu, and the buttons of its items with their titles as the popover made them.
  Gtk::PopoverMenu& contextMenu() { return menu_; }
  std::vector<std::pair<Gtk::Widget*, std::string>> menuItems();

  // Parts, for the window's layout and for tests.
  Gtk::ListView& list() { return list_; }
  Gtk::SearchEntry& filter() { return filter_; }
  // The text the row's cell shows (label and detail), when its cell exists.
  std::optional<std::pair<std::string, std::string>> cellText(long long row) const;
  // The cell widget of a row, when it exists.
  Gtk::Widget* cell(long long row) const;
  // The field that edits a label during a rename.
  Gtk::Entry* renameField() const;

 private:
  class Cell;
  struct Editing {
    long long index = 0;
    std::optional<std::string> sheet;
    Cell* cell = nullptr;
    std::string original;
  };

  void build();
  void rebuildModes();
  void modeChanged(SidebarMode mode);
  void applyFilter();
  void reload();
  void select(const std::vector<std::size_t>& rows);
  std::vector<std::size_t> selectedRows() const;
  void scrollTo(std::size_t row);
  // Gives the list its model (once, when it is first shown).
  void attachList();
  long long rowCount() const;
  void fill(Cell& cell);
  Cell* cellFor(long long row) const;
  // A cell for a row the list binds, held once by the caller: a spare one, else a new one.
  Cell* takeCell();
  // Lets the cells kept for the list's next rows go.
  void dropSpareCells();
  void clicked(Cell& cell, int presses, Gdk::ModifierType state);
  void selectionChanged();
  bool canDrag(long long row) const;
  long long dropRowAt(double y) const;
  bool ownDrag(const Glib::RefPtr<Gdk::Drop>& drop) const;

  Gtk::Box view_{Gtk::Orientation::VERTICAL};
  Gtk::Label caption_;
  Gtk::Box modeBox_{Gtk::Orientation::HORIZONTAL};
  Gtk::Overlay filterOverlay_;
  Gtk::SearchEntry filter_;
  Gtk::Box searchBar_{Gtk::Orientation::VERTICAL};
  Gtk::Label status_;
  SidebarSearchSource* search_ = nullptr;
  bool keyMoving_ = false;  // a key press is moving the list's selection
  bool settingFilter_ = false;
  Gtk::ScrolledWindow scroller_;
  Gtk::ListView list_;
  Glib::RefPtr<Gtk::StringList> model_;
  Glib::RefPtr<Gtk::MultiSelection> selection_;
  Glib::RefPtr<Gio::SimpleActionGroup> actions_;
  Gtk::PopoverMenu menu_;

  std::vector<SheetRow> rows_;
  std::vector<SheetRow> shown_;
  long long current_ = 0;
  std::vector<SetFile> files_;
  std::optional<std::filesystem::path> currentFile_;
  std::unique_ptr<BookmarksPane> bookmarks_;
  std::vector<SidebarMode> modes_{SidebarMode::sheets};
  SidebarMode chosen_ = SidebarMode::sheets;
  std::vector<Gtk::ToggleButton*> modeButtons_;
  std::map<long long, ThumbPictureRef> thumbnails_;
  std::set<Cell*> cells_;
  // Cells of rows the list let go (a search's results replaced by the next search's, the sheets by
  // results), kept for the rows it makes next rather than built anew: as many as the list makes at most.
  static constexpr std::size_t kSpareCells = 200;
  std::deque<Cell*> spare_;
  std::optional<Editing> editing_;
  bool reloadPending_ = false;
  bool selecting_ = false;
  long long menuRow_ = -1;
  std::vector<SheetList::MenuEntry> menuEntries_;
  GdkDrag* drag_ = nullptr;  // a drag of sheets of this list under way
  Lifetime lifetime_;
};

}  // namespace quova
