#pragma once
// Document windows grouped as tabs, as decisions over snapshots: the setting that says whether new
// documents open as tabs, the name a tab shows, the window a new tab joins, the one-line picture of
// the groups for developer output, and what the new-tab button does with the files chosen.
// Documents are referred to by their index in the delegate's list (opening order). No GTK here.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/foundation/Json.hpp"

namespace quova::TabGroups {

// Every document window carries this identifier: all of them, and no other window, share tab groups.
inline constexpr std::string_view identifier = "com.brenmoor.quova.document";
// The standard settings' key; absent (or not a Bool) means true.
inline constexpr std::string_view openInTabsKey = "openInTabs";
bool openInTabs(const std::optional<Json>& stored);

// How a window takes part in tabbing: "preferred" with the setting on (new documents join the front
// window as tabs); "automatic" with it off (on this desktop that means a window of its own).
enum class Mode { preferred, automatic };
Mode modeFor(bool openInTabs);
std::string_view modeName(Mode mode);

// The text a tab shows: the last path component of the window's file, else the window's whole title.
std::string tabName(const std::string& title, const std::optional<std::string>& representedFile);

// The window a new document joins, among the windows of the other documents: the key window when it
// is one of them, else the main window, else the first visible one front to back; none otherwise.
// Windows are named by any number the caller chooses.
struct WindowState {
  int window = 0;
  bool candidate = false;  // a document window other than the new document's own
  bool key = false;
  bool main = false;
  bool visible = false;
};
std::optional<int> frontWindow(const std::vector<WindowState>& frontToBack);

// One entry per document, in document order: the tab group its window belongs to (the titles of the
// group's tabs in tab order, and which is selected). Groups are recognised by `group`.
struct DocGroup {
  int group = 0;
  std::vector<std::string> titles;
  std::optional<size_t> selected;
};
// "[A.pdf*, B.pdf] [C.pdf*]": each group once, in the order of its first document; an empty title
// reads "untitled"; the selected tab is marked "*".
std::string describe(const std::vector<DocGroup>& docs);

// What the new-tab button does with each file chosen, in the order chosen.
struct NewTabStep {
  enum class Kind { BringToFront, OpenInNewTab };
  Kind kind;
  size_t doc = 0;    // the open document, for BringToFront
  std::string path;  // as chosen
  bool operator==(const NewTabStep&) const = default;
};
// openingPaths holds, per open document, the file it shows or is about to show (none for an empty
// window). A file already open, by any form of its path, brings its window forward; the same file
// chosen twice opens once.
std::vector<NewTabStep> planNewTabs(const std::vector<std::string>& chosen,
                                    const std::vector<std::optional<std::string>>& openingPaths);

}  // namespace quova::TabGroups
