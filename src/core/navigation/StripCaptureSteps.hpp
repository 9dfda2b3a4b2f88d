#pragma once
// The steps of the sheet strip's capture aid (QUOVA_SCREENSHOT_THUMBS): a comma-separated list of
// pieces, each run 1.6 + 0.4 × k seconds after the aid starts, with the lines it prints after each.
//   drag:N  a grip drag to the pane height N (halfway first, then N)
//   grip    the grip shown as under the pointer
//   reset   the height reset, as a double click on the grip does
//   go:N    sheet N (from 1)
//   step:+  a size step larger (step:- or any other: smaller)
//   page:+  the Later arrow pressed (page:- or any other: Earlier)
//   key:+   the size-step key pressed on the strip or the sheets list (key:-: smaller)
// A piece that matches none, or whose number does not parse, only prints its lines.
//
// Pure.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quova::StripCaptureSteps {

struct Step {
  enum class Kind { drag, grip, reset, go, step, page, key, other };
  Kind kind = Kind::other;
  std::string piece;
  double number = 0;   // drag: the pane height; go: the sheet index from 0
  int direction = 0;   // step, page, key: 1 or −1
};

// The pieces of the value, empty ones dropped, in order.
std::vector<Step> parse(std::string_view value);
// When piece k runs, in milliseconds after the aid starts.
unsigned delayMs(std::size_t k);

// "[thumbs] <piece>: strip H pt, paper P, list <size>, zoom Z%" (numbers as integers, fractions dropped).
std::string thumbsLine(const std::string& piece, double paneHeight, double paper, const std::string& list, double zoom);
// "[strip] after <piece>: <arrows>".
std::string afterLine(const std::string& piece, const std::string& arrows);

}  // namespace quova::StripCaptureSteps
