// The offline sheets on the sync queue: an apply returns at once and a load right after it sees what
// it wrote; unlinking removes the link file and then the folder; a save that fails says so.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/signatures/SignatureCodec.hpp"
#include "core/sync/SyncQueueStore.hpp"
#include "platform/sync/SyncStore.hpp"
#include "tests/support/TempFolder.hpp"

using namespace quova;
namespace fs = std::filesystem;

namespace {

SyncLink syncStoreTestLink() {
  SyncLink l;
  l.server = "https://sync.example";
  l.project = "p1";
  l.path = "A-101.pdf";
  return l;
}

}  // namespace

TEST(SyncStoreQueue, ALoadRightAfterAnApplySeesItAndUnlinkingRemovesBoth) {
  test::TempFolder dir("sync-store");
  const auto drawing = dir.write("A-101.pdf", "%PDF-1.7\n");
  const SyncLink link = syncStoreTestLink();
  ASSERT_TRUE(SyncStore::save(link, drawing));
  const std::string sheet(1 << 20, 'q');
  SyncStore::applyInserts({{"i1", SignatureCodec::base64(sheet)}}, link, drawing);
  EXPECT_EQ(SyncStore::loadInserts(drawing, link), (std::map<std::string, std::string>{{"i1", SignatureCodec::base64(sheet)}}));

  SyncStore::unlink(drawing);
  EXPECT_EQ(SyncStore::link(drawing), std::nullopt);
  EXPECT_TRUE(SyncStore::loadInserts(drawing, link).empty());
  EXPECT_FALSE(fs::exists(SyncQueueStore::folder(drawing)));
}

TEST(SyncStoreQueue, ASaveThatFailsWritesASyncLine) {
  test::TempFolder dir("sync-store");
  const auto drawing = dir.write("A-101.pdf", "%PDF-1.7\n");
  dir.write(".quova", "in the way");
  testing::internal::CaptureStderr();
  EXPECT_FALSE(SyncStore::save(syncStoreTestLink(), drawing));
  SyncStore::applyInserts({{"i1", "AAAA"}}, syncStoreTestLink(), drawing);
  (void)SyncStore::loadInserts(drawing, syncStoreTestLink());  // waits for the apply
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("[sync] couldn't save the sync link: "), std::string::npos) << said;
  EXPECT_NE(said.find("[sync] couldn't save \u201C" + SyncQueueStore::folder(drawing).string()), std::string::npos) << said;
}
