/*
 * Holds the decisions behind a crop dialog: what its fields show, what they mean in points, and
 * what is sent or remembered. Lengths are kept in points; show turns them into text and read turns
 * text back. The starting state is put together by opening from drawn margins, saved choices,
 * remembered options and the current sheet, while FieldLengths keeps exact lengths behind rounded
 * text. One saved set of choices serves the whole application: saveDraw fills it, takeDraw or
 * forgetDraw empties it.
 */
#include "core/pagetools/CropChoices.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace quova::CropPages {

namespace {


// Replaces the four margins and leaves the width and height of base alone. Margins that are absent
// or not an object become 0, as does a single side without a number.
Fields cropMarginsFrom(const Json* margins, Fields base) {
  if (!margins || !margins->is_object()) {
    base.top = base.bottom = base.left = base.right = 0;
    return base;
  }
  base.top = json::num(*margins, "top").value_or(0);
  base.bottom = json::num(*margins, "bottom").value_or(0);
  base.left = json::num(*margins, "left").value_or(0);
  base.right = json::num(*margins, "right").value_or(0);
  return base;
}

std::optional<Json>& cropSavedDraw() {
  static std::optional<Json> saved;
  return saved;
}

}  // namespace

const std::vector<Unit>& units() {
  static const std::vector<Unit> all{{"in", 72.0}, {"mm", 72.0 / 25.4}, {"pt", 1.0}};
  return all;
}

int unitIndex(std::string_view name) {
  for (std::size_t i = 0; i < units().size(); ++i)
    if (units()[i].name == name) return static_cast<int>(i);
  return 0;
}

std::string unitName(int index) {
  return std::string(units()[index >= 0 && index < static_cast<int>(units().size()) ? index : 0].name);
}

// Falls back to index 0 as unitName does, so the divisor in show is never 0.
static double cropPointsPer(int unit) { return units()[unit >= 0 && unit < static_cast<int>(units().size()) ? unit : 0].points; }

std::string show(double points, int unit) {
  char buf[64];
  // Rounding loses length: 100 points in inches is 1.3888… and shows as "1.39", which reads back
  // as 100.08. FieldLengths makes up for this.
  std::snprintf(buf, sizeof buf, unitName(unit) == "pt" ? "%.0f" : "%.2f", points / cropPointsPer(unit));
  std::string text = buf;
  for (auto at = text.find(".00"); at != std::string::npos; at = text.find(".00")) text.erase(at, 3);
  return text;
}

double read(std::string_view text, int unit) {
  std::string s(text);
  for (char& c : s)
    if (c == ',') c = '.';
  const auto first = s.find_first_not_of(" \t");
  if (first == std::string::npos) return 0;
  s = s.substr(first, s.find_last_not_of(" \t") - first + 1);
  // from_chars accepts no leading plus, so one is removed. "+-5" keeps its plus and so counts as 0
  // instead of being read as -5.
  if (s.size() > 1 && s.front() == '+' && s[1] != '-') s.erase(0, 1);
  double value = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value, std::chars_format::fixed);
  // The whole text must be a number. "1,234.5" has become "1.234.5" and parsing stops at the
  // second point; "1e3" stops at the e because the format is fixed; both give 0. The finite test
  // catches "inf" and "nan", which from_chars does accept. A negative number passes.
  if (ec != std::errc{} || end != s.data() + s.size() || !std::isfinite(value)) return 0;
  return value * cropPointsPer(unit);
}

const std::vector<Mode>& modes() {
  // The order carries meaning: spec, leavesNothing and opening use the positions 0, 1 and 2 as
  // numbers, so a reordering here would change which crop is made.
  static const std::vector<Mode> all{{"Trim the margins", "margins"}, {"Crop to a size", "size"}, {"Remove the crop", "reset"}};
  return all;
}

int modeIndex(std::string_view key) {
  for (std::size_t i = 0; i < modes().size(); ++i)
    if (modes()[i].key == key) return static_cast<int>(i);
  return 0;
}

std::array<std::string, 6> texts(const Fields& f, int unit) {
  return {show(f.top, unit), show(f.bottom, unit), show(f.left, unit), show(f.right, unit), show(f.width, unit), show(f.height, unit)};
}

Fields readTexts(const std::array<std::string, 6>& t, int unit) {
  return {read(t[0], unit), read(t[1], unit), read(t[2], unit), read(t[3], unit), read(t[4], unit), read(t[5], unit)};
}

// Works from the rounded texts alone, so each conversion can shift a length slightly, unlike
// FieldLengths::convert.
std::array<std::string, 6> convert(const std::array<std::string, 6>& t, int from, int to) { return texts(readTexts(t, from), to); }

namespace {
std::array<double, 6> cropFieldValues(const Fields& f) { return {f.top, f.bottom, f.left, f.right, f.width, f.height}; }
}  // namespace

FieldLengths::FieldLengths(const Fields& points, int unit) : points_(points), unit_(unit), shown_(texts(points, unit)) {}

Fields FieldLengths::read(const std::array<std::string, 6>& now) const {
  const auto exact = cropFieldValues(points_);
  std::array<double, 6> v{};
  // A text equal to the one shown counts as untouched, so 100 points shown as "1.39" stays 100.
  // The qualified name is needed because this member hides the free read.
  for (std::size_t i = 0; i < v.size(); ++i) v[i] = now[i] == shown_[i] ? exact[i] : CropPages::read(now[i], unit_);
  return {v[0], v[1], v[2], v[3], v[4], v[5]};
}

// The texts are read with the old unit, and the new object is complete before it is assigned, so
// `now` may be shown() itself. The returned reference follows later conversions.
const std::array<std::string, 6>& FieldLengths::convert(const std::array<std::string, 6>& now, int to) {
  *this = FieldLengths(read(now), to);
  return shown_;
}

Json marginsJson(const Fields& f) { return Json{{"top", f.top}, {"bottom", f.bottom}, {"left", f.left}, {"right", f.right}}; }

Json spec(int mode, const Fields& f) {
  if (mode == 2) return Json{{"reset", true}};
  if (mode == 1) return Json{{"size", Json::array({f.width, f.height})}};
  return Json{{"margins", marginsJson(f)}};
}

// Width and height are not among the remembered options; opening takes them from the current sheet
// or the saved draw choices.
Json options(int mode, int unit, std::string_view scope, const Fields& f) {
  return Json{{"how", std::string(modes()[mode >= 0 && mode < 3 ? mode : 0].key)},
              {"units", unitName(unit)},
              {"scope", std::string(scope)},
              {"margins", marginsJson(f)}};
}

bool leavesNothing(int mode, const Fields& f, const PageTools::Frame& frame) {
  if (mode == 2) return false;
  if (mode == 1) return !(f.width >= 1 && f.height >= 1);
  // Adding 180 makes a negative remainder positive, so -90 and 270 both count as a quarter turn.
  // Width and height then change places: a 612 × 792 frame is judged as 792 wide and 612 high.
  const bool quarter = ((frame.rotate % 180) + 180) % 180 != 0;
  const double wide = quarter ? frame.h : frame.w;
  const double high = quarter ? frame.w : frame.h;
  // At least one point must remain each way; the negated comparison makes NaN count as nothing
  // left.
  return !(wide - f.left - f.right >= 1 && high - f.top - f.bottom >= 1);
}

Json drawJson(const DrawChoices& c) {
  return Json{{"units", c.units},
              {"scope", c.scope},
              {"page", c.page},
              {"how", c.how},
              {"margins", marginsJson(c.fields)},
              {"size", Json::array({c.fields.width, c.fields.height})}};
}

DrawChoices drawFrom(const Json& saved, bool* sized) {
  DrawChoices c;
  c.units = json::str(saved, "units").value_or(c.units);
  c.scope = json::str(saved, "scope").value_or(c.scope);
  c.page = json::integer(saved, "page").value_or(0);
  c.how = static_cast<int>(std::max<std::int64_t>(0, json::integer(saved, "how").value_or(0)));
  c.fields = cropMarginsFrom(json::object(saved, "margins"), c.fields);
  bool ok = false;
  // The first and last numbers are used, so an array of one number gives both width and height.
  if (const Json* size = json::array(saved, "size"); size && !size->empty() &&
      std::all_of(size->begin(), size->end(), [](const Json& v) { return v.is_number(); })) {
    c.fields.width = size->front().get<double>();
    c.fields.height = size->back().get<double>();
    ok = true;
  }
  if (sized) *sized = ok;
  return c;
}

Opening opening(const OpenInput& in) {
  Opening o;
  const Json empty = Json::object();
  // Both operands are const lvalues, so this binds without a copy, and `empty` must live as long
  // as the reference.
  const Json& taken = in.taken ? *in.taken : empty;
  o.restoring = in.restore && in.taken.has_value();
  const bool drawn = in.margins.has_value();
  // A drawn rectangle uses the scope and unit of the saved choices even when restore is false. At
  // most one of the two scope fields is set.
  if (drawn || o.restoring) {
    o.scopeKeep = json::str(taken, "scope");
  } else {
    o.scopeRemembered = json::str(in.remembered, "scope");
  }
  o.page = in.page;
  if (!o.page && o.restoring) o.page = json::integer(taken, "page");
  if (drawn) {
    o.mode = 0;
  } else if (auto how = json::num(taken, "how"); o.restoring && how) {
    // A saved value past either end is clamped, so 5 becomes 2; saved choices without a number
    // here use the remembered mode instead.
    o.mode = std::clamp(static_cast<int>(*how), 0, 2);
  } else {
    o.mode = modeIndex(json::str(in.remembered, "how").value_or("margins"));
  }
  std::optional<std::string> unit;
  if (drawn || o.restoring) unit = json::str(taken, "units");
  if (!unit) unit = json::str(in.remembered, "units");
  o.unit = unitIndex(unit.value_or("in"));
  if (drawn) o.fields = cropMarginsFrom(&*in.margins, o.fields);
  else if (o.restoring) o.fields = cropMarginsFrom(json::object(taken, "margins"), o.fields);
  else o.fields = cropMarginsFrom(json::object(in.remembered, "margins"), o.fields);
  if (in.current >= 0 && in.current < static_cast<long long>(in.frames.size())) {
    o.fields.width = in.frames[in.current].w;
    o.fields.height = in.frames[in.current].h;
  }
  // Runs after the current sheet's size is filled in, so a saved size wins; `sized` tells a real
  // one from the default 0 × 0.
  if (o.restoring) {
    bool sized = false;
    const DrawChoices saved = drawFrom(taken, &sized);
    if (sized) {
      o.fields.width = saved.fields.width;
      o.fields.height = saved.fields.height;
    }
  }
  return o;
}

void saveDraw(const DrawChoices& choices) { cropSavedDraw() = drawJson(choices); }

std::optional<Json> takeDraw() {
  auto taken = std::move(cropSavedDraw());
  // Moving from an optional leaves it holding a value, so without this reset drawPending would
  // still answer true.
  cropSavedDraw().reset();
  return taken;
}

void forgetDraw() { cropSavedDraw().reset(); }

bool drawPending() { return cropSavedDraw().has_value(); }

std::string backLine(const Opening& o, std::string_view scope) {
  const auto t = texts(o.fields, o.unit);
  return "[pagetools] crop sheet back: how " + std::to_string(o.mode) + " units " + unitName(o.unit) + " scope " + std::string(scope) +
         " margins [\"" + t[0] + "\", \"" + t[1] + "\", \"" + t[2] + "\", \"" + t[3] + "\"]";
}

}  // namespace quova::CropPages
