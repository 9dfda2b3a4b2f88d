// How a set print started from the Print sheet ends: its report and whether the copies are printed.
#include <gtest/gtest.h>

#include "core/sets/SetPrint.hpp"

namespace quova {
namespace {

// The error key is left out when empty and the cancelled key when false, so a plain success holds
// just name and ok, and a cancelled entry can have ok false with no error.
Json setPrintEndingResult(const std::string& name, bool ok, const std::string& error = "", bool cancelled = false) {
  Json r{{"name", name}, {"ok", ok}};
  if (!error.empty()) r["error"] = error;
  if (cancelled) r["cancelled"] = true;
  return r;
}

TEST(SetPrintEnding, ASetSavedAsOnePdfIsReported) {
  struct Case {
    Json info;
    std::string title;
    std::string message;
  };
  // Each number picks its own wording: 42 pages and 7 files take plurals, 1 and 1 do not, and the
  // transmittal is mentioned where cover is 1 but not where it is 0. In the last case info is
  // empty, its absent numbers read as 0, and the title changes even though the one result is ok.
  const Case cases[] = {
      {Json{{"pages", 42}, {"files", 7}, {"cover", 1}, {"ms", 5120}}, "Set printed to PDF",
       "\u201CTower print.pdf\u201D: 42 pages from 7 files, a bookmark per file, the transmittal first. (5120 ms)"},
      {Json{{"pages", 1}, {"files", 1}, {"cover", 0}, {"ms", 80}}, "Set printed to PDF",
       "\u201CTower print.pdf\u201D: 1 page from 1 file, a bookmark per file. (80 ms)"},
      {Json::object(), "Nothing to print", "\u201CTower print.pdf\u201D: 0 pages from 0 files, a bookmark per file. (0 ms)"},
  };
  for (const auto& c : cases) {
    const auto end = SetPrint::ending({setPrintEndingResult("A.pdf", true)}, c.info, "Tower print.pdf", 0, {});
    EXPECT_EQ(end.title, c.title);
    EXPECT_EQ(end.message, c.message);
    // A set saved under a PDF name is not sent to the printer as well.
    EXPECT_FALSE(end.print);
  }
}

TEST(SetPrintEnding, PrintingReportsWhatWasLeftOut) {
  const Json info{{"pages", 3}};
  // All composed: printed without a word.
  auto end = SetPrint::ending({setPrintEndingResult("A.pdf", true), setPrintEndingResult("B.pdf", true)}, info,
                              std::nullopt, 2, {});
  // An empty title means there is nothing to tell the user.
  EXPECT_EQ(end.title, "");
  EXPECT_TRUE(end.print);
  // A file that failed in the engine, and one whose copy does not open, are both named; the rest print.
  end = SetPrint::ending({setPrintEndingResult("A.pdf", true), setPrintEndingResult("B.pdf", false, "broken"),
                          setPrintEndingResult("C.pdf", true)},
                         info, std::nullopt, 2, {"C.pdf"});
  EXPECT_EQ(end.title, "Some files were left out");
  // rfind with position 0 matches only at the start, so this is a prefix test; the reason given
  // for C.pdf is left open.
  EXPECT_EQ(end.message.rfind("Couldn't process 2 files: B.pdf (broken); C.pdf (", 0), 0u) << end.message;
  EXPECT_TRUE(end.print);
  // No copy that opens: nothing to print.
  end = SetPrint::ending({setPrintEndingResult("A.pdf", true)}, info, std::nullopt, 1, {"A.pdf"});
  // One composed copy less the one that does not open leaves 0 to print, although info still says
  // 3 pages.
  EXPECT_EQ(end.title, "Nothing to print");
  EXPECT_EQ(end.message.rfind("No file had the sheets asked for.\n\nCouldn't process 1 file: A.pdf (", 0), 0u);
  EXPECT_FALSE(end.print);
  // With no failed file the message ends after its first sentence, without the second paragraph
  // seen above.
  end = SetPrint::ending({setPrintEndingResult("A.pdf", true)}, Json{{"pages", 0}}, std::nullopt, 0, {});
  EXPECT_EQ(end.title, "Nothing to print");
  EXPECT_EQ(end.message, "No file had the sheets asked for.");
}

TEST(SetPrintEnding, ACancelledSetSendsNothing) {
  // One result is ok and one copy is composed, yet the cancelled entry decides the outcome, with
  // or without a PDF name.
  for (const std::optional<std::string>& pdf : {std::optional<std::string>(), std::optional<std::string>("Tower print.pdf")}) {
    const auto end = SetPrint::ending({setPrintEndingResult("A.pdf", true), setPrintEndingResult("B.pdf", false, "", true)},
                                      Json{{"pages", 2}}, pdf, 1, {});
    EXPECT_EQ(end.title, "Print Set stopped");
    EXPECT_EQ(end.message, "Nothing was sent to the printer.");
    EXPECT_FALSE(end.print);
  }
}

}  // namespace
}  // namespace quova
