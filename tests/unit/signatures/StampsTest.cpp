// Stamps without GTK: the entry a title, subtitle, fields, shape and colour make, the library an
// engine's answer gives, the Stamps menu and the Create Stamp form.
#include <gtest/gtest.h>

#include "core/signatures/Stamps.hpp"

namespace quova {
namespace {

// One title yields three texts. "  approved \n" is trimmed and put in capitals for the stamp,
// becomes "Approved" for the subject, and gets the field names added after a middle dot for the
// entry's own name.
TEST(StampsTest, TheEntryNamesTheTitleAndItsFieldsAndKeepsTheStampRecord) {
  Json e = Stamps::entry("  approved \n", " by {author} ", {"date", "author"}, "rounded", "#0050E0");
  // The whole object is compared, so an added or lost key fails as well as a wrong value. The one
  // colour fills both stroke and color, the subtitle is trimmed but keeps its {author} placeholder
  // unresolved, and the inner name leaves out the fields.
  EXPECT_EQ(e, (Json{{"name", "APPROVED \u00B7 Date, Author"},
                     {"type", "stamp"},
                     {"set", "Stamps"},
                     {"style", {{"stroke", "#0050E0"}, {"color", "#0050E0"}, {"fill", nullptr}, {"width", 2}, {"opacity", 1}}},
                     {"preset",
                      {{"subject", "Approved"},
                       {"contents", ""},
                       {"layer", nullptr},
                       {"stamp",
                        {{"title", "APPROVED"},
                         {"subtitle", "by {author}"},
                         {"fields", {"date", "author"}},
                         {"shape", "rounded"},
                         {"border", true},
                         {"name", "APPROVED"}}}}}}));
}

// The border depends on the shape alone and is off just for "none". The last row shows that
// capitals are made outside ASCII too, both for the name and for the first letter of the subject.
TEST(StampsTest, NamesSubjectsAndBordersFollowTitleFieldsAndShape) {
  struct Case {
    std::string title;
    std::vector<std::string> fields;
    std::string shape;
    std::string name, subject;
    bool border;
  };
  // Field names that are not known are dropped without failing the entry, and the rest keep the
  // order given: page, nonsense, time reads as "Page, Time".
  const std::vector<Case> cases = {
      {"for review", {}, "rect", "FOR REVIEW", "For Review", true},
      {"void", {"page", "nonsense", "time"}, "oval", "VOID \u00B7 Page, Time", "Void", true},
      {"not for construction", {"sheet"}, "none", "NOT FOR CONSTRUCTION \u00B7 Sheet", "Not For Construction", false},
      {"\u00e9tude", {}, "rounded", "\u00c9TUDE", "\u00c9tude", true},
  };
  for (const auto& c : cases) {
    Json e = Stamps::entry(c.title, "", c.fields, c.shape, "#E00000");
    EXPECT_EQ(e["name"], c.name) << c.title;
    EXPECT_EQ(e["preset"]["subject"], c.subject) << c.title;
    EXPECT_EQ(e["preset"]["stamp"]["border"], c.border) << c.title;
  }
  // The unknown field has to be gone from the stored record as well, not just from the visible
  // name checked above.
  EXPECT_EQ(Stamps::entry("void", "", {"page", "nonsense"}, "rect", "#E00000")["preset"]["stamp"]["fields"],
            Json::array({"page"}));
}

// The answer must be a JSON string whose text parses to an array of objects. An empty array is a
// valid, empty library, which is different from nullopt, the result for an answer that cannot be
// used.
TEST(StampsTest, TheLibraryIsTakenOnlyFromTextOfAnArrayOfObjects) {
  const Json approved = {{"name", "APPROVED"}, {"type", "stamp"}};
  struct Case {
    Json answer;
    std::optional<std::vector<Json>> library;
  };
  // One entry of the wrong type, the 3 in the third row, rejects the whole list instead of being
  // skipped. Text that does not parse also ends as nullopt and not as an exception.
  const std::vector<Case> cases = {
      {"[{\"name\":\"APPROVED\",\"type\":\"stamp\"}]", std::vector<Json>{approved}},
      {"[]", std::vector<Json>{}},
      {"[{\"name\":\"A\"}, 3]", std::nullopt},
      {"{\"name\":\"A\"}", std::nullopt},
      {"not json", std::nullopt},
      {Json::array({approved}), std::nullopt},  // an array that is not text
      {nullptr, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(Stamps::libraryFrom(c.answer), c.library) << c.answer.dump();
}

// The first argument is the engine's library and the second the user's own stamps. An empty
// library is replaced by a note, an empty second list leaves out the My Stamps heading with its
// separator, and the Create item stays last in each case.
TEST(StampsTest, TheMenuListsTheLibraryThenMyStampsThenCreate) {
  using K = Stamps::MenuItem::Kind;
  // This entry has no type and still gets a row, so the menu does not filter the library by type.
  const Json a = {{"name", "APPROVED"}};
  const Json nameless = {{"type", "stamp"}};
  const Json mine = {{"name", "CHECKED"}, {"type", "stamp"}};
  // The rows are reduced to kind and title to keep the expected lists short. The entry carried by
  // an item is therefore checked separately at the end.
  auto kindsAndTitles = [](const std::vector<Stamps::MenuItem>& items) {
    std::vector<std::pair<K, std::string>> out;
    for (const auto& i : items) out.emplace_back(i.kind, i.title);
    return out;
  };
  using Row = std::vector<std::pair<K, std::string>>;
  EXPECT_EQ(kindsAndTitles(Stamps::menu({}, {})),
            (Row{{K::note, "Open a document to list the stamps"}, {K::separator, ""}, {K::create, "Create Stamp\u2026"}}));
  EXPECT_EQ(kindsAndTitles(Stamps::menu({}, {mine})),
            (Row{{K::note, "Open a document to list the stamps"}, {K::separator, ""}, {K::note, "My Stamps"},
                 {K::stamp, "CHECKED"}, {K::separator, ""}, {K::create, "Create Stamp\u2026"}}));
  // An entry without a name is listed under the word Stamp instead of being dropped or shown
  // blank.
  auto full = Stamps::menu({a, nameless}, {mine});
  EXPECT_EQ(kindsAndTitles(full), (Row{{K::stamp, "APPROVED"}, {K::stamp, "Stamp"}, {K::separator, ""}, {K::note, "My Stamps"},
                                       {K::stamp, "CHECKED"}, {K::separator, ""}, {K::create, "Create Stamp\u2026"}}));
  // Index 4 is the user's stamp: two library rows, a separator and the My Stamps note come first.
  // The item carries the complete entry, not just its title.
  EXPECT_EQ(full[4].entry, mine);
}

// The filter keeps the order of the chest. An entry without any type, like C, is passed over in
// the same way as one of another type.
TEST(StampsTest, TheUserStampsAreTheChestEntriesOfTypeStamp) {
  const std::vector<Json> chest = {{{"name", "A"}, {"type", "stamp"}}, {{"name", "R"}, {"type", "rect"}},
                                   {{"name", "B"}, {"type", "stamp"}}, {{"name", "C"}}};
  auto own = Stamps::custom(chest);
  // The size is asserted first because the indexing below would run past the end of a shorter
  // list.
  ASSERT_EQ(own.size(), 2u);
  EXPECT_EQ(own[0]["name"], "A");
  EXPECT_EQ(own[1]["name"], "B");
}

// The form holds positions instead of names, so the order of the tick boxes and of the shapes is
// part of its contract and a reordering would change which stamp is made.
TEST(StampsTest, TheFormMakesTheEntryOrNothingForABlankTitle) {
  Stamps::Form form;
  form.title = "  approved ";
  // The first and third ticks become Date and Author, so positions 0 and 2 stand for those fields.
  form.ticked = {true, false, true, false, false, false};
  // Position 3 is the shape "none", which is also what turns the border off below.
  form.shape = 3;
  form.colour = "#0050E0";
  auto e = Stamps::fromForm(form);
  ASSERT_TRUE(e);
  EXPECT_EQ((*e)["name"], "APPROVED \u00B7 Date, Author");
  EXPECT_EQ((*e)["preset"]["stamp"]["shape"], "none");
  EXPECT_EQ((*e)["preset"]["stamp"]["border"], false);

  // With just a title set, the form's own defaults apply: a rectangle in #E00000.
  Stamps::Form bare;
  bare.title = "checked";
  auto b = Stamps::fromForm(bare);
  ASSERT_TRUE(b);
  EXPECT_EQ((*b)["style"]["stroke"], "#E00000");
  EXPECT_EQ((*b)["style"]["color"], "#E00000");
  EXPECT_EQ((*b)["preset"]["stamp"]["shape"], "rect");

  // Blank means nothing left after trimming, so spaces, tabs and line breaks count as no title and
  // give no entry.
  for (const char* blank : {"", "   ", " \n\t "}) {
    Stamps::Form f;
    f.title = blank;
    EXPECT_FALSE(Stamps::fromForm(f)) << '"' << blank << '"';
  }
}

// The style arrives as optional text and is parsed. Missing text, text that is not valid JSON and
// JSON that is not an object each give an empty object under extra, so that key is present in
// every case tested.
TEST(StampsTest, TheSelfTestTakesAnObjectStyleOnly) {
  EXPECT_EQ(Stamps::selfTestArguments("APPROVED", std::string("{\"stroke\":\"#0050E0\"}")),
            (Json{{"name", "APPROVED"}, {"extra", {{"stroke", "#0050E0"}}}}));
  for (auto style : {std::optional<std::string>{}, std::optional<std::string>{"[1]"}, std::optional<std::string>{"{"}})
    EXPECT_EQ(Stamps::selfTestArguments("X", style)["extra"], Json::object());
}

}  // namespace
}  // namespace quova
