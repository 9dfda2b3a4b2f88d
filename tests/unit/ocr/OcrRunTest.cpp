// A recognition run's logic without a window: the file check, the engine's sheet records, the texts of
// the dialog, the per-sheet line and the closing message, the sidecar's name and the load hand-over.
#include <gtest/gtest.h>

#include "core/search/OcrRun.hpp"

using namespace quova;
using namespace quova::OcrRun;

namespace {

// The view is given as corners: x0, y0, x1, y1. The rotate key is left out when the argument is
// null, so a record made with the default has no rotation at all, which differs from one that says
// 0. The argument is Json rather than int so that a case can pass a value of the wrong type, such
// as the text "90".
Json ocrRecord(long long index, std::vector<double> view, Json rotate = nullptr) {
  Json r{{"index", index}, {"sheet", std::to_string(index)}, {"view", view}};
  if (!rotate.is_null()) r["rotate"] = rotate;
  return r;
}

}  // namespace

TEST(OcrRun, TheFileCheckComparesCountsCropBoxesWithinOnePointAndRotations) {
  // Two pages of equal size but different rotation, so a record with index 1 matches only if its
  // turn is looked up on the second page. There -90 and 270 are the same turn: -90 + 360 = 270.
  const std::vector<FilePage> letter{{612, 792, 0}, {612, 792, 270}};
  struct OcrCheckCase {
    const char* what;
    long long documentSheets;
    Json record;
    bool matches;
  };
  // Only the size of the view counts, not its origin: {30, 40, 642, 832} gives 642 - 30 = 612 by
  // 832 - 40 = 792. The tolerance includes its limit, so 613 against 612 passes and 793.5 against
  // 792 fails. A record without an index, or with a view that isn't four numbers, fails the check
  // instead of being skipped.
  const OcrCheckCase cases[] = {
      {"the same box", 2, ocrRecord(0, {0, 0, 612, 792}), true},
      {"a box off the origin of the same size", 2, ocrRecord(0, {30, 40, 642, 832}), true},
      {"width off by exactly 1 pt", 2, ocrRecord(0, {0, 0, 613, 792}), true},
      {"height off by 1.5 pt", 2, ocrRecord(0, {0, 0, 612, 793.5}), false},
      {"-90 matches a page turned 270", 2, ocrRecord(1, {0, 0, 612, 792}, -90), true},
      {"a turn the file lacks", 2, ocrRecord(0, {0, 0, 612, 792}, 90), false},
      {"a rotate that is no integer counts as 0", 2, ocrRecord(0, {0, 0, 612, 792}, "90"), true},
      {"the engine counts another number of sheets", 3, ocrRecord(0, {0, 0, 612, 792}), false},
      {"a document of 0 sheets skips the count", 0, ocrRecord(0, {0, 0, 612, 792}), true},
      {"an index past the file", 2, ocrRecord(2, {0, 0, 612, 792}), false},
      {"a view of three numbers", 2, Json{{"index", 0}, {"view", {0, 0, 612}}}, false},
      {"no index", 2, Json{{"view", {0, 0, 612, 792}}}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(sheetsMatch(letter, c.documentSheets, {c.record}), c.matches) << c.what;
  // With no records nothing contradicts the file, so the equal count alone decides.
  EXPECT_TRUE(sheetsMatch(letter, 2, {})) << "no records, same count";
}

TEST(OcrRun, SheetRecordsComeFromThePagesOfAJsonObjectAndNothingElse) {
  // Json("...") makes a JSON string and doesn't parse it, so the pages arrive here as text that
  // sheetRecords has to parse itself. The 3 in the list is no object and is dropped, which leaves
  // two records.
  EXPECT_EQ(sheetRecords(Json(R"({"pages":[{"index":1,"sheet":"1"},3,{"index":2}]})")).size(), 2u);
  // In turn: text that doesn't parse, text that parses to a list, pages that are no list, a value
  // that is no string, and null. Each gives an empty list rather than an exception.
  for (const Json& bad : {Json("not json"), Json("[1,2]"), Json(R"({"pages":"x"})"), Json(7), Json()})
    EXPECT_TRUE(sheetRecords(bad).empty()) << bad.dump();
  EXPECT_TRUE(sheetRecords(std::nullopt).empty());

  // The region is stored as two corners and comes back as an origin and a size: 110 - 10 = 100
  // wide and 70 - 20 = 50 high.
  Json full{{"index", 3}, {"sheet", "p3"}, {"label", "A-104"}, {"region", {10, 20, 110, 70}}};
  EXPECT_EQ(recordIndex(full), 3);
  EXPECT_EQ(recordSheet(full), "p3");
  EXPECT_EQ(recordName(full), "A-104");
  auto region = recordRegion(full);
  ASSERT_TRUE(region);
  EXPECT_EQ(region->x, 10);
  EXPECT_EQ(region->width, 100);
  EXPECT_EQ(region->height, 50);
  // Missing keys fall back on the index: the sheet id is the index as text, "3", while the name
  // counts from one, "Sheet 4". An object without an index counts as index 0, hence "Sheet 1"
  // below. A region of three numbers is treated as none.
  Json bare{{"index", 3}, {"region", {1, 2, 3}}};
  EXPECT_EQ(recordSheet(bare), "3");
  EXPECT_EQ(recordName(bare), "Sheet 4");
  EXPECT_FALSE(recordRegion(bare));
  EXPECT_EQ(recordName(Json::object()), "Sheet 1");
}

TEST(OcrRun, WordOptionsCarryTheRegionOnlyWhenOneWasRead) {
  // The raw string needs its own delimiter, j, because the engine's name ends in )" and would
  // close a plain R"( literal early.
  EXPECT_EQ(wordOptions("Tesseract (LSTM)", true, std::nullopt),
            Json::parse(R"j({"dpi":300,"engine":"Tesseract (LSTM)","keep":true})j"));
  // The rectangle is turned back into corners, 10 + 100 = 110 and 20 + 50 = 70, the form
  // recordRegion reads. Without a region the key is absent, not null.
  EXPECT_EQ(wordOptions("T", false, OCRGeometry::Rect{10, 20, 100, 50}),
            Json::parse(R"({"dpi":300,"engine":"T","keep":false,"region":[10,20,110,70]})"));
}

TEST(OcrRun, LinesAndLabelsCountTheirThings) {
  // The first argument is the index from zero, and the line prints it plus one. The tile count
  // chooses between "tile" and "tiles"; the word count doesn't change its noun.
  EXPECT_EQ(sheetLine(0, 23, 812, 1, 2550, 3300), "[ocr] sheet 1: 23 words in 812 ms (1 tile, 2550x3300 px at 300 dpi)");
  EXPECT_EQ(sheetLine(4, 1, 9, 12, 10800, 14400), "[ocr] sheet 5: 1 words in 9 ms (12 tiles, 10800x14400 px at 300 dpi)");
  EXPECT_EQ(progressText("A-101", 2, 3), "Reading A-101 (2 of 3)\u2026");
  EXPECT_EQ(untextedTitle(0), "Sheets without text (none)");
  EXPECT_EQ(untextedTitle(2), "Sheets without text (2)");
  EXPECT_EQ(allTitle(1), "All 1 sheets");
  // An empty label is still a label and is shown as it is; only a missing one falls back to the
  // sheet's number. An index past the list, such as 9 of 4, takes the same fallback.
  const std::vector<Json> pages{Json{{"label", "A-101"}}, Json{{"label", ""}}, Json::object(), Json::object()};
  EXPECT_EQ(thisSheetTitle(pages, 0), "This sheet (A-101)");
  EXPECT_EQ(thisSheetTitle(pages, 1), "This sheet ()");
  EXPECT_EQ(thisSheetTitle(pages, 3), "This sheet (Sheet 4)");
  EXPECT_EQ(thisSheetTitle(pages, 9), "This sheet (Sheet 10)");
  EXPECT_NE(dialogDetail().find(" on this computer, "), std::string::npos);
  // A result of 0 from rfind means that the text begins with this phrase and doesn't repeat it
  // later.
  EXPECT_EQ(dialogDetail().rfind("Quova PDF reads the words", 0), 0u);
}

TEST(OcrRun, TheClosingMessageSaysWhatTheRunDid) {
  struct OcrSummaryCase {
    Report report;
    bool embedded;
    const char* title;
    const char* text;
  };
  Report one;
  one.pages = {0};
  one.words = 1;
  Report many;
  many.pages = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
  many.words = 3400;
  Report stopped;
  stopped.cancelled = true;
  // The pages are sheet indexes, and the message uses only how many there are: {0, 2} reads as "2
  // sheets". A failure adds a paragraph but keeps the "recognized" title; of these cases only the
  // cancelled one changes it.
  Report failing;
  failing.pages = {0, 2};
  failing.words = 40;
  failing.failed = "the tile could not be read";
  const OcrSummaryCase cases[] = {
      {one, false, "Text recognized", "Found 1 word on 1 sheet. Search and text selection use them now."},
      {many, true, "Text recognized",
       "Found 3400 words on 12 sheets. Search and text selection use them now. The words were written into the file as "
       "invisible text, and it was saved."},
      {stopped, false, "Text recognition stopped",
       "No words were found.\n\nStopped before the last sheets; run it again for those."},
      {failing, false, "Text recognized",
       "Found 40 words on 2 sheets. Search and text selection use them now.\n\nSome sheets couldn't be read: the tile "
       "could not be read"},
  };
  for (const auto& c : cases) {
    auto m = summary(c.report, c.embedded);
    EXPECT_EQ(m.title, c.title);
    EXPECT_EQ(m.text, c.text);
  }
}

TEST(OcrRun, TheSidecarIsNamedAfterTheFileAndHandedBackAsAString) {
  // The folder is dropped and the file's own extension stays in front of the added one.
  EXPECT_EQ(sidecarName("/plans/Plan.pdf"), "Plan.pdf.ocr.json");
  EXPECT_EQ(sidecarName("/plans/A-101.pdf"), "A-101.pdf.ocr.json");
  EXPECT_EQ(preloadCall(std::nullopt), "window.quova.ocr?.preload(null); ");
  // The sidecar's text is escaped as the one element of a JSON list, and [0] takes it out again,
  // so the script receives a string and not a parsed object. Quotes and backslashes in the text
  // can't end the literal early.
  EXPECT_EQ(preloadCall(std::string(R"({"v":1,"t":"it's \"x\""})")),
            R"(window.quova.ocr?.preload(["{\"v\":1,\"t\":\"it's \\\"x\\\"\"}"][0]); )");
  EXPECT_EQ(autoCall(true), "window.quova.ocr?.setAuto(true)");
}

TEST(OcrRun, AnAutomaticRunAsksForTheNamedSheetsWithTheirTitleBlocks) {
  const Json region = Json::array({330, 40, 530, 250});
  struct WantedCase {
    const char* what;
    Json message;
    std::optional<Json> args;
  };
  // An id has to be a string: an entry with none, or with the number 3, is skipped, and if no id
  // is left there are no arguments. An entry that is no object rejects the whole message, even
  // beside a good one. A sheet without a region still gets a key in regions, with null.
  const WantedCase cases[] = {
      {"two sheets, one without a region",
       Json{{"pages", Json::array({Json{{"sheet", "0"}, {"region", region}}, Json{{"sheet", "2"}}})}},
       Json{{"ids", Json::array({"0", "2"})}, {"regions", Json{{"0", region}, {"2", nullptr}}}}},
      {"an entry without a sheet is skipped",
       Json{{"pages", Json::array({Json{{"region", region}}, Json{{"sheet", "4"}, {"region", nullptr}}})}},
       Json{{"ids", Json::array({"4"})}, {"regions", Json{{"4", nullptr}}}}},
      {"no sheet named", Json{{"pages", Json::array({Json{{"sheet", 3}}})}}, std::nullopt},
      {"an empty list", Json{{"pages", Json::array()}}, std::nullopt},
      {"an entry that is no object", Json{{"pages", Json::array({Json{{"sheet", "0"}}, "1"})}}, std::nullopt},
      {"no list", Json{{"pages", "0"}}, std::nullopt},
      {"no pages", Json::object(), std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(wantedArgs(c.message), c.args) << c.what;
  EXPECT_EQ(titleBlockLine(1), "[ocr] reading 1 title block for sheet numbers");
  EXPECT_EQ(titleBlockLine(3), "[ocr] reading 3 title blocks for sheet numbers");
}
