#pragma once
// The numbered sequences of text boxes and the Counts as the Properties form shows them, as data: the
// option tables of their pop-ups, which of their rows show, the text of a sequence value, what the
// typed texts commit, the Count's total, the question a gap in a sequence raises and the tool entry a
// new sequence makes. The pane and the dialog read their controls and hand the results on; the drawing
// engine keeps the sequences themselves.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/foundation/Json.hpp"
#include "core/inspector/InspectorTables.hpp"

namespace quova::inspector {

// The sequence formats ("1, 2, 3" number, "A, B, C" upper, "a, b, c" lower), the line spacings (a
// Double "lineHeight") and the Count symbols ("countShape").
const std::vector<Option>& sequenceFormats();
const std::vector<Option>& lineSpacings();
const std::vector<Option>& countShapes();

// The most digits a value is padded to.
inline constexpr int maxPadding = 8;

// A sequence value as shown: letters (A … Z, AA …, lower-cased for "lower") for the letter formats from
// 1 on, the plain number below 1; otherwise the digits of the magnitude padded with zeros to `padding`
// digits (kept to 0 … maxPadding), with a minus sign before a negative value. Every 64-bit value has
// its text.
std::string valueText(std::int64_t value, std::string_view format, std::int64_t padding);

// The whole text as a 64-bit whole number: an optional "+" or "-", then digits; nothing else, no spaces.
std::optional<std::int64_t> wholeNumber(std::string_view text);

// The rows of sequences and counts to show for the selection, or with nothing selected for the tool.
std::vector<std::string> sequenceRowKeys(const std::vector<Json>& selection, const std::string& tool);

// What the typed texts commit (spaces and tabs trimmed first); none means the system beep.
std::optional<std::int64_t> stepCommit(std::string_view text);     // a whole number other than 0
std::optional<std::int64_t> paddingCommit(std::string_view text);  // 0 … maxPadding
// The Count size: null for an empty text, else a number above 0 and at most 144 ("pt" removed).
std::optional<Json> countSizeCommit(std::string_view text);

// The line spacing pop-up: the index of the listed spacing within 0.01 of `height`, or none, when the
// title of an extra item is `extraSpacingTitle` ("%.2f").
std::optional<std::size_t> spacingIndex(double height);
std::string extraSpacingTitle(double height);

// The numbering check box: on when every record is numbered, mixed when some are, off when none is.
enum class Numbered { off, mixed, on };
Numbered numbered(const std::vector<Json>& selection);

// The Count's total over the selected records' points, and its tooltip ("Count: 12", "34 points in 3
// counts").
struct CountTotal {
  std::int64_t total = 0;
  std::string tooltip;
};
CountTotal countTotal(const std::vector<Json>& selection);

// The Count size as shown: its whole-number text, its decimal text, or empty (automatic).
std::string countSizeText(const Json& style);

// The question a "sequenceGap" message raises; none when the message has no ids.
struct GapQuestion {
  std::vector<std::string> ids;
  std::string name;     // the sequence's name, or "the sequence"
  std::string removed;  // what was deleted, joined by ", "
  std::string message() const { return "Renumber " + name + "?"; }
  std::string informative() const;
  std::string devLine() const { return "[sequence] gap " + name + ": " + removed; }
};
std::optional<GapQuestion> gapQuestion(const Json& message);

// The New Sequence dialog's texts and choices.
struct NewSequence {
  std::string name = "Door Tag";
  std::string prefix = "D-";
  std::string start = "1";
  std::string step = "1";
  std::string padding = "2";
  std::size_t format = 0;  // index into sequenceFormats()
  bool callout = false;
  bool keep = true;
};
// The tool entry the dialog makes, with the document's style of the tool: {name, type, style, preset}.
// The padding is kept to 0 … maxPadding and a step of 0 becomes 1.
Json sequenceToolEntry(const NewSequence& values, const Json& toolStyle);

}  // namespace quova::inspector
