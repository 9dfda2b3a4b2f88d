// The revision helpers every revision feature shares, and the rows and rules of the Revision Schedule
// sheet.
#include <gtest/gtest.h>

#include <cstdlib>

#include "core/sheetindex/RevisionSchedule.hpp"
#include "core/sheetindex/Revisions.hpp"

namespace quova {
namespace {

// Gives the entries one fixed date, so the nextNumber cases differ in their numbers alone. The
// list order is kept because the last entry is the one counted on from. An empty list gives an
// empty vector, the case of a schedule not yet begun.
std::vector<Json> revisionsScheduleOf(std::vector<std::string> numbers) {
  std::vector<Json> out;
  for (auto& n : numbers) out.push_back({{"number", n}, {"date", "2026-01-05"}});
  return out;
}

TEST(Revisions, NextNumberCountsOnFromTheLastEntry) {
  // Digits at the end are raised by one and keep the text before them, but not their leading
  // zeros: R09 gives R10 and R01 gives R2. A single letter moves to the next one in its own case.
  // Where neither works, the answer is the number of entries plus one: after X, Y, Z that is 3 + 1
  // = 4, and a number too large for 64 bits, alone in its list, gives 1 + 1 = 2.
  const struct {
    std::vector<std::string> numbers;
    const char* next;
  } cases[] = {
      {{}, "1"},           {{"12"}, "13"},      {{"P3"}, "P4"},       {{"A-9"}, "A-10"},
      {{"R09"}, "R10"},    {{"R01"}, "R2"},     {{"A"}, "B"},         {{"Y"}, "Z"},
      {{"y"}, "z"},        {{"X", "Y", "Z"}, "4"}, {{"1", "2", "Rev A"}, "4"}, {{"Rev 2"}, "Rev 3"},
      {{"9223372036854775807"}, "2"}, {{"99999999999999999999"}, "2"},
  };
  for (const auto& c : cases) EXPECT_EQ(Revisions::nextNumber(revisionsScheduleOf(c.numbers)), c.next) << ::testing::PrintToString(c.numbers);
  EXPECT_EQ(Revisions::nextNumber({Json{{"date", "2026-01-05"}}}), "1") << "a last entry without a number";
  // The last entry decides even when an earlier one is readable: the answer is neither 5, counted
  // on from the text 4, nor 3, the entry count plus one.
  EXPECT_EQ(Revisions::nextNumber({Json{{"number", "4"}}, Json{{"number", 7}}}), "1") << "a number that is not a text";
}

TEST(Revisions, LineJoinsWhatTheEntryHas) {
  // The separator stands between parts that are present, so an empty date goes together with its
  // dot. A number stored as a JSON number is passed over like a missing one, and an empty object
  // gives an empty line.
  const struct {
    Json entry;
    const char* line;
  } cases[] = {
      {{{"number", "2"}, {"date", "2026-01-05"}, {"description", "Issued for bid"}}, "2 \u00B7 2026-01-05 \u00B7 Issued for bid"},
      {{{"number", "3"}}, "3"},
      {{{"number", "3"}, {"date", ""}, {"description", "For permit"}}, "3 \u00B7 For permit"},
      {{{"number", 3}, {"description", "x"}}, "x"},
      {Json::object(), ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Revisions::line(c.entry), c.line) << c.entry.dump();
}

TEST(Revisions, TagTitleAndShapes) {
  // None of these is a revision tag: one has another type, one has no type and one has a type that
  // is not a text. The last must be passed over without a type error.
  const std::vector<Json> none{{{"type", "cloud"}}, {{"id", "x"}}, {{"type", 4}}};
  EXPECT_EQ(Revisions::tag(none), nullptr);
  // Two tags follow an entry with an unreadable type. The search goes on past that entry and stops
  // at the first tag, so the answer is a and not b.
  const std::vector<Json> two{{{"type", 4}}, {{"type", "revtag"}, {"id", "a"}}, {{"type", "revtag"}, {"id", "b"}}};
  ASSERT_NE(Revisions::tag(two), nullptr);
  EXPECT_EQ(json::str(*Revisions::tag(two), "id"), "a");
  EXPECT_EQ(Revisions::cloudTitle(""), "Revision Cloud");
  EXPECT_EQ(Revisions::cloudTitle("4"), "Revision Cloud 4");
  std::vector<std::string> keys;
  // Titles and keys are joined into one list so that a single comparison checks the pairs and also
  // their order.
  for (const auto& s : Revisions::shapes()) keys.push_back(s.title + "=" + s.key);
  EXPECT_EQ(keys, (std::vector<std::string>{"Triangle=triangle", "Circle=circle", "Hexagon=hexagon"}));
}

TEST(Revisions, TodayIsTheLocalDate) {
  const char* was = std::getenv("TZ");
  // The value is copied before setenv runs, because the pointer from getenv may no longer hold the
  // old text afterwards. From here on the pointer only tells whether the variable was set at all.
  const std::string saved = was ? was : "";
  // 2026-03-07 23:30 UTC is already the 8th in Tokyo and still the 7th in New York.
  const auto moment = std::chrono::system_clock::from_time_t(1772926200);
  setenv("TZ", "Asia/Tokyo", 1);
  // The C library reads TZ again on tzset, so each change of the variable is followed by it before
  // a local date is asked for.
  tzset();
  // Tokyo is nine hours ahead of UTC, so 23:30 becomes 08:30 on the following day.
  EXPECT_EQ(Revisions::today(moment), "2026-03-08");
  setenv("TZ", "America/New_York", 1);
  tzset();
  EXPECT_EQ(Revisions::today(moment), "2026-03-07");
  // A variable that was not set is removed again instead of being left as an empty text, which
  // would select a zone of its own.
  if (was) setenv("TZ", saved.c_str(), 1);
  else unsetenv("TZ");
  // The zone belongs to the whole process, so without this call later tests could still work with
  // New York time.
  tzset();
}

TEST(Revisions, EntryIsTrimmedAndAnswersAreReadLeniently) {
  // Tabs, carriage returns and line feeds are trimmed as well as spaces, while the spaces between
  // words stay.
  EXPECT_EQ(Revisions::entry(" 3\n", "\t2026-01-05 ", "  Issued for permit\r\n"),
            (Json{{"number", "3"}, {"date", "2026-01-05"}, {"description", "Issued for permit"}}));
  EXPECT_EQ(Revisions::entry("", "", ""), (Json{{"number", ""}, {"date", ""}, {"description", ""}}));
  // The array and the quoted text are valid JSON but no objects, so they end as an empty object
  // just like text that does not parse.
  for (const char* bad : {"", "[1]", "not json", "\"text\""}) EXPECT_EQ(Revisions::scheduleObject(std::string(bad)), Json::object()) << bad;
  EXPECT_EQ(Revisions::scheduleObject(std::nullopt), Json::object());
  EXPECT_EQ(Revisions::scheduleObject(std::string(R"({"current":"2"})"))["current"], "2");
  EXPECT_EQ(Revisions::addedNumber(Json("4")), "4");
  // A number, null and a boolean are refused and not turned into text, and an empty text counts as
  // no number.
  for (const auto& refused : {Json(""), Json(4), Json(nullptr), Json(true)}) EXPECT_EQ(Revisions::addedNumber(refused), std::nullopt) << refused.dump();
  EXPECT_EQ(Revisions::addedNumber(std::nullopt), std::nullopt);
  // The ids and the entry go into the script as JSON, which keeps the quote inside the second id
  // escaped.
  EXPECT_EQ(Revisions::setTagScript({"a", "b\""}, {{"number", "2"}}), R"(window.quova.setTagRevision(["a","b\""], {"number":"2"}))");
}

// Rows 0 to 2 come from the schedule and rows 3 and 4 from the orphans. Row 1 is the current one,
// row 2 has neither number nor clouds, and row 4 has an orphan key set to false. The tests below
// address rows by these positions, so a new entry shifts their tables.
const Json revisionsObject = Json::parse(R"({
  "schedule": [
    {"number": "1", "date": "2026-01-05", "description": "Issued for bid", "clouds": 2},
    {"number": "2", "date": "", "description": "Issued for permit", "clouds": 0},
    {"date": "2026-02-01", "description": "No number"}
  ],
  "current": "2",
  "orphans": [{"number": "7", "date": "2026-03-01", "clouds": 3}, {"number": "9", "orphan": false}]
})");

TEST(RevisionSchedule, RowsCellsAndTheCurrentMark) {
  RevisionSchedule s;
  s.load(revisionsObject);
  ASSERT_EQ(s.size(), 5u);
  using C = RevisionSchedule::Column;
  // In schedule rows the number and the date can be edited, while the current mark and the cloud
  // count cannot. Orphan rows are muted and closed to edits, and their description is a fixed
  // text. A missing cloud count reads 0.
  const struct {
    std::size_t row;
    C column;
    const char* text;
    bool editable;
    bool muted;
  } cases[] = {
      {0, C::current, "", false, false},
      {1, C::current, "\u25CF", false, false},
      {0, C::number, "1", true, false},
      {0, C::clouds, "2", false, false},
      {1, C::date, "", true, false},
      {2, C::number, "", true, false},
      {2, C::clouds, "0", false, false},
      {3, C::current, "", false, false},
      {3, C::number, "7", false, true},
      {3, C::date, "2026-03-01", false, true},
      {3, C::description, "Not in the schedule", false, true},
      {3, C::clouds, "3", false, true},
      {4, C::description, "Not in the schedule", false, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(s.text(c.row, c.column), c.text) << c.row << " " << RevisionSchedule::idOf(c.column);
    EXPECT_EQ(s.editable(c.row, c.column), c.editable) << c.row << " " << RevisionSchedule::idOf(c.column);
    EXPECT_EQ(s.muted(c.row, c.column), c.muted) << c.row << " " << RevisionSchedule::idOf(c.column);
  }
  EXPECT_TRUE(s.isOrphan(4)) << "the key marks an orphan whatever its value";
  EXPECT_EQ(s.rowOf("7"), 3u);
  EXPECT_EQ(s.rowOf("8"), std::nullopt);
  EXPECT_EQ(s.suggestion(), "1") << "the last entry has no number; orphans are left out";
}

TEST(RevisionSchedule, ButtonsFollowTheSelectedRow) {
  RevisionSchedule s;
  s.load(revisionsObject);
  // Row 1 is already current, so it can be removed but not made current again. Row 2 has no number
  // and still offers both. An orphan, an index past the end and no selection offer neither.
  const struct {
    std::optional<std::size_t> selected;
    bool remove, setCurrent;
  } cases[] = {{std::nullopt, false, false}, {0, true, true}, {1, true, false}, {2, true, true}, {3, false, false}, {9, false, false}};
  for (const auto& c : cases) {
    const auto b = s.buttons(c.selected);
    // The value 99 stands for no selection in the failure message, apart from the row indexes used
    // in the cases.
    EXPECT_EQ(b.remove, c.remove) << c.selected.value_or(99);
    EXPECT_EQ(b.setCurrent, c.setCurrent) << c.selected.value_or(99);
  }
}

TEST(RevisionSchedule, AnEmptyOrUnreadableScheduleHasNoRowsAndSuggestsOne) {
  // The second object has all three keys with values of the wrong type, and must load like an
  // empty one.
  for (const Json& object : {Json::object(), Json{{"schedule", "x"}, {"orphans", 3}, {"current", 1}}}) {
    RevisionSchedule s;
    s.load(object);
    EXPECT_EQ(s.size(), 0u);
    EXPECT_EQ(s.current(), "");
    EXPECT_FALSE(s.buttons(std::nullopt).remove);
    EXPECT_EQ(s.suggestion(), "1");
  }
  RevisionSchedule s;
  s.load(Json::parse(R"({"schedule":[{"number":"1"},{"number":"2"}],"orphans":[{"number":"7"}]})"));
  EXPECT_EQ(s.suggestion(), "3") << "the orphan 7 is left out";
}

TEST(RevisionSchedule, EndingAnEditAsksForWhatChanged) {
  RevisionSchedule s;
  s.load(revisionsObject);
  using C = RevisionSchedule::Column;
  using K = RevisionSchedule::Commit::Kind;
  // Typed text is trimmed before it is compared with the stored value, so added spaces alone
  // change nothing. A blank number is put back, a new number is a renumbering without a patch, and
  // another field gives a patch with that one key. An emptied description is a valid change. Cells
  // that cannot be edited answer nothing, with an empty value.
  const struct {
    std::size_t row;
    C column;
    const char* typed;
    K kind;
    const char* value;
    Json patch;
  } cases[] = {
      {0, C::number, "1", K::nothing, "1", nullptr},
      {0, C::number, "  1\n", K::nothing, "1", nullptr},
      {0, C::number, "   ", K::restore, "", nullptr},
      {0, C::number, " 1A ", K::renumber, "1A", nullptr},
      {1, C::date, "2026-02-02", K::update, "2026-02-02", {{"date", "2026-02-02"}}},
      {0, C::description, "", K::update, "", {{"description", ""}}},
      {0, C::description, "Issued for bid ", K::nothing, "Issued for bid", nullptr},
      {3, C::number, "8", K::nothing, "", nullptr},
      {0, C::clouds, "5", K::nothing, "", nullptr},
  };
  for (const auto& c : cases) {
    const auto commit = s.commit(c.row, c.column, c.typed);
    EXPECT_EQ(commit.kind, c.kind) << c.row << " " << c.typed;
    EXPECT_EQ(commit.value, c.value) << c.row << " " << c.typed;
    EXPECT_EQ(commit.patch, c.patch) << c.row << " " << c.typed;
  }
  // The commit carries the number the row had before the edit, so the old 1 is still known beside
  // the new 1A.
  EXPECT_EQ(s.commit(0, C::number, "1A").number, "1");
}

}  // namespace
}  // namespace quova
