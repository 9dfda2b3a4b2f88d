// The document window's title text, its two tones and its tooltip.
#include <gtest/gtest.h>

#include "core/shell/WindowTitleText.hpp"

namespace quova {
namespace {

using namespace WindowTitleText;

TEST(WindowTitle, NameThenSeparatorThenSheetDetail) {
  EXPECT_EQ(separator, "  \u2014  ");
  // The sheet index counts from zero, so index 2 of 12 reads "sheet 3 of 12". A count of zero
  // leaves the name alone, and the last flag puts a bullet in front.
  EXPECT_EQ(title("A-101.pdf", 2, 12, false), "A-101.pdf  \u2014  sheet 3 of 12");
  EXPECT_EQ(title("Quova PDF", 0, 0, false), "Quova PDF");
  EXPECT_EQ(title("A-101.pdf", 0, 1, true), "\u2022 A-101.pdf  \u2014  sheet 1 of 1");
}

TEST(WindowTitle, TonesSplitAtTheFirstSeparator) {
  struct Case {
    std::string title;
    Pieces pieces;
    std::string active;
    std::string inactive;
  };
  const std::string sep(separator);
  // The separator stays with the second piece, so joining both pieces gives the title back
  // unchanged. In an active window the name is at 100% and the detail at 55%; in an inactive one
  // both drop to 30%, yet remain two spans. A title without a detail gets a single span.
  const std::vector<Case> cases{
      {"Quova PDF", {"Quova PDF", ""}, "<span fgalpha=\"100%\">Quova PDF</span>",
       "<span fgalpha=\"30%\">Quova PDF</span>"},
      {"a.pdf" + sep + "sheet 1 of 2", {"a.pdf", sep + "sheet 1 of 2"},
       "<span fgalpha=\"100%\">a.pdf</span><span fgalpha=\"55%\">" + sep + "sheet 1 of 2</span>",
       "<span fgalpha=\"30%\">a.pdf</span><span fgalpha=\"30%\">" + sep + "sheet 1 of 2</span>"},
      // Both separators, and everything from the first on, take the secondary tone.
      {"a.pdf" + sep + "x" + sep + "y", {"a.pdf", sep + "x" + sep + "y"},
       "<span fgalpha=\"100%\">a.pdf</span><span fgalpha=\"55%\">" + sep + "x" + sep + "y</span>",
       "<span fgalpha=\"30%\">a.pdf</span><span fgalpha=\"30%\">" + sep + "x" + sep + "y</span>"},
      // A single-spaced dash is not the separator.
      {"a \u2014 b", {"a \u2014 b", ""}, "<span fgalpha=\"100%\">a \u2014 b</span>",
       "<span fgalpha=\"30%\">a \u2014 b</span>"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(pieces(c.title), c.pieces) << c.title;
    EXPECT_EQ(markup(c.title, true), c.active) << c.title;
    EXPECT_EQ(markup(c.title, false), c.inactive) << c.title;
  }
}

TEST(WindowTitle, FileNamesAreEscapedForTheLabel) {
  // The label text is markup, so an unescaped "&" or "<" in a file name would be read as part of
  // it.
  EXPECT_EQ(markup("R&D <draft> \"1\".pdf", true), "<span fgalpha=\"100%\">R&amp;D &lt;draft&gt; &quot;1&quot;.pdf</span>");
}

TEST(WindowTitle, TooltipIsTheFullPathOrNone) {
  EXPECT_EQ(tooltip(std::string("/plans/A-101.pdf")), std::optional<std::string>("/plans/A-101.pdf"));
  // No path gives no tooltip at all, not an empty one.
  EXPECT_EQ(tooltip(std::nullopt), std::nullopt);
}

}  // namespace
}  // namespace quova
