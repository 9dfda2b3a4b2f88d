/*
 * Checks the text and JSON handling around a scripted OCR run, using literal values in place of an
 * engine. Option text becomes options and then script arguments, an engine answer is reduced to
 * its candidate pages, and the run report, script answer, page labels and sidecar fact are merged
 * into one summary that ends up as a printed line. The tests share no state, so they can run in
 * any order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/devtools/OcrSelfTest.hpp"

namespace quova {
namespace {

TEST(OcrSelfTest, OptionsOfTheWrongTypeOrNoObjectAtAllTakeTheirDefaults) {
  struct Case {
    const char* text;
    Json arguments;
    std::string scope;
    double wait;
    bool embed, keep;
  };
  // The arguments of default options. A row that expects this value shows that nothing from its
  // text reached the script.
  const Json none = OcrSelfTest::scriptArguments({});
  // A list with one bad entry is dropped whole: ["DOOR", 3] does not shrink to ["DOOR"]. The
  // fourth row changes scope, wait, embed and keep and still expects the default arguments,
  // because those four stay on the options and are not handed to the script.
  for (const auto& c : std::vector<Case>{
           {"{}", none, "untexted", 0, false, true},
           {"not json", none, "untexted", 0, false, true},
           {"[1, 2]", none, "untexted", 0, false, true},
           {R"({"scope":"none","wait":2,"embed":true,"keep":false})", none, "none", 2, true, false},
           {R"({"scope":3,"wait":"2","embed":"yes","search":"DOOR","undo":1.5,"correct":[1]})", none, "untexted", 0,
            false, true},
           {R"({"search":["DOOR","WINDOW"],"detect":true,"select":true,"undo":2,"overlay":true,
                "correct":[{"page":0,"word":"D00R","text":"DOOR"}]})",
            Json{{"queries", {"DOOR", "WINDOW"}},
                 {"detect", true},
                 {"select", true},
                 {"corrections", Json::array({Json{{"page", 0}, {"word", "D00R"}, {"text", "DOOR"}}})},
                 {"undo", 2},
                 {"overlay", true}},
            "untexted", 0, false, true},
           {R"({"search":["DOOR", 3]})", none, "untexted", 0, false, true},
       }) {
    auto o = OcrSelfTest::parseOptions(c.text);
    EXPECT_EQ(OcrSelfTest::scriptArguments(o), c.arguments) << c.text;
    EXPECT_EQ(o.scope, c.scope) << c.text;
    EXPECT_EQ(o.wait, c.wait) << c.text;
    EXPECT_EQ(o.embed, c.embed) << c.text;
    EXPECT_EQ(o.keep, c.keep) << c.text;
  }
}

TEST(OcrSelfTest, TheCandidatePagesComeFromTheEnginesAnswer) {
  const Json pages = Json::array({Json{{"index", 0}}, Json{{"index", 2}}});
  // The answer may arrive as a JSON string that itself holds JSON text, which needs a second
  // parse, or as an object that is already parsed, as in the next check.
  EXPECT_EQ(OcrSelfTest::candidatePages(Json(Json{{"pages", pages}}.dump())).size(), 2u);
  EXPECT_EQ(OcrSelfTest::candidatePages(Json{{"pages", pages}}).size(), 2u);
  EXPECT_TRUE(OcrSelfTest::candidatePages(std::nullopt).empty()) << "the query failed";
  EXPECT_TRUE(OcrSelfTest::candidatePages(Json("{\"pages\":3}")).empty());
  EXPECT_TRUE(OcrSelfTest::candidatePages(Json("garbled")).empty());
}

TEST(OcrSelfTest, TheSummaryAddsTheRunAndTheSidecarToTheScriptsAnswer) {
  OcrRun::Report ran;
  ran.pages = {0};
  ran.words = 12;
  ran.tiles = 1;
  ran.ms = 800;
  const Json script = Json{{"search", {{"DOOR", Json::array({Json{{"page", 0}}})}}}};
  // Labels are keyed by position in this list. An entry without a label key must give null just
  // like an empty label, so pages 1 and 2 read the same.
  const std::vector<Json> pages{Json{{"label", "A-101"}}, Json{{"label", ""}}, Json::object()};

  auto s = OcrSelfTest::summary(Json(script.dump()), std::nullopt, ran, pages,
                                OcrSelfTest::SidecarFact{"/d/.quova/text-index/a.pdf.ocr.json", true});
  EXPECT_EQ(s["search"], script["search"]);
  EXPECT_EQ(s["labels"], (Json{{"0", "A-101"}, {"1", nullptr}, {"2", nullptr}})) << "an empty label is none";
  EXPECT_EQ(s["ran"], (Json{{"pages", {0}}, {"words", 12}, {"tiles", 1}, {"ms", 800}, {"cancelled", false}, {"failed", nullptr}}));
  EXPECT_EQ(s["sidecar"], "/d/.quova/text-index/a.pdf.ocr.json");

  // A failed script leaves only its error, the run and the sidecar; no file, no sidecar key.
  OcrRun::Report empty;
  empty.failed = "nothing to read";
  auto failed = OcrSelfTest::summary(std::nullopt, std::string("R.ocr.words is not a function"), empty, pages, std::nullopt);
  // The labels are absent although pages were passed in, since a failed script gets no label
  // section.
  EXPECT_EQ(failed, (Json{{"error", "R.ocr.words is not a function"},
                          {"ran", {{"pages", Json::array()}, {"words", 0}, {"tiles", 0}, {"ms", 0}, {"cancelled", false},
                                   {"failed", "nothing to read"}}}}));
  // A sidecar fact that carries false keeps the key with a null value, while no fact at all leaves
  // the key out. A reader of the summary can tell the two cases apart.
  auto noSidecarYet = OcrSelfTest::summary(Json("{}"), std::nullopt, empty, {}, OcrSelfTest::SidecarFact{"/d/x.ocr.json", false});
  EXPECT_TRUE(noSidecarYet["sidecar"].is_null());
  EXPECT_EQ(OcrSelfTest::summaryLine(Json{{"a", 1}}), "[ocr] {\"a\":1}");
}

}  // namespace
}  // namespace quova
