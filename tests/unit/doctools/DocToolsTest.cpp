// The document tools' decisions without a window: how progress messages show on the panel, the
// engine's answers read as dictionaries, byte counts for people, and the command line's values.
#include <gtest/gtest.h>

#include "core/doctools/DocTools.hpp"

namespace quova {

void PrintTo(const DocTools::ProgressView& v, std::ostream* os) {
  *os << "{\"" << v.label << "\", " << v.value << " of " << v.maximum << "}";
}

namespace {

using DocTools::ProgressView;

// An empty shown means the message leaves the panel as it is. The title is what the label falls
// back to when the message brings no text of its own.
struct DocToolsProgressCase {
  const char* what;
  const char* title;
  const char* message;
  std::optional<ProgressView> shown;
};

// The order of choices matters. With a total above 0 the file count is used: done 2 of 5 reads as
// file 3, the one now being worked on, while the bar stays at 2. When done reaches total the text
// changes to writing. A label replaces either text. Only without a usable total are step and steps
// read, and there the step is not raised by one.
TEST(DocToolsProgress, MessagesMapOntoLabelAndBar) {
  const DocToolsProgressCase cases[] = {
      {"a file counted, after the one read before it", "Combining", R"({"done":2,"total":5,"file":"b.pdf"})",
       ProgressView{"Combining file 3 of 5\u2026 (after b.pdf)", 2, 5}},
      {"the first file, no name yet", "Combining", R"({"done":0,"total":5})", ProgressView{"Combining file 1 of 5\u2026", 0, 5}},
      {"all files read, whatever the title", "Reducing", R"({"done":5,"total":5,"file":"e.pdf"})",
       ProgressView{"Writing the combined file\u2026", 5, 5}},
      {"a label wins over the counted files", "Combining", R"({"done":1,"total":4,"label":"Reading a.pdf"})",
       ProgressView{"Reading a.pdf\u2026", 1, 4}},
      {"a whole floating number counts as an integer", "Combining", R"({"done":1.0,"total":3.0})",
       ProgressView{"Combining file 2 of 3\u2026", 1, 3}},
      {"total 0 falls to the steps", "Reducing", R"({"done":0,"total":0,"step":1,"steps":4})",
       ProgressView{"Reducing\u2026", 1, 4}},
      {"steps with a label, the step as it stands", "Reducing", R"({"step":2,"steps":6,"label":"Images"})",
       ProgressView{"Images\u2026", 2, 6}},
      {"a fractional count is no count", "Combining", R"({"done":1.5,"total":3})", std::nullopt},
      {"numbers given as text are no count", "Combining", R"({"done":"1","total":"3"})", std::nullopt},
      {"a label alone changes nothing", "Reducing", R"({"label":"Images"})", std::nullopt},
      {"total 0 without steps changes nothing", "Combining", R"({"done":0,"total":0})", std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DocTools::progressView(c.title, Json::parse(c.message)), c.shown) << c.what;
}

// A line comes out only when the flag and a label are both present. Without either one the result
// is empty and not a blank line.
TEST(DocToolsProgress, TheReduceLineNeedsReportAndALabel) {
  const LaunchArgs report({"--reduce", "a.pdf", "--report"});
  EXPECT_EQ(DocTools::reportLine(report, Json::parse(R"({"step":2,"steps":5,"label":"Images"})")),
            "[reduce] step 2/5 Images");
  EXPECT_EQ(DocTools::reportLine(report, Json::parse(R"({"label":"Fonts"})")), "[reduce] step 0/0 Fonts")
      << "missing numbers are written as 0";
  // This is looser than the panel, which ignores fractions and numbers given as text. Here 1.5 is
  // printed as it is, and the text "4" appears without its quotes.
  EXPECT_EQ(DocTools::reportLine(report, Json::parse(R"({"step":1.5,"steps":"4","label":"Fonts"})")),
            "[reduce] step 1.5/4 Fonts")
      << "numbers as the message gives them";
  EXPECT_EQ(DocTools::reportLine(report, Json::parse(R"({"step":1,"steps":4})")), std::nullopt);
  EXPECT_EQ(DocTools::reportLine(LaunchArgs({"--reduce", "a.pdf"}), Json::parse(R"({"step":1,"steps":4,"label":"x"})")),
            std::nullopt);
}

// The engine's answer is a JSON string whose text is itself JSON, so it is unpacked a second time.
// Whatever does not fit gives an empty object, which lets a caller look up keys without first
// asking whether parsing worked. An object passed directly is also refused, because it is not
// text.
TEST(DocToolsParse, OnlyTextHoldingAnObjectGivesADictionary) {
  EXPECT_EQ(DocTools::parse(Json(R"({"ok":true,"pages":3})")), Json::parse(R"({"ok":true,"pages":3})"));
  const std::pair<const char*, std::optional<Json>> empty[] = {
      {"none", std::nullopt},
      {"a number", Json(3)},
      {"an object that is not text", Json::parse(R"({"ok":true})")},
      {"text holding an array", Json("[1,2]")},
      {"text that is not JSON", Json("{ok")},
      {"empty text", Json("")},
      {"null", Json(nullptr)},
  };
  for (const auto& [what, value] : empty) EXPECT_EQ(DocTools::parse(value), Json::object()) << what;
}

// The unit is chosen after rounding: 999,499 bytes round to 999 KB, but 999,500 would be 1,000 KB
// and so become 1 MB. The same happens between 999,949,999 and 999,950,000. Kilobytes have no
// decimals, megabytes at most one and gigabytes at most two, with trailing zeros dropped. A count
// above zero shows at least 1 KB. The case of 1,005,000,000 catches rounding through a double,
// where 1.005 lies slightly below the half and would print as 1.00.
TEST(DocToolsSize, DecimalUnitsOfKilobytesMegabytesAndGigabytes) {
  const std::pair<std::int64_t, const char*> cases[] = {
      {0, "Zero KB"},
      {1, "1 KB"},
      {499, "1 KB"},
      {1'499, "1 KB"},
      {1'500, "2 KB"},
      {999'499, "999 KB"},
      {999'500, "1 MB"},
      {1'000'000, "1 MB"},
      {1'500'000, "1.5 MB"},
      {12'340'000, "12.3 MB"},
      {999'949'999, "999.9 MB"},
      {999'950'000, "1 GB"},
      {1'230'000'000, "1.23 GB"},
      {1'200'000'000, "1.2 GB"},
      {1'005'000'000, "1.01 GB"},
      {4'000'000'000'000, "4,000 GB"},
      {1'234'567'000'000, "1,234.57 GB"},
      {-1'500'000, "-1.5 MB"},
  };
  for (const auto& [bytes, text] : cases) EXPECT_EQ(DocTools::size(bytes), text) << bytes << " bytes";
  // The smallest 64-bit value has no positive counterpart, so simply negating it to format the
  // size would overflow. Only the presence of some text is checked.
  EXPECT_FALSE(DocTools::size(std::numeric_limits<std::int64_t>::min()).empty());
}

TEST(DocToolsArgs, ValuesAfterTheFirstFlagAndJsonObjects) {
  // The --report flag stands last on purpose, so that a flag with no value after it can be tried.
  // There is a --headers-steps flag but no --headers, which shows that flags are matched whole and
  // not by their beginning.
  const LaunchArgs args({"--reduce", "in.pdf", "--out", "a.pdf", "--out", "b.pdf", "--reduce-options", R"({"dpi":150})",
                         "--combine-options", "[1]", "--headers-steps", "{bad", "--report"});
  EXPECT_EQ(DocTools::arg(args, "--out"), "a.pdf") << "the first occurrence counts";
  EXPECT_EQ(DocTools::arg(args, "--report"), std::nullopt) << "the last argument has nothing after it";
  EXPECT_EQ(DocTools::arg(args, "--headers"), std::nullopt);
  EXPECT_EQ(DocTools::jsonArg(args, "--reduce-options"), Json::parse(R"({"dpi":150})"));
  // An array, broken JSON, a flag without a value and a flag that is not there all end as the same
  // empty object, so a caller cannot tell a bad value from an absent one.
  for (const char* flag : {"--combine-options", "--headers-steps", "--report", "--missing"})
    EXPECT_EQ(DocTools::jsonArg(args, flag), Json::object()) << flag;
}

// Precedence comes from the function's own list, not from the command line: --headers is typed
// first in the first example, yet --reduce wins. The flag may also follow the path.
TEST(DocToolsArgs, TheFlagInForceIsTheFirstOfTheListWhereverItStands) {
  EXPECT_EQ(DocTools::devFlag(LaunchArgs({"--headers", "a.pdf", "--reduce", "b.pdf"})), "--reduce");
  EXPECT_EQ(DocTools::devFlag(LaunchArgs({"a.pdf", "--headers"})), "--headers");
  EXPECT_EQ(DocTools::devFlag(LaunchArgs({"--outline", "a.pdf"})), std::nullopt);
}

}  // namespace
}  // namespace quova
