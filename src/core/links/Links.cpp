/*
 * Turns what the user typed or picked into the text a link stores, by string work alone: nothing
 * here reads the disk or checks that a target exists. Addresses are trimmed, screened and given a
 * scheme when they lack one; file paths are shortened against the document's folder.
 */
#include "core/links/Links.hpp"

#include <algorithm>
#include <cctype>
#include <regex>

namespace fs = std::filesystem;

namespace quova::Links {

namespace {
std::string trimmed(const std::string& text) {
  auto space = [](unsigned char c) { return std::isspace(c) != 0; };
  auto first = std::find_if_not(text.begin(), text.end(), space);
  auto last = std::find_if_not(text.rbegin(), text.rend(), space).base();
  // Text of blanks only leaves first at the end and last at the beginning, so the comparison fails
  // and the result is empty.
  return first < last ? std::string(first, last) : std::string();
}

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}
}  // namespace

std::optional<std::string> normalizedURL(const std::string& typed) {
  const std::string text = trimmed(typed);
  if (text.empty()) return std::nullopt;
  // A control character could hide a scheme from the reader of the address.
  if (std::any_of(text.begin(), text.end(), [](unsigned char c) { return c < 0x20 || c == 0x7F; })) return std::nullopt;
  static const std::regex scheme("^([a-zA-Z][a-zA-Z0-9+.-]*):");
  std::smatch m;
  if (std::regex_search(text, m, scheme)) {
    const std::string name = lower(m[1].str());
    // The scheme is compared in lower case, so JavaScript: is refused like javascript:.
    if (name == "javascript" || name == "file") return std::nullopt;
    return text;
  }
  if (text.find('@') != std::string::npos && text.find('/') == std::string::npos) return "mailto:" + text;
  return "https://" + text;
}

std::string relativePath(const fs::path& file, const std::optional<fs::path>& document) {
  if (!document) return file.string();
  const std::string folder = document->parent_path().lexically_normal().string();
  const std::string path = file.lexically_normal().string();
  // The closing slash keeps a sibling out: for the folder /jobs/a, the file /jobs/ab/x.pdf does
  // not start with /jobs/a/ and stays whole.
  const std::string prefix = folder.ends_with('/') ? folder : folder + "/";
  if (path.size() > prefix.size() && path.starts_with(prefix)) return path.substr(prefix.size());
  return path;
}

std::optional<std::string> statusText(const std::string& hoverText) {
  if (hoverText.empty()) return std::nullopt;
  return hoverText;
}

}  // namespace quova::Links
