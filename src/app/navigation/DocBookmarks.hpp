#pragma once
// The document window's bookmark commands: the bookmarks pane connected to the engine (every change
// of its tree goes to the engine at once, the outline is read again whenever the engine reports a
// change), bookmarks added for the view, for the selected markup or one per sheet from the sheet
// labels, a followed bookmark taken to its sheet or its web or mail address, and the developer flag
// that writes an outline, saves and quits.
//
// One per document window, made after its panes and released with it. Main thread only; every
// engine answer holds the window weakly.
#include <vector>

#include "core/document/MessageRouter.hpp"
#include "core/navigation/BookmarkNode.hpp"

namespace quova {

class Doc;

class DocBookmarks {
 public:
  explicit DocBookmarks(Doc& doc);
  DocBookmarks(const DocBookmarks&) = delete;
  DocBookmarks& operator=(const DocBookmarks&) = delete;

  // A bookmark for the view, after the selected bookmark or as its last child.
  void addBookmark(bool child);
  void bookmarksFromSheetLabels();
  void bookmarkSelectedMarkup();
  // Reads the outline again (the engine changed it, or a file was opened).
  void reload();
  void follow(const BookmarkRow& row);
  // "--outline-set <JSON>": sets the outline, saves and quits. True when the flag was taken.
  bool runDevFlag();

 private:
  Doc& doc_;
  std::vector<Subscription> messages_;
};

}  // namespace quova
