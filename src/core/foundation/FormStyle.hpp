#pragma once
// The metrics of every form (sheets, dialogs, side panels): fonts, control size, label column, row
// heights, spacings, the standard control widths, margins and the label colour, in two presets.
#include <optional>
#include <string>
#include <string_view>

#include "core/foundation/Theme.hpp"

namespace quova {

// How wide a form control is.
struct FormWidth {
  enum class Kind { fixed, natural, number, shortWidth, wide, full };
  Kind kind = Kind::natural;
  double value = 0;  // for fixed

  static FormWidth fixed(double w) { return {Kind::fixed, w}; }
  static constexpr FormWidth natural() { return {Kind::natural, 0}; }
  static constexpr FormWidth number() { return {Kind::number, 0}; }
  static constexpr FormWidth shortWidth() { return {Kind::shortWidth, 0}; }
  static constexpr FormWidth wide() { return {Kind::wide, 0}; }
  static constexpr FormWidth full() { return {Kind::full, 0}; }

  // Two fixed widths are equal when their numbers are; other kinds by kind alone.
  friend bool operator==(const FormWidth& a, const FormWidth& b) {
    return a.kind == b.kind && (a.kind != Kind::fixed || a.value == b.value);
  }
};

enum class ControlSize { regular, small };

struct EdgeInsets {
  double top = 0;
  double left = 0;
  double bottom = 0;
  double right = 0;
  friend bool operator==(const EdgeInsets&, const EdgeInsets&) = default;
};

struct FormStyle {
  std::string name;
  double fontSize = 13;
  ControlSize controlSize = ControlSize::regular;
  double labelWidth = 112;
  double gutter = 8;
  double fieldHeight = 24;
  double checkHeight = 16;
  double buttonHeight = 24;
  double rowSpacing = 8;
  double sectionSpacing = 16;
  double captionSpacing = 6;
  double subGap = 6;
  double pairGap = 12;
  double number = 64;
  double shortWidth = 140;
  double wide = 240;
  EdgeInsets margins{20, 20, 20, 20};
  double buttonSpacing = 12;
  double tableRowHeight = 24;
  double cellInset = 1;
  // The colour of labels and sub-labels: a theme token, or none for the system's label colour.
  std::optional<Theme::Token> labelColor;

  // Modal sheets and dialogs.
  static FormStyle sheet();
  // The denser side panels.
  static FormStyle pane();

  double rowPitch() const { return fieldHeight + rowSpacing; }
  // The width a FormWidth stands for; none for natural and full.
  std::optional<double> width(const FormWidth& w) const;
  // The space a sheet stack leaves after a header.
  double headerSpacing() const { return rowSpacing * 0.5 + 2; }
  // One line describing the style, for the developers' screenshot aid.
  std::string qaDescription() const;
};

}  // namespace quova
