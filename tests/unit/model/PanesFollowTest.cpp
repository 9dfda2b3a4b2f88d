/*
 * Feeds a model mirror with snapshots and edits through a rig of fakes, then checks what the panes
 * were told and which reads reached the engine. Models go in through rig.load or as the engine's
 * answer to a refresh, and the fakes keep events, scripts and calls as lists the assertions
 * compare. Delays are crossed by advancing the fake scheduler to just short of or just past the
 * moment a read falls due. A new rig starts each scenario, so no counts carry over.
 */
#include <gtest/gtest.h>

#include "ModelFakes.hpp"

namespace quova::test {
namespace {

// Leaves "pages" out of the object when null, so an edit without pages differs from one that sends
// an empty list.
Json edit(std::int64_t rev, Json changed, std::int64_t count, Json pages = nullptr) {
  Json d = {{"full", false}, {"rev", rev}, {"changed", std::move(changed)}, {"count", count}};
  if (!pages.is_null()) d["pages"] = std::move(pages);
  return d;
}

TEST(PanesFollow, PanesAreToldInTheirFixedOrder) {
  MirrorRig rig;
  int panels = 0;
  rig.deltas.onPanels = [&] { ++panels; };
  rig.load(snapshot(1, 4));
  // The whole vector is compared, so a swapped pair fails just as a missing or repeated event
  // does.
  EXPECT_EQ(rig.panes.events, (std::vector<std::string>{"sheetRows", "current", "firstSheets", "list", "loading",
                                                        "select", "inspector", "status", "batch"}));
  EXPECT_EQ(panels, 1);
  EXPECT_EQ(rig.panes.labels, (std::vector<std::string>{"A-100", "A-101", "A-102"}));
  EXPECT_EQ(rig.panes.aspects, (std::vector<double>{2.0, 2.0, 2.0}));
}

TEST(PanesFollow, SheetListsAreResentOnlyWhenARowChanges) {
  MirrorRig rig;
  rig.load(snapshot(1, 6));
  auto sent = rig.panes.count("sheetRows");
  auto refresh = [&](const Json& result) {
    rig.mirror->refreshModel(false);
    rig.engine.answer(result);
  };

  // m1 stays on sheet 1 and gains a subject, so no per-sheet count moves and the rows need no
  // resending.
  refresh(edit(2, {markup("m1", 1, {{"index", 1}, {"subject", "Door"}})}, 6));
  EXPECT_EQ(rig.panes.count("sheetRows"), sent);

  Json numbered = pagesOf(3);
  numbered[0]["sheet"] = "A-100";
  refresh(edit(3, Json::array(), 6, numbered));
  EXPECT_EQ(rig.panes.count("sheetRows"), sent);

  // Six markups start as two on each of three sheets. Moving m1 from sheet 1 to sheet 2 leaves 1
  // and 3, which changes the rows.
  refresh(edit(4, {markup("m1", 2, {{"index", 1}})}, 6));
  EXPECT_EQ(rig.panes.count("sheetRows"), sent + 1);
  EXPECT_EQ(rig.panes.rows[1].count, 1);
  EXPECT_EQ(rig.panes.rows[2].count, 3);
  // One load and three refreshes make four, so these two are told on every update, unlike the
  // rows.
  EXPECT_EQ(rig.panes.count("current"), 4u);
  EXPECT_EQ(rig.panes.count("status"), 4u);
}

TEST(PanesFollow, ThumbnailsAndOutlineAreAskedForOncePerFile) {
  MirrorRig rig;
  // A model without pages must not use up the file's one request, hence the zero here.
  rig.load(Json{{"rev", 1}, {"markups", Json::array()}});
  EXPECT_EQ(rig.panes.firstSheets, 0u);
  rig.load(snapshot(2, 1));
  rig.load(snapshot(3, 2));
  EXPECT_EQ(rig.panes.firstSheets, 1u);

  // The reset also forgets the revision, so the next file may start again at 1 although 3 was held
  // before.
  rig.mirror->resetForNewFile();
  EXPECT_TRUE(rig.mirror->pages().empty());
  EXPECT_EQ(rig.mirror->modelRev(), std::nullopt);
  rig.load(snapshot(1, 1));
  EXPECT_EQ(rig.panes.firstSheets, 2u);
}

TEST(PanesFollow, TheFirstPageReadsTheModelAtOnceOrAfterTheChunkCheck) {
  {
    MirrorRig rig;
    rig.deltas.chunked = false;
    rig.mirror->pageShown();
    rig.mirror->pageShown();
    rig.scheduler.advance(0.151);
    // Two page signals give one read, and -1 stands in for the revision while the mirror holds
    // none.
    EXPECT_EQ(rig.engine.evaluated, (std::vector<std::string>{"window.quova.getModelDelta(-1)"}));
  }
  {
    MirrorRig rig;
    rig.mirror->pageShown();
    rig.scheduler.advance(1.0);
    rig.mirror->pageShown();
    // The wait runs from the first signal: nothing is read at 2.49, and the read is there at 2.51.
    // Had the second signal at 1.0 restarted it, the read would come a second later.
    rig.scheduler.advance(1.49);
    EXPECT_TRUE(rig.engine.evaluated.empty());
    rig.scheduler.advance(0.02);
    EXPECT_EQ(rig.engine.evaluated, (std::vector<std::string>{"window.quova.getModelDelta(-1)"}));
  }
  {
    MirrorRig rig;  // the check of a file left behind does not cut short the next file's
    rig.mirror->pageShown();
    rig.scheduler.advance(2.0);
    rig.mirror->resetForNewFile();
    rig.mirror->pageShown();
    rig.scheduler.advance(2.0);
    EXPECT_TRUE(rig.engine.evaluated.empty());
    // The next file's page was shown at 2.0, so nothing may be read at 4.0, and by 4.6 its own
    // check has made one read.
    rig.scheduler.advance(0.6);
    EXPECT_EQ(rig.engine.evaluated.size(), 1u);
  }
  {
    MirrorRig rig;
    rig.load(snapshot(1, 1));
    auto reads = rig.engine.evaluated.size();
    rig.mirror->pageShown();
    rig.scheduler.advance(3.0);
    EXPECT_EQ(rig.engine.evaluated.size(), reads);
  }
}

TEST(PanesFollow, SheetLabelsPatchOnlyValidSheets) {
  MirrorRig rig;
  rig.load(snapshot(1, 1, 3));
  // Sheet 0 alone gets a new label: "x" is no index, -1 and 3 lie outside the three sheets, and 5
  // is not text.
  rig.mirror->sheetLabelsChanged(
      {{"labels", {{"0", "Ground"}, {"x", "X"}, {"-1", "Minus"}, {"2", 5}, {"3", "Past"}}}, {"titles", {{"1", "Roof"}}}});
  EXPECT_EQ(rig.mirror->pages()[0]["label"], "Ground");
  EXPECT_FALSE(rig.mirror->pages()[2].contains("label"));
  EXPECT_EQ(rig.mirror->pages()[1]["label"], "A-101");
  EXPECT_EQ(rig.mirror->pages()[1]["title"], "Roof");
  rig.scheduler.advance(0.061);
  EXPECT_EQ(rig.engine.evaluated.back(), "window.quova.getModelDelta(1)");

  auto reads = rig.engine.evaluated.size();
  // Labels of the wrong type void the whole message, so the well-formed title is dropped too and
  // no read follows.
  rig.mirror->sheetLabelsChanged({{"labels", "0"}, {"titles", {{"0", "T"}}}});
  EXPECT_FALSE(rig.mirror->pages()[0].contains("title"));
  rig.scheduler.advance(1.0);
  EXPECT_EQ(rig.engine.evaluated.size(), reads);
}

TEST(PanesFollow, SheetLabelsDuringAChunkedLoadWaitForTheLoad) {
  MirrorRig rig;
  Json part = snapshot(1, 1, 2);
  part["loading"] = true;
  rig.load(part);
  auto reads = rig.engine.evaluated.size();
  rig.mirror->sheetLabelsChanged({{"labels", {{"1", "B"}}}});
  // The label shows at once; what a running load holds back is the read that would otherwise
  // follow.
  EXPECT_EQ(rig.mirror->pages()[1]["label"], "B");
  rig.scheduler.advance(1.0);
  EXPECT_EQ(rig.engine.evaluated.size(), reads);
}

TEST(PanesFollow, LayersAndSelectionAreReplacedWholesale) {
  MirrorRig rig;
  rig.mirror->layersChanged({{"layers", {{{"id", "l1"}, {"name", "Walls"}, {"kind", "pdf"}, {"visible", true}}}}});
  rig.mirror->selectionChanged({{"ids", {"a", "b"}}});
  EXPECT_EQ(rig.mirror->layers().size(), 1u);
  EXPECT_EQ(rig.mirror->selection(), (std::vector<std::string>{"a", "b"}));
  // One entry that is no object empties the whole list, and ids that are not an array empty the
  // selection. The old values are not kept.
  rig.mirror->layersChanged({{"layers", {{{"id", "l1"}}, "not a layer"}}});
  rig.mirror->selectionChanged({{"ids", "a"}});
  EXPECT_TRUE(rig.mirror->layers().empty());
  EXPECT_TRUE(rig.mirror->selection().empty());
}

TEST(PanesFollow, TheShellCapabilitiesAreAnnouncedThroughACall) {
  MirrorRig rig;
  rig.deltas.chunkSize = 200;
  rig.mirror->announceShellCapabilities(128);
  ASSERT_EQ(rig.engine.calls.size(), 1u);
  EXPECT_EQ(rig.engine.calls[0], rig.deltas.capabilitiesScript(128));
  EXPECT_NE(rig.engine.calls[0].find("\"chunkSize\":200"), std::string::npos);
}

}  // namespace
}  // namespace quova::test
