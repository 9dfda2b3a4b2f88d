#pragma once
// What the page tools (Split Document and the tools that follow it) decide without a window: the
// engine's papers and sheet frames read from its answer, sizes in inches, sheet names for dialogs,
// the "Apply to" scope of a dialog, and the options each dialog remembers in the user's defaults.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/foundation/Json.hpp"
#include "core/shell/DefaultsAccess.hpp"

namespace quova::PageTools {

// One paper size the engine offers, in points.
struct Paper {
  std::string key;
  std::string title;
  double width = 0;
  double height = 0;
  bool operator==(const Paper&) const = default;
};
// The size and rotation of one sheet.
struct Frame {
  double w = 0;
  double h = 0;
  int rotate = 0;
  bool operator==(const Frame&) const = default;
};

// The answer of "[paperSizes(), pageFrames()]": the sheets' frames (empty for anything unreadable);
// `papers`, while it is empty, takes the readable papers of the first text (objects with a string
// "key" and "title" and a "size" of exactly two numbers), and stays as it is once filled.
std::vector<Frame> readPrepared(const std::optional<Json>& answer, std::vector<Paper>& papers);

// Points as inches to two decimals, halves away from zero: 792 gives "11", 612 "8.5", 595.28 "8.27".
std::string inches(double points);
// "8.5 × 11 in".
std::string sizeText(const Frame& frame);
// The sheet's name for a dialog: its record's non-empty "label", else "Sheet " and its number.
std::string label(const Json& pages, long long index);
// The path with the home folder written "~".
std::string shortPath(const std::filesystem::path& path, const std::filesystem::path& home);

// The "Apply to" pop-up of a dialog: this sheet (tag 0), the sheets selected in the sidebar (tag 1),
// all sheets (tag 2).
struct ScopeItem {
  int tag = 0;
  std::string title;
  bool enabled = true;
  bool operator==(const ScopeItem&) const = default;
};
struct SheetScope {
  std::vector<ScopeItem> items;
  std::vector<long long> selected;  // the sidebar's selection when it holds two or more sheets
  long long current = 0;            // the sheet the this-sheet item names
  long long count = 0;
  int tag = 0;                      // the chosen item

  // "this", "selected" or "all" for the chosen tag.
  std::string key() const;
  // The sheets the tool acts on, from 0.
  std::vector<long long> indexes() const;
};
struct ScopeInput {
  const Json* pages = nullptr;         // the page records, for the sheet names
  long long count = 0;                 // the document's sheet count
  long long currentSheet = 0;          // the document's current sheet
  std::vector<long long> selection;    // the sheets selected in the sidebar
  bool offerThis = true;
  bool all = false;                    // start on all sheets unless there is a selection
  std::optional<std::string> remembered;
  std::optional<std::string> keep;     // a choice to restore exactly, where its item is there
  std::optional<long long> page;       // the sheet the this-sheet item names (else the current one)
};
SheetScope sheetScope(const ScopeInput& in);

// The options a dialog remembered under `key`: an object, else an empty object.
Json remembered(const DefaultsAccess& defaults, std::string_view key);
// Stores them whole, except in a developer run, which never changes a user's remembered options.
void remember(const DefaultsAccess& defaults, std::string_view key, const Json& options, bool devMode);

// The kind of sheet edit a page tool's command ("insertBlankPage", "drawCropBox") or engine edit
// ("cropPages", "resizePages") makes, as a sync link judges it: "insert", "crop" or "resize"; none for
// the tools that leave the sheets as they are (split, images, stamps).
std::optional<std::string> editKind(std::string_view command);

}  // namespace quova::PageTools
