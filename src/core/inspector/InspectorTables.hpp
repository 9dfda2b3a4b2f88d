#pragma once
// The Properties form as data: its rows in form order (row key, label, width class, what the control
// stands for), the option tables of its pop-ups, and the small tables of neighbouring features that the
// form shows (stamp shapes, revision tag shapes, legend options). The pane builds its grid from these
// rows and fills its pop-ups from these tables; everything here is constant.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/foundation/FormStyle.hpp"
#include "core/foundation/Json.hpp"

namespace quova::inspector {

// One fixed row of the form.
struct RowSpec {
  std::string key;    // the row key
  std::string label;  // empty: the row has no label
  FormWidth width = FormWidth::natural();
  bool tall = false;  // a multi-line control whose label sits at its first line
};

// The fixed rows, top to bottom. The rows of the panels the form hosts go in after the anchors below.
const std::vector<RowSpec>& rows();
// The rows after which the hosted panels add theirs: the sequence rows after "margin", the count rows
// after "radiusPick", the position rows after "scaleButtons", the redaction rows after "label".
inline constexpr std::string_view sequenceAnchor = "margin";
inline constexpr std::string_view countAnchor = "radiusPick";
inline constexpr std::string_view positionAnchor = "scaleButtons";
inline constexpr std::string_view redactionAnchor = "label";

// The rows of the position panel and of the redaction panel, with their labels.
const std::vector<RowSpec>& positionRows();
const std::vector<RowSpec>& redactionRows();
// The views below the grid, shown and hidden like rows.
inline constexpr std::string_view linkKey = "link";
inline constexpr std::string_view spacesKey = "spaces";

// Rows shown whenever their key is shown: "position" brings its size and scaled rows, "redaction" the
// redaction panel's other rows.
std::vector<std::string> companionsOf(std::string_view key);

// One entry of a pop-up: its title and the value it stands for.
struct Option {
  std::string title;
  Json value;
};
const std::vector<Option>& endings();
const std::vector<Option>& depthUnits();
const std::vector<Option>& measureStyles();
const std::vector<Option>& labelPlaces();
const std::vector<Option>& radiusShows();
const std::vector<Option>& radiusPicks();
const std::vector<Option>& aligns();
const std::vector<Option>& valigns();
// The index of the entry whose value equals `value`, or none.
std::optional<std::size_t> indexOf(const std::vector<Option>& table, const Json& value);
// The titles of a table, in order.
std::vector<std::string> titles(const std::vector<Option>& table);

// The markup types that carry a slope.
bool carriesSlope(std::string_view type);

// The stamp shapes and the revision tag shapes, (title, value) in order.
const std::vector<Option>& stampShapes();
const std::vector<Option>& revisionShapes();
// "Revision Cloud", or "Revision Cloud " and the number.
std::string revisionCloudTitle(const std::string& number);
// The first record of type "revtag", or none.
const Json* revisionTag(const std::vector<Json>& records);

}  // namespace quova::inspector
