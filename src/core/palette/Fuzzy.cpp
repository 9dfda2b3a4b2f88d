/*
 * Finds the characters of a query in order inside a title and scores how good the fit is. match
 * takes a byte-wise path when both sides are ASCII and an ICU path otherwise; both fill a
 * FuzzyText with lower-cased characters and word-start flags and hand it to fuzzyChoose. That
 * walks the title twice, once taking the earliest hits and once leaning towards word starts, and
 * keeps the higher score. Hits are character positions, so byteRanges splits the text again to
 * turn them into byte offsets.
 */
#include "core/palette/Fuzzy.hpp"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <memory>

namespace quova::Fuzzy {

namespace {

std::string fuzzyToUtf8(const icu::UnicodeString& s) {
  std::string out;
  s.toUTF8String(out);
  return out;
}

std::string fuzzyNfc(const std::string& s) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
  // When ICU fails, the input comes back unnormalised, so matching goes on with the bytes as
  // given.
  if (U_FAILURE(status)) return s;
  icu::UnicodeString out = nfc->normalize(icu::UnicodeString::fromUTF8(s), status);
  return U_FAILURE(status) ? s : fuzzyToUtf8(out);
}

// The text's characters as UTF-16 ranges and UTF-8 pieces.
std::vector<std::string> fuzzySplit(const icu::UnicodeString& text) {
  std::vector<std::string> out;
  // Made once per thread: making a break iterator costs far more than splitting a title.
  thread_local std::unique_ptr<icu::BreakIterator> it = [] {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> made(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    return U_FAILURE(status) ? nullptr : std::move(made);
  }();
  // A failed creation leaves the thread's iterator null for good; every split then gives an empty
  // list, and match finds nothing on its ICU path.
  if (!it) return out;
  it->setText(text);
  int32_t start = it->first();
  // Each pair of neighbouring boundaries encloses one character. Empty text reaches DONE at once
  // and gives no pieces.
  for (int32_t end = it->next(); end != icu::BreakIterator::DONE; start = end, end = it->next())
    out.push_back(fuzzyToUtf8(text.tempSubStringBetween(start, end)));
  return out;
}

char32_t fuzzyFirstScalar(const std::string& ch) {
  icu::UnicodeString s = icu::UnicodeString::fromUTF8(ch);
  return s.isEmpty() ? 0 : static_cast<char32_t>(s.char32At(0));
}

bool fuzzySingleScalar(const icu::UnicodeString& s) { return s.countChar32() == 1; }

bool fuzzyCased(const icu::UnicodeString& s) {
  for (int32_t i = 0; i < s.length(); i = s.moveIndex32(i, 1))
    if (u_hasBinaryProperty(s.char32At(i), UCHAR_CASED)) return true;
  return false;
}

// A character of several code points, such as E with a combining accent, counts as upper case when
// upper-casing leaves it unchanged. The cased test must come first: a digit or a dash is also
// unchanged by it and would pass as upper case.
bool fuzzyIsUpper(const std::string& ch) {
  icu::UnicodeString s = icu::UnicodeString::fromUTF8(ch);
  if (fuzzySingleScalar(s) && u_isUUppercase(s.char32At(0))) return true;
  if (!fuzzyCased(s)) return false;
  icu::UnicodeString up = s;
  up.toUpper(icu::Locale::getRoot());
  return up == s;
}

bool fuzzyIsLower(const std::string& ch) {
  icu::UnicodeString s = icu::UnicodeString::fromUTF8(ch);
  if (fuzzySingleScalar(s) && u_isULowercase(s.char32At(0))) return true;
  if (!fuzzyCased(s)) return false;
  icu::UnicodeString low = s;
  low.toLower(icu::Locale::getRoot());
  return low == s;
}

// Judges by the first code point alone; the 0 that fuzzyFirstScalar gives for an empty string is
// not a number.
bool fuzzyIsNumber(const std::string& ch) {
  char32_t c = fuzzyFirstScalar(ch);
  return c && u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

bool fuzzyIsBreak(const std::string& ch) {
  icu::UnicodeString s = icu::UnicodeString::fromUTF8(ch);
  if (!fuzzySingleScalar(s)) return false;
  const auto& set = breaks();
  return std::find(set.begin(), set.end(), static_cast<char32_t>(s.char32At(0))) != set.end();
}

// Both vectors have one element per character of the title and share its index, which is also the
// position reported in Match::hits.
struct FuzzyText {
  std::vector<std::string> lower;  // NFC, for comparing
  std::vector<bool> start;         // word starts
};

int fuzzyFind(const FuzzyText& t, const std::string& q, size_t from) {
  for (size_t i = from; i < t.lower.size(); ++i)
    if (t.lower[i] == q) return static_cast<int>(i);
  return -1;
}

// Tells whether the query characters after k still fit behind position `after`. Taking the
// earliest place for each is enough: if that fails, no other placement works.
bool fuzzyRestFits(const FuzzyText& t, const std::vector<std::string>& q, size_t k, size_t after) {
  size_t from = after + 1;
  for (size_t m = k + 1; m < q.size(); ++m) {
    int at = fuzzyFind(t, q[m], from);
    if (at < 0) return false;
    from = static_cast<size_t>(at) + 1;
  }
  return true;
}

// Takes the earliest hit for each query character. With preferStarts, a hit that neither starts a
// word nor directly follows the previous hit moves to the first later word start with the same
// character, but only if the rest of the query still fits behind it. The preference therefore
// never loses a match that the plain walk finds.
std::optional<std::vector<int>> fuzzyWalk(const FuzzyText& t, const std::vector<std::string>& q, bool preferStarts) {
  std::vector<int> hits;
  size_t from = 0;
  for (size_t k = 0; k < q.size(); ++k) {
    int j = fuzzyFind(t, q[k], from);
    if (j < 0) return std::nullopt;
    if (preferStarts && !t.start[j] && !(!hits.empty() && hits.back() == j - 1)) {
      for (size_t i = j + 1; i < t.lower.size(); ++i) {
        if (t.lower[i] == q[k] && t.start[i] && fuzzyRestFits(t, q, k, i)) {
          j = static_cast<int>(i);
          break;
        }
      }
    }
    hits.push_back(j);
    from = static_cast<size_t>(j) + 1;
  }
  return hits;
}

// Needs at least one hit, because it reads h.front(); match answers empty queries before getting
// here. Equal text also counts as a prefix, so it earns 12 and 20 together.
int fuzzyScore(const FuzzyText& t, const std::vector<int>& h, bool prefix, bool equal) {
  int score = 0;
  for (size_t i = 0; i < h.size(); ++i) {
    score += 1;
    if (t.start[h[i]]) score += 8;
    if (i >= 1) {
      if (h[i] == h[i - 1] + 1) score += 5;
      else score -= std::min(h[i] - h[i - 1] - 1, 3);
    }
  }
  // A late first hit costs at most 3: positions 0 and 1 cost nothing, 2 and 3 cost 1, 4 and 5 cost
  // 2, later ones 3.
  score -= std::min(h.front(), 6) / 2;
  if (prefix) score += 12;
  if (equal) score += 20;
  return score;
}

}  // namespace

// The ASCII members are repeated in isBreak of fuzzyAsciiMatch; change both together, or word
// starts will differ between the two paths.
const std::vector<char32_t>& breaks() {
  static const std::vector<char32_t> set = {U' ', U'\u25B8', U'-', U'_', U'(', U'/', U'.',
                                            U'\u00B7', U'\u201C', U'"', U',', U'&', U'\''};
  return set;
}

std::vector<std::string> characters(std::string_view text) {
  return fuzzySplit(icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size()))));
}

namespace {

bool fuzzyAscii(std::string_view text) {
  for (unsigned char c : text)
    if (c >= 0x80 || c == '\r') return false;  // CR LF is one character
  return true;
}

std::optional<Match> fuzzyChoose(const FuzzyText& t, const std::vector<std::string>& q, bool prefix, bool equal) {
  std::optional<Match> best;
  // For "sb" in "Absolute Size Bar" the plain walk hits 2 and 14 and scores 6, while the walk that
  // prefers starts hits 9 and 14 and scores 12. On a tie the plain walk's hits stay.
  for (bool prefer : {false, true}) {
    auto hits = fuzzyWalk(t, q, prefer);
    if (!hits) continue;
    int s = fuzzyScore(t, *hits, prefix, equal);
    if (!best || s > best->score) best = Match{s, std::move(*hits)};
  }
  return best;
}

// Titles and queries of ASCII characters alone, the common case, without ICU: one byte is one
// character, and case and digits are ASCII's.
std::optional<Match> fuzzyAsciiMatch(const std::vector<std::string>& query, std::string_view text) {
  if (query.size() > text.size()) return std::nullopt;
  auto lowerOf = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  auto isBreak = [](char c) {
    return c == ' ' || c == '-' || c == '_' || c == '(' || c == '/' || c == '.' || c == '"' || c == ',' || c == '&' ||
           c == '\'';
  };
  auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  FuzzyText t;
  t.lower.reserve(text.size());
  t.start.resize(text.size());
  // Queries carry no white space, so the prefix and equality tests need the title without spaces:
  // "zoomin" equals "Zoom In".
  std::string spaceless;
  for (size_t p = 0; p < text.size(); ++p) {
    const char c = text[p];
    t.lower.emplace_back(1, lowerOf(c));
    if (c != ' ') spaceless += lowerOf(c);
    // A word starts at the beginning, after a break, where lower case turns to upper, and at the
    // first digit of a number: "sheetA12" has starts at 0, 5 and 6. The p == 0 test guards the
    // reads of text[p - 1].
    t.start[p] = p == 0 || isBreak(text[p - 1]) ||
                 (c >= 'A' && c <= 'Z' && text[p - 1] >= 'a' && text[p - 1] <= 'z') ||
                 (isDigit(c) && !isDigit(text[p - 1]));
  }
  std::string joined;
  for (const auto& c : query) joined += c;
  return fuzzyChoose(t, query, spaceless.starts_with(joined), spaceless == joined);
}

}  // namespace

std::optional<Match> match(const std::vector<std::string>& query, std::string_view text) {
  if (query.empty()) return Match{};
  if (fuzzyAscii(text)) {
    bool asciiQuery = true;
    // Each query element must be a single byte, as the ASCII path compares it with one byte of the
    // title.
    for (const auto& c : query) asciiQuery = asciiQuery && c.size() == 1 && fuzzyAscii(c);
    if (asciiQuery) return fuzzyAsciiMatch(query, text);
  }
  icu::UnicodeString original = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  icu::UnicodeString lowered = original;
  lowered.toLower(icu::Locale::getRoot());
  const auto orig = fuzzySplit(original);
  auto lower = fuzzySplit(lowered);
  // Hits are found in the lower-cased characters but reported as positions in the original, so the
  // two lists must line up one to one; otherwise there is no match.
  if (orig.size() != lower.size() || query.size() > lower.size()) return std::nullopt;

  FuzzyText t;
  t.start.resize(lower.size());
  for (size_t p = 0; p < lower.size(); ++p) {
    // Case is read from the original characters, since the lower-cased ones no longer show where a
    // capital stood.
    t.start[p] = p == 0 || fuzzyIsBreak(lower[p - 1]) ||
                 (fuzzyIsUpper(orig[p]) && fuzzyIsLower(orig[p - 1])) ||
                 (fuzzyIsNumber(orig[p]) && !fuzzyIsNumber(orig[p - 1]));
  }
  std::string spaceless;
  for (auto& c : lower) {
    c = fuzzyNfc(c);
    if (c != " ") spaceless += c;
  }
  t.lower = std::move(lower);
  std::vector<std::string> q;
  std::string joined;
  for (const auto& c : query) {
    q.push_back(fuzzyNfc(c));
    joined += q.back();
  }
  // Pieces that are each in NFC can still compose with one another once joined, hence the second
  // pass over the whole string.
  spaceless = fuzzyNfc(spaceless);
  const bool prefix = spaceless.starts_with(joined);
  const bool equal = spaceless == joined;

  return fuzzyChoose(t, q, prefix, equal);
}

std::vector<std::pair<std::size_t, std::size_t>> byteRanges(std::string_view text, const std::vector<int>& hits) {
  const auto chars = characters(text);
  std::vector<std::size_t> offsets;
  std::size_t at = 0;
  for (const auto& c : chars) {
    offsets.push_back(at);
    at += c.size();
  }
  std::vector<std::pair<std::size_t, std::size_t>> out;
  for (int p : hits) {
    // Negative positions are skipped too, so the result can be shorter than hits.
    if (p < 0 || static_cast<std::size_t>(p) >= chars.size()) continue;
    out.emplace_back(offsets[p], offsets[p] + chars[p].size());
  }
  return out;
}

}  // namespace quova::Fuzzy
