/*
 * Works in two stages. plan() settles the count, the shown type, the shown style and the record
 * pointers, and buildRows() and buildTitles() then fill in the rest from them, so those fields
 * must be set before either runs. Both helpers work in layers: a general answer comes first and
 * later blocks add to it, trim it or replace it, so the order of the blocks decides the result.
 * Both make the same tests in the same order when nothing is selected, which keeps the title in
 * step with the rows. withCompanions() is a separate last step, for the row set that is left after
 * filtering.
 */
#include "core/inspector/InspectorPlan.hpp"

#include <algorithm>

#include "core/document/ModelRecords.hpp"
#include "core/inspector/InspectorTables.hpp"
#include "core/inspector/Legend.hpp"

namespace quova::inspector {

namespace {

bool startsWith(const std::string& text, std::string_view prefix) { return text.rfind(prefix, 0) == 0; }

bool oneOf(const std::string& value, std::initializer_list<std::string_view> list) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

void add(std::set<std::string>& rows, std::initializer_list<const char*> keys) {
  for (const char* k : keys) rows.insert(k);
}
void remove(std::set<std::string>& rows, std::initializer_list<const char*> keys) {
  for (const char* k : keys) rows.erase(k);
}

// Decides whether the scale rows appear. Angles are left out because an angle reads the same at
// any scale: "measureArea" passes, "measureAngle" and "rect" do not.
bool measuring(const std::string& type) { return startsWith(type, "measure") && type != "measureAngle"; }

void buildRows(const ShowInput& in, ShowPlan& p) {
  auto& rows = p.rows;
  const std::string& type = p.shownType;
  // The base for every type and tool. With the "rect" tool, no selection, no selected link and no
  // sequence keys, the result is these four rows plus "cloud".
  rows = {"stroke", "fill", "width", "opacity"};
  if (p.count > 0) add(rows, {"subject", "status", "comments", "layer", "space", "label", "locked", "author", "dates"});
  if (p.single) add(rows, {"replies", "reply"});
  if (oneOf(type, {"line", "arrow", "polyline", "measureLength", "measurePolylength", "callout"}))
    add(rows, {"lineStart", "lineEnd"});
  if (oneOf(type, {"text", "callout", "measureLength", "measurePolylength", "measureArea", "measurePerimeter",
                   "measureVolume", "measureCount", "measureAngle", "measureRadius"}))
    rows.insert("fontSize");
  if (type == "measureLength") {
    rows.insert("measureStyle");
    if (json::boolean(p.shownStyle, "dimension") == true) add(rows, {"labelPlace", "dimOffset"});
  }
  if (type == "measureRadius") {
    add(rows, {"radiusShow", "lineEnd"});
    if (p.count == 0) rows.insert("radiusPick");
  }
  // Stays an empty object unless exactly one markup is selected, so the arc and hole counts below
  // stay 0 for a bare tool or several markups.
  Json geometry = Json::object();
  if (p.single) geometry = ModelRecords::geometry(*p.markup);
  // Bulges of [0, 0.5, -1] give an arcCount of 2, since zeros and entries that are not numbers
  // don't count.
  if (const Json* bulges = json::array(geometry, "bulges"))
    for (const auto& b : *bulges)
      if (b.is_number() && b.get<double>() != 0) ++p.arcCount;
  if (p.arcCount > 0) rows.insert("arcs");
  if (type == "stamp" && p.single && p.stamp) {
    add(rows, {"stampTitle", "stampSubtitle", "stampShape", "fontSize"});
    const Json* fields = json::array(*p.stamp, "fields");
    bool hasFields = false;
    // The check for an empty list is needed because all_of is true for one, which would offer
    // "restamp" for a stamp without fields.
    if (fields && !fields->empty())
      hasFields = std::all_of(fields->begin(), fields->end(), [](const Json& f) { return f.is_string(); });
    if (hasFields || json::str(*p.stamp, "subtitle").value_or("").find('{') != std::string::npos)
      rows.insert("restamp");
  }
  if (type == "text" || type == "callout") add(rows, {"align", "valign", "margin"});
  for (const auto& key : in.sequenceKeys) rows.insert(key);
  if (oneOf(type, {"rect", "polygon", "cloud"})) rows.insert("cloud");
  // Either the shown type or the current tool is enough, so a selected rectangle still gets the
  // scale rows while a measuring tool is active.
  if (measuring(type) || measuring(in.tool) || in.tool == "calibrate" || in.tool == "dynamicfill")
    add(rows, {"scale", "scaleButtons"});
  if (startsWith(type, "measure") && p.single) rows.insert("measure");
  if (type == "measureVolume") rows.insert("depth");
  // One record without a slope drops the row for the whole selection. The count test comes first
  // because all_of is true for an empty selection.
  if (p.count > 0 && std::all_of(in.selection.begin(), in.selection.end(), [](const Json& r) {
        return carriesSlope(json::str(r, "type").value_or(""));
      })) {
    // A single "measurePolylength" with two or more segments gets the row per segment instead of
    // the plain one. With one segment, or with several markups selected, it is "slope".
    const Json* segments = p.single ? json::array(*p.markup, "slopeSegments") : nullptr;
    if (p.single && type == "measurePolylength" && segments && segments->size() >= 2)
      rows.insert("slopeSegments");
    else
      rows.insert("slope");
  }
  if (p.single)
    if (const Json* holes = json::array(geometry, "holes")) p.holeCount = static_cast<int>(holes->size());
  if (type == "measureArea" || type == "measureVolume") {
    rows.insert("cutouts");
    if (p.holeCount > 0) rows.insert("cutoutEdges");
  }
  // Assigns rather than adds, so it must come after the general rows to discard them. An unknown
  // markup also gets no position rows and, further down, no history.
  if (type == "unknown") {
    rows = {"subject", "comments", "author", "dates"};
  } else if (p.count > 0) {
    rows.insert("position");
    for (const auto& r : in.selection)
      if (auto id = json::str(r, "id")) p.positionIds.push_back(*id);
  }
  if (type == "legend") {
    remove(rows, {"comments", "fontSize"});
    if (p.single) {
      add(rows, {"legendTitle", "legendGroup", "legendScope", "legendColumns", "legendFont", "legendLive"});
      if (p.legend && json::boolean(*p.legend, "live") == false) rows.insert("legendRefresh");
    }
    // Must follow the block above, which has just added these three rows for a single legend.
    if (p.legend && json::str(*p.legend, "kind") == "revisions") remove(rows, {"legendGroup", "legendScope", "legendColumns"});
  }
  // Depends on the tag, not on the shown type, so a mixed selection that holds a revision tag gets
  // these rows too.
  if (p.revisionTag) {
    add(rows, {"revision", "revDescription", "revShape"});
    remove(rows, {"comments", "fontSize"});
  }
  if (type == "redact") {
    remove(rows, {"stroke", "fill", "width", "opacity", "space", "label"});
    rows.insert("redaction");
    p.redaction = true;
  }
  if (p.single && type != "unknown") {
    rows.insert("history");
    p.historyId = json::str(*p.markup, "id");
  }
  // With nothing selected, a panel takes the place of all rows gathered so far, so this block must
  // stay last. A selected link wins over the "space" and "crop" tools, unless the document has
  // gone.
  if (p.count == 0) {
    if (!in.docGone && in.selectedLink) {
      rows = {std::string(linkKey)};
      p.linkPanel = true;
    } else if (in.tool == "space") {
      rows = {std::string(spacesKey)};
      p.spacesPanel = true;
    } else if (in.tool == "crop") {
      rows.clear();
    }
  }
}

// Later blocks overwrite the title set by earlier ones, so the special cases must stay below the
// general one.
void buildTitles(const ShowInput& in, ShowPlan& p) {
  if (p.count >= 2)
    p.title = std::to_string(p.count) + " markups";
  else if (p.count == 1)
    p.title = json::str(*p.markup, "subject").value_or(p.shownType);
  else
    p.title = in.toolTitle + " defaults";
  if (p.shownType == "redact" && p.count == 0) p.title = "Redaction defaults";
  p.subtitle.clear();
  if (p.single && p.shownType == "legend") {
    p.title = json::str(*p.markup, "subject").value_or("Legend");
    p.subtitle = Legend::summary(*p.markup);
  }
  // For revision number "3", a single tag without a subject is titled "Revision 3", while several
  // markups take the revision cloud title in place of a text such as "4 markups".
  if (p.revisionTag) {
    const Json* rev = json::object(*p.revisionTag, "rev");
    const std::string number = rev ? json::str(*rev, "number").value_or("") : "";
    if (p.count == 1)
      p.title = json::str(*p.revisionTag, "subject").value_or("Revision " + number);
    else
      p.title = revisionCloudTitle(number);
  }
  if (p.count == 0) {
    if (!in.docGone && in.selectedLink) {
      p.title = json::boolean(*in.selectedLink, "auto") == true ? "Sheet Reference Link" : "Link";
      p.subtitle.clear();
    } else if (in.tool == "space") {
      p.title = !in.docGone && !in.spaces.empty() ? "Spaces on This Sheet" : "Spaces";
      p.subtitle.clear();
    } else if (in.tool == "crop") {
      p.title = "Draw Crop Box";
      p.subtitle = "Drag a rectangle over the sheet.";
    }
  }
}

}  // namespace

ShowPlan plan(const ShowInput& in) {
  ShowPlan p;
  p.count = in.selection.size();
  p.single = p.count == 1;
  // Points into the caller's selection and not into the plan, so returning or copying the plan
  // leaves it valid for as long as the input lives.
  if (p.single) p.markup = &in.selection.front();
  if (p.count == 0)
    p.shownType = in.tool;
  else if (p.single)
    p.shownType = json::str(*p.markup, "type").value_or(in.tool);
  else
    p.shownType = "multiple";
  // Several markups show the style of the first one. A first record without a style falls back to
  // the tool's style, and a tool style that is not an object to an empty one.
  const Json* firstStyle = p.count > 0 ? json::object(in.selection.front(), "style") : nullptr;
  p.shownStyle = firstStyle ? *firstStyle : (in.toolStyle.is_object() ? in.toolStyle : Json::object());
  if (p.single) {
    p.legend = json::object(*p.markup, "legend");
    p.stamp = json::object(*p.markup, "stamp");
  }
  p.revisionTag = revisionTag(in.selection);
  buildRows(in, p);
  buildTitles(in, p);
  return p;
}

// Must run on the filtered rows: a key that a collapsed section has removed then brings no
// companions back. {"position"} becomes "position", "positionSize" and "positionScaled".
std::set<std::string> withCompanions(const std::set<std::string>& rows) {
  std::set<std::string> out = rows;
  for (const auto& key : rows)
    for (auto& companion : companionsOf(key)) out.insert(std::move(companion));
  return out;
}

}  // namespace quova::inspector
