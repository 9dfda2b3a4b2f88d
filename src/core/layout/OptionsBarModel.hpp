#pragma once
// What the options bar shows and sends, with no widgets: the groups of style controls that apply to a
// tool or markup type, the bar's title and key, the value every control shows for a style dictionary,
// the partial style each control sends, the firm standard's locks and the fill-gap steps. The bar's
// views (app/layout/OptionsBar) only put these values on screen and hand back the user's input.
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/foundation/Colour.hpp"
#include "core/foundation/Json.hpp"

namespace quova::OptionsBarModel {

// The groups of controls, in display order.
enum class Opt { colour, fill, width, opacity, ends, cloud, font, size, emphasis, align, gap };

const std::vector<Opt>& allOpts();
// The case name ("colour", "ends"): used in keys and descriptions.
std::string_view name(Opt opt);
// The order in which groups give way when the row is too narrow, first to go first.
const std::vector<Opt>& giveWayOrder();

// The groups that apply to a tool id or markup type, in display order.
std::vector<Opt> options(std::string_view type);

// The choices of the pop-ups and the size box.
const std::vector<double>& widths();       // points
const std::vector<int>& opacities();       // per cent, highest first
const std::vector<std::pair<std::string, std::string>>& endings();  // (title, value)
const std::vector<double>& sizes();        // points
const std::vector<std::pair<std::string, std::string>>& standardFonts();  // (value, title)
// The titles that size the row's title column, besides the tool catalogue's.
const std::vector<std::string>& typeTitles();

std::string widthTitle(double width);  // "1 pt", "0.5 pt"
std::string sizeTitle(double size);    // "12", "10.5"
std::string gapTitle(double gap);      // "4 pt", "2.5 pt"

// What an update shows: the type, the groups, the title and the key that says whether the groups and
// title changed.
struct Shown {
  std::string type;
  std::vector<Opt> groups;
  std::string title;
  std::string key;
  bool stampStyle = false;
  bool selected = false;  // markups are selected (the title names them, not a tool)
};
// `selection` is the array of the selected markups' records. `ownHandler`: the host takes the changes
// itself (the gap is not offered); `suppressed`: a window's row that must offer nothing.
Shown shown(const std::string& tool, const Json& selection, bool ownHandler, bool suppressed);
// The caption's tooltip: none without groups; the title for a selection, else "<title> tool options".
std::optional<std::string> captionTip(const Shown& shown);

// The value every control shows for a style.
struct Values {
  std::optional<Colour> stroke;          // none: the well keeps its colour
  std::string markedSwatch;              // upper-case hex of the swatch to mark, or empty
  std::optional<Colour> fill;            // none: the well keeps its colour
  bool fillOn = false;
  int widthIndex = -1;                   // -1: nothing selected, the title shows widthText
  std::string widthText;
  int opacityIndex = -1;
  std::string opacityText;
  int startIndex = 0;
  int endIndex = 0;
  bool cloud = false;
  std::string font;
  std::string sizeText;
  bool bold = false;
  bool italic = false;
  std::string align;
};
Values values(const Json& style, bool stampStyle);
// Rounds halves away from zero, as the opacity pop-up reads percentages.
long long roundHalfAway(double value);

// The partial styles the controls send.
Json swatchChange(const std::string& hex, bool alt);
Json strokeChange(const Colour& colour);
Json fillChange(bool on, const Colour& colour);
Json widthChange(int index);    // empty when no listed width is chosen
Json opacityChange(int index);  // empty likewise
Json endingChange(bool start, int index);
// The size box's text: a number from 1 to 400, blanks around it allowed; none means beep.
std::optional<Json> sizeChange(std::string_view text);

// The fill gap: the slider's value rounded to the nearest half point; the value to store and send when
// it differs from the stored one, otherwise none.
double gapStep(double sliderValue);
std::optional<double> gapChange(double sliderValue, double stored);
std::string fillGapScript(double gap);

// The locks of the installed firm standard for a selection (its records) or a tool.
struct Locks {
  std::set<Opt> groups;
  bool hotColours = false;
  bool strokeWell() const { return groups.contains(Opt::colour) || hotColours; }
  bool fillWell() const { return groups.contains(Opt::fill) || hotColours; }
};
Locks locks(const std::string& tool, const Json& selection, bool enforcesStandards);
// The group of a style key, or none ("stroke" and "color" are the colour group's).
std::optional<Opt> groupOfKey(std::string_view key);

}  // namespace quova::OptionsBarModel
