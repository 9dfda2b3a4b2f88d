#pragma once
// How the Properties form's edits leave it, as data: what a typed text means for each field (accepted
// numbers, refused texts), the changes made to a markup record (space, reply, slope, depth, custom
// columns, stamp and legend), the order of a legend's columns, the subject completions and the items of
// the revision pop-up. The pane's handlers read their controls and hand the results to the document's
// two routes: a style change or an edit of the selected records.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/foundation/Json.hpp"

namespace quova::inspector {

// The whole text read as a decimal number: an optional sign, "." as the decimal separator, an optional
// exponent; no grouping and nothing before or after. None for any other text, and for infinities.
std::optional<double> readNumber(std::string_view text);

// The text with every "pt" removed, then spaces and tabs trimmed from both ends.
std::string withoutPoints(std::string_view text);

// The style number a numeric field of the form commits, or none when the text is refused: "width" and
// "fontSize" above 0 ("pt" is allowed in the width, not in the font size), "dimOffset" from -2000 to
// 2000 and "margin" from 0 to 72 (both with "pt" allowed). Any other field commits no number.
std::optional<double> styleNumber(std::string_view field, std::string_view text);

// The extra line ends that choosing the dimension style brings: "slash" at both ends when the first
// selected record's style (none with nothing selected) has no line end other than "none".
Json dimensionChange(bool dimension, const Json* firstStyle);

// Whether a space edit would change nothing: every record already has the space `name` and a lock that
// is on exactly when the name is not empty.
bool spaceUnchanged(const std::vector<Json>& records, const std::string& name);
// Pins the record to the space `name`, or releases it when the name is empty.
void setSpace(Json& record, const std::string& name);

// A reply: {"id": "r_" and 32 hexadecimal digits, "author", "created" (an internet date-time in UTC
// without fractional seconds), "contents"}. `uuid` is a random UUID in any case, with or without
// hyphens.
Json reply(const std::string& text, const std::string& author, const std::string& created, const std::string& uuid);
// The current time as an internet date-time in UTC without fractional seconds.
std::string internetTimeNow();

// Whether the firm's subject list lets the subject through: always, unless the list is one whose
// values alone are accepted and the text is not among them.
bool subjectAllowed(const std::vector<std::string>& values, bool onlyListed, const std::string& text);
// The list's values, in order, whose lower-cased form begins with the lower-cased prefix.
std::vector<std::string> subjectCompletions(const std::vector<std::string>& values, std::string_view prefix);

// Slopes and depths of measurements. The record's "measure" dictionary is made when it is missing.
// The slope of the whole measurement: set (or removed when empty); "rise" and "slopes" go. Only
// records of the types that carry a slope change.
void setSlope(Json& record, const std::string& text);
// The slope of each segment of a polyline measurement: "slopes" is set when one text is not empty and
// removed otherwise; "slope" and "rise" go. Only polyline measurements change.
void setSegmentSlopes(Json& record, const std::vector<std::string>& texts);
// The slope texts a segment table commits from: the stored ones when there are any, else the shown
// ones, made exactly `rows` long.
std::vector<std::string> segmentTexts(const std::optional<std::vector<std::string>>& stored,
                                      const std::vector<std::string>& shown, std::size_t rows);
// One row of a polyline's segment table, from the engine's "slopeSegments" of the record.
struct SlopeSegment {
  std::string plan, slope, true3d;
};
std::vector<SlopeSegment> slopeSegments(const Json* record);
// The stored segment slopes (the measure's "slopes"), none when the record has none.
std::optional<std::vector<std::string>> storedSlopes(const Json* record);
// The line under the segment table: "Total 3D length " and the engine's "length3dText" (with " (mixed)"
// when the segments' slopes differ), or "Flat: the 3D length is the plan length".
std::string slopeTotal(const Json* record);
// A depth text, spaces and tabs trimmed: none when it is not a number or is negative.
std::optional<double> depthNumber(std::string_view text);
void setDepth(Json& record, double depth, const std::string& unit);

// Custom columns. A number column's text (trimmed, not empty) as stored: "," and spaces removed, the
// signs $ £ € ¥ trimmed from both ends, then a whole number below 10^15 as its integer text and any
// other as the shortest text that reads back the same. None when it does not read.
std::optional<std::string> columnNumberText(std::string_view text);
// Whether a check box column's stored value counts as on (yes, y, true, 1, x, ✓, ✔ in any case).
bool columnChecked(std::string_view value);
// Sets the column (removes it when the value is empty) in the record's "columns".
void setColumn(Json& record, const std::string& key, const std::string& value);
// The definition with this key among the document's columns, or none.
const Json* columnDefinition(const Json& definitions, const std::string& key);

// Stamps and legends.
// The stamp title as stored: trimmed and upper-cased; none when it is empty.
std::optional<std::string> stampTitle(std::string_view text);
// Sets the fields in the record's "stamp" dictionary.
void setStampFields(Json& record, const Json& fields);
// The legend title as stored: the text as typed, or "Legend" when it is blank.
std::string legendTitle(const std::string& text);
// A legend font size from 4 to 48 points ("pt" allowed); none otherwise.
std::optional<double> legendFontSize(std::string_view text);
// Sets the key in the "legend" dictionary of a legend record; other records stay as they are.
void setLegend(Json& record, const std::string& key, const Json& value);
// The legend's new columns: "subject" and the keys whose boxes are on (paired with Legend::columns()),
// ordered by the default columns first, then the others as chosen, then the legend's custom ("col:")
// columns as they were.
std::vector<std::string> legendColumns(const std::vector<bool>& boxes, const Json* legend);

// The revision pop-up: one item per schedule entry, the tag's number when the schedule lacks it, a
// separator and "New Revision…". `numbers` runs parallel to the items: the revision behind each, empty
// behind the separator and "+new" behind the last.
struct RevisionItems {
  std::vector<std::string> titles;  // the separator's title is empty
  std::vector<std::string> numbers;
  std::size_t separator = 0;
  std::size_t selected = 0;
};
RevisionItems revisionItems(const Json& schedule, const std::string& number);
// "number · date · description" of a schedule entry, leaving out the empty ones.
std::string revisionLine(const Json& entry);

}  // namespace quova::inspector
