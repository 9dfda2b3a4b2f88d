/*
 * Turns a plain query and one stored sheet into JSON hits, each with a line snippet, the match's
 * place in it and, where runs cover it, a box. The path runs through append: the sheet's UTF-8
 * text becomes UTF-16, matches finds the ranges, and the same offsets then cut the snippet and
 * select the runs. Every offset therefore counts UTF-16 units, as the runs do, and only the
 * finished snippet goes back to UTF-8. A caller asks answerable before append, and fills a sheet's
 * runs through readRuns. Nothing is kept between calls.
 */
#include "core/search/CachedHits.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace quova::CachedHits {

namespace {

// What the find pane's snippets keep of a long line, and how much of it comes before the match.
constexpr std::size_t kSnippetMax = 90;
constexpr std::size_t kSnippetLead = 30;

// The text in UTF-16 units; the cache holds only valid UTF-8.
std::u16string cachedHitsUtf16(std::string_view text) {
  std::u16string out;
  // Valid UTF-8 never has fewer bytes than its UTF-16 form has units (four bytes give two units,
  // shorter sequences one), so this reservation is enough.
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    char32_t cp = c;
    std::size_t n = 1;
    if (c >= 0xF0) cp = c & 0x07, n = 4;
    else if (c >= 0xE0) cp = c & 0x0F, n = 3;
    else if (c >= 0xC0) cp = c & 0x1F, n = 2;
    // Each continuation byte adds six bits: C3 A9 gives 0x03, then (0x03 << 6) | 0x29 = 0xE9. The
    // bound on i + k stops a sequence cut off by the end of the text from reading past it.
    for (std::size_t k = 1; k < n && i + k < text.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    i += n;
    if (cp >= 0x10000) {
      // The 20 bits left after the subtraction are split into two halves of ten: U+1F600 leaves
      // 0xF600, which gives 0xD83D and 0xDE00.
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
  }
  return out;
}

// UTF-16 back to UTF-8; a surrogate without its pair (a snippet never cuts one) becomes U+FFFD.
std::string cachedHitsUtf8(const std::u16string& text) {
  std::string out;
  out.reserve(text.size());
  auto put = [&out](char32_t cp) {
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      put(0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (text[i + 1] - 0xDC00));
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      put(0xFFFD);
    } else {
      put(c);
    }
  }
  return out;
}

// The white space of a script's \s.
bool cachedHitsSpace(char16_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
         c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000 || c == 0xFEFF;
}

// A word character of a script's \b without the unicode flag.
bool cachedHitsWord(char16_t c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

// Query and text both go through this fold, so its direction doesn't matter. Only ASCII letters
// change: é and É stay different even when case is ignored.
char16_t cachedHitsFold(char16_t c) { return c >= 'a' && c <= 'z' ? static_cast<char16_t>(c - 'a' + 'A') : c; }

// Math.round(v * 100) / 100: halves go up, toward positive infinity.
double cachedHitsRound2(double v) {
  // std::round would take halves away from zero instead: −0.125 gives x = −12.5 and a floor of
  // −13, the half lifts it to −12, and the result is −0.12, not −0.13.
  const double x = v * 100;
  double r = std::floor(x);
  if (x - r >= 0.5) r += 1;
  return r / 100;
}

// A number as the engine's JSON writes it: whole values as integers.
Json cachedHitsNumber(double v) {
  // The limit lies just under 2^53, so the cast is exact and in range. NaN fails the first test
  // and infinity the second.
  if (v == std::floor(v) && std::fabs(v) < 9.0e15) return Json(static_cast<long long>(v));
  return Json(v);
}

// The union of the runs' boxes over [s, e), each run cut along its width to the part the range covers.
std::optional<std::array<double, 4>> cachedHitsRect(const std::vector<std::array<double, 6>>& runs, std::size_t s,
                                                    std::size_t e) {
  std::optional<std::array<double, 4>> rect;
  const double ds = static_cast<double>(s), de = static_cast<double>(e);
  for (const auto& [a, b, x1, y1, x2, y2] : runs) {
    // Both ranges are half-open, so a run that ends where the match starts, or starts where it
    // ends, adds nothing.
    if (b <= ds || a >= de) continue;
    // Characters are taken as equally wide within a run: for a run [10, 20) from x 100 to 200, a
    // match [12, 15) covers 120 to 150. The minimum of 1 keeps an empty run from dividing by zero.
    const double n = std::max(1.0, b - a);
    const double from = x1 + ((x2 - x1) * (std::max(ds, a) - a)) / n;
    const double to = x1 + ((x2 - x1) * (std::min(de, b) - a)) / n;
    if (!rect) {
      rect = std::array<double, 4>{from, y1, to, y2};
    } else {
      auto& r = *rect;
      r = {std::min(r[0], from), std::min(r[1], y1), std::max(r[2], to), std::max(r[3], y2)};
    }
  }
  if (rect)
    for (double& v : *rect) v = cachedHitsRound2(v);
  return rect;
}

}  // namespace

bool answerable(std::string_view query, const Json& options) {
  if (json::boolean(options, "regex") == true || query.empty()) return false;
  return std::all_of(query.begin(), query.end(), [](char c) {
    // matches widens each query byte to one UTF-16 unit, which is right only for ASCII. The
    // unsigned value keeps bytes from 0x80 up from comparing as negative where char is signed.
    const auto u = static_cast<unsigned char>(c);
    return u >= 0x20 && u < 0x7F;
  });
}

// Values after the sixth in a run are ignored. After false, `out` may hold its old content or the
// runs read before the bad one, so it is usable only after true.
bool readRuns(const Json& runs, std::vector<std::array<double, 6>>& out) {
  if (!runs.is_array()) return false;
  out.clear();
  out.reserve(runs.size());
  for (const auto& run : runs) {
    if (!run.is_array() || run.size() < 6) return false;
    std::array<double, 6> r{};
    for (std::size_t k = 0; k < 6; ++k) {
      if (!run[k].is_number()) return false;
      r[k] = run[k].get<double>();
    }
    out.push_back(r);
  }
  return true;
}

std::vector<std::pair<std::size_t, std::size_t>> matches(const std::u16string& text, std::string_view query,
                                                         bool matchCase, bool wholeWord) {
  std::vector<std::pair<std::size_t, std::size_t>> out;
  const std::size_t n = query.size();
  // An empty query would match at every position without moving p forward, so it has to leave
  // here.
  if (n == 0 || n > text.size()) return out;
  std::u16string q;
  for (char c : query) q.push_back(matchCase ? static_cast<char16_t>(c) : cachedHitsFold(static_cast<char16_t>(c)));
  // A boundary needs a word character on exactly one side, with the ends of the text counting as
  // non-word. A query that begins with punctuation thus needs a word character before it:
  // whole-word "#5" is found in "A#5" but not in " #5".
  auto boundary = [&text](std::size_t at) {
    const bool before = at > 0 && cachedHitsWord(text[at - 1]);
    const bool after = at < text.size() && cachedHitsWord(text[at]);
    return before != after;
  };
  for (std::size_t p = 0; p + n <= text.size();) {
    bool found = !wholeWord || boundary(p);
    for (std::size_t k = 0; found && k < n; ++k) {
      const char16_t c = matchCase ? text[p + k] : cachedHitsFold(text[p + k]);
      found = c == q[k];
    }
    if (found && wholeWord) found = boundary(p + n);
    if (found) {
      out.emplace_back(p, p + n);
      // Going on after the match prevents overlaps: "aa" in "aaaa" gives [0, 2) and [2, 4), in
      // "aaa" only [0, 2).
      p += n;
    } else {
      ++p;
    }
  }
  return out;
}

void append(Json& hits, const Sheet& sheet, std::string_view query, const Json& options) {
  if (json::boolean(options, "text") == false) return;
  const std::u16string text = cachedHitsUtf16(sheet.text);
  const auto found = matches(text, query, json::boolean(options, "matchCase") == true,
                             json::boolean(options, "wholeWord") == true);
  if (found.empty()) return;
  // Pages count from 0 and the fallback label from 1, so page 0 reads "Sheet 1". The largest value
  // is left as it is because adding one would overflow.
  const long long number = sheet.page < std::numeric_limits<long long>::max() ? sheet.page + 1 : sheet.page;
  const std::string label = sheet.label.empty() ? "Sheet " + std::to_string(number) : sheet.label;
  for (const auto& [s, e] : found) {
    // The match's line: from the line break before it to the next one (or the match's end, past it).
    const std::size_t before = s == 0 ? std::u16string::npos : text.rfind(u'\n', s - 1);
    // npos stands for a match at the very start, where s - 1 would wrap around, as well as for a
    // match on the first line; both lines start at 0.
    const std::size_t lineStart = before == std::u16string::npos ? 0 : before + 1;
    std::size_t lineEnd = text.find(u'\n', lineStart);
    if (lineEnd == std::u16string::npos) lineEnd = text.size();
    const std::size_t lineStop = std::max(lineEnd, std::min(e, text.size()));
    const std::u16string line = text.substr(lineStart, lineStop - lineStart);
    const std::size_t start = s - lineStart, end = e - lineStart;
    // The snippet: a long line is cut around the match, never inside a surrogate pair.
    std::size_t from = 0, to = line.size();
    if (to > kSnippetMax) {
      // For a line of 200 units with the match at [100, 104), from is 70 and to is max(104, 150) =
      // 150. A match that runs beyond the window pushes to outward, so it is never cut.
      from = start > kSnippetLead ? start - kSnippetLead : 0;
      to = std::min(line.size(), std::max(end, from + kSnippetMax - 10));
      auto low = [&line](std::size_t k) { return k > 0 && k < line.size() && line[k] >= 0xDC00 && line[k] <= 0xDFFF; };
      // Both moves widen the cut: from steps back to take in the high half, to steps on to take in
      // the low half.
      if (low(from)) from -= 1;
      if (low(to)) to += 1;
    }
    std::u16string snippet = from > 0 ? u"\u2026" : u"";
    const std::size_t lead = snippet.size();
    // White space is replaced one for one and not collapsed, because the match offsets below rely
    // on the snippet keeping the line's positions.
    for (std::size_t k = from; k < to; ++k) snippet.push_back(cachedHitsSpace(line[k]) ? u' ' : line[k]);
    if (to < line.size()) snippet += u"\u2026";
    // The match offsets count UTF-16 units, not bytes of the UTF-8 snippet. The leading ellipsis
    // is one unit, so in the example above the match is [31, 35].
    Json hit{{"kind", "text"},
             {"page", sheet.page},
             {"sheet", label},
             {"snippet", cachedHitsUtf8(snippet)},
             {"match", Json::array({start - from + lead, end - from + lead})}};
    // A match that no run overlaps still gives a hit, just without "rect".
    if (auto rect = cachedHitsRect(sheet.runs, s, e)) {
      Json r = Json::array();
      for (double v : *rect) r.push_back(cachedHitsNumber(v));
      hit["rect"] = std::move(r);
    }
    hits.push_back(std::move(hit));
  }
}

}  // namespace quova::CachedHits
