// The Headers & Footers dialog's decisions without a window: the form from a remembered spec or a
// preset, the spec read back from the form within its bounds, the default texts, where a macro goes,
// the preview's turns, a removal's answer, and the "--headers" run's steps, script and lines.
#include <gtest/gtest.h>

#include "core/doctools/HeaderFooter.hpp"
#include "core/shell/LaunchArgs.hpp"

namespace quova {
namespace {

namespace H = HeaderFooter;

// This order is also the index into the form's texts: 0 to 2 are the header from left to right, 3
// to 5 the footer. The numbers 0, 2 and 4 used in other tests depend on it.
TEST(HeaderFooter, ZonesHaveTheirPlaceholders) {
  std::vector<std::string> got;
  for (const auto& z : H::zones) got.push_back(H::placeholder(z));
  EXPECT_EQ(got, (std::vector<std::string>{"Header left", "Header centre", "Header right", "Footer left", "Footer centre", "Footer right"}));
}

// Size and margin are positions in the dialog's lists, not points: 10 pt is position 3 and ½ in is
// position 1. The Bates start and digits are kept as text, just as they stand in their fields.
struct HfFormCase {
  const char* what;
  const char* spec;
  std::size_t size, margin;
  bool content;
  const char *start, *digits, *footerCentre;
};

TEST(HeaderFooter, TheFormIsFilledFromASpec) {
  // A size of 14.8 is cut to 14 and found at position 5, whereas 11 is not on offer and falls back
  // to position 3. A value of the wrong type is treated like a missing one, so a damaged spec
  // still opens the dialog.
  const HfFormCase cases[] = {
      {"nothing remembered: 10 pt, ½ in, markups, Bates 1 and 6 digits", "{}", 3, 1, false, "1", "6", ""},
      {"a size not offered gives 10 pt, a margin not offered ½ in", R"({"fontSize":11,"margin":40})", 3, 1, false, "1", "6", ""},
      {"a size is cut to its whole part", R"({"fontSize":14.8,"margin":72,"mode":"content"})", 5, 3, true, "1", "6", ""},
      {"values of another type count as absent", R"({"fontSize":"12","margin":[18],"mode":7,"footerCenter":3})", 3, 1, false, "1", "6", ""},
      {"the Bates fields and a zone", R"({"bates":{"start":120,"digits":8,"prefix":"RS"},"footerCenter":"{page}"})", 3, 1, false, "120", "8",
       "{page}"},
  };
  for (const auto& c : cases) {
    // The 12 is the document's sheet count. It fills the end of the range, although the range
    // itself starts switched off.
    const auto form = H::fromSpec(Json::parse(c.spec), 12);
    EXPECT_EQ(form.size, c.size) << c.what;
    EXPECT_EQ(form.margin, c.margin) << c.what;
    EXPECT_EQ(form.content, c.content) << c.what;
    EXPECT_EQ(form.batesStart, c.start) << c.what;
    EXPECT_EQ(form.batesDigits, c.digits) << c.what;
    EXPECT_EQ(form.texts[4], c.footerCentre) << c.what;
    EXPECT_FALSE(form.range) << c.what;
    EXPECT_EQ(form.from, "1") << c.what;
    EXPECT_EQ(form.to, "12") << c.what;
  }
}

// A preset replaces the whole look, so the old header text is cleared even though the preset does
// not mention that zone. Which sheets to cover belongs to the current document and is carried
// over.
TEST(HeaderFooter, LoadingAPresetKeepsTheRange) {
  H::Form form = H::fromSpec(Json::object(), 9);
  form.range = true;
  form.from = "3";
  form.to = "4";
  form.texts[0] = "old";
  const auto loaded = H::load(form, Json::parse(R"({"headerRight":"{date}","fontSize":8})"));
  EXPECT_EQ(loaded.texts[0], "");
  EXPECT_EQ(loaded.texts[2], "{date}");
  EXPECT_EQ(loaded.size, 1u);
  EXPECT_TRUE(loaded.range);
  EXPECT_EQ(loaded.from + "-" + loaded.to, "3-4");
}

struct HfSpecCase {
  const char* what;
  bool range;
  const char *from, *to, *start, *digits;
  const char* want;  // "bates" and "pages" of the spec
};

// With 5 sheets, "0" to "99" is cut to 1 to 5. For "4" to "+2" the plus sign is accepted and the
// ends are swapped to 2 to 4. Digits stay between 1 and 15, and a start of -4 becomes 0. A field
// must be a number as a whole: "2x", " 3", "1.5" and "6 " are not partly read but give the
// defaults 1, 5, 1 and 6.
TEST(HeaderFooter, TheSpecKeepsBatesAndTheRangeWithinBounds) {
  const HfSpecCase cases[] = {
      {"all sheets send no range", false, "2", "3", "1", "6", R"({"bates":{"digits":6,"prefix":"","start":1,"suffix":""}})"},
      {"a range", true, "2", "3", "1", "6", R"({"bates":{"digits":6,"prefix":"","start":1,"suffix":""},"pages":{"from":2,"to":3}})"},
      {"an empty to is the sheet count, abc and an empty digits field the defaults", true, "1", "", "abc", "",
       R"({"bates":{"digits":6,"prefix":"","start":1,"suffix":""},"pages":{"from":1,"to":5}})"},
      {"digits beyond 15 and a negative start are kept within bounds", true, "0", "99", "-4", "1000000000",
       R"({"bates":{"digits":15,"prefix":"","start":0,"suffix":""},"pages":{"from":1,"to":5}})"},
      {"from after to is turned round, zero digits become one", true, "4", "+2", "+7", "0",
       R"({"bates":{"digits":1,"prefix":"","start":7,"suffix":""},"pages":{"from":2,"to":4}})"},
      {"text around a number is not a number", true, "2x", " 3", "1.5", "6 ",
       R"({"bates":{"digits":6,"prefix":"","start":1,"suffix":""},"pages":{"from":1,"to":5}})"},
  };
  for (const auto& c : cases) {
    H::Form form = H::fromSpec(Json::object(), 5);
    form.range = c.range;
    form.from = c.from;
    form.to = c.to;
    form.batesStart = c.start;
    form.batesDigits = c.digits;
    const Json s = H::spec(form, 5);
    // Pages are copied only if the spec has them, so the first case proves that the key is absent
    // and not merely null.
    Json got = {{"bates", s["bates"]}};
    if (s.contains("pages")) got["pages"] = s["pages"];
    EXPECT_EQ(got, Json::parse(c.want)) << c.what;
  }
  // Goes from spec to form and back. The margin and font size pass through list positions and must
  // return as the same points, and a zone never set comes back as empty text.
  const Json s = H::spec(H::fromSpec(Json::parse(R"({"footerLeft":"{file}","mode":"content","margin":18,"fontSize":24})"), 5), 5);
  EXPECT_EQ(s["footerLeft"], "{file}");
  EXPECT_EQ(s["headerCenter"], "");
  EXPECT_EQ(s["mode"], "content");
  EXPECT_EQ(s["margin"], 18);
  EXPECT_EQ(s["fontSize"], 24);
}

// Without the demonstration it is all or nothing: the defaults appear only if all six zones are
// empty. The demonstration fills each empty zone by itself, keeps "Issued", and also puts a Bates
// text in the last zone, which otherwise stays empty.
TEST(HeaderFooter, DefaultTextsFillAnEmptyFormOrTheDemonstration) {
  const auto empty = H::withDefaults(H::fromSpec(Json::object(), 3), false);
  EXPECT_EQ(empty.texts, (std::array<std::string, 6>{"{title}", "", "{date}", "{file}", "Sheet {label} \u00b7 {page} of {pages}", ""}));
  H::Form remembered = H::fromSpec(Json::parse(R"({"headerCenter":"Issued"})"), 3);
  EXPECT_EQ(H::withDefaults(remembered, false), remembered) << "any remembered zone keeps every default out";
  const auto demo = H::withDefaults(remembered, true);
  EXPECT_EQ(demo.texts, (std::array<std::string, 6>{"{title}", "Issued", "{date}", "{file}", "Sheet {label} \u00b7 {page} of {pages}",
                                                    "{bates:RS000123}"}));
}

// An index past the six zones, such as 9, is treated like no zone at all and not used to reach
// into the texts.
TEST(HeaderFooter, AMacroGoesToTheZoneLastEditedElseTheFooterCentre) {
  EXPECT_EQ(H::macroTarget(std::nullopt), 4u);
  EXPECT_EQ(H::macroTarget(0), 0u);
  EXPECT_EQ(H::macroTarget(5), 5u);
  EXPECT_EQ(H::macroTarget(9), 4u);
}

// Each request takes a new turn, and only the latest one is current. Answers can arrive in a
// different order from the requests, so a caller compares the turn before showing one.
TEST(HeaderFooter, AnOlderPreviewAnswerIsNotShownOverANewerOne) {
  H::PreviewTurns turns;
  const auto first = turns.next();
  const auto second = turns.next();
  EXPECT_FALSE(turns.current(first));
  EXPECT_TRUE(turns.current(second));
}

// The test is for not zero, not for above zero, so -1 counts as a removal. A count given as text
// is read as 0.
TEST(HeaderFooter, ARemovalHappenedWhenEitherCountIsNotZero) {
  const std::pair<const char*, bool> cases[] = {
      {R"({"markups":3,"pages":0})", true}, {R"({"markups":0,"pages":2})", true}, {R"({"markups":0,"pages":0})", false},
      {R"({})", false},                     {R"({"markups":"3"})", false},        {R"({"markups":-1})", true},
  };
  for (const auto& [answer, want] : cases) EXPECT_EQ(H::removed(Json::parse(answer)), want) << answer;
}

// Splitting and checking are separate. The first call cuts at semicolons, trims spaces and tabs
// and drops empty parts, but does not judge the names. The second sorts out names it does not
// know, so "fly" is reported while the other steps still run in the order given.
TEST(HeaderFooter, StepsAreSplitAndTrimmedAndUnknownOnesLeftOut) {
  EXPECT_EQ(H::steps(std::nullopt), (std::vector<std::string>{"apply", "save"}));
  EXPECT_EQ(H::steps(" apply;\tundo ;; redo;save; "), (std::vector<std::string>{"apply", "undo", "redo", "save"}));
  EXPECT_EQ(H::steps("a\nb"), (std::vector<std::string>{"a\nb"})) << "line breaks are not trimmed";
  const auto s = H::scenario({"apply", "fly", "undo", "remove", "redo", "save"});
  EXPECT_EQ(s.unknown, (std::vector<std::string>{"fly"}));
  // Each step adds its name, its answer and the status after it. Undo and redo have no answer, so
  // null holds the place and every element keeps three parts. The body awaits, returns a value and
  // uses spec without declaring it, so it has to run inside an async function where spec is
  // defined.
  EXPECT_EQ(s.body,
            "const out = []; const count = () => JSON.parse(window.quova.headers.status());\n"
            "out.push(['apply', JSON.parse(await window.quova.headers.apply(spec)), count()]);\n"
            "window.quova.undo(); out.push(['undo', null, count()]);\n"
            "out.push(['remove', JSON.parse(await window.quova.headers.remove()), count()]);\n"
            "window.quova.redo(); out.push(['redo', null, count()]);\n"
            "out.push(['save', await window.quova.save(), count()]);\n"
            "return JSON.stringify(out);");
}

// The answer gives pages before markups, but the line has markups first. Sorted keys keep the
// output the same whatever order the page used. Text that does not hold an array gives no lines.
TEST(HeaderFooter, TheAnswerIsWrittenALineAnElementWithSortedKeys) {
  EXPECT_EQ(H::answerLines(Json(R"([["apply",{"pages":3,"markups":6},{"pages":3}],["undo",null,{"pages":0}]])")),
            (std::vector<std::string>{R"([headers] ["apply",{"markups":6,"pages":3},{"pages":3}])", R"([headers] ["undo",null,{"pages":0}])"}));
  for (const auto& value : {std::optional<Json>{}, std::optional<Json>{Json(3)}, std::optional<Json>{Json("not json")},
                            std::optional<Json>{Json(R"({"a":1})")}})
    EXPECT_TRUE(H::answerLines(value).empty());
}

TEST(HeaderFooter, TheHeadersFlagTakesItsSpecFileAndTheDrawingStaysThePath) {
  // Neither spec.json nor the steps text begins with a dash, so both could be taken for drawings.
  // They must be recognised as values of the flags before them, or the run would have more than
  // one path.
  const LaunchArgs args({"COPY.pdf", "--headers", "spec.json", "--headers-steps", "apply; save"});
  EXPECT_EQ(args.paths(), (std::vector<std::string>{"COPY.pdf"}));
  EXPECT_EQ(args.after("--headers"), "spec.json");
  EXPECT_EQ(args.docToolsFlag(), "--headers");
}

}  // namespace
}  // namespace quova
