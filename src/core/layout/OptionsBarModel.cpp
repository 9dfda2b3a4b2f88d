/*
 * Turns a tool id or a selection of markup records into the groups of style controls to offer, and
 * translates between style dictionaries and those controls in both directions. shown() settles on
 * one type, takes its groups from options() and removes those the situation rules out. values()
 * reads a style into list indexes and texts, while the change functions build the partial style
 * for one control. Those indexes are positions in widths(), opacities() and endings(), so reading
 * and writing depend on the same list order. The lists are constants built on first use.
 */
#include "core/layout/OptionsBarModel.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "core/document/EngineText.hpp"
#include "core/foundation/Tool.hpp"
#include "core/foundation/UnicodeText.hpp"
#include "core/standards/Standards.hpp"

namespace quova::OptionsBarModel {

namespace {

bool among(std::string_view type, std::initializer_list<std::string_view> list) {
  return std::find(list.begin(), list.end(), type) != list.end();
}

bool whole(double v) { return std::isfinite(v) && std::floor(v) == v; }

// With no precision given, to_chars writes the fewest digits that read back as the same double,
// whatever the locale: 0.5 becomes "0.5", not "0.500000".
std::string shortest(double v) {
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return ec == std::errc() ? std::string(buf, end) : std::string("0");
}

// Expects a whole value within long long's range. Callers test whole() first, which also keeps NaN
// and infinity away from the cast.
std::string integerText(double v) { return std::to_string(static_cast<long long>(v)); }

std::string upper(std::string text) {
  // toupper is undefined for negative values other than EOF, and a plain char may be negative,
  // hence the step through unsigned char.
  for (auto& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

const std::vector<Opt>& allOpts() {
  static const std::vector<Opt> all{Opt::colour, Opt::fill, Opt::width,    Opt::opacity, Opt::ends, Opt::cloud,
                                    Opt::font,   Opt::size, Opt::emphasis, Opt::align,   Opt::gap};
  return all;
}

std::string_view name(Opt opt) {
  switch (opt) {
    case Opt::colour: return "colour";
    case Opt::fill: return "fill";
    case Opt::width: return "width";
    case Opt::opacity: return "opacity";
    case Opt::ends: return "ends";
    case Opt::cloud: return "cloud";
    case Opt::font: return "font";
    case Opt::size: return "size";
    case Opt::emphasis: return "emphasis";
    case Opt::align: return "align";
    case Opt::gap: return "gap";
  }
  return "";
}

// Holds the same groups as allOpts() in another order, so a group added to one list belongs in the
// other too. Colour stands last and is given up last.
const std::vector<Opt>& giveWayOrder() {
  static const std::vector<Opt> order{Opt::align, Opt::emphasis, Opt::size,  Opt::font, Opt::cloud, Opt::ends,
                                      Opt::opacity, Opt::width,  Opt::fill,  Opt::gap,  Opt::colour};
  return order;
}

// Groups are appended in the order Opt declares them, which gives display order without a sort, so
// a new group has to be pushed at its own place. A type named in no list still gets colour, width
// and opacity; "measureLength" gets colour, width, opacity, ends and size.
std::vector<Opt> options(std::string_view type) {
  // The empty string is listed because shown() passes it for a single selected record that has no
  // type.
  if (among(type, {"", "select", "pan", "calibrate", "viewport", "link", "space", "cutout", "redact", "snapshot",
                   "place", "signature", "unknown", "legend", "image", "form", "crop", "edittext"}))
    return {};
  std::vector<Opt> out{Opt::colour};
  if (among(type, {"rect", "ellipse", "polygon", "cloud", "revcloud", "measureArea", "measureVolume", "dynamicfill",
                   "text", "callout", "multiple"}))
    out.push_back(Opt::fill);
  if (!among(type, {"highlight", "underline", "strikeout", "note"})) out.push_back(Opt::width);
  out.push_back(Opt::opacity);
  if (among(type, {"line", "arrow", "polyline", "callout", "measureLength", "measurePolylength"})) out.push_back(Opt::ends);
  if (among(type, {"rect", "polygon"})) out.push_back(Opt::cloud);
  if (among(type, {"text", "callout"})) {
    out.insert(out.end(), {Opt::font, Opt::size, Opt::emphasis, Opt::align});
  } else if (type == "stamp") {
    out.insert(out.end(), {Opt::font, Opt::size, Opt::emphasis});
  } else if (type == "dynamicfill") {
    // The gap is offered for this type alone. It is not part of a style: it travels through
    // gapChange() and fillGapScript().
    out.insert(out.end(), {Opt::size, Opt::gap});
  } else if (type.starts_with("measure") && type != "measureCount") {
    out.push_back(Opt::size);
  }
  return out;
}

const std::vector<double>& widths() {
  static const std::vector<double> list{0.5, 1, 1.5, 2, 3, 4, 6, 8};
  return list;
}

const std::vector<int>& opacities() {
  static const std::vector<int> list{100, 75, 50, 25};
  return list;
}

const std::vector<std::pair<std::string, std::string>>& endings() {
  static const std::vector<std::pair<std::string, std::string>> list{
      {"None", "none"},   {"Open arrow", "openArrow"}, {"Closed arrow", "closedArrow"}, {"Circle", "circle"},
      {"Square", "square"}, {"Slash", "slash"},         {"Butt", "butt"}};
  return list;
}

const std::vector<double>& sizes() {
  static const std::vector<double> list{6, 7, 8, 9, 10, 11, 12, 14, 16, 18, 20, 24, 28, 36, 48, 72};
  return list;
}

const std::vector<std::pair<std::string, std::string>>& standardFonts() {
  static const std::vector<std::pair<std::string, std::string>> list{{"Helvetica", "Helvetica"},
                                                                     {"Times-Roman", "Times"},
                                                                     {"Courier", "Courier"},
                                                                     {"Symbol", "Symbol"},
                                                                     {"ZapfDingbats", "Zapf Dingbats"}};
  return list;
}

const std::vector<std::string>& typeTitles() {
  static const std::vector<std::string> list{
      "Rectangle", "Ellipse", "Line", "Arrow", "Polyline", "Polygon", "Cloud", "Pen", "Highlight", "Underline",
      "Strikeout", "Text Box", "Callout", "Note", "Stamp", "Snapshot", "Length Measurement", "Polylength Measurement",
      "Area Measurement", "Perimeter Measurement", "Count Measurement", "Volume Measurement", "Angle Measurement",
      "Radius Measurement", "Legend", "Revision", "Revision Cloud", "Markup", "888 markups"};
  return list;
}

std::string widthTitle(double width) { return (whole(width) ? integerText(width) : shortest(width)) + " pt"; }

std::string sizeTitle(double size) {
  if (whole(size)) return integerText(size);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", size);
  return buf;
}

std::string gapTitle(double gap) {
  if (whole(gap)) return integerText(gap) + " pt";
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f pt", gap);
  return buf;
}

Shown shown(const std::string& tool, const Json& selection, bool ownHandler, bool suppressed) {
  Shown out;
  // Anything that is not an array counts as no selection, so the tool decides what is shown.
  const size_t count = selection.is_array() ? selection.size() : 0;
  out.selected = count > 0;
  if (count == 0) {
    out.type = tool;
  } else if (count == 1) {
    out.type = json::str(selection[0], "type").value_or("");
  } else {
    std::vector<std::string> types;
    // Collects each type once and skips records without one. Two "rect" records and one without a
    // type give "rect"; "rect" with "line" gives "multiple", and so does a selection in which no
    // record has a type.
    for (const auto& record : selection)
      if (auto type = json::str(record, "type"); type && std::find(types.begin(), types.end(), *type) == types.end())
        types.push_back(*type);
    out.type = types.size() == 1 ? types[0] : "multiple";
  }
  out.groups = options(out.type);
  if (ownHandler) std::erase(out.groups, Opt::gap);
  // The stamp tool offers no size, but a selected stamp does, hence the test on count.
  if (out.type == "stamp" && count == 0) std::erase(out.groups, Opt::size);
  // Only the groups go. Type, title and stampStyle are still filled in, and the key becomes "|"
  // followed by the title.
  if (suppressed) out.groups.clear();
  out.stampStyle = out.type == "stamp";
  if (count == 1) {
    // A record's own subject comes before the title of its tool; a type that no tool answers to is
    // shown as it stands.
    if (auto subject = json::str(selection[0], "subject"))
      out.title = *subject;
    else if (auto t = Tool::by(out.type))
      out.title = t->title;
    else
      out.title = out.type;
  } else if (count > 1) {
    out.title = std::to_string(count) + " markups";
  } else {
    auto t = Tool::by(tool);
    out.title = t ? t->title : tool;
  }
  // Built after the removals above, so the key describes the final groups. A line with the title
  // "Line" gives "colour,width,opacity,ends|Line".
  for (size_t i = 0; i < out.groups.size(); ++i) {
    if (i) out.key += ",";
    out.key += name(out.groups[i]);
  }
  out.key += "|" + out.title;
  return out;
}

std::optional<std::string> captionTip(const Shown& shown) {
  if (shown.groups.empty()) return std::nullopt;
  return shown.selected ? shown.title : shown.title + " tool options";
}

long long roundHalfAway(double value) { return std::llround(value); }

// Missing keys fall back to defaults: width 1, opacity 1, no line endings, Helvetica, size 12 and
// left alignment.
Values values(const Json& style, bool stampStyle) {
  Values v;
  auto stroke = json::str(style, "stroke");
  // "stroke" takes precedence, and "color" is read only when there is no stroke. A swatch is
  // marked for "stroke" alone.
  if (auto text = stroke ? stroke : json::str(style, "color")) v.stroke = Colour::fromHex(*text);
  if (stroke) v.markedSwatch = upper(*stroke);
  // The fill counts as on only when its text parses as a colour; otherwise fillOn stays false and
  // the well is left alone.
  if (auto fill = json::str(style, "fill")) {
    if (auto c = Colour::fromHex(*fill)) {
      v.fill = c;
      v.fillOn = true;
    }
  }
  const double w = json::num(style, "width").value_or(1);
  // The tolerance absorbs small rounding differences: 1.005 selects the entry 1. Listed widths lie
  // at least 0.5 apart, so no two can match. A width of 2.5 matches none, leaves the index at -1
  // and is shown as "2.5 pt".
  for (size_t i = 0; i < widths().size(); ++i)
    if (std::abs(widths()[i] - w) <= 0.01) {
      v.widthIndex = static_cast<int>(i);
      break;
    }
  v.widthText = v.widthIndex >= 0 ? widthTitle(widths()[static_cast<size_t>(v.widthIndex)]) : widthTitle(w);
  // Compares whole percentages and accepts a distance below 3. An opacity of 0.73 gives 73, which
  // is 2 from 75 and shows "75%"; 0.72 is 3 away, so it keeps index -1 and shows "72%".
  const long long n = roundHalfAway(json::num(style, "opacity").value_or(1) * 100);
  for (size_t i = 0; i < opacities().size(); ++i)
    if (std::llabs(opacities()[i] - n) < 3) {
      v.opacityIndex = static_cast<int>(i);
      break;
    }
  v.opacityText = (v.opacityIndex >= 0 ? std::to_string(opacities()[static_cast<size_t>(v.opacityIndex)])
                                       : std::to_string(n)) + "%";
  // An unknown ending falls back to index 0, the "None" entry, so that entry has to stay first in
  // endings().
  auto endingIndex = [&](std::string_view key) {
    const std::string value = json::str(style, key).value_or("none");
    for (size_t i = 0; i < endings().size(); ++i)
      if (endings()[i].second == value) return static_cast<int>(i);
    return 0;
  };
  v.startIndex = endingIndex("lineStart");
  v.endIndex = endingIndex("lineEnd");
  v.cloud = json::boolean(style, "cloud") == true;
  v.font = json::str(style, "font").value_or("Helvetica");
  v.sizeText = sizeTitle(json::num(style, "fontSize").value_or(12));
  // A stamp whose style says nothing about bold shows as bold, other types as regular. An explicit
  // value wins either way.
  v.bold = json::boolean(style, "bold").value_or(stampStyle);
  v.italic = json::boolean(style, "italic") == true;
  v.align = json::str(style, "align").value_or("left");
  return v;
}

// With alt the swatch sets the fill. Otherwise both colour keys are sent together, so "stroke" and
// "color" cannot drift apart.
Json swatchChange(const std::string& hex, bool alt) {
  if (alt) return {{"fill", hex}};
  return {{"stroke", hex}, {"color", hex}};
}

Json strokeChange(const Colour& colour) { return {{"stroke", colour.hex()}, {"color", colour.hex()}}; }

// Switching off sends an explicit null; leaving the key out would make the partial style say
// nothing about the fill.
Json fillChange(bool on, const Colour& colour) {
  Json out = Json::object();
  out["fill"] = on ? Json(colour.hex()) : Json(nullptr);
  return out;
}

Json widthChange(int index) {
  if (index < 0 || index >= static_cast<int>(widths().size())) return Json::object();
  return {{"width", widths()[static_cast<size_t>(index)]}};
}

Json opacityChange(int index) {
  if (index < 0 || index >= static_cast<int>(opacities().size())) return Json::object();
  // Dividing by 100.0 keeps the fraction, 75 giving 0.75, where integer division would give 0.
  // This reverses the scaling in values().
  return {{"opacity", opacities()[static_cast<size_t>(index)] / 100.0}};
}

Json endingChange(bool start, int index) {
  // Unlike the width and opacity changes, an index out of range still sends something: the "none"
  // ending.
  if (index < 0 || index >= static_cast<int>(endings().size())) index = 0;
  return {{start ? "lineStart" : "lineEnd", endings()[static_cast<size_t>(index)].second}};
}

std::optional<Json> sizeChange(std::string_view text) {
  std::string_view t = unicode::trimmed(text, true);
  if (t.empty()) return std::nullopt;
  double value = 0;
  auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
  // The number must use up the whole text, so "12pt" and "10,5" are refused. from_chars also
  // accepts "inf" and "nan", which the finite test turns away.
  if (ec != std::errc() || end != t.data() + t.size() || !std::isfinite(value)) return std::nullopt;
  if (value < 1 || value > 400) return std::nullopt;
  return Json{{"fontSize", value}};
}

double gapStep(double sliderValue) { return std::round(sliderValue * 2) / 2; }

std::optional<double> gapChange(double sliderValue, double stored) {
  const double step = gapStep(sliderValue);
  // Exact comparison works because multiples of a half are exact in a double at slider sizes. A
  // stored 2.3 lies on no step, so a slider at 2.3 still yields 2.5.
  if (step == stored) return std::nullopt;
  return step;
}

std::string fillGapScript(double gap) { return "window.quova.setFillGap(" + engine::decimal(gap) + ")"; }

// Opt::gap is never returned, as no style key stands for it.
std::optional<Opt> groupOfKey(std::string_view key) {
  if (key == "stroke" || key == "color") return Opt::colour;
  if (key == "fill") return Opt::fill;
  if (key == "width") return Opt::width;
  if (key == "opacity") return Opt::opacity;
  if (key == "lineStart" || key == "lineEnd") return Opt::ends;
  if (key == "cloud") return Opt::cloud;
  if (key == "font") return Opt::font;
  if (key == "fontSize") return Opt::size;
  if (key == "bold" || key == "italic") return Opt::emphasis;
  if (key == "align") return Opt::align;
  return std::nullopt;
}

Locks locks(const std::string& tool, const Json& selection, bool enforcesStandards) {
  Locks out;
  if (!enforcesStandards) return out;
  std::vector<std::string> types;
  if (selection.is_array())
    for (const auto& record : selection)
      if (auto type = json::str(record, "type")) types.push_back(*type);
  // The tool counts only when nothing is selected. Selected records without a type add nothing,
  // and the tool does not stand in for them.
  if (!selection.is_array() || selection.empty()) types.push_back(tool);
  out.groups = Standards::lockedOptions(types);
  // The group locks depend on the types gathered above, while the hot colours lock is asked for
  // regardless of type.
  out.hotColours = Standards::isLocked(StandardItem::hotColours);
  return out;
}

}  // namespace quova::OptionsBarModel
