// The moment a Changed Since question answers, and the one it shows first.
#include <gtest/gtest.h>

#include <string>

#include "core/foundation/UnicodeText.hpp"
#include "core/commands/ChangedSince.hpp"

namespace quova {
namespace {

using ChangedSince::Fields;

// Checks how typed date fields become a moment in a named time zone, or a sentence saying what is
// wrong with them, and how a moment becomes fields again. On top of that come the choice between
// the typed time and the last revision tag, and the moment a question starts with. Expected
// moments are written as UTC text and turned into numbers by this helper, which needs text that
// parses because it reads the result unchecked.
double at(const char* iso) { return *unicode::parseInternetTime(iso); }

TEST(ChangedSince, ADateAndTimeIsReadInTheTimeZoneOrRefusedWithWhatIsWrong) {
  struct Case {
    Fields fields;
    const char* zone;
    const char* moment;  // the moment, or none
    const char* refusal;  // the sentence, when refused
  };
  // Berlin is one hour ahead of UTC in March and two in July, so 15:07 there is 14:07 or 13:07 in
  // UTC. The year is checked before the day: 29 February 1900 is refused for its year. 2100 is not
  // a leap year, since it divides by 100 but not by 400. Day 0 is refused like a day past the end
  // of the month.
  const Case cases[] = {
      {{2024, 3, 5, 15, 7}, "UTC", "2024-03-05T15:07:00Z", ""},
      {{2024, 3, 5, 15, 7}, "Europe/Berlin", "2024-03-05T14:07:00Z", ""},
      {{2024, 7, 5, 15, 7}, "Europe/Berlin", "2024-07-05T13:07:00Z", ""},  // summer time
      {{2024, 2, 29, 0, 0}, "UTC", "2024-02-29T00:00:00Z", ""},           // a leap year
      {{1970, 1, 1, 0, 0}, "UTC", "1970-01-01T00:00:00Z", ""},
      {{2025, 12, 31, 23, 59}, "UTC", "2025-12-31T23:59:00Z", ""},
      {{2025, 2, 31, 9, 0}, "UTC", nullptr, "There is no 31 February 2025: February 2025 has 28 days."},
      {{2025, 2, 29, 9, 0}, "UTC", nullptr, "There is no 29 February 2025: February 2025 has 28 days."},
      {{1900, 2, 29, 9, 0}, "UTC", nullptr, "Choose a year from 1970 to 9999."},
      {{2100, 2, 29, 9, 0}, "UTC", nullptr, "There is no 29 February 2100: February 2100 has 28 days."},
      {{2024, 4, 31, 9, 0}, "UTC", nullptr, "There is no 31 April 2024: April 2024 has 30 days."},
      {{2024, 4, 0, 9, 0}, "UTC", nullptr, "There is no 0 April 2024: April 2024 has 30 days."},
      {{2024, 13, 1, 9, 0}, "UTC", nullptr, "Choose a month from 1 to 12."},
      {{2024, 1, 1, 24, 0}, "UTC", nullptr, "Choose an hour from 0 to 23."},
      {{2024, 1, 1, 9, 60}, "UTC", nullptr, "Choose a minute from 0 to 59."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.fields.year) + "-" + std::to_string(c.fields.month) + "-" + std::to_string(c.fields.day) +
                 " " + c.zone);
    auto result = ChangedSince::moment(c.fields, c.zone);
    // A null moment marks a row that must be refused; its sentence is then compared word for word.
    if (c.moment) {
      ASSERT_TRUE(result.has_value()) << result.error();
      EXPECT_EQ(*result, at(c.moment));
    } else {
      ASSERT_FALSE(result.has_value());
      EXPECT_EQ(result.error(), c.refusal);
    }
  }
}

TEST(ChangedSince, TheFieldsOfAMomentReadBackAsThatMomentToTheMinute) {
  // Summer time in Berlin ended at 01:00 UTC that night, so the clock showed 02:30 twice: at 00:30
  // UTC and again at 01:30 UTC. This moment is the second of the two.
  const double moment = at("2024-10-27T01:30:45Z");
  const Fields berlin = ChangedSince::fieldsAt(moment, "Europe/Berlin");
  EXPECT_EQ(berlin, (Fields{2024, 10, 27, 2, 30}));
  // Reading 02:30 back has to pick the later of the two. The 45 seconds are lost because the
  // fields stop at minutes. A refusal would turn into 0 and fail the comparison.
  EXPECT_EQ(ChangedSince::moment(berlin, "Europe/Berlin").value_or(0), at("2024-10-27T01:30:00Z"));
  EXPECT_EQ(ChangedSince::fieldsAt(moment, "UTC"), (Fields{2024, 10, 27, 1, 30}));
}

TEST(ChangedSince, TheAnswerIsTheTypedTimeOrTheLastRevisionTag) {
  const Fields typed{2024, 3, 5, 15, 7};
  const Fields impossible{2025, 2, 31, 9, 0};
  const double revision = at("2024-01-02T08:00:00Z");
  using ChangedSince::Basis;
  EXPECT_EQ(ChangedSince::chosen(Basis::dateAndTime, typed, revision, "UTC").value_or(0), at("2024-03-05T15:07:00Z"));
  EXPECT_EQ(ChangedSince::chosen(Basis::lastRevision, impossible, revision, "UTC").value_or(0), revision)
      << "the fields do not count when the revision tag is chosen";
  EXPECT_EQ(ChangedSince::chosen(Basis::dateAndTime, impossible, revision, "UTC").error(),
            "There is no 31 February 2025: February 2025 has 28 days.");
  // The typed time is valid but does not stand in for the missing tag: the choice is refused
  // instead.
  EXPECT_EQ(ChangedSince::chosen(Basis::lastRevision, typed, std::nullopt, "UTC").error(), "The drawing has no revision tag.");
}

TEST(ChangedSince, TheQuestionStartsAtTheMomentSetThenTheRevisionTagThenTheStartOfToday) {
  const double now = at("2024-03-05T15:07:12Z");
  const double set = at("2024-02-01T10:00:00Z");
  const double revision = at("2024-01-02T08:00:00Z");
  // A moment that was set before comes back unchanged, ahead of the revision tag.
  EXPECT_EQ(ChangedSince::initial(set, revision, now, "UTC"), set);
  EXPECT_EQ(ChangedSince::initial(std::nullopt, revision, now, "UTC"), revision);
  EXPECT_EQ(ChangedSince::initial(std::nullopt, std::nullopt, now, "UTC"), at("2024-03-05T00:00:00Z"));
  // Tokyo is nine hours ahead, so 15:07 UTC is 00:07 on 6 March there, and that day began at 15:00
  // UTC on 5 March.
  EXPECT_EQ(ChangedSince::initial(std::nullopt, std::nullopt, now, "Asia/Tokyo"), at("2024-03-05T15:00:00Z"))
      << "midnight of 6 March in Tokyo, where it is already the next day";
}

}  // namespace
}  // namespace quova
