// Export Sheets as Images' decisions: the starting choices from what was remembered, the options, the
// plan read, the names line with the pixel size grouped in the locale and its cap, what stops an
// export, the replace question and the run's entries.
#include <gtest/gtest.h>

#include "core/pagetools/SheetImages.hpp"

namespace quova {
namespace {

using PageTools::Frame;

// Each remembered value is judged by itself, so one that cannot be used does not reset the others.
TEST(SheetImagesChoices, RememberedOptionsSelectWhatIsOfferedAndFallBackOtherwise) {
  struct Case {
    const char* remembered;
    // This index and the one below count within the offered items, not in units of resolution.
    std::size_t format;
    std::size_t dpi;
    bool markups;
  };
  // 250 is not an offered resolution and "JPG" is not the stored key, so both fall back. "300" as
  // text and "no" in place of a boolean are of the wrong type and do the same, which leaves
  // markups on.
  const Case cases[] = {
      {"{}", 0, 2, true},
      {R"({"format":"jpeg","dpi":600,"markups":false})", 1, 6, false},
      {R"({"format":"JPG","dpi":250,"markups":"no"})", 0, 2, true},
      {R"({"format":"png","dpi":"300"})", 0, 2, true},
  };
  for (const auto& c : cases) {
    const Json r = Json::parse(c.remembered);
    EXPECT_EQ(SheetImages::formatIndex(r), c.format) << c.remembered;
    EXPECT_EQ(SheetImages::dpiIndex(r), c.dpi) << c.remembered;
    EXPECT_EQ(SheetImages::markupsOn(r), c.markups) << c.remembered;
  }
}

// Index 1 of the formats is jpeg and index 4 of the resolutions is 300.
TEST(SheetImagesChoices, OptionsAndWhatIsRememberedOfThem) {
  const Json o = SheetImages::options(1, 4, false, {0, 2}, "Plans");
  EXPECT_EQ(o, Json::parse(R"({"format":"jpeg","dpi":300,"markups":false,"pages":[0,2],"base":"Plans"})"));
  // This fallback differs from the one for remembered options: no selection reads the first
  // resolution, 72, while nothing remembered selects index 2.
  EXPECT_EQ(SheetImages::options(std::nullopt, std::nullopt, true, {}, "")["dpi"], 72) << "nothing selected reads the first";
  // The pages and the base name belong to one export and are not remembered. The scope's key is
  // added instead.
  EXPECT_EQ(SheetImages::rememberedOptions(o, "selected"),
            Json::parse(R"({"format":"jpeg","dpi":300,"markups":false,"scope":"selected"})"));
}

// The plan arrives as a JSON string holding JSON text, so the values here are built from text and
// not parsed.
TEST(SheetImagesPlan, OnlyAnArrayOfObjectsIsAPlan) {
  EXPECT_EQ(SheetImages::readPlan(Json(R"([{"name":"a.png","page":0},{"page":1}])")).size(), 2u);
  // A single entry that is not an object empties the whole plan, so a damaged answer cannot lead
  // to a partial export.
  for (const auto& bad : {Json(R"({"name":"a.png"})"), Json(R"([{"name":"a.png"},3])"), Json("not json"), Json(5)})
    EXPECT_TRUE(SheetImages::readPlan(bad).empty()) << bad.dump();
  EXPECT_TRUE(SheetImages::readPlan(std::nullopt).empty());
  // An entry without a name is still part of the plan but adds nothing to the names, so the two
  // lists can differ in length.
  EXPECT_EQ(SheetImages::names(SheetImages::readPlan(Json(R"([{"name":"a.png"},{"page":1},{"name":"b.png"}])"))),
            (std::vector<std::string>{"a.png", "b.png"}));
}

// The pixel size is the frame's points times dpi / 72, taken from the sheet of the first picture.
TEST(SheetImagesLine, NamesAndThePixelSizeOfTheFirstPictureWithItsCap) {
  const std::vector<Frame> frames{{2592, 1728, 0}, {20000, 100, 0}, {612, 792, 0}};
  struct Case {
    std::vector<std::string> names;
    long long first;
    std::size_t count;
    int dpi;
    const char* want;
  };
  // At 300 dpi, 2592 points give 2592 * 300 / 72 = 10,800 pixels. At 600 dpi the result is held to
  // 15,000 by 10,000, or 150 million pixels, which is 417 dpi. The 20,000 point side is held to
  // 16,384, so the other side shrinks with it, 100 * 0.8192 = 82, at 59 dpi. Index 3 has no frame,
  // so the size is left out.
  const Case cases[] = {
      {{"A.png"}, 0, 1, 300, "A.png. It is 10,800 \u00d7 7,200 pixels."},
      {{"A.png"}, 0, 1, 600, "A.png. It is 15,000 \u00d7 10,000 pixels (the most this sheet can be: 417 dpi)."},
      {{"B.png"}, 1, 1, 72, "B.png. It is 16,384 \u00d7 82 pixels (the most this sheet can be: 59 dpi)."},
      {{"A.png", "B.png"}, 2, 2, 150, "A.png, B.png. The first is 1,275 \u00d7 1,650 pixels."},
      {{"1", "2", "3", "4", "5"}, 2, 5, 72, "1, 2 and 3 more. The first is 612 \u00d7 792 pixels."},
      {{"A.png"}, 3, 1, 150, "A.png"},
      {{}, 0, 1, 72, ". It is 2,592 \u00d7 1,728 pixels."},
  };
  for (const auto& c : cases) EXPECT_EQ(SheetImages::namesLine(c.names, c.first, c.count, frames, c.dpi, "en_US"), c.want) << c.want;
  // The locale changes the grouping mark of the numbers and leaves the words as they are.
  EXPECT_EQ(SheetImages::namesLine({"A.png"}, 0, 1, frames, 300, "de_DE"), "A.png. It is 10.800 \u00d7 7.200 pixels.")
      << "grouped as the locale groups";
}

// No value means the export may go on. Otherwise the text names a single name as the reason to
// stop.
TEST(SheetImagesExport, RefusedAndTwicePlannedNamesAreNamed) {
  EXPECT_EQ(SheetImages::refusal({"a.png", "b.png"}), std::nullopt);
  // The list also holds a.png twice, but the name that is not a plain file name is the one
  // reported.
  EXPECT_EQ(SheetImages::refusal({"a.png", "../x.png", "a.png"}),
            "The name \u201c../x.png\u201d is not one plain file name: it can\u2019t be written into the folder.");
  EXPECT_EQ(SheetImages::refusal({"a.png", "b.png", "a.png"}),
            "The name \u201ca.png\u201d is planned twice: one picture would replace the other.");
}

// The names passed in are the ones already in the folder, so an empty list means there is nothing
// to ask.
TEST(SheetImagesExport, TheReplaceQuestionIsSingularOrPlural) {
  EXPECT_EQ(SheetImages::replaceQuestion({}, "/tmp/out"), std::nullopt);
  EXPECT_EQ(SheetImages::replaceQuestion({"a.png"}, "/tmp/out"),
            (SheetImages::Question{"Replace 1 picture?", "\u201ca.png\u201d already exists in \u201cout\u201d."}));
  // The first name is written out and the others are counted, 3 - 1 = 2. The slash at the end of
  // the path must not leave the folder's name empty.
  EXPECT_EQ(SheetImages::replaceQuestion({"a.png", "b.png", "c.png"}, "/tmp/out/"),
            (SheetImages::Question{"Replace 3 pictures?", "\u201ca.png\u201d and 2 more already exist in \u201cout\u201d."}));
}

// Each entry is copied with its target address in "to". The address comes from a function passed
// in, so the test needs no files.
TEST(SheetImagesExport, RunEntriesTakeTheirAddressesAndStopAtARefusedOne) {
  // The first entry already has a "to", which has to be replaced. The second has no name.
  const std::vector<Json> entries{Json::parse(R"({"name":"a.png","page":0,"to":"old"})"), Json::parse(R"({"page":1})")};
  // Records the folder and name of each request, to check them and their order afterwards.
  std::vector<std::string> asked;
  auto run = SheetImages::runEntries(entries, "/tmp/out", [&](const std::filesystem::path& folder, const std::string& name) {
    asked.push_back((folder / name).string());
    return std::optional<std::string>("quova-doc://doc/" + name);
  });
  ASSERT_TRUE(run);
  EXPECT_EQ((*run)[0], Json::parse(R"({"name":"a.png","page":0,"to":"quova-doc://doc/a.png"})"));
  EXPECT_EQ((*run)[1]["to"], "quova-doc://doc/Sheet.png") << "an entry without a name is written as Sheet.png";
  EXPECT_EQ(asked, (std::vector<std::string>{"/tmp/out/a.png", "/tmp/out/Sheet.png"}));
  // When the function gives no address the whole run comes back empty, so no entry goes out
  // without a target.
  EXPECT_FALSE(SheetImages::runEntries(entries, "/tmp/out", [](const std::filesystem::path&, const std::string&) {
    return std::optional<std::string>();
  }));
  EXPECT_EQ(SheetImages::resultLine(2, "/tmp/out"), "[sheetimages] wrote 2 images to /tmp/out\n");
}

}  // namespace
}  // namespace quova
