/*
 * Decides what a followed link may open. resolve takes the link's file first: fileName cuts off
 * the fragment, pathOf decodes the rest, and the path is made canonical before its extension,
 * type, content and folder are checked. A link without a usable file entry falls through to its
 * href, which urlScheme sorts by scheme. Failures come back as empty or false results, and resolve
 * turns them into one of its actions.
 */
#include "core/sets/LinkTarget.hpp"

#include <algorithm>
#include <cctype>
#include <fstream>

namespace fs = std::filesystem;

namespace quova::LinkTarget {

namespace {

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool validUtf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    int len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    // A sequence cut off by the end of the text is refused here, which also keeps the loop below
    // within bounds.
    if (!len || i + len > s.size()) return false;
    for (int k = 1; k < len; ++k)
      if ((static_cast<unsigned char>(s[i + k]) >> 6) != 0x2) return false;
    i += len;
  }
  return true;
}

// Characters a URL may hold as they stand (RFC 3986), besides "%" escapes.
bool urlCharacter(unsigned char c) {
  if (std::isalnum(c)) return true;
  return std::string_view("-._~:/?#[]@!$&'()*+,;=").find(static_cast<char>(c)) != std::string_view::npos;
}

// The path of a "file://" URL; none when the text makes no usable URL.
std::optional<std::string> fileURLPath(const std::string& name) {
  std::string_view rest = std::string_view(name).substr(7);
  auto slash = rest.find('/');
  std::string_view host = slash == std::string_view::npos ? rest : rest.substr(0, slash);
  if (host != "" && host != "localhost") return std::nullopt;
  if (slash == std::string_view::npos) return std::nullopt;
  std::string_view path = rest.substr(slash);
  path = path.substr(0, std::min(path.find('?'), path.find('#')));
  if (!std::all_of(path.begin(), path.end(), [](char c) { return urlCharacter(static_cast<unsigned char>(c)) || c == '%'; }))
    return std::nullopt;
  return percentDecoded(path);
}

}  // namespace

std::optional<std::string> percentDecoded(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    // Two digits must follow the "%": "%2F" gives 2 * 16 + 15 = 47, a slash, while "%2" at the end
    // fails.
    if (i + 2 >= text.size()) return std::nullopt;
    int hi = hexValue(text[i + 1]), lo = hexValue(text[i + 2]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  // Checked after the whole text is decoded, because one character may be spread over several
  // escapes, as in "%C3%A9".
  if (!validUtf8(out)) return std::nullopt;
  return out;
}

// Runs before percent-decoding, so an escaped "%23" stays part of the name: "A%231.pdf#3" gives
// "A%231.pdf", later "A#1.pdf". Leading "#" are passed over, and a text of nothing but "#" comes
// back whole.
std::string fileName(const std::string& file) {
  std::size_t start = 0;
  while (start <= file.size()) {
    auto hash = file.find('#', start);
    auto piece = file.substr(start, hash == std::string::npos ? std::string::npos : hash - start);
    if (!piece.empty()) return piece;
    if (hash == std::string::npos) break;
    start = hash + 1;
  }
  return file;
}

std::string pathOf(const std::string& name) {
  if (name.rfind("file://", 0) == 0) return fileURLPath(name).value_or(name);
  return percentDecoded(name).value_or(name);
}

std::optional<std::string> urlScheme(std::string_view href) {
  if (href.empty()) return std::nullopt;
  for (std::size_t i = 0; i < href.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(href[i]);
    if (c == '%') {
      if (i + 2 >= href.size() || hexValue(href[i + 1]) < 0 || hexValue(href[i + 2]) < 0) return std::nullopt;
    } else if (!urlCharacter(c)) {
      return std::nullopt;
    }
  }
  auto colon = href.find(':');
  auto first = href.find_first_of("/?#");
  if (colon == std::string_view::npos || colon == 0 || (first != std::string_view::npos && first < colon)) return "";
  std::string scheme(href.substr(0, colon));
  if (!std::isalpha(static_cast<unsigned char>(scheme[0]))) return "";
  for (char& c : scheme) {
    unsigned char u = static_cast<unsigned char>(c);
    if (!std::isalnum(u) && c != '+' && c != '-' && c != '.') return "";
    c = static_cast<char>(std::tolower(u));
  }
  return scheme;
}

bool looksLikePdf(const fs::path& file) {
  std::error_code ec;
  // Tested before opening, since reading from a pipe could block.
  if (!fs::is_regular_file(file, ec)) return false;
  std::ifstream in(file, std::ios::binary);
  char head[1024];
  in.read(head, sizeof head);
  // The marker may stand anywhere in the first 1024 bytes. The count of bytes read limits the
  // search, so a shorter file does not expose unset buffer bytes, and one that cannot be opened
  // gives false.
  return std::string_view(head, static_cast<std::size_t>(in.gcount())).find("%PDF-") != std::string_view::npos;
}

bool inside(const fs::path& file, const fs::path& folder) {
  std::error_code ec;
  fs::path f = fs::weakly_canonical(file, ec);
  if (ec) return false;
  fs::path d = fs::weakly_canonical(folder, ec);
  if (ec) return false;
  // Compared by path components, not as text: "/a/set2/x.pdf" is not inside "/a/set" although the
  // strings share a prefix. The folder itself does not count as inside.
  auto rel = f.lexically_relative(d);
  return !rel.empty() && *rel.begin() != ".." && rel != ".";
}

Action resolve(const Json& body, const std::optional<fs::path>& document) {
  auto file = json::str(body, "file");
  // Once both are present the href is no longer considered, even if the file turns out missing or
  // no PDF.
  if (file && document) {
    const fs::path folder = document->parent_path();
    const std::string name = fileName(*file);
    const std::string path = pathOf(name);
    const fs::path target = !path.empty() && path.front() == '/' ? fs::path(path) : folder / path;
    std::error_code ec;
    // The file itself, with "..", "." and symbolic links resolved: what is opened is what is checked.
    const fs::path canonical = fs::canonical(target, ec);
    if (ec) return Missing{name};
    std::string extension = canonical.extension().string();
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (extension != ".pdf" || !fs::is_regular_file(canonical, ec) || !looksLikePdf(canonical)) return NotPdf{name};
    // The canonical path is tested, so a symbolic link in the folder that points elsewhere counts
    // as outside. A failed test in inside also counts as outside.
    OpenFile open{canonical, std::nullopt, !inside(canonical, folder)};
    if (auto page = json::integer(body, "filePage"); page && *page > 0) open.page = *page;
    return open;
  }
  auto href = json::str(body, "href");
  if (!href) return Nothing{};
  auto scheme = urlScheme(*href);
  // A relative address has the scheme "" and so leads nowhere.
  if (!scheme || (*scheme != "http" && *scheme != "https" && *scheme != "mailto")) return Nothing{};
  return WebAddress{*href};
}

}  // namespace quova::LinkTarget
