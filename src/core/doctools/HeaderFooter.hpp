#pragma once
// What the Headers & Footers dialog and the headers run decide without a window: the six zones, the
// macros, sizes, margins and modes offered; the form's state read from a spec (the remembered one or a
// preset's) and the spec read back from the form, with the Bates numbers and the range kept within
// bounds; the default texts; the preview requests' turns; the answer of a removal; and the steps and
// engine script of the "--headers" run. Pure.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/foundation/Json.hpp"

namespace quova::HeaderFooter {

struct Zone {
  std::string_view key;
  std::string_view title;
};
inline constexpr std::array<Zone, 6> zones{{
    {"headerLeft", "Left"},
    {"headerCenter", "Centre"},
    {"headerRight", "Right"},
    {"footerLeft", "Left"},
    {"footerCenter", "Centre"},
    {"footerRight", "Right"},
}};
// "Header left", "Footer centre": the zone field's placeholder and accessible name.
std::string placeholder(const Zone& zone);

struct Macro {
  std::string_view title;
  std::string_view token;
};
inline constexpr std::array<Macro, 7> macros{{
    {"Page number", "{page}"},
    {"Page count", "{pages}"},
    {"Sheet label", "{label}"},
    {"Document title", "{title}"},
    {"Date", "{date}"},
    {"File name", "{file}"},
    {"Bates number", "{bates}"},
}};

inline constexpr std::array<int, 8> sizes{7, 8, 9, 10, 12, 14, 18, 24};
struct Margin {
  std::string_view title;
  int points;
};
inline constexpr std::array<Margin, 4> margins{{{"\u00bc in", 18}, {"\u00bd in", 36}, {"\u00be in", 54}, {"1 in", 72}}};
inline constexpr std::array<std::string_view, 2> modeTitles{"As markups (editable)", "Into the page content"};

// Bounds of the Bates numbering: digits 1 to 15, a start of 0 or more.
inline constexpr int kMinBatesDigits = 1;
inline constexpr int kMaxBatesDigits = 15;

// The user defaults key of the spec last applied.
inline constexpr std::string_view specKey = "headersSpec";

// The state of the form: the zone texts in the order of `zones`, the pop-ups as indexes, and the range
// and Bates fields as typed.
struct Form {
  std::array<std::string, 6> texts{};
  std::size_t size = 3;    // into sizes: 10 pt
  std::size_t margin = 1;  // into margins: ½ in
  bool content = false;    // "Into the page content"
  bool range = false;      // "Sheets" rather than "All sheets"
  std::string from = "1", to;
  std::string batesStart = "1", batesDigits = "6", batesPrefix, batesSuffix;
  bool operator==(const Form&) const = default;
};

// The form filled from a spec: the zone texts (empty when absent or not text), the size (a "fontSize"
// cut to its whole part that is not offered gives 10 pt), the margin (one not offered gives ½ in),
// the mode, and the Bates fields ("start" 1, "digits" 6, prefix and suffix empty by default). The range
// is never taken from a spec: "All sheets", from 1 to the sheet count.
Form fromSpec(const Json& spec, int pageCount);
// `form` with the zone texts, size, margin, mode and Bates fields of `spec`; its range untouched.
Form load(Form form, const Json& spec);

// A field's whole decimal number, with an optional "+" or "-"; none for anything else.
std::optional<std::int64_t> integerField(std::string_view text);

// The spec of the form: "fontSize", "margin", "mode", "bates" {start, digits, prefix, suffix}, the six
// zones, and "pages" {from, to} only for a range. Numbers that are not whole take their defaults
// (start 1, digits 6, from 1, to the sheet count); then the digits are kept within 1 to 15, the start
// at 0 or more, and from and to within 1 to the sheet count with from ≤ to.
Json spec(const Form& form, int pageCount);

// The default texts, filled when `demo` or when every zone is empty (never under a locked preset):
// header left "{title}", header right "{date}", footer left "{file}", footer centre
// "Sheet {label} · {page} of {pages}", and footer right "{bates:RS000123}" in the demonstration only.
Form withDefaults(Form form, bool demo);

// Where a macro goes: the zone last edited, else the footer centre (index into `zones`).
std::size_t macroTarget(std::optional<std::size_t> lastEdited);

// Preview requests in turn: each request takes the next number; an answer is shown only when it is the
// answer to the latest request, so a late answer to an older one never replaces a newer picture.
class PreviewTurns {
 public:
  std::uint64_t next() { return ++latest_; }
  bool current(std::uint64_t turn) const { return turn == latest_; }

 private:
  std::uint64_t latest_ = 0;
};

// The engine's answer to a removal read as a dictionary: true when "markups" or else "pages" is a
// whole number other than 0.
bool removed(const Json& answer);

// The steps of "--headers-steps" (absent: "apply; save"): split at ";", spaces and tabs trimmed from
// each end, empty pieces dropped.
std::vector<std::string> steps(const std::optional<std::string>& given);
// The engine function body of the steps, and the steps that are not known (each left out).
struct Scenario {
  std::string body;
  std::vector<std::string> unknown;
};
Scenario scenario(const std::vector<std::string>& steps);
// The lines a run writes for the engine's answer: "[headers] " + each element of the array as compact
// JSON with its keys sorted; an answer that is not the text of an array gives none.
std::vector<std::string> answerLines(const std::optional<Json>& value);

}  // namespace quova::HeaderFooter
