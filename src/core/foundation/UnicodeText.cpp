/*
 * Provides text matching, ordering, trimming, shortening and date conversion on UTF-8 text, mostly
 * through ICU. Functions whose ICU calls want UTF-16 go through toUtf16() and toUtf8(), and
 * folding, lowering and composing take a short path for pure ASCII. ICU errors are not reported to
 * the caller: a function falls back to its input, a simpler method or empty text. The collator and
 * the two default date formats are opened once per thread, so a thread keeps the locale it found
 * at first use. Times are milliseconds since the start of 1970 in UTC.
 */
#include "core/foundation/UnicodeText.hpp"

#include <unicode/bytestream.h>
#include <unicode/ubrk.h>
#include <unicode/utext.h>
#include <unicode/casemap.h>
#include <unicode/normalizer2.h>
#include <unicode/ucol.h>
#include <unicode/udat.h>
#include <unicode/uchar.h>
#include <unicode/uloc.h>
#include <unicode/unorm2.h>
#include <unicode/ustring.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>

namespace quova::unicode {

namespace {

std::u16string toUtf16(std::string_view text) {
  // UTF-16 never needs more units than UTF-8 needs bytes, so this size plus a terminator always
  // suffices and no retry is needed. Ill-formed bytes become U+FFFD.
  std::u16string out(text.size() + 1, u'\0');
  int32_t length = 0;
  UErrorCode status = U_ZERO_ERROR;
  u_strFromUTF8WithSub(out.data(), static_cast<int32_t>(out.size()), &length, text.data(),
                       static_cast<int32_t>(text.size()), 0xFFFD, nullptr, &status);
  if (U_FAILURE(status)) return {};
  out.resize(length);
  return out;
}

std::string toUtf8(const std::u16string& text) {
  // One UTF-16 unit takes at most three bytes, and a surrogate pair takes four for its two units,
  // so the buffer can't be too small.
  std::string out(text.size() * 3 + 1, '\0');
  int32_t length = 0;
  UErrorCode status = U_ZERO_ERROR;
  u_strToUTF8WithSub(out.data(), static_cast<int32_t>(out.size()), &length, text.data(),
                     static_cast<int32_t>(text.size()), 0xFFFD, nullptr, &status);
  if (U_FAILURE(status)) return {};
  out.resize(length);
  return out;
}

// Runs an ICU transform that writes UTF-16 into a buffer, growing the buffer once when it was short.
template <typename Transform>
std::u16string transformed(const std::u16string& in, Transform transform) {
  std::u16string out(in.size() + 8, u'\0');
  UErrorCode status = U_ZERO_ERROR;
  int32_t length = transform(in, out.data(), static_cast<int32_t>(out.size()), status);
  // On overflow ICU still returns the length it needs, which sizes the second attempt exactly. The
  // status must be cleared first, because ICU calls do nothing when handed a failed one.
  if (status == U_BUFFER_OVERFLOW_ERROR) {
    out.assign(length + 1, u'\0');
    status = U_ZERO_ERROR;
    length = transform(in, out.data(), static_cast<int32_t>(out.size()), status);
  }
  // A failed transform gives the input back unchanged, so callers carry on with the text they had.
  if (U_FAILURE(status)) return in;
  out.resize(length);
  return out;
}

std::u16string normalized(const std::u16string& in, const UNormalizer2* normalizer) {
  if (!normalizer) return in;
  return transformed(in, [normalizer](const std::u16string& s, char16_t* dest, int32_t cap, UErrorCode& status) {
    return unorm2_normalize(normalizer, s.data(), static_cast<int32_t>(s.size()), dest, cap, &status);
  });
}

const UNormalizer2* nfc() {
  UErrorCode status = U_ZERO_ERROR;
  // ICU owns this shared instance, so it must not be closed.
  const UNormalizer2* n = unorm2_getNFCInstance(&status);
  return U_SUCCESS(status) ? n : nullptr;
}

const UNormalizer2* nfkd() {
  UErrorCode status = U_ZERO_ERROR;
  const UNormalizer2* n = unorm2_getNFKDInstance(&status);
  return U_SUCCESS(status) ? n : nullptr;
}

std::string asciiLowered(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return out;
}

bool isAscii(std::string_view text) {
  for (unsigned char c : text)
    if (c >= 0x80) return false;
  return true;
}

struct CollatorClose {
  void operator()(UCollator* c) const { ucol_close(c); }
};

// The collator of the user's locale: numeric runs by value, letters without regard to case. The C
// locale (ICU's en_US_POSIX, which orders every capital before every small letter) uses the root
// collation instead.
UCollator* standardCollator() {
  // Opened once per thread and closed when the thread ends; null if even the root collation can't
  // be opened, which callers must check.
  thread_local std::unique_ptr<UCollator, CollatorClose> collator = [] {
    UErrorCode status = U_ZERO_ERROR;
    const std::string_view locale = uloc_getDefault();
    UCollator* c = locale.find("POSIX") == std::string_view::npos ? ucol_open(nullptr, &status) : nullptr;
    if (!c || U_FAILURE(status)) {
      status = U_ZERO_ERROR;
      c = ucol_open("", &status);
    }
    if (c) {
      ucol_setAttribute(c, UCOL_NUMERIC_COLLATION, UCOL_ON, &status);
      // Secondary strength ignores case but still tells accents apart: "a" equals "A" but not "ä".
      // With numeric collation, "item 9" sorts before "item 10".
      ucol_setAttribute(c, UCOL_STRENGTH, UCOL_SECONDARY, &status);
    }
    return std::unique_ptr<UCollator, CollatorClose>(c);
  }();
  return collator.get();
}

struct FormatClose {
  void operator()(UDateFormat* f) const { udat_close(f); }
};
using Format = std::unique_ptr<UDateFormat, FormatClose>;

Format makeFormat(DateStyle style, const char* locale, const char16_t* zone, int32_t zoneLength) {
  UErrorCode status = U_ZERO_ERROR;
  // The first style is that of the time, which is short in both cases; only the date part follows
  // the requested style. A null zone with length -1 means the default time zone. A failed open
  // gives an empty pointer, which format() turns into empty text.
  UDateFormat* f = udat_open(UDAT_SHORT, style == DateStyle::shortDate ? UDAT_SHORT : UDAT_MEDIUM, locale, zone,
                             zoneLength, nullptr, 0, &status);
  return Format(U_SUCCESS(status) ? f : nullptr);
}

std::string format(UDateFormat* f, double millis) {
  if (!f) return {};
  std::u16string out(64, u'\0');
  UErrorCode status = U_ZERO_ERROR;
  int32_t length = udat_format(f, millis, out.data(), static_cast<int32_t>(out.size()), nullptr, &status);
  // 64 units is only a first guess; a longer result is formatted again in a buffer of the reported
  // length.
  if (status == U_BUFFER_OVERFLOW_ERROR) {
    out.assign(length + 1, u'\0');
    status = U_ZERO_ERROR;
    length = udat_format(f, millis, out.data(), static_cast<int32_t>(out.size()), nullptr, &status);
  }
  if (U_FAILURE(status)) return {};
  out.resize(length);
  return toUtf8(out);
}

// Reads exactly `count` decimal digits at `i`.
bool digits(std::string_view s, std::size_t& i, int count, int& value) {
  if (i + count > s.size()) return false;
  value = 0;
  for (int k = 0; k < count; ++k) {
    char c = s[i + k];
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  // The position moves only when every digit was read. On failure it stays put, though value may
  // already have been overwritten.
  i += count;
  return true;
}

// Steps over one required character, or leaves the position alone and fails.
bool expect(std::string_view s, std::size_t& i, char c) {
  if (i >= s.size() || s[i] != c) return false;
  ++i;
  return true;
}

bool isLineBreak(char32_t c) {
  // The range covers line feed, vertical tab, form feed and carriage return; the others are next
  // line, line separator and paragraph separator.
  return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

}  // namespace

// Reduces text to a form for loose matching, without accents, case or compatibility variants. "É"
// is split into "E" and a combining accent, loses the accent and folds to "e"; the ligature "ﬁ"
// becomes "fi".
std::string folded(std::string_view text) {
  if (isAscii(text)) return asciiLowered(text);
  std::u16string decomposed = normalized(toUtf16(text), nfkd());
  std::u16string bare;
  bare.reserve(decomposed.size());
  for (std::size_t i = 0; i < decomposed.size();) {
    UChar32 c;
    // Advances i by one unit, or by two for a surrogate pair, which is why the loop header has no
    // increment.
    U16_NEXT(decomposed.data(), i, decomposed.size(), c);
    // Works only because the text was decomposed first; a precomposed "é" is a letter, not a mark.
    // Spacing marks are kept.
    if (u_charType(c) == U_NON_SPACING_MARK) continue;
    if (U_IS_BMP(c)) bare.push_back(static_cast<char16_t>(c));
    else {
      bare.push_back(static_cast<char16_t>(U16_LEAD(c)));
      bare.push_back(static_cast<char16_t>(U16_TRAIL(c)));
    }
  }
  // Folding can lengthen text, as "ß" becomes "ss"; transformed() then enlarges its buffer.
  std::u16string caseless = transformed(bare, [](const std::u16string& s, char16_t* dest, int32_t cap, UErrorCode& st) {
    return u_strFoldCase(dest, cap, s.data(), static_cast<int32_t>(s.size()), U_FOLD_CASE_DEFAULT, &st);
  });
  // Composing again joins what the decomposition split but the loop kept, such as Korean
  // syllables.
  return toUtf8(normalized(caseless, nfc()));
}

// Unlike folded(), this keeps accents and compatibility variants. The empty locale selects ICU's
// root rules, so the result does not depend on the user's language.
std::string loweredCanonical(std::string_view text) {
  if (isAscii(text)) return asciiLowered(text);
  // Straight on UTF-8: lower-case, then compose only when the text is not composed already.
  std::string lower;
  icu::StringByteSink<std::string> sink(&lower, static_cast<int32_t>(text.size()));
  UErrorCode status = U_ZERO_ERROR;
  icu::CaseMap::utf8ToLower("", 0, icu::StringPiece(text.data(), static_cast<int32_t>(text.size())), sink, nullptr,
                            status);
  if (U_FAILURE(status)) return std::string(text);
  const icu::Normalizer2* composed = icu::Normalizer2::getNFCInstance(status);
  // An "E" followed by a combining accent is still two scalars once lowered, so it goes on to be
  // composed into "é". Text already composed is returned without a second pass, as is the lowered
  // text when the check itself fails.
  if (U_FAILURE(status) || composed->isNormalizedUTF8(lower, status) || U_FAILURE(status)) return lower;
  std::string out;
  icu::StringByteSink<std::string> normalizedSink(&out, static_cast<int32_t>(lower.size()));
  status = U_ZERO_ERROR;
  composed->normalizeUTF8(0, lower, normalizedSink, nullptr, status);
  return U_SUCCESS(status) ? out : lower;
}

// Uses root rules like loweredCanonical(), but does not compose the result. The text can grow: "ß"
// becomes "SS".
std::string uppered(std::string_view text) {
  std::string upper;
  icu::StringByteSink<std::string> sink(&upper, static_cast<int32_t>(text.size()));
  UErrorCode status = U_ZERO_ERROR;
  icu::CaseMap::utf8ToUpper("", 0, icu::StringPiece(text.data(), static_cast<int32_t>(text.size())), sink, nullptr,
                            status);
  return U_SUCCESS(status) ? upper : std::string(text);
}

// Gives canonically equivalent spellings the same bytes, so "e" with a combining accent and the
// single character "é" compare equal afterwards. Case is kept.
std::string canonical(std::string_view text) {
  if (isAscii(text)) return std::string(text);
  return toUtf8(normalized(toUtf16(text), nfc()));
}

// Returns -1, 0 or 1. Zero does not mean identical text: "Plan" and "plan" give 0. Without a
// collator, or when it fails, the order falls back to plain bytes, where case counts.
int standardCompare(std::string_view a, std::string_view b) {
  UCollator* c = standardCollator();
  if (!c) return a.compare(b) < 0 ? -1 : a.compare(b) > 0 ? 1 : 0;
  UErrorCode status = U_ZERO_ERROR;
  UCollationResult r = ucol_strcollUTF8(c, a.data(), static_cast<int32_t>(a.size()), b.data(),
                                        static_cast<int32_t>(b.size()), &status);
  if (U_FAILURE(status)) return a.compare(b) < 0 ? -1 : a.compare(b) > 0 ? 1 : 0;
  return r == UCOL_LESS ? -1 : r == UCOL_GREATER ? 1 : 0;
}

// Comparing two keys byte by byte gives the order of standardCompare(), which saves collating
// again for every comparison in a long sort. Keys depend on the collator, so they are only
// comparable with keys made under the same locale. Without a collator the text itself is the key.
std::string standardSortKey(std::string_view text) {
  UCollator* c = standardCollator();
  if (!c) return std::string(text);
  std::u16string s = toUtf16(text);
  std::string key(s.size() * 4 + 16, '\0');
  auto fill = [&] {
    return ucol_getSortKey(c, s.data(), static_cast<int32_t>(s.size()), reinterpret_cast<uint8_t*>(key.data()),
                           static_cast<int32_t>(key.size()));
  };
  int32_t length = fill();
  // ICU returns the full length needed even when the buffer was too small, so a second call with
  // that size completes the key. A length of zero signals failure and leads to an empty key.
  if (length > static_cast<int32_t>(key.size())) {
    key.assign(length, '\0');
    length = fill();
  }
  // The key ends in a NUL byte that plain comparison does not need.
  key.resize(length > 0 ? length - 1 : 0);
  return key;
}

bool isHorizontalSpace(char32_t c) {
  // Tab is a control character, not a space separator, so it is tested by itself. The no-break
  // space does belong to the category and counts as space.
  return c == '\t' || u_charType(static_cast<UChar32>(c)) == U_SPACE_SEPARATOR;
}

// Returns a view into the caller's text, which must outlive the result. Line breaks are trimmed
// only on request.
std::string_view trimmed(std::string_view text, bool lineBreaks) {
  auto isTrimmed = [lineBreaks](UChar32 c) {
    // ICU's macros yield a negative value for ill-formed bytes; trimming stops there and keeps
    // them.
    return c >= 0 && (isHorizontalSpace(static_cast<char32_t>(c)) || (lineBreaks && isLineBreak(static_cast<char32_t>(c))));
  };
  const char* s = text.data();
  const int32_t length = static_cast<int32_t>(text.size());
  int32_t start = 0;
  while (start < length) {
    // Reads ahead with a copy, so start moves only past a character that is to be dropped.
    int32_t i = start;
    UChar32 c;
    U8_NEXT(s, i, length, c);
    if (!isTrimmed(c)) break;
    start = i;
  }
  int32_t end = length;
  // The backward pass is bounded by start, so text made only of spaces ends with both positions
  // equal and gives an empty view.
  while (end > start) {
    int32_t i = end;
    UChar32 c;
    U8_PREV(s, start, i, c);
    if (!isTrimmed(c)) break;
    end = i;
  }
  return text.substr(start, end - start);
}

// Counts characters as a reader sees them, so a letter and its combining accent are never
// separated.
std::string firstCharacters(std::string_view text, std::size_t count) {
  if (count == 0) return {};
  UErrorCode status = U_ZERO_ERROR;
  UText* ut = utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status);
  UBreakIterator* bi = ubrk_open(UBRK_CHARACTER, "", nullptr, 0, &status);
  // The whole text is the result unless the count is reached, which covers both shorter text and
  // an ICU failure.
  std::size_t end = text.size();
  if (U_SUCCESS(status)) {
    ubrk_setUText(bi, ut, &status);
    std::size_t seen = 0;
    int32_t at = ubrk_first(bi);
    while (U_SUCCESS(status) && (at = ubrk_next(bi)) != UBRK_DONE) {
      if (++seen == count) {
        // The iterator reads the UTF-8 directly, so its boundaries are byte offsets that can be
        // used to cut the text.
        end = static_cast<std::size_t>(at);
        break;
      }
    }
  }
  if (bi) ubrk_close(bi);
  if (ut) utext_close(ut);
  return std::string(text.substr(0, std::min(end, text.size())));
}

std::string dateText(double millis, DateStyle style) {
  // A null locale and zone select the defaults, read once when the thread first gets here. Opening
  // a format is costly, so both are kept for later calls.
  thread_local Format shortFormat = makeFormat(DateStyle::shortDate, nullptr, nullptr, -1);
  thread_local Format mediumFormat = makeFormat(DateStyle::mediumDate, nullptr, nullptr, -1);
  return format((style == DateStyle::shortDate ? shortFormat : mediumFormat).get(), millis);
}

std::string dateText(double millis, DateStyle style, const char* locale, std::string_view zone) {
  std::u16string z = toUtf16(zone);
  // Opened for this call alone, since locale and zone can differ each time.
  Format f = makeFormat(style, locale, z.data(), static_cast<int32_t>(z.size()));
  return format(f.get(), millis);
}

// Accepts only the full form, such as "2024-05-01T10:20:30.5+02:00": the date, a capital T, the
// time with seconds, an optional fraction, and a zone that is either Z or a signed hh:mm. Anything
// else gives no value.
std::optional<double> parseInternetTime(std::string_view s) {
  std::size_t i = 0;
  int year, month, day, hour, minute, second;
  if (!digits(s, i, 4, year) || !expect(s, i, '-') || !digits(s, i, 2, month) || !expect(s, i, '-') ||
      !digits(s, i, 2, day) || !expect(s, i, 'T') || !digits(s, i, 2, hour) || !expect(s, i, ':') ||
      !digits(s, i, 2, minute) || !expect(s, i, ':') || !digits(s, i, 2, second))
    return std::nullopt;
  double fraction = 0;
  if (i < s.size() && s[i] == '.') {
    ++i;
    double scale = 0.1;
    std::size_t first = i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
      fraction += (s[i] - '0') * scale;
      scale /= 10;
      ++i;
    }
    // A point must be followed by at least one digit. ".25" adds 2 × 0.1 and 5 × 0.01.
    if (i == first) return std::nullopt;
  }
  int offsetMinutes = 0;
  if (i < s.size() && s[i] == 'Z') {
    ++i;
  } else if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    int sign = s[i] == '-' ? -1 : 1;
    ++i;
    int oh, om;
    if (!digits(s, i, 2, oh) || !expect(s, i, ':') || !digits(s, i, 2, om) || oh > 23 || om > 59)
      return std::nullopt;
    offsetMinutes = sign * (oh * 60 + om);
  } else {
    return std::nullopt;
  }
  // Text left over after the zone makes the whole input invalid.
  if (i != s.size()) return std::nullopt;
  // Second 60 is allowed for leap seconds; the sum below carries it into the next minute.
  if (month < 1 || month > 12 || hour > 23 || minute > 59 || second > 60) return std::nullopt;
  using namespace std::chrono;
  year_month_day date{std::chrono::year(year), std::chrono::month(static_cast<unsigned>(month)),
                      std::chrono::day(static_cast<unsigned>(day))};
  // Catches days the month doesn't have, such as 2023-02-29.
  if (!date.ok()) return std::nullopt;
  // The offset is subtracted to reach UTC: 1970-01-01T02:00:00+01:00 gives 7200 - 3600 = 3600
  // seconds, returned as 3600000.
  double seconds = static_cast<double>(sys_days(date).time_since_epoch().count()) * 86400.0 + hour * 3600.0 +
                   minute * 60.0 + second - offsetMinutes * 60.0 + fraction;
  return seconds * 1000.0;
}

std::string internetTimeText(double millis) {
  using namespace std::chrono;
  // Rounds down rather than towards zero, so times before 1970 stay in the right second: -1 ms
  // becomes second -1, written 1969-12-31T23:59:59Z. Fractions of a second are dropped.
  const auto seconds = static_cast<long long>(std::floor(millis / 1000.0));
  const sys_seconds at{std::chrono::seconds(seconds)};
  // Also rounds down, which keeps the remainder between 0 and 86399 seconds for the clock time.
  const auto day = floor<days>(at);
  const year_month_day date{day};
  const hh_mm_ss<std::chrono::seconds> time{at - day};
  char out[64];
  std::snprintf(out, sizeof out, "%04d-%02u-%02uT%02lld:%02lld:%02lldZ", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<long long>(time.hours().count()), static_cast<long long>(time.minutes().count()),
                static_cast<long long>(time.seconds().count()));
  return out;
}

}  // namespace quova::unicode
