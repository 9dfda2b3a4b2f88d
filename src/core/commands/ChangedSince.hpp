#pragma once
// The moment a Changed Since question answers: a date and time typed by the user (in the local time
// zone, checked so that a day that does not exist, such as 31 February, is refused with a sentence
// that says why), or the time of the drawing's last revision tag. Also the moment the question shows
// first. Used by the Markups List's Changed Since and the drawing's Show Changes alike.
//
// No display needed. `zone` is an ICU time zone id ("UTC", "Europe/Berlin"); empty means the user's.
#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace quova::ChangedSince {

// A wall-clock date and time as the question's fields hold it: month 1 to 12, day from 1.
struct Fields {
  int year = 1970, month = 1, day = 1, hour = 0, minute = 0;
  bool operator==(const Fields&) const = default;
};

// The years the question offers.
constexpr int firstYear = 1970;
constexpr int lastYear = 9999;

// The moment (milliseconds since 1970, UTC) of the fields in the time zone, or the sentence that says
// which field names no time.
std::expected<double, std::string> moment(const Fields& fields, std::string_view zone = {});
// The fields that show a moment in the time zone.
Fields fieldsAt(double millis, std::string_view zone = {});

// What the question's pop-up chose.
enum class Basis { dateAndTime, lastRevision };
// The moment the answer stands for: the typed date and time, or the last revision tag's time (refused
// when the drawing has none).
std::expected<double, std::string> chosen(Basis basis, const Fields& fields, std::optional<double> lastRevision,
                                          std::string_view zone = {});

// The moment the question shows first: the one set now, else the last revision tag's time, else the
// start of the day of `now`.
double initial(std::optional<double> current, std::optional<double> lastRevision, double now, std::string_view zone = {});

}  // namespace quova::ChangedSince
