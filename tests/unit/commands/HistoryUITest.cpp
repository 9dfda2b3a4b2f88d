// The texts of markup history events, the changed-since rule and the engine's time texts.
#include "core/commands/HistoryUI.hpp"

#include <gtest/gtest.h>

#include "core/foundation/UnicodeText.hpp"

namespace quova {
namespace {

// Locale and time zone are fixed, so the expected texts do not depend on the settings of the
// machine that runs the tests.
std::string pinned(double millis) { return unicode::dateText(millis, unicode::DateStyle::mediumDate, "en_US", "UTC"); }

HistoryUI::Described described(const Json& event) { return HistoryUI::describe(event, pinned); }

TEST(HistoryUI, WhatEachKindOfEventReads) {
  // Sixty characters is the longest reply quoted whole; one more brings the cut and the ellipsis.
  // An "e" with a combining accent counts as one character, so 59 letters plus that pair fill the
  // sixty and the accent is not split off. Line breaks become spaces one for one before quoting.
  const std::string sixty(60, 'a');
  const struct {
    // A status change names both ends only when there is a real earlier status: "Open" gives the
    // arrow form, while "None" or no "from" gives "Status set to".
    Json event;
    // An unknown kind is shown with each word capitalised, as in "Locked By Rule", and a kind that
    // is missing or not a string gives empty text. The server mark is added after whatever text
    // there is, even none, and needs the exact lower-case "server".
    std::string what;
  } cases[] = {
      {{{"kind", "created"}}, "Created"},
      {{{"kind", "modified"}}, "Modified"},
      {{{"kind", "status"}, {"from", "Open"}, {"to", "Closed"}}, "Status: Open \u2192 Closed"},
      {{{"kind", "status"}, {"from", "None"}, {"to", "Accepted"}}, "Status set to Accepted"},
      {{{"kind", "status"}, {"to", "Accepted"}}, "Status set to Accepted"},
      {{{"kind", "replied"}, {"text", sixty}}, "Replied: \u201C" + sixty + "\u201D"},
      {{{"kind", "replied"}, {"text", sixty + "b"}}, "Replied: \u201C" + sixty + "\u2026\u201D"},
      {{{"kind", "replied"}, {"text", std::string(59, 'a') + "e\u0301x"}}, "Replied: \u201C" + std::string(59, 'a') + "e\u0301\u2026\u201D"},
      {{{"kind", "replied"}, {"text", "\n\n"}}, "Replied: \u201C  \u201D"},
      {{{"kind", "replied"}, {"text", "line one\nline two"}}, "Replied: \u201Cline one line two\u201D"},
      {{{"kind", "replied"}, {"text", ""}}, "Replied"},
      {{{"kind", "replied"}}, "Replied"},
      {{{"kind", "moved"}, {"from", "sheet 1"}, {"to", "sheet 2"}}, "Moved from sheet 1 to sheet 2"},
      {{{"kind", "deleted"}}, "Deleted"},
      {{{"kind", "locked"}}, "Locked"},
      {{{"kind", "LOCKED by rule"}}, "Locked By Rule"},
      {{{"kind", 5}}, ""},
      {Json::object(), ""},
      {{{"source", "server"}}, "  \u21C5"},
      {{{"kind", "created"}, {"source", "server"}}, "Created  \u21C5"},
      {{{"kind", "created"}, {"source", "Server"}}, "Created"},
  };
  for (const auto& c : cases) EXPECT_EQ(described(c.event).what, c.what) << c.event.dump();
}

TEST(HistoryUI, WhoIsTheAuthorAndTheTime) {
  // A narrow no-break space, U+202F, stands before "PM". An ordinary space in the expected text
  // would fail the comparison.
  EXPECT_EQ(described({{"by", "Ana"}, {"at", "2024-05-02T14:30:00.000Z"}}).who, "Ana \u00B7 May 2, 2024, 2:30\u202FPM");
  EXPECT_EQ(described({{"by", "Ana"}, {"at", "2024-05-02T14:30:00Z"}}).who, "Ana \u00B7 May 2, 2024, 2:30\u202FPM");
  EXPECT_EQ(described({{"at", "2024-05-02T14:30:00Z"}}).who, "Someone \u00B7 May 2, 2024, 2:30\u202FPM");
  // An empty author reads like a missing one. A time that cannot be parsed is left out together
  // with the dot before it.
  EXPECT_EQ(described({{"by", ""}, {"at", "yesterday"}}).who, "Someone");
  EXPECT_EQ(described(Json::object()).who, "Someone");
}

TEST(HistoryUI, ChangedSinceCountsTheMomentItself) {
  // The dereference relies on this fixed text being a valid time; date gives an empty optional for
  // text it cannot read.
  const double since = *HistoryUI::date("2024-05-02T12:00:00.000Z");
  const struct {
    Json markup;
    // A change at the very moment counts, and one a millisecond earlier does not. Rows with
    // "_file" may fall back on modified or created, but changedAt goes first: in the last such row
    // it is too old, and the later modified does not count.
    bool changed;
  } cases[] = {
      {{{"changedAt", "2024-05-02T12:00:00.000Z"}}, true},
      {{{"changedAt", "2024-05-02T12:00:00Z"}}, true},
      {{{"changedAt", "2024-05-02T11:59:59.999Z"}}, false},
      {{{"changedAt", "soon"}}, false},
      {{{"created", "2024-05-03T00:00:00Z"}}, false},  // this document's rows go by changedAt alone
      {{{"_file", "B.pdf"}, {"created", "2024-05-01T00:00:00Z"}, {"modified", "2024-05-02T13:00:00Z"}}, true},
      {{{"_file", "B.pdf"}, {"created", "2024-05-03T00:00:00Z"}}, true},
      {{{"_file", "B.pdf"}}, false},
      {{{"_file", "B.pdf"}, {"changedAt", "2024-05-01T00:00:00Z"}, {"modified", "2024-05-03T00:00:00Z"}}, false},
      {Json::object(), false},
  };
  for (const auto& c : cases) EXPECT_EQ(HistoryUI::changed(c.markup, since), c.changed) << c.markup.dump();
}

TEST(HistoryUI, TimesGoToTheEngineWithMillisecondsAndComeBackEitherWay) {
  const double t = *HistoryUI::date("2024-05-02T14:30:00.250Z");
  EXPECT_EQ(HistoryUI::isoString(t), "2024-05-02T14:30:00.250Z");
  // A time without a fraction comes back with ".000", so the text can differ from the one read
  // although the moment is the same.
  EXPECT_EQ(HistoryUI::isoString(*HistoryUI::date("2024-05-02T14:30:00Z")), "2024-05-02T14:30:00.000Z");
  EXPECT_FALSE(HistoryUI::date(std::nullopt));
  EXPECT_FALSE(HistoryUI::date("2 May 2024"));
}

}  // namespace
}  // namespace quova
