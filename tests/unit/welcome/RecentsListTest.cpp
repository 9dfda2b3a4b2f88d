/*
 * Exercises the recents list as a plain value: functions take a list and give back a changed copy,
 * and some return an empty optional when nothing changed. An entry is known by its path together
 * with its kind, so a document and a set may share a path. The later tests cover the JSON text,
 * the hash key and the entry's own names, and those about existence use real files in a temporary
 * folder.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "core/welcome/RecentsList.hpp"
#include "tests/support/TempFolder.hpp"

namespace quova::test {
namespace {

namespace L = RecentsList;
using std::chrono::seconds;
using Instant = RecentItem::Instant;

// Seconds count from the Unix epoch, as the encoding test shows with 1765800000.
Instant at(long long s) { return Instant(seconds(s)); }

RecentItem doc(const std::string& path, long long opened, std::optional<std::int64_t> sheets = std::nullopt) {
  RecentItem e;
  e.path = path;
  e.opened = at(opened);
  e.sheets = sheets;
  return e;
}

RecentItem set(const std::string& path, long long opened) {
  RecentItem e = doc(path, opened);
  e.isSet = true;
  return e;
}

// A trailing slash marks a set, which keeps it apart from a document with the same path in the
// comparisons.
std::vector<std::string> paths(const L::List& list) {
  std::vector<std::string> out;
  for (const auto& e : list) out.push_back(e.path + (e.isSet ? "/" : ""));
  return out;
}

TEST(RecentsList, TrimmingKeepsTheThirtyNewest) {
  L::List list;
  // The entries go in oldest first, so a plain cut after thirty would lose /d30, the newest; the
  // oldest, /d0, is the one to go.
  for (int i = 0; i < 31; ++i) list.push_back(doc("/d" + std::to_string(i), 1000 + i));
  auto trimmed = L::trimmed(list);
  ASSERT_EQ(trimmed.size(), 30u);
  EXPECT_EQ(trimmed.front().path, "/d30");
  EXPECT_EQ(trimmed.back().path, "/d1");
  // Exactly thirty entries are left, and none of them may be dropped.
  list.pop_back();
  EXPECT_EQ(L::trimmed(list).size(), 30u);
}

TEST(RecentsList, TiesKeepTheirOrderAndAnUpdatedEntryGoesBehind) {
  L::List list{doc("/a", 5), doc("/b", 5), doc("/old", 1), doc("/new", 9)};
  EXPECT_EQ(paths(L::sorted(list)), (std::vector<std::string>{"/new", "/a", "/b", "/old"}));
  // Opening moves /a to the back of the list. Its time still equals that of /b, so a sort that
  // keeps ties in order leaves it behind /b.
  auto reopened = L::sorted(L::opened(L::sorted(list), "/a", at(5)));
  EXPECT_EQ(paths(reopened), (std::vector<std::string>{"/new", "/b", "/a", "/old"}));
}

TEST(RecentsList, OpeningKeepsCountsAndDropsDuplicates) {
  RecentItem known = doc("/a.pdf", 1, 12);
  known.markups = 3;
  known.firstSheet = "A-1\nPlan";
  // The path is listed twice. The counts survive from the first entry, and the later one, which
  // has none, disappears.
  L::List list{known, doc("/b.pdf", 2), doc("/a.pdf", 3)};
  auto out = L::opened(list, "/a.pdf", at(50));
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out.back().opened, at(50));
  EXPECT_EQ(out.back().sheets, 12);
  EXPECT_EQ(out.back().markups, 3);
  EXPECT_EQ(out.back().firstSheet, "A-1\nPlan");

  // Opening a set stores the number of PDFs it is given; its markups stay unknown, not zero.
  auto sets = L::openedSet({}, "/set", 7, at(4));
  ASSERT_EQ(sets.size(), 1u);
  EXPECT_TRUE(sets[0].isSet);
  EXPECT_EQ(sets[0].sheets, 7);
  EXPECT_FALSE(sets[0].markups);
}

TEST(RecentsList, ADocumentAndASetOnOnePathAreIndependent) {
  L::List list{set("/p", 1), doc("/p", 2)};
  auto opened = L::opened(list, "/p", at(10));
  EXPECT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[0], set("/p", 1));
  // The times differ, 99 against 1, so the match rests on path and kind alone.
  auto removed = L::removing(set("/p", 99), list);
  EXPECT_EQ(paths(removed), (std::vector<std::string>{"/p"}));
  EXPECT_FALSE(removed[0].isSet);
  // Model counts are for documents and setMarkups is for sets, so an entry of the other kind on
  // the same path is not a match.
  EXPECT_FALSE(L::model(L::List{set("/p", 1)}, "/p", 1, 1, std::nullopt));
  EXPECT_FALSE(L::setMarkups(L::List{doc("/p", 1)}, "/p", 1));
}

TEST(RecentsList, MovedReplacesTheTargetAndLeavesSetsAlone) {
  RecentItem a = doc("/a.pdf", 5, 4);
  L::List list{a, doc("/b.pdf", 9, 1), set("/s", 3)};
  // The entry that held /b.pdf gives way. The moved one keeps its own count and time, 4 and 5, not
  // the 1 and 9 of the entry it replaces.
  auto out = L::moved(list, "/a.pdf", "/b.pdf");
  ASSERT_TRUE(out);
  ASSERT_EQ(out->size(), 2u);
  EXPECT_EQ(out->back().path, "/b.pdf");
  EXPECT_EQ(out->back().sheets, 4);
  EXPECT_EQ(out->back().opened, at(5));
  EXPECT_FALSE(L::moved(list, "/s", "/t"));
  EXPECT_FALSE(L::moved({}, "/a.pdf", "/c.pdf"));
}

TEST(RecentsList, CountsChangeOnlyWhatDiffers) {
  RecentItem a = doc("/a.pdf", 1, 2);
  a.markups = 5;
  a.firstSheet = "A-1\nPlan";
  L::List list{a};
  // All the values are equal to the stored ones, and the empty result says so.
  EXPECT_FALSE(L::model(list, "/a.pdf", 2, 5, "A-1\nPlan"));
  // An absent first sheet is a value like the others: it clears the stored text and does not mean
  // "leave as it is".
  auto cleared = L::model(list, "/a.pdf", 2, 5, std::nullopt);
  ASSERT_TRUE(cleared);
  EXPECT_FALSE((*cleared)[0].firstSheet);
  EXPECT_FALSE(L::model(list, "/b.pdf", 2, 5, std::nullopt));

  L::List sets{set("/s", 1)};
  // Unknown and zero differ, so the first zero is a change and the second is not.
  auto first = L::setMarkups(sets, "/s", 0);
  ASSERT_TRUE(first);
  EXPECT_EQ((*first)[0].markups, 0);
  EXPECT_FALSE(L::setMarkups(*first, "/s", 0));
}

TEST(RecentsList, FillingOverwritesDocumentCountsOnly) {
  L::List list{doc("/a.pdf", 1, 3), set("/a.pdf", 2)};
  // The counts are looked up by path, which both entries share. The document goes from 3 to 8 even
  // though it had a count.
  auto out = L::filling(list, {{"/a.pdf", 8}});
  EXPECT_EQ(out[0].sheets, 8);
  EXPECT_FALSE(out[1].sheets);
}

TEST(RecentsList, MissingSheetCountsAreExistingDocumentsAtMostTwelve) {
  TempFolder folder("quova-recents");
  // None of these four qualifies: a file that is gone, a set, a document entry whose path is a
  // folder, and a document with a known count.
  L::List list{doc((folder / "gone.pdf").string(), 1), set(folder.path().string(), 2),
               doc(folder.path().string(), 3), doc(folder.write("known.pdf", "x").string(), 4, 2)};
  for (int i = 0; i < 14; ++i) list.push_back(doc(folder.write("f" + std::to_string(i) + ".pdf", "x").string(), 10));
  auto out = L::missingSheetCounts(list);
  // Of the fourteen new files, the first twelve in list order are taken, f0 to f11.
  ASSERT_EQ(out.size(), 12u);
  EXPECT_EQ(out.front(), (folder / "f0.pdf").string());
  EXPECT_EQ(out.back(), (folder / "f11.pdf").string());
}

// A label that is missing or not text becomes "Sheet 1", but an empty one is kept, which the card
// then shows without a chip. Without a title of at least one character there is no text at all.
TEST(RecentsList, FirstSheetTakesTheLabelAndTitle) {
  struct Case {
    Json page;
    std::optional<std::string> text;
  } cases[] = {
      {{{"label", "A-101"}, {"title", "Plan"}}, "A-101\nPlan"},
      {{{"title", "Plan"}}, "Sheet 1\nPlan"},
      {{{"label", 7}, {"title", "Plan"}}, "Sheet 1\nPlan"},
      {{{"label", ""}, {"title", "Plan"}}, "\nPlan"},
      {{{"label", "A-101"}, {"title", ""}}, std::nullopt},
      {{{"label", "A-101"}, {"title", 3}}, std::nullopt},
      {Json::object(), std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.page.dump());
    EXPECT_EQ(L::firstSheet(&c.page), c.text);
  }
  EXPECT_FALSE(L::firstSheet(nullptr));
}

TEST(RecentsList, ThumbnailTargetsAreTheDocumentThenTheSetsThatHoldIt) {
  L::List list{set("/a", 1), doc("/a/b/c.pdf", 2), set("/a/bc", 3), set("/a/b", 4), set("/x", 5)};
  // The document comes first, listed or not, followed by the sets in list order.
  EXPECT_EQ(L::thumbnailTargets(list, "/a/b/c.pdf"), (std::vector<std::string>{"/a/b/c.pdf", "/a", "/a/b"}));
  // "/a/b" and "/a/bc" both begin this path as text but are not folders above it, so the
  // comparison has to respect whole path parts.
  EXPECT_EQ(L::thumbnailTargets(list, "/a/bc.pdf"), (std::vector<std::string>{"/a/bc.pdf", "/a"}));
  EXPECT_EQ(L::thumbnailTargets({}, "/q.pdf"), (std::vector<std::string>{"/q.pdf"}));
}

TEST(RecentsList, SeedingPlacesTheSystemsDocumentsAMinuteApart) {
  // Paths are tidied on the way in: the "." part and the trailing slash go.
  auto list = L::seed({"/x/./a.pdf", "/b.pdf/", "/a.pdf"}, at(1000));
  EXPECT_EQ(paths(list), (std::vector<std::string>{"/x/a.pdf", "/b.pdf", "/a.pdf"}));
  // The first document is already one minute back, 1000 - 60 = 940, and the third is three, 1000 -
  // 180 = 820. The given order thus survives sorting by newest.
  EXPECT_EQ(list[0].opened, at(940));
  EXPECT_EQ(list[2].opened, at(820));
  EXPECT_FALSE(list[1].isSet);
}

TEST(RecentsList, TheFileKeepsWholeSecondsSortedKeysAndNoNulls) {
  RecentItem a = doc("/plans/a.pdf", 0);
  // The 0.75 s is cut off, not rounded up, so the entry reads back as 1765800000.
  a.opened = Instant(std::chrono::microseconds(1765800000'750000));
  a.markups = 2;
  RecentItem s = set("/plans", 1765700000);
  auto text = L::encode({a, s});
  ASSERT_TRUE(text);
  // Unknown counts are left out of the text altogether.
  EXPECT_EQ(text->find("null"), std::string::npos);
  EXPECT_NE(text->find("\"opened\": \"2025-12-15T12:00:00Z\""), std::string::npos);
  EXPECT_LT(text->find("\"isSet\""), text->find("\"markups\""));
  EXPECT_LT(text->find("\"markups\""), text->find("\"opened\""));
  EXPECT_LT(text->find("\"opened\""), text->find("\"path\""));
  auto back = L::decode(*text);
  ASSERT_TRUE(back);
  ASSERT_EQ(back->size(), 2u);
  EXPECT_EQ((*back)[0].opened, at(1765800000));
  EXPECT_EQ((*back)[0].markups, 2);
  EXPECT_FALSE((*back)[0].sheets);
  EXPECT_EQ((*back)[1], s);
}

TEST(RecentsList, DecodingIsAllOrNothing) {
  // One entry that cannot be read rejects the whole list, the good ones included. Unknown keys and
  // a null count are accepted; a missing or numeric isSet, fractions of a second and a fractional
  // count are not.
  const std::string good = R"({"path":"/a.pdf","isSet":false,"opened":"2025-01-02T03:04:05Z"})";
  struct Case {
    std::string text;
    bool reads;
  } cases[] = {
      {"[" + good + "]", true},
      {"[]", true},
      {R"([{"path":"/a.pdf","isSet":false,"opened":"2025-01-02T03:04:05+02:00","sheets":null,"extra":1}])", true},
      {"[" + good + R"(,{"path":"/b.pdf","isSet":false,"opened":"2025-01-02T03:04:05.5Z"}])", false},
      {R"([{"path":"/a.pdf","opened":"2025-01-02T03:04:05Z"}])", false},
      {R"([{"path":"/a.pdf","isSet":0,"opened":"2025-01-02T03:04:05Z"}])", false},
      {R"([{"path":"/a.pdf","isSet":false,"opened":"2025-01-02 03:04:05Z"}])", false},
      {R"([{"path":"/a.pdf","isSet":false,"opened":"2025-13-02T03:04:05Z"}])", false},
      {R"([{"path":"/a.pdf","isSet":false,"opened":"2025-01-02T03:04:05Z","sheets":2.5}])", false},
      {R"([{"path":"/a.pdf","isSet":false,"opened":"2025-01-02T03:04:05Z","firstSheet":1}])", false},
      {"[" + good + ",3]", false},
      {"{}", false},
      {"[", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(L::decode(c.text).has_value(), c.reads);
  }
  // The year has to keep its leading zero, and the time lies before the epoch.
  auto early = L::parseInstant("0832-01-02T03:04:05Z");
  ASSERT_TRUE(early);
  EXPECT_EQ(L::formatInstant(*early), "0832-01-02T03:04:05Z");
  // Uses the third row by its position, so rows added above it would shift the index. 03:04:05 at
  // +02:00 is 01:04:05 UTC.
  auto offset = L::decode(cases[2].text);
  ASSERT_TRUE(offset);
  EXPECT_EQ((*offset)[0].opened, L::parseInstant("2025-01-02T01:04:05Z"));
}

TEST(RecentsList, TheKeyIsTheLowercaseSha256OfThePath) {
  // The well-known SHA-256 result for "abc" pins both the algorithm and the lowercase digits.
  EXPECT_EQ(L::key("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(L::key("/Plans/A.pdf").size(), 64u);
  // The path is hashed with its case, so two spellings get two keys even where the file system
  // treats them as one.
  EXPECT_NE(L::key("/plans/a.pdf"), L::key("/Plans/A.pdf"));
  EXPECT_EQ(L::key("/plans/a.pdf"), L::key("/plans/a.pdf"));
}

TEST(RecentsList, AnEntrysUrlNameFolderAndWhetherItExists) {
  TempFolder folder("quova-recents");
  const std::string file = folder.write("Plans/A-101 Plan.pdf", "x").string();
  const std::string plans = (folder / "Plans").string();
  struct Case {
    RecentItem item;
    std::string name, parent;
    bool exists;
  } cases[] = {
      {doc(file, 1), "A-101 Plan.pdf", "Plans", true},
      {set(plans, 1), "Plans", folder.path().filename().string(), true},
      {set(file, 1), "A-101 Plan.pdf", "Plans", false},
      {doc(plans, 1), "Plans", folder.path().filename().string(), false},
      {doc(plans + "/gone.pdf", 1), "gone.pdf", "Plans", false},
  };
  // Existing means being there as the right kind: a set has to be a folder and a document a file.
  // The same paths therefore appear with both kinds and opposite answers.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item.path);
    EXPECT_EQ(c.item.name(), c.name);
    EXPECT_EQ(c.item.folder(), c.parent);
    EXPECT_EQ(c.item.exists(), c.exists);
  }
  // Spaces are percent-encoded while the separators stay, and a set's address ends in a slash.
  EXPECT_EQ(doc("/a b/c.pdf", 1).url(), "file:///a%20b/c.pdf");
  EXPECT_EQ(set("/a b", 1).url(), "file:///a%20b/");
}

}  // namespace
}  // namespace quova::test
