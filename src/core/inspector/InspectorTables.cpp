/*
 * Holds the constant tables from which the form is built and read. Each table is a static inside
 * its function, built on the first call and returned by reference afterwards. The row keys link
 * this data to the row plan and the sections, and the position of an option links it to the index
 * that values() reports, so both the spelling and the order matter. A few small functions at the
 * end pass revision questions on to Revisions.
 */
#include "core/inspector/InspectorTables.hpp"

#include "core/sheetindex/Revisions.hpp"

namespace quova::inspector {

namespace {
// Makes an ordinary row that is not tall. "comments" is the one tall row and is therefore written
// out in full below.
RowSpec row(std::string key, std::string label, FormWidth width = FormWidth::natural()) {
  return RowSpec{std::move(key), std::move(label), width, false};
}
// For tables whose titles are the stored values themselves, as with "ft" and "mm".
std::vector<Option> same(std::initializer_list<const char*> values) {
  std::vector<Option> out;
  for (const char* v : values) out.push_back({v, v});
  return out;
}
}  // namespace

// The order here is more than layout. Sections are ranges between two keys, and the anchors name
// the rows after which the hosted panels add theirs. A row put between "stroke" and "cloud", for
// instance, becomes a member of the "style" section and collapses with it.
const std::vector<RowSpec>& rows() {
  const auto full = FormWidth::full();
  const auto number = FormWidth::number();
  static const std::vector<RowSpec> table{
      row("revision", "Revision", full),
      row("revDescription", "Description", full),
      row("revShape", "Tag", full),
      row("subject", "Subject", full),
      row("status", "Status", full),
      RowSpec{"comments", "Comments", full, true},
      row("legendTitle", "Title", full),
      row("legendGroup", "Group by", full),
      row("legendScope", "Scope", full),
      row("legendColumns", "Columns"),
      row("legendFont", "Font size", number),
      row("legendLive", ""),
      row("legendRefresh", ""),
      row("stampTitle", "Title", full),
      row("stampSubtitle", "Subtitle", full),
      row("stampShape", "Shape", full),
      row("restamp", ""),
      row("stroke", "Stroke", number),
      row("fill", "Fill"),
      row("width", "Width", number),
      row("opacity", "Opacity", full),
      row("fontSize", "Font size", number),
      row("lineStart", "Start", full),
      row("lineEnd", "End", full),
      row("cloud", ""),
      row("align", "Align", full),
      row("valign", "Vertical", full),
      row("margin", "Margin (pt)", number),
      row("measureStyle", "Style", full),
      row("labelPlace", "Text", full),
      row("dimOffset", "Offset", number),
      row("radiusShow", "Show", full),
      row("radiusPick", "Pick", full),
      row("depth", "Depth"),
      row("slope", "Slope", full),
      row("slopeSegments", "Segments", full),
      row("cutouts", "Cut-outs"),
      row("cutoutEdges", ""),
      row("arcs", "Arcs"),
      row("measure", "Value"),
      row("scale", "Scale"),
      row("scaleButtons", ""),
      row("layer", "Layer", full),
      row("space", "Space", full),
      row("label", "Label", full),
      row("locked", ""),
      row("author", "Author", full),
      row("dates", "Dates", full),
      row("replies", "Replies", full),
      row("reply", "", full),
      row("history", "History", full),
  };
  return table;
}

// Kept apart from rows() because these go in at the "scaleButtons" anchor. Just the first has a
// label, and only its key is put in a plan; the other two follow through companionsOf().
const std::vector<RowSpec>& positionRows() {
  static const std::vector<RowSpec> table{row("position", "Position", FormWidth::full()),
                                          row("positionSize", "", FormWidth::full()),
                                          row("positionScaled", "", FormWidth::full())};
  return table;
}

// The first key is the one that a plan holds, and companionsOf() takes the others from this table.
const std::vector<RowSpec>& redactionRows() {
  static const std::vector<RowSpec> table{row("redaction", "Overlay", FormWidth::full()),
                                          row("redactionColour", "Colour", FormWidth::full()),
                                          row("redactionNote", "", FormWidth::full())};
  return table;
}

// The two cases are kept up differently: a row added to redactionRows() becomes a companion by
// itself, while one added to positionRows() must also be named here. Any other key gives an empty
// list.
std::vector<std::string> companionsOf(std::string_view key) {
  if (key == "position") return {"positionSize", "positionScaled"};
  if (key == "redaction") {
    std::vector<std::string> out;
    for (const auto& r : redactionRows())
      if (r.key != "redaction") out.push_back(r.key);
    return out;
  }
  return {};
}

// "none" comes first, and index 0 is also what values() falls back to for an ending that is not in
// the table.
const std::vector<Option>& endings() {
  static const std::vector<Option> table{{"None", "none"},     {"Open arrow", "openArrow"}, {"Closed arrow", "closedArrow"},
                                         {"Circle", "circle"}, {"Square", "square"},        {"Slash", "slash"},
                                         {"Butt", "butt"}};
  return table;
}
const std::vector<Option>& depthUnits() {
  static const std::vector<Option> table = same({"ft", "in", "yd", "m", "cm", "mm"});
  return table;
}
// values() writes the index directly, 1 for a true "dimension" and 0 otherwise, so these two
// entries must keep their order.
const std::vector<Option>& measureStyles() {
  static const std::vector<Option> table{{"Plain", false}, {"Dimension", true}};
  return table;
}
// Also indexed directly by values(): "above" is 1, and anything else, a missing value included, is
// 0.
const std::vector<Option>& labelPlaces() {
  static const std::vector<Option> table{{"On the line", "inline"}, {"Above the line", "above"}};
  return table;
}
// The order is fixed here too, as values() uses 1 when "diameter" is true.
const std::vector<Option>& radiusShows() {
  static const std::vector<Option> table{{"Radius", false}, {"Diameter", true}};
  return table;
}
// values() uses 1 for "arc" and 0 for everything else, so "center" must stay first.
const std::vector<Option>& radiusPicks() {
  static const std::vector<Option> table{{"Centre, then edge", "center"}, {"Three points on arc", "arc"}};
  return table;
}
const std::vector<Option>& aligns() {
  static const std::vector<Option> table{{"Left", "left"}, {"Center", "center"}, {"Right", "right"}};
  return table;
}
const std::vector<Option>& valigns() {
  static const std::vector<Option> table{{"Top", "top"}, {"Middle", "middle"}, {"Bottom", "bottom"}};
  return table;
}

// Compares whole Json values, so the same search serves tables of strings and tables of booleans.
// The first equal entry wins: "right" in aligns() gives 2, and "justify" gives none.
std::optional<std::size_t> indexOf(const std::vector<Option>& table, const Json& value) {
  for (std::size_t i = 0; i < table.size(); ++i)
    if (table[i].value == value) return i;
  return std::nullopt;
}

std::vector<std::string> titles(const std::vector<Option>& table) {
  std::vector<std::string> out;
  for (const auto& o : table) out.push_back(o.title);
  return out;
}

// plan() asks this for each selected record, and one type that fails it hides the slope rows.
bool carriesSlope(std::string_view type) { return type == "measureLength" || type == "measurePolylength"; }

// values() falls back to index 1, "rounded", for a shape that is missing or unknown, so that entry
// must stay second.
const std::vector<Option>& stampShapes() {
  static const std::vector<Option> table{{"Rectangle", "rect"}, {"Rounded", "rounded"}, {"Oval", "oval"}, {"None", "none"}};
  return table;
}
const std::vector<Option>& revisionShapes() {
  // The lambda runs once, on the first call, and copies title and key from the list in Revisions
  // into the common Option form, so that indexOf() and titles() work on it.
  static const std::vector<Option> table = [] {
    std::vector<Option> out;
    for (const auto& shape : Revisions::shapes()) out.push_back({shape.title, shape.key});
    return out;
  }();
  return table;
}

std::string revisionCloudTitle(const std::string& number) { return Revisions::cloudTitle(number); }

// plan() keeps the returned pointer, so the records passed in must outlive the plan.
const Json* revisionTag(const std::vector<Json>& records) { return Revisions::tag(records); }

}  // namespace quova::inspector
