/*
 * Small functions that work out what menu commands need: a sheet index, a search text, an item
 * title, a file name, a script call or a changed markup record. Each computes its result from its
 * arguments and hands it back, leaving the action itself to the caller. Markup records are copied
 * and not changed in place, and an empty optional stands for "no such sheet", "no objection" or
 * "no such layer".
 */
#include "core/shell/MenuActions.hpp"

#include <charconv>
#include <filesystem>

#include "core/shell/DocumentWindows.hpp"

namespace quova::MenuActions {

namespace {

constexpr std::string_view kBlank = " \t\r\n\v\f";

// Returns a view into the given text, so that text must outlive the result. Blank input gives an
// empty view.
std::string_view trim(std::string_view s) {
  auto a = s.find_first_not_of(kBlank);
  if (a == std::string_view::npos) return {};
  auto b = s.find_last_not_of(kBlank);
  return s.substr(a, b - a + 1);
}

// Folds A to Z only, independent of the locale; other letters must match byte for byte.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

std::optional<long long> wholeNumber(std::string_view s) {
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty() || s.front() == '+') return std::nullopt;
  long long v = 0;
  // from_chars does not accept a leading plus, hence its removal above. The number must fill the
  // whole text: "12a" gives nothing, and neither does a value too large for long long.
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
  return v;
}

// Offsets of the first n code points.
size_t prefixBytes(std::string_view s, size_t n) {
  // Steps over a lead byte and then its continuation bytes, so a cut never splits a character: two
  // code points of "aéb" take 3 bytes.
  size_t i = 0;
  for (size_t count = 0; i < s.size() && count < n; ++count) {
    ++i;
    while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
  }
  return i;
}

size_t codePoints(std::string_view s) {
  size_t n = 0;
  for (char c : s)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
  return n;
}

std::string stem(std::string_view fileName) {
  // Only the last extension goes: "plan.v2.pdf" becomes "plan.v2". A name whose only dot comes
  // first, like ".pdf", stays whole.
  auto dot = fileName.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return std::string(fileName);
  return std::string(fileName.substr(0, dot));
}

}  // namespace

std::string goToSheetPrompt(long long pageCount) {
  return "Sheet number (1\u2013" + std::to_string(pageCount) + ") or label:";
}

std::optional<long long> goToSheetTarget(std::string_view text, long long pageCount, const Json& pages) {
  std::string_view t = trim(text);
  // A number within range wins over a label and becomes a zero-based index, 12 giving 11. One out
  // of range goes on to the labels, so "101" can still find a sheet labelled 101 in a set of 40.
  if (auto n = wholeNumber(t); n && *n >= 1 && *n <= pageCount) return *n - 1;
  if (!pages.is_array()) return std::nullopt;
  for (size_t i = 0; i < pages.size(); ++i) {
    auto label = json::str(pages[i], "label");
    if (label && equalsIgnoringCase(*label, t)) return static_cast<long long>(i);
  }
  return std::nullopt;
}

std::string searchQuery(std::string_view text) {
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    // Trimming also removes the carriage return of a Windows line ending.
    std::string_view line = trim(text.substr(start, end - start));
    if (!line.empty()) return std::string(line);
    start = end + 1;
  }
  return {};
}

std::string searchTitle(std::string_view text) {
  std::string q = searchQuery(text);
  // Up to 28 code points stay as they are; from 29 on, 27 are kept and the ellipsis makes 28.
  if (codePoints(q) < 29) return q;
  return q.substr(0, prefixBytes(q, 27)) + "\u2026";
}

std::string searchItemTitle(std::string_view selectedText) {
  if (selectedText.empty()) return "Search for Selected Text";
  return "Search for \u201c" + searchTitle(selectedText) + "\u201d";
}

std::string goToScript(long long index) { return "window.quova.goTo(" + std::to_string(index) + ")"; }

std::string summaryExportName(std::string_view fileName) { return stem(fileName) + " markups summary.pdf"; }
std::string flattenedExportName(std::string_view fileName) { return stem(fileName) + " flattened.pdf"; }

std::optional<ExportRefusal> exportRefusal(std::string_view target, const std::vector<std::string>& openFiles) {
  for (const auto& file : openFiles) {
    // Uses the file comparison of DocumentWindows, not the spelling of the paths. The message then
    // names the open file.
    if (!DocumentWindows::sameFile(target, file)) continue;
    std::string name = std::filesystem::path(file).filename().string();
    return ExportRefusal{"The export can\u2019t replace an open document",
                         "\u201C" + name + "\u201D is open. Choose another name or folder for the export."};
  }
  return std::nullopt;
}

Json toggledLock(const Json& markup) {
  if (!markup.is_object()) return markup;
  Json out = markup;
  // A markup without a "locked" value counts as unlocked, so the first toggle locks it.
  out["locked"] = !json::boolean(markup, "locked").value_or(false);
  return out;
}

Json withStatus(const Json& markup, std::string_view title) {
  if (!markup.is_object()) return markup;
  Json out = markup;
  // "None" is stored as null; the key stays in the record.
  out["status"] = title == "None" ? Json(nullptr) : Json(std::string(title));
  return out;
}

std::optional<bool> layerShown(const std::vector<Json>& layers, const std::string& id) {
  for (const auto& layer : layers)
    if (json::str(layer, "id") == id) return json::boolean(layer, "visible") != std::optional(false);
  // Unknown id, which callers can tell apart from a hidden layer.
  return std::nullopt;
}

std::string markupsVisibleCall(bool on) {
  return std::string("window.quova.setMarkupsVisible(") + (on ? "true" : "false") + ")";
}

std::string toolId(const std::optional<std::string>& parameter) { return parameter.value_or("select"); }

}  // namespace quova::MenuActions
