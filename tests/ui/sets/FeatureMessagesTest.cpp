// The feature messages on a real document window: what the window does itself and what reaches the
// features' routes.
#include "app/sets/FeatureMessages.hpp"

#include "app/sets/BatchSlip.hpp"
#include "app/sets/DocSets.hpp"
#include "tests/ui/sets/SetsUiSupport.hpp"

using namespace quova;
using namespace quova::test;
namespace fs = std::filesystem;

namespace {
class FeatureMessagesTest : public SetsUiTest {};
}  // namespace

TEST_F(FeatureMessagesTest, TypedLengthBeepsOnlyWhenRefused) {
  struct Case {
    Json body;
    int beeps;
  };
  for (const auto& c : std::vector<Case>{{{{"ok", false}}, 1}, {{{"ok", true}}, 0}, {Json::object(), 0}, {{{"ok", "false"}}, 0}}) {
    beeps = 0;
    FeatureMessages::typedLength(*doc, c.body, "typedLength");
    EXPECT_EQ(beeps, c.beeps) << c.body.dump();
  }
}

TEST_F(FeatureMessagesTest, FailedCutoutBeepsAndShowsTheReasonAsASentence) {
  FeatureMessages::cutout(*doc, {{"ok", true}, {"reason", "ignored"}}, "cutout");
  FeatureMessages::cutout(*doc, {{"reason", "ignored"}}, "cutout");
  EXPECT_EQ(beeps, 0);
  EXPECT_TRUE(dialogs().empty());

  FeatureMessages::cutout(*doc, {{"ok", false}, {"reason", "the shapes do not overlap"}}, "cutout");
  EXPECT_EQ(beeps, 1);
  auto* shown = oneDialog();
  ASSERT_TRUE(shown);
  EXPECT_EQ(title(shown), "Couldn't cut out");
  EXPECT_EQ(detail(shown), "The shapes do not overlap.");

  // With a sheet already on the window only the beep sounds.
  FeatureMessages::cutout(*doc, {{"ok", false}}, "cutout");
  EXPECT_EQ(beeps, 2);
  pump(0.05);
  EXPECT_EQ(dialogs().size(), 1u);
  closeDialogs();

  FeatureMessages::cutout(*doc, {{"ok", false}, {"reason", 3}}, "cutout");
  ASSERT_TRUE(oneDialog());
  EXPECT_EQ(detail(oneDialog()), ".");
}

TEST_F(FeatureMessagesTest, CompareKeepsTheWholeBodyUntilOneWithoutActive) {
  Json body = {{"type", "compare"}, {"active", true}, {"pageIndex", 1}, {"against", "Issue 2"}};
  FeatureMessages::compare(*doc, body, "compare");
  ASSERT_TRUE(doc->compareState);
  EXPECT_EQ(*doc->compareState, body);
  FeatureMessages::compare(*doc, {{"type", "compare"}, {"active", "yes"}}, "compare");
  EXPECT_FALSE(doc->compareState);
  FeatureMessages::compare(*doc, body, "compare");
  FeatureMessages::compare(*doc, {{"type", "compare"}}, "compare");
  EXPECT_FALSE(doc->compareState);
}

TEST_F(FeatureMessagesTest, SlipSheetOffersAnUploadOnlyForALinkedDocumentOutsideABatch) {
  int offers = 0;
  bool linked = false;
  FeatureRoutes::shared().syncLinked = [&](Doc&) { return linked; };
  FeatureRoutes::shared().syncOfferUpload = [&](Doc&) { ++offers; };
  struct Case {
    bool linked;
    bool batch;
    bool fromSync;
    int offers;
  };
  for (const auto& c : std::vector<Case>{{true, false, false, 1}, {false, false, false, 0}, {true, true, false, 0},
                                         {true, false, true, 0}}) {
    offers = 0;
    linked = c.linked;
    DocSets::of(*doc).batch = c.batch ? std::make_shared<BatchSlip>(std::vector<SlipPair>{}) : nullptr;
    doc->slipFromSync = c.fromSync;
    doc->setDirty(false);
    FeatureMessages::slipSheet(*doc, {{"type", "slipSheet"}}, "slipSheet");
    EXPECT_EQ(offers, c.offers) << c.linked << c.batch << c.fromSync;
    EXPECT_FALSE(doc->slipFromSync);
    EXPECT_TRUE(doc->isDirty());
  }
  DocSets::of(*doc).batch = nullptr;
}

TEST_F(FeatureMessagesTest, LinkToAMissingSheetSavesNothingAndSaysSo) {
  auto a = pdf("Set/A-101.pdf");
  doc->url = a;
  doc->setDirty(true);
  FeatureMessages::openLink(*doc, {{"file", "A-999.pdf#view=Fit"}, {"filePage", 2}}, "openLink");
  auto* shown = oneDialog();
  ASSERT_TRUE(shown);
  EXPECT_EQ(title(shown), "Sheet not found");
  EXPECT_EQ(detail(shown), "A-999.pdf is not next to this document.");
  EXPECT_EQ(doc->url, a);
  EXPECT_TRUE(doc->isDirty());
  EXPECT_FALSE(doc->afterSave) << "no save was started";
}

TEST_F(FeatureMessagesTest, LinkToANeighbourOpensItAndGoesToItsSheet) {
  ASSERT_TRUE(waitReady());
  auto a = pdf("Set/A-101.pdf", 1);
  auto b = pdf("Set/A-201 Sections.pdf", 4);
  doc->open(a);
  ASSERT_TRUE(runUntil([&] { return doc->pageCount == 1; }));
  FeatureMessages::openLink(*doc, {{"file", "A-201%20Sections.pdf#page=3"}, {"filePage", 3}}, "openLink");
  ASSERT_TRUE(runUntil([&] { return doc->url == b && doc->pageCount == 4; }));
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
  doc->url = a;
  FeatureMessages::openLink(*doc, {{"file", "../Other/X-1.pdf"}}, "openLink");
  auto* shown = oneDialog();
  ASSERT_TRUE(shown);
  EXPECT_EQ(title(shown), "Open \u201CX-1.pdf\u201D?");
  shown->response(1);
  pump(0.1);
  EXPECT_EQ(doc->url, a);
}

TEST_F(FeatureMessagesTest, WebAddressesAreAskedAboutAndOnlyHttpAndMailOpen) {
  std::vector<std::string> opened;
  FeatureRoutes::shared().openURI = [&](const std::string& uri) {
    opened.push_back(uri);
    return true;
  };
  FeatureMessages::openLink(*doc, {{"href", "ftp://example.com/set.zip"}}, "openLink");
  FeatureMessages::openLink(*doc, {{"href", "javascript:alert(1)"}}, "openLink");
  pump(0.05);
  EXPECT_TRUE(dialogs().empty());

  FeatureMessages::openLink(*doc, {{"file", "A-101.pdf"}, {"href", "HTTPS://example.com/notes"}}, "openLink");
  auto* shown = oneDialog();
  ASSERT_TRUE(shown) << "a window without a file follows the address";
  EXPECT_EQ(title(shown), "Open link?");
  EXPECT_EQ(detail(shown), "HTTPS://example.com/notes");
  shown->response(1);
  pump(0.05);
  EXPECT_TRUE(opened.empty());

  FeatureMessages::openLink(*doc, {{"href", "mailto:office@example.com"}}, "openLink");
  ASSERT_TRUE(oneDialog());
  oneDialog()->response(0);
  pump(0.05);
  EXPECT_EQ(opened, std::vector<std::string>{"mailto:office@example.com"});
}
