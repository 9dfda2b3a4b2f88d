// Feature messages on a real document window: each reaches the feature that registered its type.
#include "tests/support/DocTestAccess.hpp"
#include "tests/ui/sets/SetsUiSupport.hpp"

using namespace quova;
using namespace quova::test;
namespace fs = std::filesystem;

namespace {
// Hands feature messages straight to the document's receive() and checks what the window does with
// each: a dialog, the edited flag, the file shown or a recorded goTo call. Tests that follow a
// link first give the document a file, because the link is resolved against that file's folder.
class FeatureMessagesTest : public SetsUiTest {};
}  // namespace

TEST_F(FeatureMessagesTest, AFailedCutoutSaysWhyOnTheWindow) {
  // This message carries a reason too, so the empty dialog list shows that ok decides, not the
  // presence of a reason.
  doc->receive({{"type", "cutout"}, {"ok", true}, {"reason", "ignored"}});
  pump(0.05);
  EXPECT_TRUE(dialogs().empty());
  doc->receive({{"type", "cutout"}, {"ok", false}, {"reason", "the shapes do not overlap"}});
  auto* shown = oneDialog();
  ASSERT_TRUE(shown);
  EXPECT_EQ(title(shown), "Couldn't cut out");
  EXPECT_EQ(detail(shown), "The shapes do not overlap.");
}

TEST_F(FeatureMessagesTest, ASlipSheetMarksTheDocumentEdited) {
  doc->setDirty(false);
  doc->receive({{"type", "slipSheet"}});
  EXPECT_TRUE(doc->isDirty());
}

TEST_F(FeatureMessagesTest, LinkToAMissingSheetSavesNothingAndSaysSo) {
  auto a = pdf("Set/A-101.pdf");
  doc->fileMoved(a);
  doc->setDirty(true);
  doc->receive({{"type", "openLink"}, {"file", "A-999.pdf#view=Fit"}, {"filePage", 2}});
  auto* shown = oneDialog();
  ASSERT_TRUE(shown);
  EXPECT_EQ(title(shown), "Sheet not found");
  EXPECT_EQ(detail(shown), "A-999.pdf is not next to this document.");
  EXPECT_EQ(doc->url(), a);
  EXPECT_TRUE(doc->isDirty());
  EXPECT_FALSE(DocTestAccess::waitsForSave(*doc)) << "no save was started";
}

TEST_F(FeatureMessagesTest, LinkToANeighbourOpensItAndGoesToItsSheet) {
  ASSERT_TRUE(waitReady());
  auto a = pdf("Set/A-101.pdf", 1);
  auto b = pdf("Set/A-201 Sections.pdf", 4);
  doc->open(a);
  ASSERT_TRUE(runUntil([&] { return doc->pageCount() == 1; }));
  // The link has to lose its "#page=3" and have %20 decoded before it matches "A-201
  // Sections.pdf". Sheet 3 exists only in the four-page neighbour, not in the one-page file open
  // before.
  doc->receive({{"type", "openLink"}, {"file", "A-201%20Sections.pdf#page=3"}, {"filePage", 3}});
  ASSERT_TRUE(runUntil([&] { return doc->url() == b && doc->pageCount() == 4; }));
  Json goTo;
  ASSERT_TRUE(runUntil([&] {
    for (const auto& call : recordedCalls())
      if (call["name"] == "goTo") goTo = call["args"];
    return !goTo.is_null();
  }));
  EXPECT_EQ(goTo, Json::array({3}));
}

TEST_F(FeatureMessagesTest, LinkOutsideTheFolderIsAskedAbout) {
  auto a = pdf("Set/A-101.pdf");
  pdf("Other/X-1.pdf");
  doc->fileMoved(a);
  doc->receive({{"type", "openLink"}, {"file", "../Other/X-1.pdf"}});
  auto* shown = oneDialog();
  ASSERT_TRUE(shown);
  EXPECT_EQ(title(shown), "Open \u201CX-1.pdf\u201D?");
  shown->response(1);
  // The pause gives a late change of file time to show before the address is checked.
  pump(0.1);
  EXPECT_EQ(doc->url(), a);
}
