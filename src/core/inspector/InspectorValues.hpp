#pragma once
// The values the Properties form shows for a plan (InspectorPlan), their number formats and defaults,
// and the firm standard's locks: which controls a lock disables, the tooltips they had before (given
// back when the lock goes) and the Subject field's tooltip.
#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/foundation/Colour.hpp"
#include "core/foundation/Json.hpp"
#include "core/inspector/InspectorPlan.hpp"

namespace quova::inspector {

// "2" for a whole number, else the shortest decimal text that reads back as the number ("1.5").
std::string wholeOrDecimal(double value);
// The nearest whole number, halves away from zero ("11" for 10.6).
std::string nearestWhole(double value);
// "%.2f".
std::string twoDecimals(double value);
// A font size as the options bar titles it: whole numbers as integers, others with one decimal.
std::string sizeTitle(double value);
// An internet date-time as the user reads it (medium date, short time); other text unchanged.
std::string shortTime(const std::string& stamp);

// What the settings and neighbouring features give the values.
struct ValueInput {
  double volumeDepth = 0;
  std::string volumeDepthUnit = "ft";
  std::vector<std::string> statuses;  // the status choices, "None" usually first
};

struct FormValues {
  std::string stampTitle, stampSubtitle;
  std::size_t stampShape = 1;
  std::string subject;
  std::string status = "None";
  std::string comments;
  std::optional<Colour> stroke;  // none: the pill keeps its colour
  std::optional<Colour> fill;    // none: the pill keeps its colour and the Fill box is off
  bool fillOn = false;
  std::string width = "1";
  double opacity = 1;
  std::string opacityLabel = "100%";
  std::string fontSize = "12";
  std::size_t align = 0, valign = 0;
  std::string margin = "2";
  std::size_t lineStart = 0, lineEnd = 0;
  std::size_t measureStyle = 0, labelPlace = 0, radiusShow = 0, radiusPick = 0;
  std::string dimOffset = "0";
  std::string arcCount = "0 arcs";
  bool cloudy = false;
  bool cloudyEnabled = true;
  bool locked = false;
  std::string layer, label, space;
  std::vector<std::string> spaceItems;
  std::string measure;
  std::string depth;
  std::string depthUnit = "ft";
  std::string slope;
  std::string scale;
  std::string cutoutCount = "None";
  bool cutoutRemoveHidden = true;
  bool cutoutEdges = false;
  std::string legendTitle = "Legend";
  std::size_t legendGroup = 0, legendScope = 0;
  std::vector<bool> legendColumns;  // one per Legend::columns() entry
  std::string legendFont = "9";
  bool legendLive = true;
  std::string revDescription;
  std::size_t revShape = 0;
  std::optional<std::string> revisionNumber;  // with a revision tag: the number its pop-up shows
  std::string author, dates, replies = "No replies";
  // The slope, straighten and cut-out controls follow the markup's own lock.
  bool geometryEditable = true;
};

FormValues values(const ShowPlan& plan, const ShowInput& input, const ValueInput& settings);

// The firm standard's locks: for each locked style key, the controls it disables, by name ("stroke",
// "fill", "fillOn", "width", "opacity", "lineStart", "lineEnd", "cloudy", "fontSize", "align").
// The answer names every control of the lock table with whether it is locked; hot colours lock the two
// colour pills but not the Fill box.
std::vector<std::pair<std::string, bool>> lockPlan(const std::set<std::string>& lockedKeys, bool hotColoursLocked);
// The types whose locks apply: the selected records' types, or the tool alone.
std::vector<std::string> lockTypes(const ShowInput& input);

// The tooltips that locks replaced, so that they can be given back when the lock goes.
class LockedTips {
 public:
  struct Change {
    bool enabled = true;                 // false: disable the control
    bool setTooltip = false;             // whether the tooltip changes
    std::optional<std::string> tooltip;  // the new tooltip (none: no tooltip)
  };
  // A control found locked or not locked by a call; `current` is its tooltip now (empty: none).
  Change apply(const std::string& control, bool locked, const std::string& current, const std::string& lockTip);
  bool holds(const std::string& control) const { return saved_.contains(control); }

 private:
  std::map<std::string, std::string> saved_;
};

// The Subject field's tooltip for the standard's subjects; none when there are none. `lockTip` is the
// tooltip of locked controls ("Set by …").
std::optional<std::string> subjectTooltip(const std::vector<std::string>& subjects, bool onlyListed,
                                          const std::string& lockTip);

// What choosing a status sets: null (no status) only for the title "None", else the title itself, so
// that a firm list whose first status is a real one keeps it settable.
Json statusValue(const std::string& title);

}  // namespace quova::inspector
