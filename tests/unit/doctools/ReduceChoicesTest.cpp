// The Reduce File Size dialog's decisions without a window: the controls from remembered options, the
// options the optimiser receives, and a check's report as the size and detail lines.
#include <gtest/gtest.h>

#include "core/doctools/CompactPlan.hpp"
#include "core/doctools/ReduceChoices.hpp"

namespace quova {

namespace ReduceChoices {
// It stands in the namespace of Shown so that GoogleTest finds it by argument-dependent lookup and
// prints the lines of a failed case.
void PrintTo(const Shown& s, std::ostream* os) { *os << "{\"" << s.result << "\", \"" << s.detail << "\", " << s.ready << "}"; }
}  // namespace ReduceChoices

namespace {

namespace R = ReduceChoices;

// One case: the remembered options as JSON text, and the controls they must lead to.
struct ReduceRememberedCase {
  const char* what;
  const char* remembered;
  R::Controls controls;
};

TEST(ReduceChoices, RememberedOptionsSetTheControls) {
  // The first three numbers are positions in the dialog's choices, not values: {3, 3, 3} is
  // custom, 200 dpi and JPEG 90, and the fallback {1, 2, 2} is sharing, 150 dpi and JPEG 80. Each
  // entry falls back by itself, so a resolution of 96 does not undo the custom preset beside it.
  // The check box case alternates false and true, so two neighbours mixed up would show.
  const ReduceRememberedCase cases[] = {
      {"nothing remembered: sharing, 150 dpi, JPEG 80, clean-ups on, flatten and attachments off", "{}", R::Controls{}},
      {"custom 200 dpi at JPEG 90", R"({"pictures":"custom","pictureDpi":200,"pictureQuality":0.9})", {3, 3, 3}},
      {"a quality not offered chooses JPEG 80, a resolution not offered 150 dpi", R"({"pictures":"custom","pictureDpi":96,"pictureQuality":0.7})",
       {3, 2, 2}},
      {"a preset key not offered chooses sharing", R"({"pictures":"tiny"})", {1, 2, 2}},
      {"values of another type count as absent", R"({"pictures":3,"pictureDpi":"300","dedupe":"no","flatten":1})", R::Controls{}},
      {"the check boxes", R"({"pictures":"keep","dedupe":false,"flatten":true,"thumbnails":false,"embedded":true,"privateData":false})",
       {0, 2, 2, false, true, false, true, false}},
      {"a quality too large for a whole number selects nothing", R"({"pictureQuality":1e300})", R::Controls{}},
  };
  // The 1e300 case matters because converting a floating-point number to an integer type that
  // cannot hold it is undefined in C++. The range has to be checked before the conversion.
  for (const auto& c : cases) EXPECT_EQ(R::fromRemembered(Json::parse(c.remembered)), c.controls) << c.what;
}

TEST(ReduceChoices, OptionsFollowThePresetAndOneBoxGovernsDedupeAndUnused) {
  // Positions become values here: preset 2 is email with 100 dpi and 0.65, and dpi 4 with quality
  // 3 is 300 and 0.9. Keep sends 0 for both numbers, whatever the custom buttons hold. The second
  // case clears one control, dedupe, and both "dedupe" and "unused" turn false.
  const std::pair<R::Controls, const char*> cases[] = {
      {R::Controls{},
       R"({"pictures":"sharing","pictureDpi":150,"pictureQuality":0.8,"dedupe":true,"unused":true,"flatten":false,"thumbnails":true,"embedded":false,"privateData":true})"},
      {R::Controls{.preset = 2, .dedupe = false},
       R"({"pictures":"email","pictureDpi":100,"pictureQuality":0.65,"dedupe":false,"unused":false,"flatten":false,"thumbnails":true,"embedded":false,"privateData":true})"},
      {R::Controls{.preset = 0},
       R"({"pictures":"keep","pictureDpi":0,"pictureQuality":0.0,"dedupe":true,"unused":true,"flatten":false,"thumbnails":true,"embedded":false,"privateData":true})"},
      {R::Controls{.preset = 3, .dpi = 4, .quality = 3, .flatten = true},
       R"({"pictures":"custom","pictureDpi":300,"pictureQuality":0.9,"dedupe":true,"unused":true,"flatten":true,"thumbnails":true,"embedded":false,"privateData":true})"},
  };
  // The objects are compared by value, so the order of the keys does not matter, but a missing or
  // an extra key fails.
  for (const auto& [controls, want] : cases) EXPECT_EQ(R::options(controls), Json::parse(want)) << want;
}

TEST(ReduceChoices, APresetShowsItsValuesInTheDisabledCustomButtons) {
  // The starting positions differ from email's own on purpose, so the next check can see both
  // being replaced.
  R::Controls c{.preset = 2, .dpi = 4, .quality = 0};
  EXPECT_FALSE(R::customEnabled(c));
  // Position 1 is 100 dpi and JPEG 65, the same values that options sends for the email preset.
  // The preset itself stays 2.
  EXPECT_EQ(R::showPreset(c), (R::Controls{.preset = 2, .dpi = 1, .quality = 1}));
  c.preset = 0;
  EXPECT_EQ(R::showPreset(c), c) << "keep leaves the custom values as they were";
  // With custom chosen the buttons are the user's to set, so showPreset must hand back positions 4
  // and 0, or at least whatever c holds, untouched.
  c.preset = 3;
  EXPECT_TRUE(R::customEnabled(c));
  EXPECT_EQ(R::showPreset(c), c);
  EXPECT_EQ(R::dpiTitle(150), "150 dpi");
  EXPECT_EQ(R::qualityTitle(80), "JPEG 80");
}

TEST(ReduceChoices, SavingRoundsHalvesAwayFromZero) {
  // The saving itself is rounded, not the size that remains. From 1000 to 655 it is 34.5 %, which
  // gives 35; rounding the remaining 65.5 % to 66 first would give 34. Growth comes out negative:
  // 1005 is -0.5 % and gives -1, while 1004 is -0.4 % and gives 0. A size before of zero or less
  // gives 0, which also avoids a division by zero.
  const std::tuple<std::int64_t, std::int64_t, std::int64_t> cases[] = {
      {1000, 655, 35}, {1000, 1000, 0}, {1000, 1005, -1}, {1000, 1004, 0}, {0, 10, 0}, {-5, 10, 0}, {3, 0, 100}, {200, 199, 1},
  };
  for (const auto& [before, after, percent] : cases) EXPECT_EQ(R::savingPercent(before, after), percent) << before << " → " << after;
}

struct ReduceReportCase {
  const char* what;
  const char* report;
  // The size of the file on disk. Zero means it is unknown, and the report's own "before" is used
  // instead.
  std::int64_t disk;
  R::Shown shown;
};

TEST(ReduceChoices, AReportShowsItsSizesAndItsLines) {
  // In the first case the disk's 1000 replaces the report's 9, so 655 is 34.5 % smaller and shows
  // as 35 %. Even 5 bytes show as 1 KB, and Zero KB is kept for nothing at all. Duplicates are
  // added over images and fonts, 2 and 1 giving 3. The other counts are left out when absent, but
  // the line of checked markups stays even at 0, and its count may also come as text such as "2".
  const ReduceReportCase cases[] = {
      {"35 % smaller, one picture, the disk size before the report's", R"({"before":9,"after":655,"pictures":{"recompressed":1,"before":900000,"after":100000},"markups":4})",
       1000, {"Before 1 KB \u2192 After 1 KB", "35 % smaller \u00b7 1 picture recompressed: 900 KB \u2192 100 KB \u00b7 4 markups checked", true}},
      {"no smaller, still ready", R"({"before":5000,"after":5000,"markups":"2"})", 0,
       {"Before 5 KB \u2192 After 5 KB", "No smaller than the original \u00b7 2 markups checked", true}},
      {"plurals and every line", R"({"before":2000000,"after":1000000,"pictures":{"recompressed":2,"scans":1,"scansBefore":3000,"scansAfter":2000,"bilevel":3},
         "images":{"downsampled":2,"recompressed":1,"deduped":2},"fonts":{"deduped":1},"dropped":1,"markups":0})",
       0,
       {"Before 2 MB \u2192 After 1 MB",
        "50 % smaller \u00b7 2 pictures recompressed: Zero KB \u2192 Zero KB \u00b7 1 black-and-white scan recompressed: 3 KB \u2192 2 KB \u00b7 "
        "3 JBIG2 scans left as they are \u00b7 2 images resampled \u00b7 1 recompressed \u00b7 3 duplicates removed \u00b7 1 unused object dropped "
        "\u00b7 0 markups checked",
        true}},
      {"one JBIG2 scan", R"({"before":10,"after":5,"pictures":{"bilevel":1}})", 0,
       {"Before 1 KB \u2192 After 1 KB", "50 % smaller \u00b7 1 JBIG2 scan left as it is \u00b7 0 markups checked", true}},
      {"not a report: nothing after, not ready", "[]", 0, {"Before Zero KB \u2192 After Zero KB", "No smaller than the original \u00b7 0 markups checked", false}},
  };
  // Unlike the PDF/A report, this one is handed over already parsed, so the "[]" case tests a list
  // where an object is expected.
  for (const auto& c : cases) EXPECT_EQ(R::report(Json::parse(c.report), c.disk), c.shown) << c.what;
}

TEST(ReduceChoices, TheSmallerFileIsProposedBesideItsName) {
  EXPECT_EQ(R::proposedName(std::filesystem::path("/p/Plans.pdf")), "Plans reduced.pdf");
  EXPECT_EQ(R::proposedName(std::nullopt), "Document reduced.pdf");
}

TEST(CompactPlan, ThePlanSaysWhetherAndTheRunSaysHowMuch) {
  // Only a boolean true in "ok" allows compacting; the text "yes", an empty object and null all
  // refuse. A refusal without a reason stays without one in Compactable, and it is runLine that
  // fills in the general sentence. Missing counts read as 0.
  const std::tuple<const char*, CompactPlan::Compactable, const char*> cases[] = {
      {R"({"compactable":{"ok":true},"updates":3,"overhead":4120})", {true, std::nullopt}, "compacting 3 appended saves, about 4120 bytes"},
      {R"({"compactable":{"ok":true}})", {true, std::nullopt}, "compacting 0 appended saves, about 0 bytes"},
      {R"({"compactable":{"ok":false,"reason":"The file is signed."}})", {false, "The file is signed."}, "refused: The file is signed."},
      {R"({"compactable":{"ok":"yes"}})", {false, std::nullopt}, "refused: There is nothing to compact."},
      {"{}", {false, std::nullopt}, "refused: There is nothing to compact."},
      {"null", {false, std::nullopt}, "refused: There is nothing to compact."},
  };
  // Both functions read the same plan, so the decision and the printed line cannot drift apart
  // unnoticed.
  for (const auto& [plan, can, line] : cases) {
    EXPECT_EQ(CompactPlan::compactable(Json::parse(plan)), can) << plan;
    EXPECT_EQ(CompactPlan::runLine(Json::parse(plan)), line) << plan;
  }
}

TEST(CompactPlan, OnlyASaveThatCompactedPrintsItsStatusLine) {
  // A save that compacted has its line even when the byte count is missing, which then reads as 0.
  // Without "compacted" set to true there is no line, however many bytes are given.
  EXPECT_EQ(CompactPlan::savedLine(Json::parse(R"({"compacted":true,"bytes":1048576})")), "[status] Compacted (1048576 bytes)");
  EXPECT_EQ(CompactPlan::savedLine(Json::parse(R"({"compacted":true})")), "[status] Compacted (0 bytes)");
  EXPECT_EQ(CompactPlan::savedLine(Json::parse(R"({"compacted":false,"bytes":5})")), std::nullopt);
  EXPECT_EQ(CompactPlan::savedLine(Json::parse(R"({"bytes":5})")), std::nullopt);
  EXPECT_EQ(CompactPlan::refusalTitle("Plans.pdf"), "\u201cPlans.pdf\u201d can't be compacted");
  EXPECT_EQ(CompactPlan::refusalTitle(std::nullopt), "\u201cThis file\u201d can't be compacted");
}

}  // namespace
}  // namespace quova
