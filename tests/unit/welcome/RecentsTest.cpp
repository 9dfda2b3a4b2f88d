/*
 * Checks the recents list through its effects: items in memory, bytes saved, notifications posted,
 * thumbnails on disk and calls to the system's list. The rig keeps counters for saves and posts,
 * and the tests compare them after a step to tell a real change from a repeated one. Time moves
 * only when a test changes the clock, so a test steps it where one entry must be newer than
 * another. Sheet counts are answered by hand, which lets a test alter the list between the request
 * and its answer.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "RecentsRig.hpp"
#include "core/welcome/RecentsList.hpp"

namespace quova::test {
namespace {

namespace fs = std::filesystem;

TEST(Recents, TheFolderAndWhetherItWrites) {
  EXPECT_EQ(Recents::directory("/tmp/r", "/home/u/.local/share"), fs::path("/tmp/r"));
  EXPECT_EQ(Recents::directory(nullptr, "/home/u/.local/share"), fs::path("/home/u/.local/share/Quova PDF"));
  EXPECT_EQ(Recents::directory("", "/d"), fs::path("/d/Quova PDF"));
  // Developer mode without the override is the one combination that does not write; with the
  // override, developer mode writes as well.
  struct Case {
    bool overridden, developer, writes;
  } cases[] = {{false, false, true}, {false, true, false}, {true, true, true}, {true, false, true}};
  for (const auto& c : cases) EXPECT_EQ(Recents::writableFor(c.overridden, c.developer), c.writes);
}

TEST(Recents, WithTheOverrideTheListStartsEmptyElseFromTheSystemsList) {
  RecentsRig overridden;
  overridden.system.items = {"/a.pdf"};
  EXPECT_TRUE(overridden.recents->items().empty());

  RecentsRig user(true, false);
  user.system.items = {"/a.pdf", "/b.pdf"};
  const auto& items = user.recents->items();
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].path, "/a.pdf");
  // Items taken from the system's list get times counted back from the clock, 120 seconds for the
  // second one. Taking them over saves nothing.
  EXPECT_EQ(items[1].opened, RecentItem::Instant(std::chrono::seconds(user.clock - 120)));
  EXPECT_EQ(user.memory->saves, 0);
}

TEST(Recents, OpeningWritesAndPostsAndUnchangedCountsDoNot) {
  RecentsRig rig;
  // Counts for a path that is not in the list add no entry, so there is nothing to save or post.
  rig.recents->noteModel("/never.pdf", 3, 1, std::nullopt);
  EXPECT_EQ(rig.memory->saves, 0);
  EXPECT_EQ(rig.posts, 0);

  // The path is normalised before it is stored: "/plans/./a.pdf" reaches the system's list as
  // "/plans/a.pdf", and the later calls with the short form find the same entry.
  rig.recents->noteOpened("/plans/./a.pdf");
  EXPECT_EQ(rig.memory->saves, 1);
  EXPECT_EQ(rig.posts, 1);
  EXPECT_EQ(rig.system.calls, (std::vector<std::string>{"add /plans/a.pdf"}));
  rig.recents->noteModel("/plans/a.pdf", 3, 1, "A-1\nPlan");
  rig.recents->noteModel("/plans/a.pdf", 3, 1, "A-1\nPlan");
  EXPECT_EQ(rig.memory->saves, 2);
  EXPECT_EQ(rig.posts, 2);

  // Opening again saves the new time but keeps one entry, with the sheets and first sheet already
  // known.
  rig.clock += 5;
  rig.recents->noteOpened("/plans/a.pdf");
  EXPECT_EQ(rig.memory->saves, 3);
  auto stored = RecentsList::decode(*rig.memory->bytes);
  ASSERT_TRUE(stored);
  ASSERT_EQ(stored->size(), 1u);
  EXPECT_EQ((*stored)[0].sheets, 3);
  EXPECT_EQ((*stored)[0].firstSheet, "A-1\nPlan");

  // A second later, the set sorts before the document. Saves go from 3 to 5: one for the set, one
  // for the first markup count, none for the repeat.
  ++rig.clock;
  rig.recents->noteSet("/plans", 4);
  rig.recents->noteSetMarkups("/plans", 9);
  rig.recents->noteSetMarkups("/plans", 9);
  EXPECT_EQ(rig.memory->saves, 5);
  EXPECT_EQ(rig.recents->items().front().markups, 9);
}

TEST(Recents, TheFileHoldsTheThirtyNewest) {
  RecentsRig rig;
  // The clock steps before each opening, so the order is certain: d30 is the newest, d0 the
  // oldest. Thirty entries leave d30 to d1, and d0 falls out.
  for (int i = 0; i < 31; ++i) {
    ++rig.clock;
    rig.recents->noteOpened("/d" + std::to_string(i) + ".pdf");
  }
  auto stored = RecentsList::decode(*rig.memory->bytes);
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->size(), 30u);
  EXPECT_EQ(stored->back().path, "/d1.pdf");
}

TEST(Recents, InDeveloperModeWithoutTheOverrideNothingChangesOnDisk) {
  RecentsRig rig(false, false);
  // The bytes are put in after the rig has built the list, yet the entry is found below: the store
  // is read on first use, not on construction.
  rig.memory->bytes = RecentsList::encode({RecentItem{"/a.pdf", false, {}, 2, {}, {}}});
  rig.recents->noteOpened("/b.pdf");
  rig.recents->noteModel("/a.pdf", 5, 5, std::nullopt);
  rig.recents->noteSet("/s", 1);
  rig.recents->storeThumbnail(picture(200), "/a.pdf");
  rig.recents->moved("/a.pdf", "/c.pdf");
  EXPECT_EQ(rig.posts, 0);
  ASSERT_EQ(rig.recents->items().size(), 1u);

  // Removing still works for the running session: the entry goes and a post is sent, but neither
  // the store nor the system's list is touched.
  rig.recents->remove(rig.recents->items()[0]);
  EXPECT_TRUE(rig.recents->items().empty());
  EXPECT_EQ(rig.posts, 1);
  EXPECT_EQ(rig.memory->saves, 0);
  EXPECT_TRUE(rig.system.calls.empty());
  EXPECT_FALSE(fs::exists(rig.folder / "recents"));
}

TEST(Recents, AThumbnailIsWrittenOnlyWhenWiderThanTheOneSinceLaunch) {
  RecentsRig rig;
  // The width must grow: 200 is stored, a second 200 is not, 300 is, and then 0 and 250 stay below
  // 300. A post goes with each stored picture.
  struct Step {
    int width;
    bool stored;
  } steps[] = {{200, true}, {200, false}, {300, true}, {0, false}, {250, false}};
  int posts = 0;
  for (const auto& step : steps) {
    SCOPED_TRACE(step.width);
    rig.recents->storeThumbnail(picture(step.width), "/a.pdf");
    if (step.stored) ++posts;
    EXPECT_EQ(rig.posts, posts);
  }
  EXPECT_EQ(rig.thumbnailOf("/a.pdf"), "PNG W300");
  rig.recents->storeThumbnail(picture(0), "/fresh.pdf");
  // The fake codec does not decode this text, and the width 0 above is not stored either, so no
  // file appears.
  rig.recents->storeThumbnail({'x'}, "/fresh.pdf");
  EXPECT_FALSE(fs::exists(rig.recents->thumbnailFile("/fresh.pdf")));
  EXPECT_EQ(rig.recents->thumbnailFile("/a.pdf"), rig.folder / "recents" / (RecentsList::key("/a.pdf") + ".png"));
}

TEST(Recents, ASetShowsTheThumbnailOfTheDocumentItHolds) {
  RecentsRig rig;
  rig.recents->noteSet("/job/b", 2);
  // A neighbour whose path merely begins with the other set's path; it must not get the picture.
  rig.recents->noteSet("/job/bc", 2);
  rig.recents->storeThumbnail(picture(200), "/job/b/A-1.pdf");
  EXPECT_EQ(rig.thumbnailOf("/job/b/A-1.pdf"), "PNG W200");
  EXPECT_EQ(rig.thumbnailOf("/job/b"), "PNG W200");
  EXPECT_EQ(rig.thumbnailOf("/job/bc"), "");
  for (const auto& e : rig.recents->items())
    EXPECT_EQ(rig.recents->thumbnail(e), e.path == "/job/b" ? std::optional<std::string>("PNG W200") : std::nullopt);
}

TEST(Recents, MovedTakesTheThumbnailAndWidthAlong) {
  RecentsRig rig;
  rig.recents->noteOpened("/a.pdf");
  rig.recents->storeThumbnail(picture(300), "/a.pdf");
  // The target already has a narrower picture of its own, which the move has to replace.
  rig.recents->storeThumbnail(picture(100), "/b.pdf");
  rig.recents->moved("/a.pdf", "/b.pdf");
  EXPECT_EQ(rig.thumbnailOf("/b.pdf"), "PNG W300");
  EXPECT_FALSE(fs::exists(rig.recents->thumbnailFile("/a.pdf")));
  EXPECT_EQ(rig.recents->items().front().path, "/b.pdf");
  rig.recents->storeThumbnail(picture(300), "/b.pdf");
  EXPECT_EQ(rig.thumbnailOf("/b.pdf"), "PNG W300");
  const int saves = rig.memory->saves;
  rig.recents->moved("/none.pdf", "/c.pdf");
  EXPECT_EQ(rig.memory->saves, saves);
}

TEST(Recents, RemovingADocumentTakesItsSystemItemAndThumbnailASetOnlyItsEntry) {
  RecentsRig rig;
  rig.recents->noteOpened("/p/a.pdf");
  // Makes the set newer than the document, so that front() below is the set.
  ++rig.clock;
  rig.recents->noteSet("/p", 1);
  rig.recents->storeThumbnail(picture(200), "/p/a.pdf");
  // Drops the "add" call left by the opening, so that the checks below see removals alone.
  rig.system.calls.clear();

  rig.recents->remove(rig.recents->items().front());  // the set
  EXPECT_TRUE(rig.system.calls.empty());
  // The set had its own copy of the document's picture; that copy goes, the document's stays.
  EXPECT_FALSE(fs::exists(rig.recents->thumbnailFile("/p")));
  EXPECT_TRUE(fs::exists(rig.recents->thumbnailFile("/p/a.pdf")));

  rig.recents->remove(rig.recents->items().front());
  EXPECT_EQ(rig.system.calls, (std::vector<std::string>{"remove /p/a.pdf"}));
  EXPECT_FALSE(fs::exists(rig.recents->thumbnailFile("/p/a.pdf")));
  EXPECT_TRUE(rig.recents->items().empty());
  EXPECT_EQ(*rig.memory->bytes, "[]\n");
}

TEST(Recents, SheetCountsComeBackIntoTheListOfThatMoment) {
  RecentsRig rig;
  // An empty list has nothing to count, so no request is sent.
  rig.recents->fillSheetCounts();
  EXPECT_TRUE(rig.countRequests.empty());

  const auto a = rig.folder.write("a.pdf", "%PDF").string();
  const auto b = rig.folder.write("b.pdf", "%PDF").string();
  rig.recents->noteOpened(a);
  rig.recents->noteOpened(b);
  rig.recents->fillSheetCounts();
  ASSERT_EQ(rig.countRequests.size(), 1u);
  EXPECT_EQ(rig.countRequests[0].size(), 2u);

  // The list changes while the count is still out. The answer must be merged into the present
  // three entries rather than bring back the two that were there when it was asked.
  ++rig.clock;
  rig.recents->noteOpened("/elsewhere.pdf");
  const int posts = rig.posts;
  rig.countAnswers[0]({{a, 7}});
  EXPECT_EQ(rig.posts, posts + 1);
  const auto& items = rig.recents->items();
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].path, "/elsewhere.pdf");
  for (const auto& e : items) EXPECT_EQ(e.sheets, e.path == a ? std::optional<std::int64_t>(7) : std::nullopt);
  // The same answer again changes no entry and so posts nothing.
  rig.countAnswers[0]({{a, 7}});
  EXPECT_EQ(rig.posts, posts + 1);
}

TEST(Recents, AnUnreadableFileIsKeptAsideAndANewListWritten) {
  RecentsRig rig(true, true, true);
  // Well-formed JSON that the list still does not accept; it must be kept byte for byte.
  const std::string corrupt = R"([{"path":"/a.pdf","isSet":false,"opened":"2025-01-02T03:04:05.250Z"}])";
  rig.folder.write("recents.json", corrupt);
  EXPECT_TRUE(rig.recents->items().empty());
  rig.recents->noteOpened("/b.pdf");
  auto aside = FileRecentsStore(rig.folder / "recents.json.unreadable").loadRecents();
  EXPECT_EQ(aside, corrupt);
  auto written = FileRecentsStore(rig.folder / "recents.json").loadRecents();
  ASSERT_TRUE(written);
  auto list = RecentsList::decode(*written);
  ASSERT_TRUE(list);
  ASSERT_EQ(list->size(), 1u);
  EXPECT_EQ((*list)[0].path, "/b.pdf");

  // Later saves leave the kept file as it is.
  rig.recents->noteOpened("/c.pdf");
  EXPECT_EQ(FileRecentsStore(rig.folder / "recents.json.unreadable").loadRecents(), corrupt);
}

}  // namespace
}  // namespace quova::test
