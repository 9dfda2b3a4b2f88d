#pragma once
// What the menu commands compute before they act on the focused document: the sheet Go to Sheet
// goes to, the search text and its title, the names the export panels propose and the edits of
// Lock / Unlock and Set Status.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/foundation/Json.hpp"

namespace quova::MenuActions {

// "Sheet number (1–N) or label:"
std::string goToSheetPrompt(long long pageCount);
// The sheet index typed text leads to: a whole number 1…pageCount is that sheet (from 0); anything
// else is looked up among the page labels, ignoring letter case. None: the caller beeps.
std::optional<long long> goToSheetTarget(std::string_view text, long long pageCount, const Json& pages);

// The first line of the text that is not blank, trimmed; empty when there is none.
std::string searchQuery(std::string_view text);
// The query as a menu title: whole below 29 characters, else its first 27 characters and "…".
std::string searchTitle(std::string_view text);
// Edit ▸ Search for Selected Text's title for the selected drawing text.
std::string searchItemTitle(std::string_view selectedText);

// The engine call that shows a sheet (from 0).
std::string goToScript(long long index);

// The names the export panels propose beside the document's file.
std::string summaryExportName(std::string_view fileName);
std::string flattenedExportName(std::string_view fileName);
// Why an export may not be written to `target`: it is (as a path resolves) the file of an open
// document, which the engine reads by ranges and appends its saves to. None: the target is free.
struct ExportRefusal {
  std::string title;
  std::string text;
};
std::optional<ExportRefusal> exportRefusal(std::string_view target, const std::vector<std::string>& openFiles);

// Lock / Unlock flips each selected markup on its own (a missing or non-boolean value is unlocked).
Json toggledLock(const Json& markup);
// Set Status writes the item's title, or null for "None".
Json withStatus(const Json& markup, std::string_view title);

// Whether the layer of this id shows (a missing or non-boolean "visible" counts as shown); none when the
// records hold no layer of that id.
std::optional<bool> layerShown(const std::vector<Json>& layers, const std::string& id);
// The engine call that shows or hides every markup of a window's drawing (both panes).
std::string markupsVisibleCall(bool on);

// The parameter of Choose Tool when the menu item carries none.
std::string toolId(const std::optional<std::string>& parameter);

}  // namespace quova::MenuActions
