/*
 * Checks how print choices are read from JSON, which of them are remembered for a printer, and how
 * a paper size is matched to a name the printer knows. Values of the wrong kind or outside their
 * list fall back to defaults, while numbers beyond a bound are mostly pulled to it. The memory
 * tests run against a map standing in for the user's defaults: remember writes a dictionary per
 * printer, and choicesFor reads it back through the same tolerant constructor rules. The paper
 * tests use a printer that answers from a table.
 */
#include "core/print/PrintChoices.hpp"

#include <gtest/gtest.h>

#include <map>

#include "core/print/PrintPaper.hpp"

namespace quova {
namespace {

// The user's defaults as a map.
struct PrintChoicesDefaults {
  // The transparent comparator lets find take a string_view without building a string first.
  std::map<std::string, Json, std::less<>> values;
  // Both functions capture this, so the struct must outlive the access object and must not be
  // moved while one is in use.
  DefaultsAccess access() {
    return {[this](std::string_view key) -> std::optional<Json> {
              auto it = values.find(key);
              return it == values.end() ? std::nullopt : std::optional<Json>(it->second);
            },
            [this](std::string_view key, const Json& value) { values[std::string(key)] = value; }};
  }
};

TEST(PrintChoices, AnEmptyDictionaryGivesTheDefaults) {
  EXPECT_EQ(PrintChoices(Json::object()), PrintChoices());
  // JSON of another kind counts as an empty dictionary and doesn't throw.
  EXPECT_EQ(PrintChoices(Json("not a dictionary")), PrintChoices());
  const PrintChoices d;
  EXPECT_EQ(d.sheets, PrintChoices::Sheets::all);
  EXPECT_EQ(d.scale, PrintChoices::Scale::fit);
  EXPECT_EQ(d.percent, 50);
  EXPECT_EQ(d.paper, "system");
  EXPECT_EQ(d.copies, 1);
  EXPECT_EQ(d.rasterDpi, 300);
  EXPECT_TRUE(d.markups && d.forms && d.autoRotate && !d.summary && !d.tile && !d.raster);
}

// Two different rules meet in this table. Percent and copies are clamped: 5000 becomes 1000 and
// 1500 copies become 999, with 2.9 cut to 2. The resolution is a choice from a list, so 200 isn't
// moved to a neighbour but replaced by the default 300. A number written as text is not converted:
// "75" leaves the default 50.
TEST(PrintChoices, NumbersAreKeptWithinTheirBounds) {
  struct Case {
    Json given;
    double percent;
    int copies;
    int rasterDpi;
  };
  const Case cases[] = {
      {{{"percent", 0}}, 1, 1, 300},
      {{{"percent", 5000}}, 1000, 1, 300},
      {{{"percent", "75"}}, 50, 1, 300},
      {{{"percent", 125.5}}, 125.5, 1, 300},
      {{{"copies", 0}}, 50, 1, 300},
      {{{"copies", -4}}, 50, 1, 300},
      {{{"copies", 1500}}, 50, 999, 300},
      {{{"copies", 2.9}}, 50, 2, 300},
      {{{"copies", "3"}}, 50, 1, 300},
      {{{"rasterDpi", 200}}, 50, 1, 300},
      {{{"rasterDpi", 600}}, 50, 1, 600},
      {{{"rasterDpi", 150.0}}, 50, 1, 150},
      {{{"rasterDpi", true}}, 50, 1, 300},
  };
  for (const auto& c : cases) {
    PrintChoices read(c.given);
    EXPECT_EQ(read.percent, c.percent) << c.given;
    EXPECT_EQ(read.copies, c.copies) << c.given;
    EXPECT_EQ(read.rasterDpi, c.rasterDpi) << c.given;
  }
}

// Names are compared exactly, including case: "archD" is kept, while "ARCHD" and "Letter" give
// "system".
TEST(PrintChoices, NamesOutsideTheirListsFallBack) {
  const std::pair<Json, std::string> papers[] = {
      {"a4", "system"}, {"Letter", "system"}, {"archD", "archD"}, {"ARCHD", "system"}, {"letter", "letter"}, {7, "system"}};
  for (const auto& [given, want] : papers) EXPECT_EQ(PrintChoices(Json{{"paper", given}}).paper, want) << given;
  EXPECT_EQ(PrintChoices(Json{{"sheets", "Selected"}}).sheets, PrintChoices::Sheets::all);
  EXPECT_EQ(PrintChoices(Json{{"sheets", "current"}}).sheets, PrintChoices::Sheets::current);
  EXPECT_EQ(PrintChoices(Json{{"scale", "huge"}}).scale, PrintChoices::Scale::fit);
  EXPECT_EQ(PrintChoices(Json{{"scale", "actual"}}).scale, PrintChoices::Scale::actual);
  EXPECT_EQ(PrintChoices(Json{{"colour", "grey"}}).colour, PrintChoices::Colour::color);
  EXPECT_EQ(PrintChoices(Json{{"colour", "grayDrawing"}}).colour, PrintChoices::Colour::grayDrawing);
  EXPECT_EQ(PrintChoices(Json{{"markups", "no"}}).markups, true) << "a text is no boolean";
  EXPECT_EQ(PrintChoices(Json{{"markups", false}}).markups, false);
}

TEST(PrintChoices, TheRememberedFormHasTwelveKeysWithoutRangeOrCopies) {
  PrintChoices c(Json{{"sheets", "selected"}, {"range", "2-4"}, {"copies", 3}});
  EXPECT_EQ(c.sheets, PrintChoices::Sheets::selected);
  EXPECT_EQ(c.range, "2-4");
  const Json r = c.remembered();
  EXPECT_EQ(r.size(), 12u);
  // A selection of sheets belongs to one document, so the remembered form stores "current" in its
  // place.
  EXPECT_EQ(r["sheets"], "current");
  EXPECT_FALSE(r.contains("range"));
  EXPECT_FALSE(r.contains("copies"));
  EXPECT_EQ(PrintChoices(r).remembered(), r) << "what is remembered reads back the same";
}

TEST(PrintChoices, ChoicesAreRememberedPerPrinterAndRecalledKeyByKey) {
  PrintChoicesDefaults store;
  auto defaults = store.access();
  PrintChoices p;
  p.scale = PrintChoices::Scale::custom;
  p.percent = 125;
  p.copies = 3;
  // The second argument marks a developer run; false lets the choices be stored.
  PrintMemory::remember(defaults, false, p, "P");
  PrintChoices recalled = PrintMemory::choicesFor(defaults, "P");
  EXPECT_EQ(recalled.sheets, PrintChoices::Sheets::all);
  EXPECT_EQ(recalled.scale, PrintChoices::Scale::custom);
  EXPECT_EQ(recalled.percent, 125);
  // Three copies were printed, but copies aren't part of the remembered form, so the default 1
  // comes back.
  EXPECT_EQ(recalled.copies, 1);
  EXPECT_EQ(PrintMemory::lastPrinter(defaults), "P");

  PrintChoices q;
  q.paper = "archD";
  PrintMemory::remember(defaults, false, q, "Q");
  // All printers share one dictionary under a single defaults key, so storing Q has to merge into
  // it. Writing a fresh dictionary would lose P.
  EXPECT_EQ(store.values["printChoices"]["P"], p.remembered()) << "another printer's entry stays";
  EXPECT_EQ(PrintMemory::choicesFor(defaults, "Q").paper, "archD");
  EXPECT_EQ(PrintMemory::lastPrinter(defaults), "Q");

  EXPECT_EQ(PrintMemory::choicesFor(defaults, "never used"), PrintChoices());
  store.values["printChoices"]["broken"] = "not a dictionary";
  EXPECT_EQ(PrintMemory::choicesFor(defaults, "broken"), PrintChoices());
  // Each key stands alone: the unreadable percent falls back to 50 without costing the valid
  // paper.
  store.values["printChoices"]["partly"] = Json{{"paper", "letter"}, {"percent", "lots"}};
  EXPECT_EQ(PrintMemory::choicesFor(defaults, "partly").paper, "letter");
  EXPECT_EQ(PrintMemory::choicesFor(defaults, "partly").percent, 50);
}

TEST(PrintChoices, ADeveloperRunRemembersNothing) {
  PrintChoicesDefaults store;
  PrintMemory::remember(store.access(), true, PrintChoices(), "P");
  EXPECT_TRUE(store.values.empty());
  // The printer's name is held back too, not just its choices.
  EXPECT_EQ(PrintMemory::lastPrinter(store.access()), std::nullopt);
}

// A printer that lists the papers of its table.
struct PrintChoicesPrinter : PrinterPapers {
  std::map<std::string, PrinterPaper, std::less<>> listed;
  std::optional<PrinterPaper> paper(std::string_view name) const override {
    auto it = listed.find(name);
    return it == listed.end() ? std::nullopt : std::optional<PrinterPaper>(it->second);
  }
};

TEST(PrintPaper, ThePrinterIsAskedForTheSizesNamesInOrder) {
  ASSERT_EQ(PrintPaper::all().size(), 5u);
  const auto& letter = *PrintPaper::find("letter");
  EXPECT_EQ(letter.width, 612);
  EXPECT_EQ(PrintPaper::find("archE")->height, 3456);
  // The size's own key is matched exactly; "Letter" is a printer's name for it, not the key.
  EXPECT_EQ(PrintPaper::find("Letter"), nullptr);

  PrintChoicesPrinter plain;
  plain.listed["Letter"] = {612, 792, 18, 18, 594, 774};
  plain.listed["A4"] = {595, 842, 18, 18, 577, 824};
  EXPECT_EQ(PrintPaper::supportedName(letter, &plain), "Letter");
  plain.listed["na_letter_8.5x11in"] = {612, 792, 18, 18, 594, 774};
  EXPECT_EQ(PrintPaper::supportedName(letter, &plain), "Letter") << "earlier names win";
  // No value means the printer doesn't list the size, whereas the empty string further down means
  // there was no printer to ask.
  EXPECT_EQ(PrintPaper::supportedName(*PrintPaper::find("archD"), &plain), std::nullopt);
  PrintChoicesPrinter zero;
  zero.listed["na-letter"] = {0, 792, 0, 0, 0, 0};
  EXPECT_EQ(PrintPaper::supportedName(letter, &zero), std::nullopt) << "a size with no width is not listed";
  EXPECT_EQ(PrintPaper::supportedName(letter, nullptr), "");
}

}  // namespace
}  // namespace quova
