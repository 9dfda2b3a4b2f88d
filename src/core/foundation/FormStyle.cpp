/*
 * Supplies the two form presets, resolves a FormWidth against one of them and prints a style as a
 * line of key=value pairs. Each preset is built once and returned as a copy, so a caller can
 * adjust its own without changing the next one handed out.
 */
#include "core/foundation/FormStyle.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/ui/Pill.hpp"

namespace quova {

FormStyle FormStyle::sheet() {
  // The values are matched to FormStyle's fields by position, so adding or moving a field there
  // means changing both presets.
  static const FormStyle style{"sheet", 13, ControlSize::regular, 112, 8, 24, 16, 24, 8, 16, 6, 6, 12,
                               64, 140, 240, {20, 20, 20, 20}, 12, 24, 1, std::nullopt};
  return style;
}

FormStyle FormStyle::pane() {
  static const FormStyle style{"pane", 11, ControlSize::small, 68, 8, Pill::height, 14, 20, 4, 12, 4, 4, 8,
                               56, 96, 164, {7, 10, 10, 10}, 4, 22, 1, Theme::Token::textMuted};
  return style;
}

std::optional<double> FormStyle::width(const FormWidth& w) const {
  // Without a default case the compiler can warn when a new Kind is not handled; the return after
  // the switch covers values outside the enum.
  switch (w.kind) {
    case FormWidth::Kind::fixed:
      return w.value;
    case FormWidth::Kind::number:
      return number;
    case FormWidth::Kind::shortWidth:
      return shortWidth;
    case FormWidth::Kind::wide:
      return wide;
    case FormWidth::Kind::natural:
    case FormWidth::Kind::full:
      return std::nullopt;
  }
  return std::nullopt;
}

namespace {

// A whole number without a fraction (13), any other in its shortest decimal form (0.5).
std::string numberText(double v) {
  // Whole numbers need this branch because the loop below would accept "2e+01" for 20 at its first
  // step.
  if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e15) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.0f", v);
    return buf;
  }
  char buf[40];
  // Takes the first precision that reads back as the same number: 13.5 fails with one and two
  // digits and stops at three. Seventeen digits are enough for any finite double.
  for (int precision = 1; precision <= 17; ++precision) {
    std::snprintf(buf, sizeof buf, "%.*g", precision, v);
    if (std::strtod(buf, nullptr) == v) break;
  }
  return buf;
}

}  // namespace

// The pitch is computed, not stored: the sheet preset prints pitch=32 from its field height 24 and
// row spacing 8. Margins appear as top, left, bottom, right.
std::string FormStyle::qaDescription() const {
  std::string out = "[qa-grid] " + name;
  auto add = [&out](std::string_view key, double v) {
    out += ' ';
    out += key;
    out += '=';
    out += numberText(v);
  };
  add("font", fontSize);
  add("label", labelWidth);
  add("gutter", gutter);
  add("field", fieldHeight);
  add("check", checkHeight);
  add("button", buttonHeight);
  add("row", rowSpacing);
  add("pitch", rowPitch());
  add("section", sectionSpacing);
  add("caption", captionSpacing);
  add("sub", subGap);
  add("pair", pairGap);
  add("number", number);
  add("short", shortWidth);
  add("wide", wide);
  out += " margins=" + numberText(margins.top) + "," + numberText(margins.left) + "," + numberText(margins.bottom) +
         "," + numberText(margins.right);
  add("buttons", buttonSpacing);
  add("table", tableRowHeight);
  add("inset", cellInset);
  return out;
}

}  // namespace quova
