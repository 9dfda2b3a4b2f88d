/*
 * Turns typed date and time fields into UTC milliseconds and back through ICU, and picks the
 * moment a question starts from or ends on. The field checks run first, because ICU's lenient
 * calendar would roll 31 February over into March instead of refusing it. A failed check or a
 * failed ICU call comes back as a sentence for the user in place of the number. Each conversion
 * opens its own calendar, so calls share no state.
 */
#include "core/commands/ChangedSince.hpp"

#include <unicode/ucal.h>

#include <chrono>
#include <cmath>
#include <memory>

namespace quova::ChangedSince {

namespace {

const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                               "July",    "August",   "September", "October", "November", "December"};

struct CalendarClose {
  void operator()(UCalendar* c) const { ucal_close(c); }
};
using Calendar = std::unique_ptr<UCalendar, CalendarClose>;

// A Gregorian calendar in the zone (the user's when empty), or none when ICU refuses the zone.
Calendar calendar(std::string_view zone) {
  // Widens each byte to one UTF-16 unit, which is right for ASCII ids such as "Europe/Berlin".
  std::u16string id(zone.begin(), zone.end());
  UErrorCode status = U_ZERO_ERROR;
  UCalendar* c = ucal_open(zone.empty() ? nullptr : id.data(), zone.empty() ? 0 : static_cast<int32_t>(id.size()),
                           "en_US", UCAL_GREGORIAN, &status);
  if (U_FAILURE(status)) {
    if (c) ucal_close(c);
    return nullptr;
  }
  return Calendar(c);
}

unsigned daysIn(int year, int month) {
  using namespace std::chrono;
  return static_cast<unsigned>(year_month_day_last{std::chrono::year(year) / std::chrono::month(static_cast<unsigned>(month)) / last}.day());
}

}  // namespace

std::expected<double, std::string> moment(const Fields& f, std::string_view zone) {
  if (f.year < firstYear || f.year > lastYear)
    return std::unexpected("Choose a year from " + std::to_string(firstYear) + " to " + std::to_string(lastYear) + ".");
  if (f.month < 1 || f.month > 12) return std::unexpected(std::string("Choose a month from 1 to 12."));
  // The month must be checked before this point: it goes to daysIn and, less one, indexes kMonths.
  // For 31 February 2023, days is 28 and the sentence reads "There is no 31 February 2023:
  // February 2023 has 28 days."
  const unsigned days = daysIn(f.year, f.month);
  const std::string monthName = std::string(kMonths[f.month - 1]) + " " + std::to_string(f.year);
  if (f.day < 1 || static_cast<unsigned>(f.day) > days)
    return std::unexpected("There is no " + std::to_string(f.day) + " " + monthName + ": " + monthName + " has " +
                           std::to_string(days) + " days.");
  if (f.hour < 0 || f.hour > 23) return std::unexpected(std::string("Choose an hour from 0 to 23."));
  if (f.minute < 0 || f.minute > 59) return std::unexpected(std::string("Choose a minute from 0 to 59."));
  auto c = calendar(zone);
  if (!c) return std::unexpected("The time zone " + std::string(zone) + " is unknown.");
  UErrorCode status = U_ZERO_ERROR;
  // ICU counts months from 0, so January goes in as 0 and December as 11.
  ucal_setDateTime(c.get(), f.year, f.month - 1, f.day, f.hour, f.minute, 0, &status);
  // A new calendar starts at the current time and ucal_setDateTime leaves its milliseconds alone;
  // without this, equal fields would give slightly different moments.
  ucal_set(c.get(), UCAL_MILLISECOND, 0);
  const UDate at = ucal_getMillis(c.get(), &status);
  if (U_FAILURE(status)) return std::unexpected(std::string("That time can't be read."));
  return static_cast<double>(at);
}

Fields fieldsAt(double millis, std::string_view zone) {
  auto c = calendar(zone);
  if (!c) c = calendar("UTC");
  UErrorCode status = U_ZERO_ERROR;
  // Cuts to the whole minute, since Fields holds no seconds. Before 1970 floor still rounds
  // towards the past: -1 ms becomes -60000, shown as 23:59 in UTC.
  ucal_setMillis(c.get(), std::floor(millis / 60000.0) * 60000.0, &status);
  auto get = [&](UCalendarDateFields field) { return static_cast<int>(ucal_get(c.get(), field, &status)); };
  Fields f{get(UCAL_YEAR), get(UCAL_MONTH) + 1, get(UCAL_DATE), get(UCAL_HOUR_OF_DAY), get(UCAL_MINUTE)};
  if (U_FAILURE(status)) return Fields{};
  return f;
}

std::expected<double, std::string> chosen(Basis basis, const Fields& fields, std::optional<double> lastRevision,
                                          std::string_view zone) {
  if (basis == Basis::lastRevision) {
    if (!lastRevision) return std::unexpected(std::string("The drawing has no revision tag."));
    return *lastRevision;
  }
  return moment(fields, zone);
}

double initial(std::optional<double> current, std::optional<double> lastRevision, double now, std::string_view zone) {
  if (current) return *current;
  if (lastRevision) return *lastRevision;
  Fields today = fieldsAt(now, zone);
  // Clearing hour and minute is enough, because moment sets the seconds to zero itself. If it
  // refuses the day, as for a year past lastYear, `now` is returned unchanged.
  today.hour = 0;
  today.minute = 0;
  return moment(today, zone).value_or(now);
}

}  // namespace quova::ChangedSince
