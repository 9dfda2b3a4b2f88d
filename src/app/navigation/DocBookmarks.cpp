/*
 * Connects the bookmarks pane of a document's sidebar with the script running in its page. Edits
 * in the pane go out through onChange as a setOutline call, and an "outline" message from the page
 * makes reload read the outline back into the sidebar. New bookmarks are requested from the page
 * as records and then inserted into the pane, so they go out by the same onChange. Replies arrive
 * later, so the pane's callbacks hold the document weakly and check that it still exists.
 */
#include "app/navigation/DocBookmarks.hpp"

#include <gdk/gdk.h>
#include <gio/gio.h>

#include <cstdio>
#include <cstdlib>

#include "app/document/Doc.hpp"
#include "app/navigation/BookmarksPane.hpp"
#include "app/sets/SheetQuestion.hpp"
#include "app/shell/AppServices.hpp"
#include "core/foundation/WhileAlive.hpp"
#include "core/sets/LinkTarget.hpp"
#include "platform/glib/GLibPtr.hpp"

namespace quova {

namespace {
void beep() {
  if (auto* display = gdk_display_get_default()) gdk_display_beep(display);
}

// A list whose every value is an object.
bool recordList(const std::optional<Json>& value) {
  // An empty array passes, so a document without bookmarks still counts as a valid answer.
  if (!value || !value->is_array()) return false;
  for (const auto& v : *value)
    if (!v.is_object()) return false;
  return true;
}
}  // namespace

// The document must already be owned by a shared_ptr here. Otherwise weak_from_this gives a
// pointer that never locks, and the callbacks would do nothing.
DocBookmarks::DocBookmarks(Doc& doc) : doc_(doc) {
  auto& pane = doc.sidebar().bookmarksPane();
  std::weak_ptr<Doc> weak = doc.weak_from_this();
  pane.onChange = [weak](const Json& records) {
    if (auto d = weak.lock()) d->call("window.quova.setOutline(" + Doc::json(records) + ")");
  };
  pane.onAdd = [weak](bool child) {
    if (auto d = weak.lock()) d->bookmarks().addBookmark(child);
  };
  pane.onFromLabels = [weak] {
    if (auto d = weak.lock()) d->bookmarks().bookmarksFromSheetLabels();
  };
  // A sheet outside the known pages, or one whose label is missing or empty, is named by its
  // number from 1: sheet 0 becomes "Sheet 1".
  pane.sheetLabel = [weak](long long sheet) {
    if (auto d = weak.lock())
      if (sheet >= 0 && sheet < static_cast<long long>(d->pages().size()))
        if (auto label = json::str(d->pages()[static_cast<std::size_t>(sheet)], "label"); label && !label->empty())
          return *label;
    return "Sheet " + std::to_string(sheet + 1);
  };
  doc.sidebar().onSelectBookmark = [weak](const BookmarkRow& row) {
    if (auto d = weak.lock()) d->bookmarks().follow(row);
  };
  messages_.push_back(doc.messages().add({"outline"}, [this](const Json&, const std::string&) { reload(); }));
}

void DocBookmarks::addBookmark(bool child) {
  if (!doc_.url()) return;
  doc_.pageAsync("return JSON.parse(window.quova.bookmarkHere())", Json::object(),
                 [weak = doc_.weak_from_this(), child](std::optional<Json> value, std::optional<std::string> error) {
                   auto d = weak.lock();
                   if (d && value && value->is_object()) {
                     // The insert comes before the sidebar is shown; its rename waits for the
                     // row's cell to appear.
                     d->sidebar().bookmarksPane().insert(*value, child);
                     d->sidebar().showBookmarks();
                   } else if (error) {
                     std::fprintf(stderr, "[bookmarks] %s\n", error->c_str());
                   }
                 });
}

void DocBookmarks::bookmarksFromSheetLabels() {
  if (!doc_.url()) return;
  // Holds the document weakly, because the question below may be answered after the document has
  // closed.
  auto run = [weak = doc_.weak_from_this()](bool replace) {
    auto d = weak.lock();
    if (!d) return;
    d->pageAsync("await window.quova.ensureLabels(); return JSON.parse(window.quova.sheetBookmarks())", Json::object(),
                 whileAlive(weak, [replace](Doc& doc, std::optional<Json> value, std::optional<std::string>) {
                   if (!recordList(value)) return;
                   doc.sidebar().bookmarksPane().setAll(*value, replace);
                   doc.sidebar().showBookmarks();
                 }));
  };
  auto& pane = doc_.sidebar().bookmarksPane();
  // With no bookmarks there is nothing to lose, so they are set without a question.
  if (pane.isEmpty()) return run(true);
  const std::size_t n = pane.count();
  const std::string detail = "This document has " + std::to_string(n) + " bookmark" + (n == 1 ? "" : "s") +
                             ". Replace them with one per sheet (" + std::to_string(doc_.pageCount()) +
                             "), or add the sheets after them. Save to write the bookmarks into the PDF.";
  // Cancel goes last, so that Escape (and a developer run) changes nothing.
  SheetQuestion::ask(doc_, "Replace the bookmarks?", detail, {"Replace", "Add After", "Cancel"},
                     [run](std::size_t choice) {
                       // The choices are indexes into the button titles above; 2, Cancel, matches
                       // neither branch.
                       if (choice == 0) run(true);
                       else if (choice == 1) run(false);
                     });
}

void DocBookmarks::bookmarkSelectedMarkup() {
  if (doc_.selection().empty()) return beep();
  // Only the first of the selected markups gets a bookmark. Its id goes along as an argument, so
  // it needs no quoting in the script.
  doc_.pageAsync("return JSON.parse(window.quova.bookmarkForMarkup(id))", Json{{"id", doc_.selection().front()}},
                 whileAlive(doc_.weak_from_this(), [](Doc& doc, std::optional<Json> value, std::optional<std::string>) {
                   if (!value || !value->is_object()) return;
                   doc.sidebar().bookmarksPane().insert(*value, false);
                   doc.sidebar().showBookmarks();
                 }));
}

void DocBookmarks::reload() {
  auto file = doc_.url();
  doc_.pageAsync("return JSON.parse(await window.quova.outline())", Json::object(),
                 whileAlive(doc_.weak_from_this(), [file](Doc& doc, std::optional<Json> value, std::optional<std::string> error) {
                   // Another file may have been opened while the script ran, and its pane must not
                   // receive the earlier file's outline.
                   if (doc.url() != file) return;
                   if (error) {
                     // The pane keeps the tree it last read (or, with none, takes no edits), so that no
                     // change made after a failed read replaces the document's bookmarks.
                     std::fprintf(stderr, "[outline] %s\n", error->c_str());
                     return;
                   }
                   // An answer that arrives without an error but is not a list of records is shown
                   // as an empty outline.
                   doc.sidebar().setOutline(recordList(value) ? *value : Json::array());
                   // A screenshot run's aid: the Bookmarks list with row n (from 1) selected.
                   if (!doc.app().args().has("--screenshot")) return;
                   // The variable counts from 1 and rows from 0, so "1" selects row 0. Text that
                   // is not a number reads as 0 and is ignored.
                   if (const char* row = g_getenv("QUOVA_SCREENSHOT_BOOKMARKS"); row && std::atoll(row) > 0) {
                     doc.sidebar().showBookmarks();
                     doc.sidebar().bookmarksPane().selectRow(std::atoll(row) - 1);
                   }
                 }));
}

// A page in the document takes precedence over a link. For a link, only http, https and mailto are
// offered to the system after a question; anything else, or no link at all, beeps.
void DocBookmarks::follow(const BookmarkRow& row) {
  if (row.page) {
    doc_.call("window.quova.goToOutline(" + Doc::json(row.item) + ")");
    return;
  }
  const auto scheme = row.url ? LinkTarget::urlScheme(*row.url) : std::nullopt;
  if (!scheme || (*scheme != "http" && *scheme != "https" && *scheme != "mailto")) return beep();
  // The address is copied into the callback, as the row is only borrowed for this call and the
  // answer may come after it.
  SheetQuestion::ask(doc_, "Open link?", *row.url, {"Open", "Cancel"}, [url = *row.url](std::size_t choice) {
    if (choice != 0) return;
    GErrorPtr error;
    g_app_info_launch_default_for_uri(url.c_str(), nullptr, outParam(error));
    if (error) std::fprintf(stderr, "[bookmarks] could not open %s: %s\n", url.c_str(), error->message);
  });
}

// Returns true when it has taken the run over, in which case the application ends with an exit
// code. Without the flag or its value it returns false and does nothing.
bool DocBookmarks::runDevFlag() {
  const auto& args = doc_.app().args();
  if (!args.has("--outline-set")) return false;
  auto text = args.after("--outline-set");
  if (!text) return false;
  AppServices* app = &doc_.app();
  auto tree = json::parse(*text);
  if (!tree || !(tree->is_array() || tree->is_object())) {
    // Nothing is set or saved: an empty outline would take every bookmark out of the file.
    std::fprintf(stderr, "[outline-set] invalid JSON\n");
    app->terminate(1);
    return true;
  }
  // The save is awaited before the outline is read back, so the text printed shows the state after
  // saving. Exit code 0 needs a string in reply; any other outcome gives 1.
  doc_.pageAsync("const n = window.quova.setOutline(tree); await window.quova.save(); "
                 "return n + ' ' + await window.quova.outline()",
                 Json{{"tree", *tree}}, [app](std::optional<Json> value, std::optional<std::string> error) {
                   const std::string text = value && value->is_string() ? value->get<std::string>()
                                            : error                     ? *error
                                                                        : "?";
                   std::fprintf(stderr, "[outline-set] %s\n", text.c_str());
                   app->terminate(value && value->is_string() ? 0 : 1);
                 });
  return true;
}

}  // namespace quova
