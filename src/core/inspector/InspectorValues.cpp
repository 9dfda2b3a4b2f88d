/*
 * Turns a plan and its input into the texts, indexes and flags that the controls show, and works
 * out which controls are locked. values() reads the record of a single markup, but the style that
 * the plan has chosen, so several markups show the first one's style and blank record fields.
 * Missing or unknown values get a default, and pop-up values become positions in the option
 * tables. The small formatters at the top decide how numbers and dates look. LockedTips is the one
 * part with state: it remembers a control's own tooltip from the time it is locked until it is
 * unlocked.
 */
#include "core/inspector/InspectorValues.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "core/foundation/UnicodeText.hpp"
#include "core/inspector/InspectorTables.hpp"
#include "core/inspector/Legend.hpp"

namespace quova::inspector {

// Gives 2 as "2" and 0.1 as "0.1", since to_chars without a precision writes the shortest text
// that reads back as the same number. The limit of 1e15 keeps the cast to long long in range.
// Values that are not finite give an empty text.
std::string wholeOrDecimal(double value) {
  if (!std::isfinite(value)) return "";
  if (value == std::round(value) && std::fabs(value) < 1e15) return std::to_string(static_cast<long long>(value));
  char buffer[64];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return ec == std::errc() ? std::string(buffer, end) : "";
}

// Halves round away from zero, so 10.5 gives "11".
std::string nearestWhole(double value) {
  if (!std::isfinite(value)) return "";
  return std::to_string(std::llround(value));
}

std::string twoDecimals(double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.2f", value);
  return buffer;
}

// Keeps one decimal for sizes that are not whole: 10.5 gives "10.5" and 12 gives "12".
std::string sizeTitle(double value) {
  if (value == std::round(value) && std::fabs(value) < 1e15) return std::to_string(static_cast<long long>(value));
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.1f", value);
  return buffer;
}

// A text that can't be parsed as a time is returned as it stands, so the user still sees what the
// record holds.
std::string shortTime(const std::string& stamp) {
  auto millis = unicode::parseInternetTime(stamp);
  return millis ? unicode::dateText(*millis, unicode::DateStyle::mediumDate) : stamp;
}

namespace {

// There are two ways to fall back: a missing value is looked up as the fallback, and a value that
// is not in the table gives noMatch. An align of "justify" therefore selects index 0.
std::size_t pick(const std::vector<Option>& table, const std::optional<std::string>& value, const char* fallback,
                 std::size_t noMatch = 0) {
  return indexOf(table, Json(value.value_or(fallback))).value_or(noMatch);
}

// Does the work of pick() for the Legend tables, whose entries have a key instead of a Json value.
template <class Table>
std::size_t entryIndex(const Table& table, const std::optional<std::string>& key, const char* fallback) {
  const std::string wanted = key.value_or(fallback);
  for (std::size_t i = 0; i < table.size(); ++i)
    if (table[i].key == wanted) return i;
  return 0;
}

// The record's own text wins over the slope inside "measure". With neither, the result is empty,
// which still counts as a text when several markups are compared.
std::string slopeText(const Json& record) {
  if (auto text = json::str(record, "slopeText")) return *text;
  if (const Json* measure = json::object(record, "measure"))
    if (auto slope = json::str(*measure, "slope")) return *slope;
  return "";
}

}  // namespace

FormValues values(const ShowPlan& p, const ShowInput& in, const ValueInput& settings) {
  FormValues v;
  const Json empty = Json::object();
  // Stands in for the record unless exactly one markup is selected, so the reads below need no
  // null checks. The empty object must be a named local because this reference, and later ones,
  // may be bound to it.
  const Json& markup = p.markup ? *p.markup : empty;
  const Json& style = p.shownStyle;
  const Json* measure = p.markup ? json::object(*p.markup, "measure") : nullptr;

  if (p.stamp) {
    // A stamp without a title shows its name.
    v.stampTitle = json::str(*p.stamp, "title").value_or(json::str(*p.stamp, "name").value_or(""));
    v.stampSubtitle = json::str(*p.stamp, "subtitle").value_or("");
    v.stampShape = pick(stampShapes(), json::str(*p.stamp, "shape"), "rounded", 1);
  }
  v.subject = json::str(markup, "subject").value_or("");
  v.status = json::str(markup, "status").value_or("None");
  v.comments = json::str(markup, "contents").value_or("");
  // Left unset when the style has no stroke, just as a missing fill below leaves fillOn false.
  if (auto stroke = json::str(style, "stroke")) v.stroke = Colour::fromHex(*stroke);
  if (auto fill = json::str(style, "fill")) v.fill = Colour::fromHex(*fill);
  v.fillOn = v.fill.has_value();
  v.width = wholeOrDecimal(json::num(style, "width").value_or(1));
  v.opacity = json::num(style, "opacity").value_or(1.0);
  // Rounding is needed because the product can miss the whole number: 0.29 * 100 comes out just
  // below 29 and still has to read "29%".
  v.opacityLabel = nearestWhole(v.opacity * 100) + "%";
  const double fontSize = json::num(style, "fontSize").value_or(12);
  // Stamps keep a decimal, so 10.5 shows as "10.5" for a stamp and as "11" for other types.
  v.fontSize = p.shownType == "stamp" ? sizeTitle(fontSize) : nearestWhole(fontSize);
  v.align = pick(aligns(), json::str(style, "align"), "left");
  v.valign = pick(valigns(), json::str(style, "valign"), "top");
  v.margin = wholeOrDecimal(json::num(style, "margin").value_or(2));
  v.lineStart = pick(endings(), json::str(style, "lineStart"), "none");
  v.lineEnd = pick(endings(), json::str(style, "lineEnd"), "none");
  v.measureStyle = json::boolean(style, "dimension") == true ? 1 : 0;
  v.labelPlace = json::str(style, "labelPlace") == "above" ? 1 : 0;
  const double offset = json::num(style, "dimOffset").value_or(0);
  // Gives 3 as "3" and 1.5 as "1.50".
  v.dimOffset = offset == std::round(offset) ? wholeOrDecimal(offset) : twoDecimals(offset);
  v.radiusShow = json::boolean(style, "diameter") == true ? 1 : 0;
  v.radiusPick = json::str(style, "radiusPick") == "arc" ? 1 : 0;
  v.arcCount = p.arcCount == 1 ? "1 arc" : std::to_string(p.arcCount) + " arcs";
  // The "cloud" type is cloudy by nature, so its box is ticked whatever the style says and can't
  // be changed.
  v.cloudy = json::boolean(style, "cloud") == true || p.shownType == "cloud";
  v.cloudyEnabled = p.shownType != "cloud";
  v.locked = json::boolean(markup, "locked") == true;
  v.layer = json::str(markup, "layer").value_or("");
  v.label = json::str(markup, "label").value_or("");
  if (!in.docGone)
    for (const auto& s : in.spaces)
      if (auto name = json::str(s, "name")) v.spaceItems.push_back(*name);
  v.space = json::str(markup, "space").value_or("");
  v.measure = json::str(markup, "measureText").value_or("");
  // An area's (or a volume's) figure goes with its perimeter, which the cut-out edges box changes.
  if (auto perimeter = measure ? json::str(*measure, "perimeterText") : std::nullopt; perimeter && !v.measure.empty())
    v.measure += "\nPerimeter " + *perimeter;
  // A measured record decides its own depth, and a depth of 0 or less shows as blank. The stored
  // setting is used only without a single markup, so that a selected one never shows a depth it
  // doesn't have.
  if (measure) {
    const double depth = json::num(*measure, "depth").value_or(0);
    v.depth = depth > 0 ? wholeOrDecimal(depth) : "";
  } else if (!p.single && settings.volumeDepth > 0) {
    v.depth = wholeOrDecimal(settings.volumeDepth);
  }
  v.depthUnit = measure ? json::str(*measure, "depthUnit").value_or(settings.volumeDepthUnit) : settings.volumeDepthUnit;
  if (p.count > 0) {
    // The set leaves one entry only when all texts agree. Two markups with "2%" show it, while
    // "2%" with "4%", or with no slope, leaves the field as it was.
    std::set<std::string> texts;
    for (const auto& r : in.selection) texts.insert(slopeText(r));
    if (texts.size() == 1) v.slope = *texts.begin();
  }
  v.scale = in.pageScale;
  v.cutoutCount = p.holeCount > 0 ? std::to_string(p.holeCount) : "None";
  v.cutoutRemoveHidden = p.holeCount == 0;
  v.cutoutEdges = measure && json::boolean(*measure, "includeHolePerimeter") == true;

  const Json& legend = p.legend ? *p.legend : empty;
  v.legendTitle = json::str(legend, "title").value_or("Legend");
  v.legendGroup = entryIndex(Legend::groups(), json::str(legend, "groupBy"), "subject");
  v.legendScope = entryIndex(Legend::scopes(), json::str(legend, "scope"), "sheet");
  const auto chosen = json::strings(legend, "columns").value_or(Legend::defaultColumns());
  // The flags follow the order of Legend::columns() and not the order chosen in the record, so
  // each flag belongs to the column at the same index.
  for (const auto& column : Legend::columns())
    v.legendColumns.push_back(std::find(chosen.begin(), chosen.end(), column.key) != chosen.end());
  v.legendFont = wholeOrDecimal(json::num(legend, "fontSize").value_or(9));
  v.legendLive = json::boolean(legend, "live") != false;

  if (p.revisionTag) {
    const Json* rev = json::object(*p.revisionTag, "rev");
    const Json& r = rev ? *rev : empty;
    v.revDescription = json::str(r, "description").value_or("");
    v.revShape = pick(revisionShapes(), json::str(r, "shape"), "triangle");
    v.revisionNumber = json::str(r, "number").value_or("");
  }

  v.author = json::str(markup, "author").value_or("");
  auto created = json::str(markup, "created");
  auto modified = json::str(markup, "modified");
  // Both times are needed; with one of them missing, no dates are shown.
  if (created && modified) v.dates = "Created " + shortTime(*created) + "\nModified " + shortTime(*modified);
  // Each reply becomes one entry of the form "author · date: contents", with a line break before
  // every entry but the first.
  if (const Json* replies = json::array(markup, "replies"); replies && !replies->empty()) {
    std::string text;
    for (const auto& reply : *replies) {
      if (!text.empty()) text += "\n";
      text += json::str(reply, "author").value_or("") + " \u00B7 " + shortTime(json::str(reply, "created").value_or("")) +
              ": " + json::str(reply, "contents").value_or("");
    }
    v.replies = text;
  }
  // Only a single locked markup blocks editing here; v.locked is read from the single record and
  // stays false for several.
  v.geometryEditable = !(p.single && v.locked);
  return v;
}

// Lists every control each time, with false for the free ones, so the caller can unlock as well as
// lock. Locking "fill" covers both "fill" and "fillOn", but hotColoursLocked covers the colours
// alone and leaves "fillOn" free.
std::vector<std::pair<std::string, bool>> lockPlan(const std::set<std::string>& lockedKeys, bool hotColoursLocked) {
  static const std::vector<std::pair<std::string, std::vector<std::string>>> table{
      {"stroke", {"stroke"}},       {"fill", {"fill", "fillOn"}}, {"width", {"width"}},
      {"opacity", {"opacity"}},     {"lineStart", {"lineStart"}}, {"lineEnd", {"lineEnd"}},
      {"cloud", {"cloudy"}},        {"fontSize", {"fontSize"}},   {"align", {"align"}}};
  std::vector<std::pair<std::string, bool>> out;
  for (const auto& [key, controls] : table)
    for (const auto& control : controls)
      out.emplace_back(control,
                       lockedKeys.contains(key) || (hotColoursLocked && (control == "stroke" || control == "fill")));
  return out;
}

std::vector<std::string> lockTypes(const ShowInput& input) {
  std::vector<std::string> types;
  for (const auto& r : input.selection)
    if (auto type = json::str(r, "type")) types.push_back(*type);
  // The tool stands in only for an empty selection. Selected records without a type add nothing,
  // so the list can be empty.
  if (input.selection.empty()) types.push_back(input.tool);
  return types;
}

LockedTips::Change LockedTips::apply(const std::string& control, bool locked, const std::string& current,
                                     const std::string& lockTip) {
  Change change;
  if (locked) {
    // Saves the tooltip only on the first lock. On a repeated call the current one is already the
    // lock's text, and saving that would lose the original.
    if (!saved_.contains(control)) saved_[control] = current;
    change.enabled = false;
    change.setTooltip = true;
    change.tooltip = lockTip;
    return change;
  }
  // Unlocking a control that was never locked finds nothing saved and leaves its tooltip alone.
  // Erasing the entry lets the next lock save afresh.
  if (auto it = saved_.find(control); it != saved_.end()) {
    change.setTooltip = true;
    if (!it->second.empty()) change.tooltip = it->second;
    saved_.erase(it);
  }
  return change;
}

std::optional<std::string> subjectTooltip(const std::vector<std::string>& subjects, bool onlyListed,
                                          const std::string& lockTip) {
  if (subjects.empty()) return std::nullopt;
  std::string source = lockTip;
  // Removes the seven characters of "Set by " so the source fits in the brackets. "Set by Office"
  // with subjects "Door" and "Wall" gives "Subjects (Office): Door, Wall. Esc lists them."
  if (source.rfind("Set by ", 0) == 0) source.erase(0, 7);
  std::string text = "Subjects (" + source + "): ";
  for (std::size_t i = 0; i < subjects.size(); ++i) text += (i ? ", " : "") + subjects[i];
  text += ".";
  if (onlyListed) text += " Only these.";
  text += " Esc lists them.";
  return text;
}

// The reverse of the status default in values(): "None" is shown for a missing status and is
// stored as null, not as text.
Json statusValue(const std::string& title) { return title == "None" ? Json(nullptr) : Json(title); }

}  // namespace quova::inspector
