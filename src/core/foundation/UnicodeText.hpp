#pragma once
// Unicode operations on UTF-8 text through ICU, so that results do not depend on which C locales are
// installed: folding for comparison, lower-casing for canonical search, the file manager's order of
// names, trimming, and the user's short date texts. Invalid UTF-8 bytes read as U+FFFD.
//
// The collator and date formatters are made once per thread and reused; every function may be called
// from any thread.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quova::unicode {

// Case, diacritics and character width removed, without regard to the locale: "Élan", "elan" and
// "ＥＬＡＮ" fold to the same text.
std::string folded(std::string_view text);

// Lower-cased (locale-independent) and in canonical composed form (NFC), so that a byte search between
// two such texts finds canonically equivalent sequences. NUL characters are kept, so several texts
// joined by NUL can be lowered at once.
std::string loweredCanonical(std::string_view text);

// Canonical composed form (NFC).
std::string canonical(std::string_view text);

// Upper-cased (locale-independent) by the full mapping, so that one character may give several: "ß"
// gives "SS".
std::string uppered(std::string_view text);

// The file manager's order of names in the user's locale: letters without regard to case, runs of
// digits by their value ("Room 9" before "Room 10"). Negative, zero or positive.
int standardCompare(std::string_view a, std::string_view b);
// A byte string whose plain order (memcmp) is the order of `standardCompare`.
std::string standardSortKey(std::string_view text);

// Trims white space at both ends: the Unicode space separators and the tab, and when `lineBreaks` is
// set also line feeds, carriage returns, vertical tabs, form feeds, U+0085, U+2028 and U+2029.
std::string_view trimmed(std::string_view text, bool lineBreaks);
// The first `count` user-perceived characters (extended grapheme clusters) of a text: an accented
// letter written as two code points, or a flag of two, counts as one.
std::string firstCharacters(std::string_view text, std::size_t count);
// Whether a code point is a space separator or the tab (horizontal white space).
bool isHorizontalSpace(char32_t c);

// A moment as text in the user's locale and time zone: the short date and short time ("3/5/24, 3:07 PM"),
// or the medium date and short time ("Mar 5, 2024, 3:07 PM"). `millis` counts from 1970 in UTC.
enum class DateStyle { shortDate, mediumDate };
std::string dateText(double millis, DateStyle style);
// The same for a given locale ("en_US") and time zone ("UTC"); made on every call, for tests.
std::string dateText(double millis, DateStyle style, const char* locale, std::string_view zone);

// Reads an internet date-time (RFC 3339: "2024-03-05T15:07:00Z", "…T15:07:00.250+01:00"), with or
// without fractional seconds; none for any other text. Milliseconds from 1970 in UTC.
std::optional<double> parseInternetTime(std::string_view text);
// The internet date-time in UTC with whole seconds ("2024-03-05T14:07:00Z"); a fraction of a second
// is dropped (the moment is rounded down to its second).
std::string internetTimeText(double millis);

}  // namespace quova::unicode
