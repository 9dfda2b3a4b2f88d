#pragma once
// The title of a document window and how its label draws it. The title is the single source: the
// document's name, then, when it has sheets, the separator and "sheet <i> of <n>". The label draws the
// first piece in the primary tone and everything from the first separator on in the secondary tone;
// both are dimmed while the window is not active. No GTK here: the label gets Pango markup.
#include <optional>
#include <string>
#include <string_view>

namespace quova::WindowTitleText {

// Two spaces, an em dash, two spaces.
inline constexpr std::string_view separator = "  \u2014  ";
// The edited mark before the name of a document with unsaved changes.
inline constexpr std::string_view editedMark = "\u2022 ";

// name: the file name, or the product's name for a window without a file. pageIndex counts from 0.
std::string title(const std::string& name, long long pageIndex, long long pageCount, bool edited);

// The title split at its first separator: the name, and the rest from the separator on (empty when
// there is no separator).
struct Pieces {
  std::string primary;
  std::string secondary;
  bool operator==(const Pieces&) const = default;
};
Pieces pieces(std::string_view title);

// The label's tones, as opacities of the theme's text colour.
enum class Tone { primary, secondary, tertiary };
std::string_view alphaOf(Tone tone);
// Pango markup of the title: primary and secondary tones while active, the tertiary tone for both
// otherwise. The text is escaped.
std::string markup(std::string_view title, bool active);

// The label's tooltip: the full path of the window's file; none without a file.
std::optional<std::string> tooltip(const std::optional<std::string>& representedFile);

std::string escapeMarkup(std::string_view text);

}  // namespace quova::WindowTitleText
