/*
 * Drives the helpers behind a search hit list with hand-built JSON hits: sorting them, turning
 * them into header and hit rows, stepping the selection, and wording the counter, status and cell
 * texts. Rows point back into the hit vector by index, so the sorted vector has to be settled
 * before rows are built, and height needs that same vector again. The tests are mostly tables of
 * cases run in one loop, with the failing input streamed into the message where the values alone
 * would not identify it.
 */
#include <gtest/gtest.h>

#include "core/search/SearchHits.hpp"

namespace quova {
namespace {

using SearchHits::Row;

// The key is the path of the hit's file, which decides the file a hit is grouped or counted under.
// Hits built without one carry an empty key, so they all count as one file.
Json hitsHit(long long page, const char* kind, const char* snippet, const char* key = "") {
  return Json{{"page", page}, {"kind", kind}, {"snippet", snippet}, {"key", key}};
}

std::vector<std::string> snippets(const std::vector<Json>& hits) {
  std::vector<std::string> out;
  for (const auto& h : hits) out.push_back(h.value("snippet", ""));
  return out;
}

TEST(SearchHitOrder, BySheetThenMarkupsFirstThenAsGiven) {
  // A hit with no page sorts as page 0, and ties keep the given order: "nopage" lands after t0a
  // and t0b because it was given after them, yet before everything on page 1.
  const std::vector<Json> given{hitsHit(1, "text", "t1a"), hitsHit(0, "text", "t0a"), hitsHit(1, "markup", "m1"),
                                hitsHit(0, "text", "t0b"), Json{{"kind", "text"}, {"snippet", "nopage"}},
                                hitsHit(0, "markup", "m0")};
  EXPECT_EQ(snippets(SearchHits::bySheet(given)),
            (std::vector<std::string>{"m0", "t0a", "t0b", "nopage", "m1", "t1a"}));
}

TEST(SearchRows, SheetHeadersForAFileSearchAndFileHeadersForASet) {
  std::vector<Json> hits{hitsHit(0, "markup", "a", "/set/A.pdf"), hitsHit(0, "text", "b", "/set/A.pdf"),
                         hitsHit(2, "text", "c", "/set/A.pdf"), hitsHit(1, "text", "d", "/set/B.pdf")};
  // The label is set on the first hit of page 0 alone. The header takes it from there in upper
  // case, and hit 1 stays under that header although it has no label. Without a label the title is
  // the page plus one, so page 2 reads "SHEET 3".
  hits[0]["sheet"] = "a-101";
  hits[0]["file"] = "A.pdf";
  hits[3]["file"] = "B.pdf";
  struct Case {
    bool set;
    std::vector<std::string> titles;  // headers as shown, hits as "#index"
  };
  const Case cases[] = {
      {false, {"A-101", "#0", "#1", "SHEET 3", "#2", "SHEET 2", "#3"}},
      {true, {"A.pdf (open)", "A-101", "#0", "#1", "SHEET 3", "#2", "B.pdf", "SHEET 2", "#3"}},
  };
  for (const auto& c : cases) {
    // The last argument is the key of the open file. It shows up as "(open)" on the file header,
    // so it changes nothing visible when the rows have no file headers.
    const auto rows = SearchHits::rows(hits, c.set, std::string("/set/A.pdf"));
    std::vector<std::string> titles;
    for (const auto& r : rows)
      titles.push_back(r.type == Row::Type::hit ? "#" + std::to_string(r.hit) : SearchHits::headerTitle(r));
    EXPECT_EQ(titles, c.titles) << "set " << c.set;
  }
  // Row 0 is now the header of A.pdf with its three hits, and row 1 the header of sheet A-101 with
  // two of them. With no open key, no file header may be marked open.
  const auto rows = SearchHits::rows(hits, true, std::nullopt);
  EXPECT_EQ(rows[0].count, 3);
  EXPECT_EQ(rows[1].count, 2);
  EXPECT_FALSE(rows[0].open);
}

TEST(SearchRows, HeightsAndSelectability) {
  const std::vector<Json> hits{hitsHit(0, "markup", "m"), hitsHit(0, "text", "t")};
  const auto rows = SearchHits::rows(hits, false, std::nullopt);
  struct Case {
    long long row;
    int height;
    bool selectable;
  };
  // Two hits on one page give three rows: header, markup, text. Rows 3 and -1 lie just outside,
  // and must get the header height and refuse selection instead of reading past the vector.
  const Case cases[] = {{0, 22, false}, {1, 36, true}, {2, 24, true}, {3, 22, false}, {-1, 22, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(SearchHits::height(rows, hits, c.row), c.height) << c.row;
    EXPECT_EQ(SearchHits::selectable(rows, c.row), c.selectable) << c.row;
  }
}

TEST(SearchStep, WrapsAroundAndStartsAtTheEndTheStepPointsTo) {
  struct Case {
    std::optional<std::size_t> selected;
    std::size_t n;
    int step;
    std::optional<std::size_t> next;
  };
  // With nothing selected, a step forward lands on 0 and a step back on n - 1, here 2. Zero hits
  // must give no selection, since wrapping has nothing to wrap to.
  const Case cases[] = {{std::nullopt, 3, +1, 0}, {std::nullopt, 3, -1, 2}, {2, 3, +1, 0},
                        {0, 3, -1, 2},            {1, 3, +1, 2},            {std::nullopt, 0, +1, std::nullopt}};
  for (const auto& c : cases)
    EXPECT_EQ(SearchHits::step(c.selected, c.n, c.step), c.next) << c.n << " " << c.step;
}

TEST(SearchCounter, Texts) {
  struct Case {
    bool shown, error;
    std::size_t n;
    bool done;
    std::optional<std::size_t> selected;
    const char* text;
  };
  // Hidden or failed searches show no counter even with 3 hits. A running search with no hits
  // shows an ellipsis, because "0" would claim a final result; later the plus sign marks a count
  // that may grow. The selected index is zero-based, so 2 reads "3 of 12".
  const Case cases[] = {{false, false, 3, true, std::nullopt, ""},  {true, true, 3, true, std::nullopt, ""},
                        {true, false, 0, false, std::nullopt, "\u2026"}, {true, false, 0, true, std::nullopt, "0"},
                        {true, false, 12, false, std::nullopt, "12+"}, {true, false, 12, true, std::nullopt, "12"},
                        {true, false, 12, true, 2, "3 of 12"},      {true, false, 12, false, 2, "3 of 12+"}};
  for (const auto& c : cases)
    EXPECT_EQ(SearchHits::countText(c.shown, c.error, c.n, c.done, c.selected), c.text);
}

TEST(SearchStatus, Texts) {
  const std::vector<Json> one{hitsHit(0, "text", "a", "/A")};
  std::vector<Json> twelve;
  // Gives 3 markups and pages 0 to 4, with 6, 3, 2 and 1 hits in four files. The symbol status
  // expects 5 sheets, so it counts distinct page numbers; pairs of file and page would make 11.
  for (int k = 0; k < 12; ++k) twelve.push_back(hitsHit(k % 5, k < 3 ? "markup" : "text", "x", k < 6 ? "/A" : k < 9 ? "/B" : k < 11 ? "/C" : "/D"));
  // Starts from the default input, so a case states just what differs. The expected texts rely on
  // those defaults meaning a finished search of one file with markups included.
  auto in = [](auto change) {
    SearchHits::StatusInput s;
    s.query = "DOOR";
    change(s);
    return s;
  };
  struct Case {
    SearchHits::StatusInput input;
    std::vector<Json> hits;
    const char* text;
  };
  // The error case carries a hit to show that the error wins over the count. Likewise, progress
  // text is shown though the input still says done. Markups are mentioned only when there are
  // some, and a single symbol drops the sheet count.
  const Case cases[] = {
      {in([](auto& s) { s.error = "bad pattern"; }), one, "Can't search: bad pattern"},
      {in([](auto& s) { s.progressText = "Searching file 2 of 9\u2026"; }), {}, "0 hits \u00B7 Searching file 2 of 9\u2026"},
      {in([](auto& s) { s.done = false; s.pagesSearched = 4; }), one, "1 hit \u00B7 searching sheet 4\u2026"},
      {in([](auto&) {}), {}, "No matches in the text or markups"},
      {in([](auto& s) { s.markupsOption = false; }), {}, "No matches in the text"},
      {in([](auto&) {}), one, "1 hit"},
      {in([](auto& s) { s.setScope = true; }), twelve, "12 hits \u00B7 3 in markups in 4 files"},
      {in([](auto& s) { s.setScope = true; }), one, "1 hit in 1 file"},
      {in([](auto& s) { s.query = SearchHits::visualQuery; s.done = false; }), {}, "Looking for the symbol\u2026"},
      {in([](auto& s) { s.query = SearchHits::visualQuery; }), {}, "No other place looks like the symbol"},
      {in([](auto& s) { s.query = SearchHits::visualQuery; }), twelve, "12 symbols on 5 sheets"},
      {in([](auto& s) { s.query = SearchHits::visualQuery; }), one, "1 symbol"},
  };
  for (const auto& c : cases) EXPECT_EQ(SearchHits::statusText(c.input, c.hits), c.text);
}

// The match is a half-open range in UTF-16 units, while the bold range is in UTF-8 bytes. DOOR
// starts after 1 + 2 units but 1 + 4 bytes, so 3 to 7 becomes 5 to 9. The literal is split because
// D is a hex digit and would otherwise join the escape before it.
TEST(SearchHitCell, BoldRangeCountsUtf16Units) {
  // "😀" is one character of two UTF-16 units and four UTF-8 bytes.
  const std::string snippet = "x\xF0\x9F\x98\x80" "DOOR";
  struct Case {
    Json match;
    std::optional<std::pair<std::size_t, std::size_t>> bold;
  };
  // An empty range is valid and stays empty. A malformed, reversed or out-of-range match yields no
  // bold range, so a caller never cuts the snippet inside a character.
  const Case cases[] = {
      {Json::array({3, 7}), std::make_pair(std::size_t{5}, std::size_t{9})},
      {Json::array({0, 0}), std::make_pair(std::size_t{0}, std::size_t{0})},
      {Json::array({1, 3}), std::make_pair(std::size_t{1}, std::size_t{5})},
      {Json::array({2, 4}), std::nullopt},  // splits the pair
      {Json::array({4, 2}), std::nullopt},
      {Json::array({-1, 3}), std::nullopt},
      {Json::array({3, 8}), std::nullopt},  // past the end
      {Json::array({3}), std::nullopt},
      {Json("3,7"), std::nullopt},
  };
  for (const auto& c : cases) {
    Json hit{{"kind", "text"}, {"snippet", snippet}, {"match", c.match}};
    EXPECT_EQ(SearchHits::hitFace(hit).bold, c.bold) << c.match.dump();
  }
}

TEST(SearchHitCell, BadgeDetailAndSpokenLabel) {
  using Badge = SearchHits::HitFace::Badge;
  struct Case {
    Json hit;
    Badge badge;
    const char* detail;
    const char* spoken;
  };
  // The detail is the field label, or "Markup" without one, and a count is added only above 1. The
  // spoken label joins snippet and detail with a comma and leaves the comma out when either is
  // empty.
  const Case cases[] = {
      {Json{{"kind", "text"}, {"snippet", "DOOR 12"}}, Badge::none, "", "DOOR 12"},
      {Json{{"kind", "markup"}, {"snippet", "new DOOR"}, {"fieldLabel", "Comment"}, {"count", 1}}, Badge::markup,
       "Comment", "new DOOR, Comment"},
      {Json{{"kind", "markup"}, {"snippet", "DOOR"}, {"count", 4}}, Badge::markup, "Markup \u00B7 4\u00D7",
       "DOOR, Markup \u00B7 4\u00D7"},
      {Json{{"kind", "visual"}}, Badge::symbol, "", ""},
      {Json{{"kind", "markup"}}, Badge::markup, "Markup", "Markup"},
  };
  for (const auto& c : cases) {
    const auto face = SearchHits::hitFace(c.hit);
    EXPECT_EQ(face.badge, c.badge) << c.hit.dump();
    EXPECT_EQ(face.detail, c.detail) << c.hit.dump();
    EXPECT_EQ(face.spoken, c.spoken) << c.hit.dump();
  }
  EXPECT_EQ(SearchHits::hitFace(Json{{"kind", "text"}}).snippet, "");
  EXPECT_EQ(SearchHits::headerSpoken("A-101", 1), "A-101, 1 hit");
  EXPECT_EQ(SearchHits::headerSpoken("A-101", 3), "A-101, 3 hits");
}

TEST(SearchThreshold, SliderRoundsToHundredthsAndLabelsInPercent) {
  struct Case {
    double slider, threshold;
    const char* label;
  };
  const Case cases[] = {{0.8349, 0.83, "83 %"}, {0.85, 0.85, "85 %"}, {0.6, 0.6, "60 %"}, {0.95, 0.95, "95 %"}};
  for (const auto& c : cases) {
    // The comparison tolerates a few units in the last place, as hundredths such as 0.83 have no
    // exact binary form.
    EXPECT_DOUBLE_EQ(SearchHits::roundedThreshold(c.slider), c.threshold) << c.slider;
    EXPECT_EQ(SearchHits::thresholdLabel(SearchHits::roundedThreshold(c.slider)), c.label) << c.slider;
  }
}

}  // namespace
}  // namespace quova
