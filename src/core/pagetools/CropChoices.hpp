#pragma once
// Crop Pages without a window: the units of its six fields and the text they show, the fields read
// as points, its modes, the crop sent to the engine, the options it remembers, whether the fields
// leave anything of the sheet, and the choices saved while the user draws the crop box on the sheet.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/foundation/Json.hpp"
#include "core/pagetools/PageTools.hpp"

namespace quova::CropPages {

constexpr const char* kOptionsKey = "cropOptions";

// "in" (72 points), "mm" (72 / 25.4), "pt" (1), in the pop-up's order.
struct Unit {
  std::string_view name;
  double points = 1;
};
const std::vector<Unit>& units();
// The index of the unit named `name`; 0 ("in") for any other text.
int unitIndex(std::string_view name);
// The unit's name, "in" for an index out of range.
std::string unitName(int index);

// Points as the unit shows them: two decimals for "in" and "mm", none for "pt", every ".00" removed
// (36 points: "0.50" in, "12.70" mm, "36" pt; 72 points: "1" in).
std::string show(double points, int unit);
// A field's text as points: "," read as ".", text that is not a number counts as 0.
double read(std::string_view text, int unit);

// "Trim the margins"/margins, "Crop to a size"/size, "Remove the crop"/reset.
struct Mode {
  std::string_view title;
  std::string_view key;
};
const std::vector<Mode>& modes();
// The index of the mode keyed `key`; 0 for any other text.
int modeIndex(std::string_view key);

// The six fields in points, in the order top, bottom, left, right, width, height.
struct Fields {
  double top = 0, bottom = 0, left = 0, right = 0, width = 0, height = 0;
  bool operator==(const Fields&) const = default;
};
// The fields' texts in `unit`, in the same order.
std::array<std::string, 6> texts(const Fields& fields, int unit);
Fields readTexts(const std::array<std::string, 6>& texts, int unit);
// The texts written again in another unit (a unit change converts, it does not reset).
std::array<std::string, 6> convert(const std::array<std::string, 6>& texts, int from, int to);
// The lengths behind the fields as a dialog shows them: a field that still shows the text written for
// its length keeps that length exactly (9 pt, shown "0.13" in, is 9 pt again in mm, not 0.13 in); a
// field typed in reads as its text. A unit change writes the lengths again in the new unit.
class FieldLengths {
 public:
  FieldLengths() = default;
  FieldLengths(const Fields& points, int unit);
  int unit() const { return unit_; }
  const std::array<std::string, 6>& shown() const { return shown_; }
  // The lengths of fields that read `now`.
  Fields read(const std::array<std::string, 6>& now) const;
  // The fields reading `now` in the unit `to`: the texts they show then.
  const std::array<std::string, 6>& convert(const std::array<std::string, 6>& now, int to);

 private:
  Fields points_;
  int unit_ = 0;
  std::array<std::string, 6> shown_;
};
// {"top", "bottom", "left", "right"}.
Json marginsJson(const Fields& fields);

// What the engine's cropPages takes for the mode: {"margins": {…}}, {"size": [w, h]} or {"reset": true}.
Json spec(int mode, const Fields& fields);
// The options remembered after a crop: {"how", "units", "scope", "margins"}.
Json options(int mode, int unit, std::string_view scope, const Fields& fields);
// Whether the fields leave nothing of the sheet `frame` (its margins or size as it reads): Crop is
// not offered then. Removing the crop always leaves the sheet.
bool leavesNothing(int mode, const Fields& fields, const PageTools::Frame& frame);

// The choices saved when "Draw on Sheet" was pressed, for the dialog that comes back.
struct DrawChoices {
  std::string units = "in";
  std::string scope = "this";
  long long page = 0;
  int how = 0;
  Fields fields;  // margins and size
};
Json drawJson(const DrawChoices& choices);
// Saved choices as `drawJson` writes them; a missing or mistyped value keeps its default (a size
// that is not an array of numbers keeps 0 × 0 and `sized` false).
DrawChoices drawFrom(const Json& saved, bool* sized = nullptr);

// How the dialog opens: given margins (a rectangle was drawn), or coming back from saved choices
// (Escape in the crop tool), or from the menu with the remembered options.
struct OpenInput {
  Json remembered = Json::object();
  std::optional<Json> taken;              // the saved draw choices, taken as the dialog opens
  std::optional<Json> margins;            // after a drawn rectangle
  std::optional<long long> page;          // the sheet the rectangle was drawn on
  bool restore = false;
  std::vector<PageTools::Frame> frames;
  long long current = 0;
};
struct Opening {
  bool restoring = false;
  int mode = 0;
  int unit = 0;
  Fields fields;
  std::optional<std::string> scopeRemembered;
  std::optional<std::string> scopeKeep;
  std::optional<long long> page;
  bool operator==(const Opening&) const = default;
};
Opening opening(const OpenInput& in);

// The saved draw choices, one for the whole application: saved by "Draw on Sheet", taken (and so
// cleared) by the next dialog that opens, dropped by "Draw Crop Box" from the menu.
void saveDraw(const DrawChoices& choices);
std::optional<Json> takeDraw();
void forgetDraw();
bool drawPending();

// The line the dialog writes when it comes back from saved choices:
// "[pagetools] crop sheet back: how 0 units mm scope this margins ["36", "18", "9", "72"]".
std::string backLine(const Opening& o, std::string_view scope);

}  // namespace quova::CropPages
