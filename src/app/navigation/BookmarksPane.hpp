#pragma once
// The Bookmarks mode of the sidebar: the document's outline as a tree with a bar of buttons above it.
// A click (without Ctrl or Shift), Return, or moving the selection with the keys follows a bookmark; a
// double click renames it in place; the context menu and the More button add, rename and delete
// bookmarks and make them from the sheet labels; rows are dragged among their siblings, under another
// bookmark or to the top level. The filter text narrows the tree to a flat list of matching titles.
// Every change of the tree is handed on at once, whole and nested (onChange); the tree and its rules
// are BookmarkTree's.
//
// Owned by the sidebar of one window, made and released with it. Main thread only; the callbacks are
// set once by the sidebar and the document.
#include <gtkmm.h>

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/foundation/Json.hpp"
#include "core/foundation/Lifetime.hpp"
#include "core/navigation/BookmarkTree.hpp"

namespace quova {

class BookmarksPane {
 public:
  BookmarksPane();
  ~BookmarksPane();
  BookmarksPane(const BookmarksPane&) = delete;
  BookmarksPane& operator=(const BookmarksPane&) = delete;

  Gtk::Widget& view() { return view_; }

  // Go to this bookmark.
  std::function<void(const BookmarkRow&)> onFollow;
  // The whole tree after a change, one nested record per top-level bookmark.
  std::function<void(const Json& records)> onChange;
  // Add a bookmark for the view (true: as a child of the selected one).
  std::function<void(bool child)> onAdd;
  std::function<void()> onFromLabels;
  // The text beside a bookmark of that sheet (0-based).
  std::function<std::string(long long sheet)> sheetLabel;

  // The outline read from the engine (flat records with "depth"); replaces the tree.
  void load(const Json& records);
  // No outline was read for the file shown: the pane is empty and takes no edits until one is.
  void forget();
  // The sidebar's filter text (any case).
  void filter(const std::string& text);
  // A new bookmark after the selection or as the selection's last child; selected and renamed.
  void insert(const Json& record, bool child);
  // New top-level bookmarks replacing the tree or after it.
  void setAll(const Json& records, bool replace);

  bool isEmpty() const { return tree_.empty(); }
  std::size_t count() const { return tree_.count(); }
  bool edited() const { return tree_.edited(); }
  // Whether the outline was read, so that edits are taken.
  bool known() const { return tree_.known(); }
  const BookmarkTree& tree() const { return tree_; }

  // Rows as shown (the tree with its expanded bookmarks, or the filter's flat list).
  long long rowCount() const;
  std::optional<BookmarkRow> rowAt(long long row) const;
  std::vector<long long> selectedRows() const;
  void selectRow(long long row);
  void selectRows(const std::vector<long long>& rows);
  // Whether the row's bookmark shows its children.
  bool expanded(long long row) const;
  void setExpanded(long long row, bool expanded);

  // The commands of the buttons and menus.
  void addBookmark(bool child);
  void deleteSelected();
  void beginRename(long long row);
  void endRename(bool commit, bool refocus);
  bool renaming() const { return editing_.has_value(); }
  Gtk::Entry* renameField() const;
  // Drops the selected rows: onto `row` (as its last children), or, with `before`/`after`, beside it;
  // row −1 is the end of the top level. What a drag over the list ends in.
  enum class DropPlace { onto, before, after };
  bool dropSelected(long long row, DropPlace place);

  // Parts, for the window's layout and for tests.
  Gtk::ListView& list() { return list_; }
  Gtk::Button& addButton() { return *buttons_[0]; }
  Gtk::Button& addChildButton() { return *buttons_[1]; }
  Gtk::Button& deleteButton() { return *buttons_[2]; }
  Gtk::Button& moreButton() { return *buttons_[3]; }
  Gtk::Widget* cell(long long row) const;
  // The title and sheet texts a row's cell shows, when its cell exists.
  std::optional<std::pair<std::string, std::string>> cellText(long long row) const;
  // The entries of the context menu opened on `row` (−1: below the rows), with whether each is enabled.
  std::vector<std::pair<std::string, bool>> prepareMenu(long long row);

 private:
  class Cell;
  class Item;
  struct Editing {
    BookmarkRef node;
    Cell* cell = nullptr;
    std::string original;
  };

  void build();
  Gtk::Button* barButton(const char* title, const char* icon);
  void reloadTree();
  void expandOpen();
  void commit();
  BookmarkRef nodeAt(long long row) const;
  std::optional<long long> rowOf(const BookmarkRef& node) const;
  std::vector<BookmarkRef> selectedNodes() const;
  void reveal(const BookmarkRef& node);
  void follow(const BookmarkRef& node);
  void fill(Cell& cell);
  std::string sheetText(long long page) const;
  void refreshSheetLabels();
  void clicked(Cell& cell, int presses, Gdk::ModifierType state);
  void openMenu(long long row, double x, double y);
  void showMore();
  Glib::RefPtr<Gio::Menu> menuModel(bool withGo);
  void runMenu(const std::string& action);
  void beep();
  DropPlace placeAt(Cell& cell, double y) const;

  Gtk::Box view_{Gtk::Orientation::VERTICAL};
  Gtk::Box bar_{Gtk::Orientation::HORIZONTAL};
  std::vector<Gtk::Button*> buttons_;
  Gtk::ScrolledWindow scroller_;
  Gtk::ListView list_;
  Glib::RefPtr<Gtk::TreeListModel> model_;
  Glib::RefPtr<Gtk::MultiSelection> selection_;
  Glib::RefPtr<Gio::SimpleActionGroup> actions_;
  Gtk::PopoverMenu menu_;
  Gtk::PopoverMenu moreMenu_;

  BookmarkTree tree_;
  std::optional<Editing> editing_;
  std::set<Cell*> cells_;
  BookmarkRef menuNode_;
  std::vector<std::pair<std::string, bool>> menuEntries_;
  // The bookmarks of a drag under way in this list.
  std::vector<BookmarkRef> dragged_;
  bool reloading_ = false;
  bool keyMoved_ = false;
  bool selecting_ = false;
  Lifetime lifetime_;
};

}  // namespace quova
