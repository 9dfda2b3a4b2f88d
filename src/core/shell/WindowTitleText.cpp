/*
 * Composes a window's title as plain text and later turns that text into Pango markup. markup
 * splits the title with pieces, picks a tone for both parts and lets span escape them, so callers
 * pass raw text; text escaped beforehand would show its entities.
 */
#include "core/shell/WindowTitleText.hpp"

namespace quova::WindowTitleText {

std::string title(const std::string& name, long long pageIndex, long long pageCount, bool edited) {
  std::string out = (edited ? std::string(editedMark) : std::string()) + name;
  // The index counts from 0 and the text from 1: index 0 of 12 reads "sheet 1 of 12". A count of 0
  // or less adds nothing.
  if (pageCount > 0)
    out += std::string(separator) + "sheet " + std::to_string(pageIndex + 1) + " of " + std::to_string(pageCount);
  return out;
}

Pieces pieces(std::string_view title) {
  auto at = title.find(separator);
  if (at == std::string_view::npos) return {std::string(title), {}};
  // The separator stays with the second piece, so the two joined give back the title exactly.
  return {std::string(title.substr(0, at)), std::string(title.substr(at))};
}

std::string_view alphaOf(Tone tone) {
  switch (tone) {
    case Tone::primary: return "100%";
    case Tone::secondary: return "55%";
    case Tone::tertiary: return "30%";
  }
  // Reached only by a value outside the enum.
  return "100%";
}

std::string escapeMarkup(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      // Bytes of multi-byte UTF-8 characters never equal the ASCII ones above, so they pass
      // through whole.
      default: out += c;
    }
  }
  return out;
}

namespace {
std::string span(std::string_view text, Tone tone) {
  return "<span fgalpha=\"" + std::string(alphaOf(tone)) + "\">" + escapeMarkup(text) + "</span>";
}
}  // namespace

std::string markup(std::string_view title, bool active) {
  Pieces p = pieces(title);
  std::string out = span(p.primary, active ? Tone::primary : Tone::tertiary);
  if (!p.secondary.empty()) out += span(p.secondary, active ? Tone::secondary : Tone::tertiary);
  return out;
}

std::optional<std::string> tooltip(const std::optional<std::string>& representedFile) {
  if (!representedFile || representedFile->empty()) return std::nullopt;
  return representedFile;
}

}  // namespace quova::WindowTitleText
