/*
 * Feeds model counts and thumbnail messages to a reporter and checks what reaches the recents list
 * behind it. Counts arrive by direct call, thumbnails through the message router, and the current
 * file through a lambda the tests can change. Counts have to come before a thumbnail, since they
 * record the opening and start the wait for the picture.
 */
#include <gtest/gtest.h>

#include <glib.h>

#include "RecentsRig.hpp"
#include "core/document/MessageRouter.hpp"
#include "core/welcome/RecentsReporter.hpp"

namespace quova::test {
namespace {

Json thumbnailMessage(long long index, int width, double dpr) {
  const auto bytes = picture(width);
  gchar* base64 = g_base64_encode(bytes.data(), bytes.size());
  Json body{{"type", "thumbnail"}, {"index", index}, {"dataUrl", std::string("data:image/png;base64,") + base64},
            {"dpr", dpr}};
  // The encoder's buffer belongs to the caller; the JSON already holds its own copy, so it can go
  // here.
  g_free(base64);
  return body;
}

struct ReporterRig : RecentsRig {
  MessageRouter messages;
  std::optional<std::filesystem::path> file = std::filesystem::path("/plans/a.pdf");
  RecentsReporter reporter{*recents, messages, [this] { return file; }};
};

TEST(RecentsReporter, TheFirstCountsOfAFileOpenItAndLaterOnesRecordTheModel) {
  ReporterRig rig;
  const Json page{{"label", "A-101"}, {"title", "Plan"}};
  rig.reporter.modelCounts(3, 4, &page);
  ASSERT_EQ(rig.recents->items().size(), 1u);
  const auto& entry = rig.recents->items()[0];
  EXPECT_EQ(entry.path, "/plans/a.pdf");
  EXPECT_EQ(entry.sheets, 3);
  EXPECT_EQ(entry.markups, 4);
  EXPECT_EQ(entry.firstSheet, "A-101\nPlan");
  EXPECT_TRUE(rig.reporter.awaitingThumbnail());

  rig.clock += 10;
  rig.reporter.modelCounts(3, 5, &page);
  // The clock is 10 seconds on, yet the opening time stays: only after newFile() do counts open
  // again.
  EXPECT_EQ(rig.recents->items()[0].opened, RecentItem::Instant(std::chrono::seconds(rig.clock - 10)));
  EXPECT_EQ(rig.recents->items()[0].markups, 5);
  rig.reporter.newFile();
  rig.reporter.modelCounts(3, 5, &page);
  EXPECT_EQ(rig.recents->items()[0].opened, RecentItem::Instant(std::chrono::seconds(rig.clock)));

  rig.file.reset();
  rig.clock += 10;
  rig.reporter.newFile();
  rig.reporter.modelCounts(1, 0, nullptr);
  EXPECT_EQ(rig.recents->items().size(), 1u);
}

TEST(RecentsReporter, OnlyTheRecentsCardsThumbnailOfTheFirstSheetIsStored) {
  ReporterRig rig;
  rig.reporter.modelCounts(2, 0, nullptr);
  // The cases share one reporter, so the accepted picture comes last: it ends the wait.
  struct Case {
    long long index;
    int width;
    double dpr;
    bool awaited;
  } cases[] = {{1, 200, 1, true}, {0, 480, 4, true}, {0, 200, 1, false}};
  for (const auto& c : cases) {
    rig.messages.route("thumbnail", thumbnailMessage(c.index, c.width, c.dpr));
    EXPECT_EQ(rig.reporter.awaitingThumbnail(), c.awaited);
  }
  EXPECT_EQ(rig.thumbnailOf("/plans/a.pdf"), "PNG W200");
}

}  // namespace
}  // namespace quova::test
