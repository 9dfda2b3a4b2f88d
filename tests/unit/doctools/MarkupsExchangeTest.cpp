/*
 * Checks the two directions of a markup exchange and the menus that start them. On the way out, a
 * name and arguments are made for the chosen format, and the result is judged to have failed or
 * not. On the way in, a file is decoded to UTF-8 text, the engine's answer is read into a result
 * or an error, and that pair becomes the message shown. Most checks are on plain values; only file
 * reading uses the disk, in a temporary folder.
 */
#include "core/doctools/MarkupsExchange.hpp"

#include <gtest/gtest.h>

#include "tests/support/TempFolder.hpp"

namespace quova {
namespace {

namespace fs = std::filesystem;
using MarkupsExchange::Message;

TEST(MarkupsExchange, TheFormatSwapsTheExtensionAndKeepsTheNameTyped) {
  const std::string base = MarkupsExchange::baseName(fs::path("/plans/Tower.pdf"));
  EXPECT_EQ(base, "Tower markups");
  EXPECT_EQ(MarkupsExchange::baseName(std::nullopt), "markups");
  struct Case {
    std::string typed;
    unsigned format;
    std::string want;
  };
  // Both parts of ".quova-markups.json" have to go, or switching format would leave
  // "Site.quova-markups.bax". If nothing remains after that, the base name is used. In the last
  // case .txt is removed first, and then ".quova-markups" is taken out from the middle, which
  // leaves "a.b".
  const Case cases[] = {
      {"", 0, "Tower markups.bax"},
      {"", 1, "Tower markups.quova-markups.json"},
      {"Site", 1, "Site.quova-markups.json"},
      {"Site.quova-markups.json", 0, "Site.bax"},
      {"Site.bax", 1, "Site.quova-markups.json"},
      {"Site.quova-markups.json", 1, "Site.quova-markups.json"},
      {".quova-markups.json", 0, "Tower markups.bax"},
      {"a.quova-markups.b.txt", 0, "a.b.bax"},
  };
  for (const auto& c : cases) EXPECT_EQ(MarkupsExchange::nameForFormat(c.typed, base, c.format), c.want) << c.typed << " " << c.format;
  EXPECT_EQ(MarkupsExchange::formatChoices()[1], "Quova PDF Markups (.json)");
  // No list of ids is sent as an explicit null and not left out, so the key is present in both
  // forms.
  EXPECT_EQ(MarkupsExchange::exportArguments(1, std::nullopt), (Json{{"ids", nullptr}, {"format", "json"}}));
  EXPECT_EQ(MarkupsExchange::exportArguments(0, std::vector<std::string>{"a"}), (Json{{"ids", {"a"}}, {"format", "bax"}}));
}

// An unknown record is counted only if it has a subject, and an empty subject is the same as none.
// In the mixed list the first record drops out and the other three count. Known types count even
// with an empty subject, as the cloud shows.
TEST(MarkupsExchange, AllMarkupsLeavesOutUnknownRecordsWithoutASubject) {
  const std::vector<Json> onlyUnknown{Json{{"type", "unknown"}}};
  EXPECT_EQ(MarkupsExchange::markupsChoices(MarkupsExchange::listedCount(onlyUnknown), 0)[0], "All Markups (0)");
  const std::vector<Json> mixed{Json{{"type", "unknown"}, {"subject", ""}}, Json{{"type", "unknown"}, {"subject", "Stamp"}},
                                Json{{"type", "rect"}}, Json{{"type", "cloud"}, {"subject", ""}}};
  EXPECT_EQ(MarkupsExchange::listedCount(mixed), 3u);
  EXPECT_EQ(MarkupsExchange::markupsChoices(3, 3)[1], "Selected Markups (3)");
  // The choice starts on the selection as soon as something is selected, and on all markups
  // otherwise.
  EXPECT_EQ(MarkupsExchange::initialMarkupsChoice(0), 0u);
  EXPECT_EQ(MarkupsExchange::initialMarkupsChoice(3), 1u);
}

// Success depends on there being a value, not on what it is, so 0 passes. Null and no value both
// fail with the general sentence, unless an error text is given to replace it.
TEST(MarkupsExchange, TheExportFailsOnlyWithoutAValue) {
  EXPECT_EQ(MarkupsExchange::exportFailure(Json{{"bytes", 10}}, std::nullopt), std::nullopt);
  EXPECT_EQ(MarkupsExchange::exportFailure(Json(0), std::nullopt), std::nullopt);
  EXPECT_EQ(MarkupsExchange::exportFailure(Json(nullptr), std::nullopt),
            (Message{"Couldn't export the markups", "The file could not be written."}));
  EXPECT_EQ(MarkupsExchange::exportFailure(std::nullopt, std::nullopt),
            (Message{"Couldn't export the markups", "The file could not be written."}));
  EXPECT_EQ(MarkupsExchange::exportFailure(std::nullopt, std::string("disk full")), (Message{"Couldn't export the markups", "disk full"}));
}

TEST(MarkupsExchange, ReportsSayWhatCameInAndWhatDidNot) {
  struct Case {
    const char* name;
    std::optional<Json> result;
    std::optional<std::string> error;
    Message want;
  };
  // Equal reasons are gathered into one line with their number, here "r (2)". An element without a
  // reason is counted as "not readable".
  const Json sameReasonTwice = Json::parse(R"({"added":0,"error":"E","skipped":[{"reason":"r"},{"reason":"r"},{}]})");
  // Only sheets matched by label are mentioned, so this gives one sheet and not two. The next
  // value has two of them, to check the plural wording.
  const Json mixed = Json::parse(R"({"added":4,"skipped":[{"reason":"x"}],"sheets":[{"by":"label"},{"by":"index"}]})");
  const Json twoByLabel = Json::parse(R"({"added":2,"sheets":[{"by":"label"},{"by":"label"}]})");
  const std::string they = "They are on the same sheets they were exported from, with their authors and dates. Undo removes them.";
  // The added count decides the title. If nothing came in, the shell's error, the engine's error
  // and the tally follow one another with blank lines between, and a sentence about an empty file
  // stands in when there is none of these. If something did come in, the tally moves under a "Not
  // imported" heading. An added count given as text is treated as nothing imported.
  const Case cases[] = {
      {"one", Json{{"added", 1}}, std::nullopt, {"Imported 1 markup from \u201CSite.bax\u201D", they}},
      {"error and tally", sameReasonTwice, std::nullopt, {"Nothing imported", "E\n\nr (2)\nnot readable (1)"}},
      {"shell error first", sameReasonTwice, std::string("S"), {"Nothing imported", "S\n\nE\n\nr (2)\nnot readable (1)"}},
      {"label and skipped", mixed, std::nullopt,
       {"Imported 4 markups from \u201CSite.bax\u201D",
        they + "\n\n1 sheet was a different size, so its markups were placed on the sheet with the same number.\n\nNot imported (1):\nx (1)"}},
      {"two by label", twoByLabel, std::nullopt,
       {"Imported 2 markups from \u201CSite.bax\u201D",
        they + "\n\n2 sheets were a different size, so their markups were placed on the sheet with the same number."}},
      {"empty", Json::object(), std::nullopt, {"Nothing imported", "Site.bax holds no markups Quova PDF can draw."}},
      {"no result", std::nullopt, std::string("Couldn't read Site.bax."), {"Nothing imported", "Couldn't read Site.bax."}},
      {"added not a number", Json{{"added", "3"}}, std::nullopt, {"Nothing imported", "Site.bax holds no markups Quova PDF can draw."}},
  };
  // The report takes a pointer, and null means there was no result. It points into the case
  // itself, which outlives the call.
  for (const auto& c : cases)
    EXPECT_EQ(MarkupsExchange::report(c.result ? &*c.result : nullptr, c.error, "Site.bax"), c.want) << c.name;
  // For a dropped file the name comes from the answer itself, with neutral wording when it is
  // missing.
  EXPECT_EQ(MarkupsExchange::droppedReport(Json{{"added", 2}}).title, "Imported 2 markups from \u201Cthe file\u201D");
  EXPECT_EQ(MarkupsExchange::droppedReport(Json{{"added", 1}, {"file", "A.bax"}}).title, "Imported 1 markup from \u201CA.bax\u201D");
}

// The answer must be text that holds an object. A bare object is refused just like an array or
// broken text. Every failure carries an error, so the report has something to say even if none was
// passed in; one that was passed in is kept.
TEST(MarkupsExchange, TheEngineAnswerIsAnObjectOrTheErrorForTheReport) {
  EXPECT_EQ(MarkupsExchange::readAnswer(Json(R"({"added":1})"), std::nullopt).result, (Json{{"added", 1}}));
  const std::pair<std::optional<Json>, std::optional<std::string>> failures[] = {
      {Json("[1]"), std::nullopt}, {Json("nope"), std::nullopt}, {Json{{"added", 1}}, std::nullopt}, {std::nullopt, std::nullopt}};
  for (const auto& [value, error] : failures) {
    auto imported = MarkupsExchange::readAnswer(value, error);
    EXPECT_FALSE(imported.result);
    EXPECT_EQ(imported.error, "The page couldn't read the file.");
  }
  EXPECT_EQ(MarkupsExchange::readAnswer(std::nullopt, std::string("boom")).error, "boom");
}

TEST(MarkupsExchange, TheFileIsDecodedAndAFileTooLargeIsRefusedUnread) {
  test::TempFolder folder("quova-exchange");
  // UTF-16 little-endian after its byte-order mark.
  std::string utf16 = "\xFF\xFE";
  // The bytes are put together by hand, low byte first, so the file is little-endian whatever
  // machine runs the test. The letter U+00DC is stored as DC 00 and must come back as the UTF-8
  // bytes C3 9C.
  for (char16_t c : std::u16string(u"<Document Label=\"\u00DC\"/>")) {
    utf16 += static_cast<char>(c & 0xFF);
    utf16 += static_cast<char>(c >> 8);
  }
  EXPECT_EQ(MarkupsExchange::readFile(folder.write("u16.bax", utf16)), "<Document Label=\"\xC3\x9C\"/>");
  // The UTF-8 mark is removed too. Left in place, it would stand before the first tag.
  EXPECT_EQ(MarkupsExchange::readFile(folder.write("plain.bax", "\xEF\xBB\xBF<Document/>")), "<Document/>");
  // Errors name the file without its folder. A path that is a folder and not a file gives the same
  // error as a missing one.
  EXPECT_EQ(MarkupsExchange::readFile(folder / "missing.bax"), std::unexpected(std::string("Couldn't read missing.bax.")));
  EXPECT_EQ(MarkupsExchange::readFile(folder.path()), std::unexpected("Couldn't read " + folder.path().filename().string() + "."));
  const fs::path big = folder.write("big.quova-markups.json", "{}");
  // The size is one byte over the limit. The file exists and can be opened, so its size is the
  // only reason left for the refusal.
  fs::resize_file(big, MarkupsExchange::kMaxFileBytes + 1);  // sparse: nothing is written to the disk
  EXPECT_EQ(MarkupsExchange::readFile(big), std::unexpected(std::string("Couldn't read big.quova-markups.json.")));
}

TEST(MarkupsExchange, MenusStandWhereTheyBelongAndFollowTheDocument) {
  MenuNode bar = MenuNode::submenu("");
  // Snap stands after the Tool Chest submenu on purpose. The new item must come directly below
  // that submenu, and with nothing after it an item simply added at the end would also pass.
  bar.children.push_back(MenuNode::submenu("Tools", {MenuNode::item("Import Bluebeam Tool Set\u2026", "importToolSet"),
                                                     MenuNode::submenu("Tool Chest", {}, "chest"), MenuNode::item("Snap", "toggleSnap")}));
  bar.children.push_back(MenuNode::submenu("Markups", {MenuNode::item("Flatten", "flattenAll")}));
  // The Markups menu already has an item, so the two new ones follow a separator. The listing
  // shows the whole bar, which also catches items that were moved or lost.
  MarkupsExchange::addMenus(bar);
  EXPECT_EQ(menuListing(bar), "Tools >\n"
                              "  Import Bluebeam Tool Set\u2026  [importToolSet]\n"
                              "  Tool Chest > {chest}\n"
                              "  Manage Tool Chest\u2026  [manageToolChest]\n"
                              "  Snap  [toggleSnap]\n"
                              "Markups >\n"
                              "  Flatten  [flattenAll]\n"
                              "  ----\n"
                              "  Export Markups\u2026  [exportMarkups]\n"
                              "  Import Markups\u2026  [importMarkups]\n");

  // Two expectations are enough: import and the tool chest need only a ready document with a file,
  // while export also needs at least one markup.
  struct Case {
    const char* name;
    std::optional<DocSnapshot> doc;
    bool exportOn, otherOn;
  };
  DocSnapshot ready;
  ready.hasFile = true;
  ready.ready = true;
  DocSnapshot marked = ready;
  marked.markupCount = 1;
  // Copied from the document with markups, as is the one without a file. The missing markup then
  // cannot be the reason that export is off.
  DocSnapshot notReady = marked;
  notReady.ready = false;
  DocSnapshot noFile = marked;
  noFile.hasFile = false;
  const Case cases[] = {{"no document", std::nullopt, false, false}, {"no file", noFile, false, false},
                        {"engine not ready", notReady, false, false}, {"no markups", ready, false, true},
                        {"markups", marked, true, true}};
  for (const auto& c : cases) {
    MenuState state;
    state.doc = c.doc;
    EXPECT_EQ(MarkupsExchange::exportMarkups.validate(state).enabled, c.exportOn) << c.name;
    EXPECT_EQ(MarkupsExchange::importMarkups.validate(state).enabled, c.otherOn) << c.name;
    EXPECT_EQ(MarkupsExchange::manageToolChest.validate(state).enabled, c.otherOn) << c.name;
  }
}

TEST(MarkupsExchange, DeveloperRunsChooseTheFormByThePathAndPrintTheirLines) {
  // Only the last extension counts, in either case. The name "json" has no dot and so no
  // extension, and "m.json.bax" ends in another one.
  const std::pair<const char*, bool> paths[] = {{"m.json", true}, {"M.JSON", true}, {"m.quova-markups.json", true},
                                                {"m.bax", false}, {"json", false}, {"m.json.bax", false}};
  for (const auto& [path, json] : paths) EXPECT_EQ(MarkupsExchange::isJsonPath(path), json) << path;
  // An answer that is text is printed as it stands, without a second layer of quotes. Without one
  // the line says null and the error follows.
  EXPECT_EQ(MarkupsExchange::resultLine("[exchange] exported", Json(R"({"a":1})"), std::nullopt), R"([exchange] exported {"a":1})");
  EXPECT_EQ(MarkupsExchange::resultLine("[exchange] btx", std::nullopt, std::string("no")), "[exchange] btx null error no");
  // The list is taken whole or not at all: a single element that is not an object empties it, so a
  // partly read chest cannot pass for a full one.
  EXPECT_EQ(MarkupsExchange::toolEntries(Json(R"([{"name":"A"},{"name":"B"}])")).size(), 2u);
  EXPECT_TRUE(MarkupsExchange::toolEntries(Json(R"([{"name":"A"},3])")).empty());
  EXPECT_TRUE(MarkupsExchange::toolEntries(Json(R"({"name":"A"})")).empty());
  // The two chests have the same name and the same number of tools and differ only in a width
  // inside the style. The comparison must therefore cover the whole entries. Two empty chests
  // count as equal.
  const std::vector<Json> a{Json{{"name", "A"}, {"style", {{"width", 1}}}}};
  const std::vector<Json> b{Json{{"name", "A"}, {"style", {{"width", 2}}}}};
  EXPECT_EQ(MarkupsExchange::chestLine(a, a), "[exchange] chest json 1 tools, read back 1, equal true");
  EXPECT_EQ(MarkupsExchange::chestLine(a, b), "[exchange] chest json 1 tools, read back 1, equal false");
  EXPECT_EQ(MarkupsExchange::chestLine({}, {}), "[exchange] chest json 0 tools, read back 0, equal true");
}

}  // namespace
}  // namespace quova
