// Numbered sequences and Counts in the Properties form: value texts, rows, commits, totals, the gap
// question and the New Sequence tool entry.
#include <gtest/gtest.h>

#include <limits>

#include "core/inspector/SequenceCount.hpp"

namespace quova::inspector {
namespace {

TEST(SequenceCount, ValueTextsWriteLettersOrPaddedDigits) {
  struct Case {
    std::int64_t value;
    const char* format;
    std::int64_t padding;
    const char* text;
  };
  // Letters count like spreadsheet columns: 27 is AA, 53 is 2 × 26 + 1 and so BA, 702 is 26 × 26 +
  // 26 and so ZZ, and 703 starts AAA. Zero and negative values have no letters and are written as
  // plain digits without padding. For digits the padding leaves out the sign, so -5 with 3 gives
  // "-005", and an unknown format is treated as a number.
  const Case cases[] = {
      {27, "upper", 3, "AA"},   {26, "upper", 0, "Z"},   {53, "upper", 0, "BA"}, {702, "upper", 0, "ZZ"},
      {703, "lower", 0, "aaa"}, {0, "lower", 2, "0"},    {-2, "upper", 4, "-2"}, {-5, "number", 3, "-005"},
      {7, "number", 2, "07"},   {123, "number", 2, "123"}, {7, "other", 2, "07"},
      // Padding is kept to eight digits, whatever was stored.
      {7, "number", 9, "00000007"}, {7, "number", std::numeric_limits<std::int64_t>::max(), "00000007"},
      {7, "number", -4, "7"},
      {std::numeric_limits<std::int64_t>::min(), "number", 2, "-9223372036854775808"},
      {std::numeric_limits<std::int64_t>::max(), "upper", 0, "CRPXNLSKVLJFHG"},
  };
  for (const auto& c : cases) EXPECT_EQ(valueText(c.value, c.format, c.padding), c.text) << c.value << ' ' << c.format;
}

TEST(SequenceCount, WholeNumbersTakeASignAndFit64Bits) {
  EXPECT_EQ(wholeNumber("+12"), 12);
  // The smallest value must be read with its sign, since its digits alone are one more than the
  // largest 64-bit number, as the next line shows.
  EXPECT_EQ(wholeNumber("-9223372036854775808"), std::numeric_limits<std::int64_t>::min());
  EXPECT_EQ(wholeNumber("9223372036854775808"), std::nullopt);
  // Spaces are refused here, while stepCommit accepts " -2 ", so trimming belongs to the commit
  // functions and not to wholeNumber.
  for (const char* refused : {"", "-", " 1", "1.0", "A", "1e3"}) EXPECT_EQ(wholeNumber(refused), std::nullopt) << refused;
}

TEST(SequenceCount, CommitsRefuseWhatTheRowsCannotTake) {
  EXPECT_EQ(stepCommit(" -2 "), -2);
  EXPECT_EQ(stepCommit("0"), std::nullopt);
  EXPECT_EQ(stepCommit("two"), std::nullopt);
  // Eight is the same limit that valueText puts on padding.
  EXPECT_EQ(paddingCommit("8"), 8);
  EXPECT_EQ(paddingCommit("9"), std::nullopt);
  EXPECT_EQ(paddingCommit("-1"), std::nullopt);
  // The result has three outcomes: a number to store, a JSON null when the field is emptied, and
  // no value at all when the text is refused. Callers must keep null and refusal apart.
  EXPECT_EQ(countSizeCommit("12pt"), Json(12.0));
  EXPECT_EQ(countSizeCommit(""), Json(nullptr));
  EXPECT_EQ(countSizeCommit("145"), std::nullopt);
  EXPECT_EQ(countSizeCommit("0"), std::nullopt);
}

TEST(SequenceCount, RowsFollowTheKindsSelectedOrTheTool) {
  using Keys = std::vector<std::string>;
  const Json plain = {{"type", "text"}};
  const Json door = {{"type", "callout"}, {"sequence", {{"key", "Door Tag"}}}};
  const Json count = {{"type", "measureCount"}};
  EXPECT_EQ(sequenceRowKeys({plain}, "select"), (Keys{"lineSpacing", "seqOn"}));
  // One numbered markup is enough to bring in the sequence rows: the same selection without door
  // gives two rows, with it eight.
  EXPECT_EQ(sequenceRowKeys({plain, door}, "select").size(), 8u);
  // Text and counts share no rows here, so mixing them leaves the list empty.
  EXPECT_EQ(sequenceRowKeys({plain, count}, "select"), Keys{});
  EXPECT_EQ(sequenceRowKeys({count, count}, "select"), (Keys{"countShape", "countSize", "countNumbers", "countTotal"}));
  // With nothing selected the tool decides. The total is left out because there are no placed
  // points to add up.
  EXPECT_EQ(sequenceRowKeys({}, "measureCount"), (Keys{"countShape", "countSize", "countNumbers"}));
  EXPECT_EQ(sequenceRowKeys({}, "callout"), (Keys{"lineSpacing"}));
  EXPECT_EQ(sequenceRowKeys({}, "rect"), Keys{});
  EXPECT_EQ(numbered({plain, door}), Numbered::mixed);
  EXPECT_EQ(numbered({door}), Numbered::on);
  EXPECT_EQ(numbered({plain}), Numbered::off);
}

TEST(SequenceCount, SpacingsMatchWithinAHundredth) {
  EXPECT_EQ(spacingIndex(1.2), 2u);
  // The index is zero-based and found by closeness, not equality. 1.3 is near no listed spacing,
  // so it gets a title of its own with two decimals.
  EXPECT_EQ(spacingIndex(1.155), 1u);
  EXPECT_EQ(spacingIndex(1.3), std::nullopt);
  EXPECT_EQ(extraSpacingTitle(1.3), "1.30");
}

TEST(SequenceCount, TheTotalAddsThePointsAndNamesTheCount) {
  // An empty subject is kept as it is and gives ": 2", while the missing subject in b falls back
  // to "Count".
  const Json a = {{"type", "measureCount"}, {"subject", ""}, {"geometry", {{"points", {{1, 2}, {3, 4}}}}}};
  const Json b = {{"type", "measureCount"}, {"geometry", {{"points", {{1, 2}}}}}};
  EXPECT_EQ(countTotal({a}).tooltip, ": 2");
  EXPECT_EQ(countTotal({b}).tooltip, "Count: 1");
  // The third count has no geometry and adds no points, but it is still counted as a count: 2 + 1
  // + 0 points in 3 counts.
  auto both = countTotal({a, b, Json{{"type", "measureCount"}}});
  EXPECT_EQ(both.total, 3);
  EXPECT_EQ(both.tooltip, "3 points in 3 counts");
  EXPECT_EQ(countSizeText({{"countSize", 8.0}}), "8");
  EXPECT_EQ(countSizeText({{"countSize", 7.5}}), "7.5");
  // A stored size of zero shows as an empty field, which matches countSizeCommit refusing "0".
  EXPECT_EQ(countSizeText({{"countSize", 0}}), "");
}

TEST(SequenceCount, AGapAsksToRenumberWhatIsLeft) {
  // The number in the question is the size of ids, here 4, while the removed labels are only
  // joined into the text.
  auto q = gapQuestion({{"type", "sequenceGap"}, {"key", "Door Tag"}, {"ids", {"a", "b", "c", "d"}},
                        {"removed", {"D-02", "D-05"}}});
  ASSERT_TRUE(q);
  EXPECT_EQ(q->message(), "Renumber Door Tag?");
  EXPECT_EQ(q->informative(),
            "D-02, D-05 was deleted, leaving a gap. Renumber the 4 that are left in the order they were placed?");
  EXPECT_EQ(q->devLine(), "[sequence] gap Door Tag: D-02, D-05");
  // A key that is not a string is replaced by a general name, and the type is not required. An
  // empty or missing ids list gives no question, because nothing is left to renumber.
  EXPECT_EQ(gapQuestion({{"ids", {"a"}}, {"key", 3}})->name, "the sequence");
  EXPECT_FALSE(gapQuestion({{"ids", Json::array()}}));
  EXPECT_FALSE(gapQuestion({{"key", "Door Tag"}}));
}

TEST(SequenceCount, TheNewSequenceEntryCarriesTheSequenceAndItsFirstLabel) {
  const Json style = {{"stroke", "#FF0000"}};
  auto entry = sequenceToolEntry({}, style);
  // The label in brackets is the prefix followed by the start value padded to two digits, so D-
  // and 1 give D-01.
  EXPECT_EQ(entry["name"], "Door Tag (D-01\u2026)");
  EXPECT_EQ(entry["type"], "text");
  EXPECT_EQ(entry["style"], style);
  EXPECT_EQ(entry["preset"], (Json{{"subject", "Door Tag"},
                                   {"contents", ""},
                                   {"sequence", {{"key", "Door Tag"}, {"prefix", "D-"}, {"start", 1}, {"step", 1},
                                                 {"padding", 2}, {"format", "number"}}}}));
  // Each odd input is replaced or limited instead of refused: the blank name becomes "Sequence",
  // padding 12 is cut to 8, step 0 becomes 1 and the null style becomes an empty object. format is
  // an index, where 0 writes digits and 1 capital letters.
  NewSequence odd;
  odd.name = "   ";
  odd.start = "A";
  odd.format = 1;
  odd.padding = "12";
  odd.step = "0";
  odd.callout = true;
  auto other = sequenceToolEntry(odd, nullptr);
  EXPECT_EQ(other["name"], "Sequence (D-A\u2026)");
  EXPECT_EQ(other["type"], "callout");
  EXPECT_EQ(other["style"], Json::object());
  EXPECT_EQ(other["preset"]["sequence"]["padding"], 8);
  EXPECT_EQ(other["preset"]["sequence"]["step"], 1);
  // The value already has more digits than the padding asks for, so none are added. Its own minus
  // sign follows the dash of the prefix, which gives two dashes.
  odd.start = "-9223372036854775808";
  odd.format = 0;
  EXPECT_EQ(sequenceToolEntry(odd, nullptr)["name"], "Sequence (D--9223372036854775808\u2026)");
}

}  // namespace
}  // namespace quova::inspector
