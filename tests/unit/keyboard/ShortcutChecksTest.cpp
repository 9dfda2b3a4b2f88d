// The shortcut developer checks: the key-spec self-checks, the catalogue records of menu items, and the
// dry run's reading of a map of overrides and its assignments in the order the map is written.
#include <gtest/gtest.h>

#include "core/foundation/Json.hpp"
#include "core/keyboard/ShortcutChecks.hpp"

namespace quova {
namespace {

// The records differ in what the tests need: a fixed key that may not be reassigned, a command
// whose default is empty, and a tool entry that has a tool name in place of an action.
constexpr std::string_view kChecksCatalog = R"({
  "commands": [
    {"id": "app.quit", "menu": "Quova PDF", "title": "Quit Quova PDF", "mac": "cmd+q", "macAction": "quit:", "fixed": true},
    {"id": "file.save", "menu": "File", "title": "Save", "mac": "cmd+s", "macAction": "save:"},
    {"id": "file.print", "menu": "File", "title": "Print…", "mac": "cmd+p", "macAction": "print:"},
    {"id": "file.setPrint", "menu": "File ▸ Set", "title": "Print Set…", "mac": "", "macAction": "printSet:"},
    {"id": "view.zoomOut", "menu": "View", "title": "Zoom Out", "mac": "cmd+-", "macAction": "zoomOut:"},
    {"id": "tool.rect", "menu": "Tools", "title": "Rectangle", "mac": "r", "tool": "rect"}
  ],
  "reserved": {"linux": [{"key": "alt+tab", "owner": "the desktop"}]}
})";

// The catalogue is parsed on the first call and then shared. It is const, so one test cannot
// change what another reads, and the dereference relies on the literal above being accepted.
const ShortcutCatalog& checksCatalog() {
  static const ShortcutCatalog catalog = *ShortcutCatalog::parse(kChecksCatalog);
  return catalog;
}

// Using the plain spec as the label keeps the expected report lines the same on every desktop.
std::string checksLabel(const KeySpec& key) { return key.spec(); }

TEST(ShortcutSelfChecks, PassWithGtkLabelsAndNameAWrongGlyph) {
  // The self-check compares the label of alt+cmd+down with "Ctrl+Alt+Down", so this labeller
  // passes. The plain one returns the spec itself and produces a single line, with the label it
  // got first and the expected one second.
  const auto gtkLike = [](const KeySpec& key) {
    return key.spec() == "alt+cmd+down" ? std::string("Ctrl+Alt+Down") : key.spec();
  };
  EXPECT_TRUE(ShortcutChecks::keySpecChecks(gtkLike).empty());
  EXPECT_EQ(ShortcutChecks::keySpecChecks(checksLabel),
            (std::vector<std::string>{"glyphs: alt+cmd+down \u2260 Ctrl+Alt+Down"}));
}

TEST(ShortcutCatalogRecords, CamelWordsAndIds) {
  struct Case {
    std::string text;
    std::string word;
  };
  // Text is split at characters that are neither letters nor digits. Words are put in lower case
  // and joined, with a capital at the start of all but the first, so "Export CSV…" gives
  // exportCsv. The É shows that lower case reaches beyond ASCII, and a title of punctuation alone
  // gives an empty word.
  for (const auto& c : std::vector<Case>{
           {"Export CSV\u2026", "exportCsv"},
           {"Quova PDF", "quovaPdf"},
           {"Slip-Sheet from Newer Issue\u2026", "slipSheetFromNewerIssue"},
           {"  Zoom   In ", "zoomIn"},
           {"\u2026", ""},
           {"Caf\u00C9 Plan 2", "caf\u00E9Plan2"},
       })
    EXPECT_EQ(ShortcutChecks::camelWord(c.text), c.word) << c.text;
  // The menu path is split at the arrow, its parts and the title go through the same camel-case
  // step, and the results are joined with dots.
  EXPECT_EQ(ShortcutChecks::dumpId("File \u25B8 Set", "Print Set\u2026"), "file.set.printSet");
  EXPECT_EQ(ShortcutChecks::dumpId("View", "Fit Width"), "view.fitWidth");
}

TEST(ShortcutCatalogRecords, ToolAndCommandItems) {
  const std::vector<ShortcutMenuItem> items = {
      {"Tools", "chooseTool:", "rect", "Rectangle", KeySpec::parse("r")},
      {"File \u25B8 Export", "export:", "csv", "Markups as CSV\u2026", KeySpec::parse("shift+cmd+e")},
      {"View", "fitWidth:", std::nullopt, "Fit Width", std::nullopt},
      {"Tools", "chooseTool:", std::nullopt, "Odd Tool", std::nullopt},
  };
  const std::string text = ShortcutChecks::catalogDump(items);
  // Parsing the dump lets the records be compared by content, while the raw text is kept for the
  // layout checks at the end.
  const auto parsed = json::parse(text);
  ASSERT_TRUE(parsed && parsed->is_array()) << text;
  ASSERT_EQ(parsed->size(), 4u);
  // A tool's id comes from its tag and not its title, hence tool.rect for "Rectangle", and the
  // record has a tool field instead of an action.
  EXPECT_EQ((*parsed)[0], Json::parse(R"({"id": "tool.rect", "menu": "Tools", "title": "Rectangle", "mac": "r", "tool": "rect"})"));
  EXPECT_EQ((*parsed)[1], Json::parse(R"({"id": "file.export.markupsAsCsv", "menu": "File ▸ Export",
      "title": "Markups as CSV…", "mac": "shift+cmd+e", "macAction": "export:", "macTag": "csv"})"));
  // A missing tag leaves its field out, but a missing key is still written, as an empty text.
  EXPECT_EQ((*parsed)[2], Json::parse(R"({"id": "view.fitWidth", "menu": "View", "title": "Fit Width", "mac": "",
      "macAction": "fitWidth:"})"));
  // An item that chooses no named tool is dumped as a command.
  EXPECT_EQ((*parsed)[3]["id"], "tools.oddTool");
  // Pretty printed with the keys in order.
  EXPECT_LT(text.find("\"id\""), text.find("\"mac\""));
  EXPECT_LT(text.find("\"mac\""), text.find("\"menu\""));
  // The line break and two spaces before the brace show that the records are indented inside the
  // array.
  EXPECT_NE(text.find("\n  {"), std::string::npos);
}

TEST(ShortcutDryRunMap, KeysInTheOrderWritten) {
  struct Case {
    std::string text;
    std::vector<std::string> keys;
  };
  // The keys are taken from the raw text, so a repeated key appears twice and the written order
  // survives. Colons and escaped quotes inside a value must not be mistaken for a key. Input that
  // is not a complete object with text values gives no keys.
  for (const auto& c : std::vector<Case>{
           {R"({"b": "x", "a": "y"})", {"b", "a"}},
           {R"({"a" :"1", "a":"2"})", {"a", "a"}},
           {"{\"a\"\n\t: \"b:\", \"c\": \"\\\"d\\\":\"}", {"a", "c"}},
           // An escaped key is compared as written and so matches no key of the map.
           {R"({"x\"y": "1", "z": "2"})", {"z"}},
           {R"([1, 2])", {}},
           {R"({"a": 1})", {}},
           {R"({"a": "1")", {}},
           {"", {}},
       })
    EXPECT_EQ(ShortcutChecks::mapKeyOrder(c.text), c.keys) << c.text;
}

TEST(ShortcutDryRunMap, AssignmentsAndTheirReports) {
  struct Case {
    std::string what;
    std::string map;
    bool confirm;
    ShortcutTable scratch;
    std::vector<std::string> refused;
    std::vector<std::string> asked;
  };
  // With confirm, a later command takes the key from the earlier one, and what remains depends on
  // the loser's default. file.setPrint has none, so its entry simply disappears. file.print has
  // cmd+p, so it must be stored with an empty key, or that default would come back. Without
  // confirm the first command written keeps the key and the second is only reported. Refused
  // assignments leave no entry in scratch.
  const std::vector<Case> cases = {
      {"an empty map", "{}", false, {}, {}, {}},
      {"an empty key takes a default away", R"({"view.zoomOut": ""})", false, {{"view.zoomOut", ""}}, {}, {}},
      {"unknown ids and bad keys", R"({"no.such": "cmd+k", "file.print": "hyper+x"})", false, {},
       {"no.such: not a command", "file.print: bad key hyper+x"}, {}},
      {"refused keys", R"({"file.print": "cmd+q", "tool.rect": "cmd+r"})", false, {},
       {"file.print cmd+q: Kept for Quit Quova PDF", "tool.rect cmd+r: Tool keys are a letter or digit, with Shift or Alt"}, {}},
      {"a second command asking for one key is asked about", R"({"file.setPrint": "cmd+k", "file.print": "cmd+k"})", false,
       {{"file.setPrint", "cmd+k"}}, {}, {"cmd+k file.print has file.setPrint's key: not moved without Reassign"}},
      {"with --confirm the later command holds it", R"({"file.setPrint": "cmd+k", "file.print": "cmd+k"})", true,
       {{"file.print", "cmd+k"}}, {}, {}},
      {"the order written, not the map's", R"({"file.print": "cmd+k", "file.setPrint": "cmd+k"})", true,
       {{"file.print", ""}, {"file.setPrint", "cmd+k"}}, {}, {}},
  };
  for (const auto& c : cases) {
    const auto got = ShortcutChecks::assignAll(checksCatalog(), c.map, c.confirm, {}, checksLabel);
    EXPECT_EQ(got.scratch, c.scratch) << c.what;
    EXPECT_EQ(got.refused, c.refused) << c.what;
    EXPECT_EQ(got.asked, c.asked) << c.what;
  }
}

TEST(ShortcutDryRunMap, ConflictsAndMismatches) {
  // The override on file.print meets the default of file.save, so overrides and defaults are
  // checked together. With no overrides this catalogue has no conflicts.
  EXPECT_EQ(ShortcutChecks::conflictLines(checksCatalog(), {{"file.print", "cmd+s"}}, checksLabel),
            (std::vector<std::string>{"cmd+s file.save = file.print"}));
  EXPECT_TRUE(ShortcutChecks::conflictLines(checksCatalog(), {}, checksLabel).empty());
  // Save agrees with the catalogue and gives no line, Print has lost its key and is shown as "-",
  // and Zoom Out has a different one. Catalogue commands that have no built item here, such as
  // app.quit, are not reported.
  const std::vector<ShortcutMenuItem> built = {
      {"File", "save:", std::nullopt, "Save", KeySpec::parse("cmd+s")},
      {"File", "print:", std::nullopt, "Print\u2026", std::nullopt},
      {"View", "zoomOut:", std::nullopt, "Zoom Out", KeySpec::parse("alt+cmd+-")},
  };
  const auto lines = ShortcutChecks::mismatches(checksCatalog(), built,
                                                [](const ShortcutCommand&, const ShortcutMenuItem* item) { return item->key; });
  EXPECT_EQ(lines, (std::vector<std::string>{"file.print built - catalog cmd+p", "view.zoomOut built alt+cmd+- catalog cmd+-"}));
  // An empty list gives a word instead of an empty text, so a report line still shows that nothing
  // was found.
  EXPECT_EQ(ShortcutChecks::joinedOrNone({}), "none");
  EXPECT_EQ(ShortcutChecks::joinedOrNone({"a", "b"}, ", "), "a, b");
}

}  // namespace
}  // namespace quova
