// Decoding tool-set texts, choosing archive entries, gathering the engine's answers and the question.
#include <gtest/gtest.h>

#include "core/chest/ToolSetImport.hpp"

namespace quova {
namespace {

using namespace std::string_literals;

// Checks the import step by step on values in memory, without files or a page: bytes are decoded
// to UTF-8, archive listings are filtered, and the engine's answers are gathered one after another
// into a shared result. From that result come the question's title and detail and the list of
// tools to add. The order of answers matters, because a result that has become too large takes no
// more of them. The decoding cases are a table of labelled bytes with the text expected for each.
struct DecodeCase {
  std::string label;
  std::string bytes;
  std::string text;
};

// Prints the label in place of the raw bytes, which may hold zeros or invalid UTF-8.
void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.label; }

class DecodeText : public testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeText, ByMarkThenUtf8ThenLatin1) { EXPECT_EQ(ToolSetImport::decodeText(GetParam().bytes), GetParam().text); }

// The s suffix keeps the zero bytes inside the UTF-16 literals. In utf16Pair the bytes 3D D8 00 DE
// are the units D83D DE00, which together are U+1F600. C0 AF is an overlong form that UTF-8
// forbids, so each byte is read as Latin-1. Bytes that carry a UTF-16 mark but end in half a unit,
// or hold half a surrogate pair, give an empty text and don't fall back to Latin-1. The labels
// become test names, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Table, DecodeText,
    testing::Values(
        DecodeCase{"utf8", "<T>Caf\xC3\xA9</T>", "<T>Caf\xC3\xA9</T>"},
        DecodeCase{"utf8WithMark", "\xEF\xBB\xBF<T>\xE2\x82\xAC</T>", "<T>\xE2\x82\xAC</T>"},
        DecodeCase{"utf16LE", "\xFF\xFE<\0T\0>\0\xE9\0\xAC\x20"s, "<T>\xC3\xA9\xE2\x82\xAC"},
        DecodeCase{"utf16BE", "\xFE\xFF\0<\0T\0>\0\xE9\x20\xAC"s, "<T>\xC3\xA9\xE2\x82\xAC"},
        DecodeCase{"utf16Pair", "\xFF\xFE\x3D\xD8\x00\xDE"s, "\xF0\x9F\x98\x80"},
        DecodeCase{"latin1", "<T>Caf\xE9 \xB0</T>", "<T>Caf\xC3\xA9 \xC2\xB0</T>"},
        DecodeCase{"overlongIsLatin1", "\xC0\xAF", "\xC3\x80\xC2\xAF"},
        DecodeCase{"utf16OddLength", "\xFF\xFE<\0T"s, ""},
        DecodeCase{"utf16LoneSurrogate", "\xFF\xFE\x3D\xD8<\0"s, ""},
        DecodeCase{"empty", "", ""}),
    [](const auto& info) { return info.param.label; });

TEST(ToolSetImport, BothByteOrdersAndUtf8GiveTheSameText) {
  const std::string utf8 = "<BluebeamRevuToolSet><Title>\xC3\x84nderung \xE2\x80\x93 1</Title></BluebeamRevuToolSet>";
  std::string le = "\xFF\xFE", be = "\xFE\xFF";
  // The same text in UTF-16, built from its code units.
  std::u16string units = u"<BluebeamRevuToolSet><Title>\u00C4nderung \u2013 1</Title></BluebeamRevuToolSet>";
  for (char16_t u : units) {
    // Little-endian puts the low byte first: U+2013 becomes 13 20 here and 20 13 in the big-endian
    // string. Every character of this text fits in one unit, so no surrogate pairs arise.
    le += static_cast<char>(u & 0xFF), le += static_cast<char>(u >> 8);
    be += static_cast<char>(u >> 8), be += static_cast<char>(u & 0xFF);
  }
  EXPECT_EQ(ToolSetImport::decodeText(le), utf8);
  EXPECT_EQ(ToolSetImport::decodeText(be), utf8);
  EXPECT_EQ(ToolSetImport::decodeText("\xEF\xBB\xBF" + utf8), utf8);
}

TEST(ToolSetImport, ZipSignature) {
  EXPECT_TRUE(ToolSetImport::isZip("PK\x03\x04rest"));
  EXPECT_FALSE(ToolSetImport::isZip("PK\x05\x06"));  // an empty archive has no entry to read
  // Shorter than the four-byte signature, so the check must cope with input that ends early.
  EXPECT_FALSE(ToolSetImport::isZip("PK"));
  EXPECT_FALSE(ToolSetImport::isZip("<?xml"));
}

TEST(ToolSetImport, ListingKeepsFileEntriesInArchiveOrder) {
  const std::string listing =
      "Sets/\nSets/Site.BTX\n__MACOSX/Sets/._Site.BTX\nreadme.txt\n\nother/__MACOSX/x.btx\nlast.btx";
  // Folders, which end in a slash, blank lines and anything below __MACOSX at any depth are
  // dropped. The last line counts although no newline follows it. readme.txt stays, because the
  // extension is a separate check.
  EXPECT_EQ(ToolSetImport::fileEntries(listing), (std::vector<std::string>{"Sets/Site.BTX", "readme.txt", "last.btx"}));
  EXPECT_TRUE(ToolSetImport::fileEntries("").empty());
}

TEST(ToolSetImport, EntryNames) {
  struct Case {
    std::string name;
    bool toolSet;
    bool safe;
  };
  // The two checks are independent: a name can be a tool set and still be unsafe. "..btx" is safe
  // because its dots are part of a file name and not a step to the parent folder. Backslashes
  // count as separators, and a leading slash or a drive letter makes a name unsafe.
  for (const auto& c : std::vector<Case>{{"a.btx", true, true},
                                         {"Sets/Site.BtX", true, true},
                                         {"notes.btx.txt", false, true},
                                         {"btx", false, true},
                                         {"..btx", true, true},
                                         {"../up.btx", true, false},
                                         {"a/../../up.btx", true, false},
                                         {"a\\..\\up.btx", true, false},
                                         {"/etc/x.btx", true, false},
                                         {"C:/x.btx", true, false}}) {
    EXPECT_EQ(ToolSetImport::isToolSetEntry(c.name), c.toolSet) << c.name;
    EXPECT_EQ(ToolSetImport::isSafeEntryName(c.name), c.safe) << c.name;
  }
}

TEST(ToolSetImport, AnswersBecomeSetsSkippedToolsAndNotes) {
  ToolSetImportResult result;
  auto answer = [&](const std::string& name, std::optional<Json> value, std::optional<std::string> error = {}) {
    ToolSetImport::takeAnswer(result, name, value, error);
  };
  const Json box = {{"name", "Box"}, {"type", "rect"}, {"set", "Site"}};
  // The answer is JSON text inside a JSON string. The 3 among the tools is not an object and is
  // left out without a note.
  answer("a.btx", Json(Json{{"tools", {box, 3}}, {"name", "Site"}, {"skipped", {{{"name", "Pic"}, {"reason", "r"}}}}}.dump()));
  // An error with no tools beside it becomes a note under the file's name, and no set is added.
  answer("b.btx", Json(Json{{"tools", Json::array()}, {"error", "This isn't a Revu tool set."}}.dump()));
  // An answer may also be an object instead of text. With a tool present the error is ignored, the
  // missing set name is replaced by the file's name, and a skipped entry without fields becomes
  // "tool" with an empty reason, while the 5 is dropped.
  answer("c.btx", Json{{"tools", {box}}, {"error", "ignored beside tools"}, {"skipped", {Json::object(), 5}}});
  // Neither tools nor an error: this counts as a set without tools, not as a failure.
  answer("d.btx", Json{{"skipped", Json::array()}});
  answer("e.btx", Json("not json"));
  // No value at all, so the error of the call itself becomes the note.
  answer("f.btx", std::nullopt, "TypeError: window.quova.importToolSet is not a function");
  answer("g.btx", Json(7));

  ASSERT_EQ(result.sets.size(), 3u);
  EXPECT_EQ(result.sets[0].name, "Site");
  EXPECT_EQ(result.sets[0].tools, std::vector<Json>{box});
  EXPECT_EQ(result.sets[1].name, "c.btx");
  EXPECT_EQ(result.sets[2].name, "d.btx");
  EXPECT_TRUE(result.sets[2].tools.empty());
  EXPECT_EQ(result.skipped, (std::vector<SkippedTool>{{"Pic", "r"}, {"tool", ""}}));
  EXPECT_EQ(result.notes, (std::vector<std::string>{"b.btx: This isn't a Revu tool set.",
                                                    "e.btx: the page couldn't parse it",
                                                    "f.btx: TypeError: window.quova.importToolSet is not a function",
                                                    "g.btx: the page couldn't parse it"}));
  // Tools come out set by set in the order of the answers, and equal tools are not merged.
  EXPECT_EQ(ToolSetImport::gatheredTools(result), (std::vector<Json>{box, box}));
}

ToolSetImportResult withTools(std::vector<std::pair<std::string, int>> sets) {
  ToolSetImportResult result;
  // Gives each set the asked number of identical tools; a count of 0 makes a set that exists but
  // is empty.
  for (auto& [name, count] : sets) result.sets.push_back({name, std::vector<Json>(count, Json{{"type", "rect"}})});
  return result;
}

TEST(ToolSetImport, QuestionNamesTheSetsAndCountsTheTools) {
  const std::string info =
      "They appear in the Tool Chest menu under the set's name, with their colours, text, stamp names and layers.";
  // A single tool takes the singular in the title.
  auto one = ToolSetImport::question(withTools({{"Site", 1}}));
  EXPECT_TRUE(one.offersImport);
  EXPECT_EQ(one.title, "Import 1 tool from \"Site\"?");
  EXPECT_EQ(one.detail, info);

  auto several = withTools({{"Site", 3}, {"Empty", 0}, {"MEP", 2}});
  several.skipped = {{"Pic", "Image markups have no matching tool"}};
  several.notes = {"Couldn't read b.btx.", "c.zip holds no .btx file."};
  auto q = ToolSetImport::question(several);
  // 3 + 0 + 2 = 5 tools. The empty set adds nothing to the count but is still named.
  EXPECT_EQ(q.title, "Import 5 tools from \"Site\", \"Empty\", \"MEP\"?");
  // Blank lines separate the explanation, the line of skipped tools and the notes, while the notes
  // follow one another on single lines.
  EXPECT_EQ(q.detail, info + "\n\nNot imported (1): Pic (Image markups have no matching tool)\n\n"
                             "Couldn't read b.btx.\nc.zip holds no .btx file.");
}

TEST(ToolSetImport, NotImportedNamesEightThenAnEllipsis) {
  std::vector<SkippedTool> skipped;
  // Nine is the first count that needs shortening: eight are named and the ellipsis stands for the
  // ninth, but the number in brackets stays the full 9.
  for (int i = 1; i <= 9; ++i) skipped.push_back({"T" + std::to_string(i), "r"});
  EXPECT_EQ(ToolSetImport::notImportedLine(skipped),
            "Not imported (9): T1 (r), T2 (r), T3 (r), T4 (r), T5 (r), T6 (r), T7 (r), T8 (r), \u2026");
  skipped.pop_back();
  EXPECT_EQ(ToolSetImport::notImportedLine(skipped),
            "Not imported (8): T1 (r), T2 (r), T3 (r), T4 (r), T5 (r), T6 (r), T7 (r), T8 (r)");
}

TEST(ToolSetImport, NothingToImportListsSkippedToolsThenNotes) {
  // What decides is the number of tools, not of sets: one set without tools still offers no
  // import.
  ToolSetImportResult none = withTools({{"Empty", 0}});
  auto q = ToolSetImport::question(none);
  EXPECT_FALSE(q.offersImport);
  EXPECT_EQ(q.title, "Nothing to import");
  // This sentence appears when there are no skipped tools or notes to explain the empty result;
  // below, those take its place.
  EXPECT_EQ(q.detail, "The file held no tools Quova PDF can draw.");

  none.skipped = {{"Pic", "Image markups have no matching tool"}, {"Snd", ""}};
  none.notes = {"Couldn't read b.btx."};
  // Here each skipped tool has its own line as name, colon and reason, and the colon stays when
  // the reason is empty.
  EXPECT_EQ(ToolSetImport::question(none).detail,
            "Pic: Image markups have no matching tool\nSnd: \nCouldn't read b.btx.");
}

// A tool whose style is `depth` arrays deep, and an answer of the engine holding `tools`.
Json deepTool(const std::string& name, int depth) {
  Json style = Json::array();
  // Starts at 1 because the innermost array is already one level. Json::array makes sure of a new
  // level, where plain braces around a single value may just copy it.
  for (int i = 1; i < depth; ++i) style = Json::array({style});
  // The tool object and its style object add two levels around the arrays.
  return {{"name", name}, {"type", "rect"}, {"style", {{"dash", style}}}};
}

Json answerWith(std::vector<Json> tools, const std::string& name = "Site") {
  // Dumped to text and wrapped in a string, so that taking the answer includes parsing it.
  return Json(Json{{"tools", tools}, {"name", name}}.dump());
}

TEST(ToolSetImport, DeeplyNestedToolsAndAnswersAreRefused) {
  ToolSetImportResult result;
  // Two objects plus kMaxToolDepth - 2 arrays reach exactly kMaxToolDepth, the deepest tool that
  // is still accepted.
  const Json fine = deepTool("Fine", ToolSetImport::kMaxToolDepth - 2);
  // The 200 arrays are too deep for one tool, yet with the objects and the list around them the
  // answer stays below 256 levels. So it parses, and just the one tool is skipped.
  ToolSetImport::takeAnswer(result, "a.btx", answerWith({fine, deepTool("Deep", 200)}), std::nullopt);
  ASSERT_EQ(result.sets.size(), 1u);
  EXPECT_EQ(result.sets[0].tools, std::vector<Json>{fine});
  EXPECT_EQ(result.skipped, (std::vector<SkippedTool>{{"Deep", "its settings are nested too deeply"}}));

  // 5000 levels exceed what the parser accepts, so the whole answer is refused with a note and no
  // single tool can be named as skipped.
  const std::string abyss = std::string(5000, '[') + std::string(5000, ']');
  ToolSetImport::takeAnswer(result, "b.btx", Json("{\"tools\":[{\"type\":\"rect\",\"style\":" + abyss + "}]}"),
                            std::nullopt);
  EXPECT_EQ(result.notes, std::vector<std::string>{"b.btx: The JSON is nested more than 256 levels deep."});
  // Too deep is not too large: later answers could still be taken.
  EXPECT_FALSE(result.tooLarge);
}

TEST(ToolSetImport, AnImportPastItsSizeAddsNothingAndStopsTakingAnswers) {
  ToolSetImportResult result;
  const Json small = {{"name", "Box"}, {"type", "rect"}};
  ToolSetImport::takeAnswer(result, "a.btx", answerWith({small}), std::nullopt);
  // The contents alone fill half of the limit. One such tool fits beside the small one, but the
  // names and braces around a second push the total past it.
  const Json big = {{"name", "Big"}, {"type", "text"}, {"preset", {{"contents", std::string(ToolSetImport::kMaxImportBytes / 2, 'x')}}}};
  ToolSetImport::takeAnswer(result, "b.btx", answerWith({big}), std::nullopt);
  EXPECT_FALSE(result.tooLarge);
  ToolSetImport::takeAnswer(result, "c.btx", answerWith({big}), std::nullopt);
  EXPECT_TRUE(result.tooLarge);
  // Small enough on its own, but the result is already marked as too large, so it is not taken.
  ToolSetImport::takeAnswer(result, "d.btx", answerWith({small}), std::nullopt);
  // The sets from the first two answers, which did fit, are removed as well.
  EXPECT_TRUE(result.sets.empty());
  EXPECT_TRUE(ToolSetImport::gatheredTools(result).empty());
  auto q = ToolSetImport::question(result);
  EXPECT_FALSE(q.offersImport);
  EXPECT_EQ(q.title, "Nothing to import");
  EXPECT_EQ(q.detail, "The tool set is too large to import.");

  ToolSetImportResult refusedByTheEngine;
  ToolSetImport::takeAnswer(refusedByTheEngine, "a.btx", answerWith({small}), std::nullopt);
  // The engine can refuse by size too. This particular error marks the whole result as too large
  // and drops the set from a.btx, where other errors leave just a note.
  ToolSetImport::takeAnswer(refusedByTheEngine, "bomb.btx",
                            Json(Json{{"tools", Json::array()}, {"error", "The tool set is too large to import."}}.dump()),
                            std::nullopt);
  EXPECT_TRUE(refusedByTheEngine.tooLarge);
  EXPECT_TRUE(refusedByTheEngine.sets.empty());
}

TEST(ToolSetImport, AddedToolIsNamedByTheFieldThenTheEntryThenTool) {
  const Json entry = {{"name", "Red cloud"}, {"type", "cloud"}, {"preset", {{"contents", "Check"}}}};
  EXPECT_EQ(ToolSetImport::namedTool(entry, "Mine")["name"], "Mine");
  EXPECT_EQ(ToolSetImport::namedTool(entry, "")["name"], "Red cloud");
  // A name that is not text counts as missing, so the last fallback applies.
  EXPECT_EQ(ToolSetImport::namedTool(Json{{"type", "cloud"}, {"name", 4}}, "")["name"], "Tool");
  // Naming changes the name and carries the preset over as it was.
  EXPECT_EQ(ToolSetImport::namedTool(entry, "")["preset"], entry["preset"]);

  EXPECT_EQ(ToolSetImport::addToolPrompt(entry), "Name this tool. Picking it later draws markups with the same look and text.");
  // Empty contents, a preset that is not an object and no preset at all each mean there is no text
  // to promise, so the prompt leaves it out.
  for (const Json& plain : {Json{{"preset", {{"contents", ""}}}}, Json{{"preset", "x"}}, Json::object()})
    EXPECT_EQ(ToolSetImport::addToolPrompt(plain), "Name this tool. Picking it later draws markups with the same look.");
}

}  // namespace
}  // namespace quova
