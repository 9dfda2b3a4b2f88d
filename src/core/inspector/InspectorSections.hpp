#pragma once
// The seven collapsible sections of the Properties form, as data: each section's rows (fixed once the
// form is built), which of its rows count as empty for a selection, what the form shows once collapsed
// sections and empty rows are left out, what each header then shows, and which section a selection of
// one kind of markup points to. The pane draws the headers; the settings hold what is collapsed and
// where empty rows are shown, for every window.
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/foundation/Json.hpp"

namespace quova::inspector {

struct Section {
  std::string id;     // what the settings store
  std::string title;  // the header's text
  std::string first;  // the row key of its first row
  std::string last;   // the row key of its last row
  std::set<std::string> skip;          // rows in the range that are not members
  std::vector<std::string> emptyRows;  // rows that may be left out when empty, in order
};

// The sections, top to bottom.
const std::vector<Section>& sections();
const Section* sectionById(const std::string& id);
// The section whose id or title is `name` in any mix of upper and lower case (ASCII); none when no
// section has it.
const Section* sectionNamed(const std::string& name);
// The name as the screenshot aid reports it: lower-cased (ASCII).
std::string loweredName(const std::string& name);

// The members of each section from the rows in form order: every key from the section's first row to
// its last, both included, but its skipped ones. A section whose first or last row is missing, or whose
// last row comes before its first, has none (and no header).
std::map<std::string, std::set<std::string>> sectionMembers(const std::vector<std::string>& formOrder);

// Whether an empty-able row is empty for the selection: always with nothing selected; "replies" with more
// than one markup selected or no replies; any other key when no record has text under it once spaces and
// tabs (not line breaks) are trimmed.
bool rowEmpty(const std::string& key, const std::vector<Json>& selection);

// What a header shows.
struct HeaderState {
  bool open = true;
  int emptyCount = 0;
  bool showingEmpty = false;
  bool canHideEmpty = false;
  bool visible = false;  // some member row was to be shown
  // The empty-rows button: shown only when it can act.
  bool emptyButtonShown() const { return canHideEmpty && open && (emptyCount > 0 || showingEmpty); }
  std::string emptyButtonTitle() const;
  std::string emptyButtonLabel(const std::string& title) const;
  std::string emptyButtonTip() const;
  std::string disclosureTip(const std::string& title) const;
};

struct SectionFilter {
  std::set<std::string> keys;                 // the rows left to show
  std::map<std::string, HeaderState> headers;  // by section id, for the sections with members
};

// Leaves out the members of collapsed sections and, unless a section shows them, its empty rows.
SectionFilter filterSections(const std::set<std::string>& keys, const std::vector<Json>& selection,
                             const std::map<std::string, std::set<std::string>>& members,
                             const std::vector<std::string>& collapsed, const std::vector<std::string>& showEmpty);

// The one section that the kinds of the selected markups point to: stamps to "stamp", text and callouts
// to "text", measurements to "measurement"; none for mixed kinds, other kinds or nothing typed.
std::optional<std::string> focusFor(const std::vector<Json>& selection);

// A list of section ids after a toggle: `id` appended when absent, every occurrence removed when present.
std::vector<std::string> toggled(std::vector<std::string> ids, const std::string& id);

// The row spacing of the form for the stored row pitch: 1 for "compact", else 4.
int rowSpacing(const std::optional<std::string>& pitch);

}  // namespace quova::inspector
