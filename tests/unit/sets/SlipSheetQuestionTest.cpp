// What the window asks once the engine has matched a newer issue against the open document.
#include "core/sets/SlipSheetQuestion.hpp"

#include <gtest/gtest.h>

using namespace quova;
namespace Q = SlipSheetQuestion;

namespace {

// Sheet i replaces sheet i, and the labels run up from A-101, so 14 entries end at A-114.
Json entries(int count) {
  Json out = Json::array();
  for (int i = 0; i < count; ++i) out.push_back({{"from", i}, {"to", i}, {"label", "A-" + std::to_string(101 + i)}});
  return out;
}
// Stands for a list of unmatched pages. The question uses only its length.
Json ints(int count) {
  Json out = Json::array();
  for (int i = 0; i < count; ++i) out.push_back(i);
  return out;
}

}  // namespace

TEST(SlipSheetQuestion, MatchedSheetsAreListedAndCountedInEveryForm) {
  const std::string tail = "Every markup stays in place on the new sheets. Save afterwards.";
  struct Case {
    const char* name;
    Json result;
    std::string title;
    std::string detail;
  };
  // The title counts all entries, while the detail lists at most twelve labels: 14 entries show
  // A-101 to A-112 and an ellipsis, and exactly 12 show none. A label that is a number is left out
  // of the list but still counted, so the last case says 2 sheets and names one.
  const Case cases[] = {
      {"fourteen labels show the first twelve, then an ellipsis", {{"matches", entries(14)}},
       "Replace 14 sheets from \u201Cissue 2.pdf\u201D?",
       "Matched by sheet number: A-101, A-102, A-103, A-104, A-105, A-106, A-107, A-108, A-109, A-110, A-111, "
       "A-112 \u2026.\n" + tail},
      {"twelve labels show all of them", {{"matches", entries(12)}},
       "Replace 12 sheets from \u201Cissue 2.pdf\u201D?",
       "Matched by sheet number: A-101, A-102, A-103, A-104, A-105, A-106, A-107, A-108, A-109, A-110, A-111, "
       "A-112.\n" + tail},
      {"one sheet, one page skipped, one sheet staying",
       {{"matches", entries(1)}, {"unmatchedSource", ints(1)}, {"unmatchedTarget", ints(1)}},
       "Replace 1 sheet from \u201Cissue 2.pdf\u201D?",
       "Matched by sheet number: A-101.\n1 page in the newer issue had no counterpart here and will be skipped. "
       "1 sheet here stays as it is. " + tail},
      {"two pages skipped, two sheets staying",
       {{"matches", entries(2)}, {"unmatchedSource", ints(2)}, {"unmatchedTarget", ints(2)}},
       "Replace 2 sheets from \u201Cissue 2.pdf\u201D?",
       "Matched by sheet number: A-101, A-102.\n2 pages in the newer issue had no counterpart here and will be "
       "skipped. 2 sheets here stay as they are. " + tail},
      {"entries without a text label are replaced but not listed",
       {{"matches", Json::array({{{"from", 0}, {"to", 0}, {"label", 7}}, {{"from", 1}, {"to", 1}, {"label", "A-2"}}})}},
       "Replace 2 sheets from \u201Cissue 2.pdf\u201D?", "Matched by sheet number: A-2.\n" + tail},
  };
  for (const auto& c : cases) {
    auto question = Q::read(c.result, "issue 2.pdf", {.pageCount = 20});
    // get_if gives null when the answer was read as another kind of question, so the ASSERT below
    // must stop the test before the pointer is used.
    auto* replace = std::get_if<Q::Replace>(&question);
    ASSERT_NE(replace, nullptr) << c.name;
    EXPECT_EQ(replace->title, c.title) << c.name;
    EXPECT_EQ(replace->detail, c.detail) << c.name;
    // Compared with the engine's own list, so entries whose label was not shown must come back
    // too.
    EXPECT_EQ(replace->entries, c.result["matches"]) << c.name << ": the engine's entries go back unchanged";
  }
}

TEST(SlipSheetQuestion, AOnePageIssueWithoutANumberMayReplaceTheCurrentSheet) {
  // One source page with a null label and no matches: the one situation here in which the current
  // sheet is offered instead.
  const Json onePage{{"matches", Json::array()}, {"source", Json::array({{{"page", 0}, {"label", nullptr}}})}};
  const Json emptyLabel{{"label", ""}};
  const Json noLabel{{"index", 2}};
  struct Case {
    const char* name;
    // A pointer, so that a missing page record can be told apart from a record without a label.
    const Json* page;
    Json label;
  };
  const Case cases[] = {
      {"the page's empty label", &emptyLabel, ""},
      {"no label on the page record", &noLabel, "sheet 3"},
      {"no page record", nullptr, "sheet 3"},
  };
  for (const auto& c : cases) {
    // pageIndex counts from zero, so 2 is "sheet 3" in the text but stays 2 in the entry's "to".
    // The entry's "from" is 0, the only page of the issue. An empty label is kept as it is, and
    // only a missing one falls back to "sheet 3".
    auto question = Q::read(onePage, "A-301.pdf", {.pageCount = 5, .pageIndex = 2, .page = c.page});
    auto* replace = std::get_if<Q::Replace>(&question);
    ASSERT_NE(replace, nullptr) << c.name;
    EXPECT_EQ(replace->title, "Replace the current sheet?");
    EXPECT_EQ(replace->detail,
              "\u201CA-301.pdf\u201D has one page and no matching sheet numbers were found. Replace sheet 3 with it and "
              "keep its markups?");
    EXPECT_EQ(replace->entries, (Json::array({{{"from", 0}, {"to", 2}, {"label", c.label}}}))) << c.name;
  }
}

TEST(SlipSheetQuestion, NothingToReplaceSaysHowManyPagesWereRead) {
  const Json onePage = Json::array({0});
  struct Case {
    const char* name;
    Json result;
    long long pageCount;
    std::string pages;
  };
  // The second and third cases have a one-page issue, which could otherwise replace the current
  // sheet. Without a sheet to replace, by the engine's count of 0 or the document's own, it ends
  // here. The engine's 0 wins even though the document has 5 pages.
  const Case cases[] = {
      {"two pages, none matching", {{"matches", Json::array()}, {"source", Json::array({0, 1})}}, 5, "2"},
      {"a one-page issue for an engine that counts no sheets", {{"source", onePage}, {"targetCount", 0}}, 5, "1"},
      {"a one-page issue for a document without pages", {{"source", onePage}}, 0, "1"},
      {"an answer that is not an object", Json::array({1, 2}), 5, "0"},
      {"mistyped lists count as empty", {{"matches", "A-101"}, {"source", 3}}, 5, "0"},
  };
  for (const auto& c : cases) {
    // No page index is given, since none of these cases gets as far as naming a sheet.
    auto question = Q::read(c.result, "issue 2.pdf", {.pageCount = c.pageCount});
    auto* none = std::get_if<Q::NoMatch>(&question);
    ASSERT_NE(none, nullptr) << c.name;
    EXPECT_EQ(none->title, "No matching sheets");
    EXPECT_EQ(none->detail, "None of " + c.pages +
                                " pages in \u201Cissue 2.pdf\u201D has a sheet number that matches this document. "
                                "Sheet numbers are read from the title blocks (A-101, A1.01\u2026).")
        << c.name;
  }
}

TEST(SlipSheetQuestion, TheReplaceCallCarriesTheEntriesAsJson) {
  // The label holds a double quote that would end the string early if it were pasted in as it is.
  // Written as JSON it becomes \" and the rest stays plain text inside the label. The keys come
  // out in alphabetical order, so "label" stands before "to".
  Json quoted = Json::array({{{"from", 0}, {"to", 1}, {"label", "A\"1');alert(1)//"}}});
  EXPECT_EQ(Q::replaceCall(quoted), R"(window.quova.slipSheet([{"from":0,"label":"A\"1');alert(1)//","to":1}]))");
}
