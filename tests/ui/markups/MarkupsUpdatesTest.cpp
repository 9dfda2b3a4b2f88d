// The Markups List in a real document window following the engine's pushed changes: an edited
// subject moves its row to its new group without a rebuild, a new measurement brings the totals
// footer, the drawing's selection is shown without being sent back, and Delete asks before deleting
// several markups at once.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/commands/DocCommands.hpp"
#include "app/document/Doc.hpp"
#include "tests/support/Capture.hpp"
#include "core/foundation/Settings.hpp"
#include "core/markups/MarkupRowModel.hpp"
#include "tests/support/EngineRecord.hpp"
#include "tests/support/UiTestSupport.hpp"
#include "tests/ui/markups/MarkupsWindow.hpp"

using namespace quova;
namespace fs = std::filesystem;

namespace {

// These tests start from the base fixture's window with 40 listed markups. Edits go in through the
// document's commands or as script calls to the engine, and the tests wait until the list shows
// the result. What the app sent to the engine is read from the recorded calls, which the base
// fixture switches on before the window exists. Where earlier calls may already be in that record,
// a test notes the count first and compares it afterwards.
class MarkupsUpdatesTest : public test::MarkupsWindow {
 protected:
  MarkupsUpdatesTest() : MarkupsWindow("quova-list-updates") {}
  // The title of the group whose rows hold markup `id`.
  std::string groupOf(const std::string& id) {
    // A group's members are indices into all(), not ids. A markup found in no group gives an empty
    // title, so a wait on this function just keeps polling.
    for (const auto& g : doc->list().model().groups())
      for (auto i : g.members)
        if (doc->list().model().all()[i]["id"] == id) return g.title;
    return "";
  }
  int calls(const std::string& name) {
    int n = 0;
    for (const auto& call : test::recordedCalls(*doc))
      if (call["name"] == name) ++n;
    return n;
  }
};

}  // namespace

TEST_F(MarkupsUpdatesTest, AnEditedSubjectMovesItsRowToItsGroupWithoutARebuild) {
  auto& list = doc->list();
  list.setSortForCheck("subject", true);
  const auto& door = list.model().groups().front();
  ASSERT_EQ(door.title, "Door");
  // The id is copied now because the edit below changes the groups that door refers to.
  const std::string id = list.model().all()[door.members.front()]["id"];
  doc->call("window.quova.select(" + Json::array({id}).dump() + ")");
  ASSERT_TRUE(test::runUntil([&] { return list.selectedIds() == std::vector<std::string>{id}; }, 20));
  // The counters are static and keep counting from test to test, so only the difference from here
  // on means anything.
  const auto inPlace = MarkupRowModel::rowsInPlace;
  const auto rebuilt = MarkupRowModel::rowsRebuilt;

  doc->commands().edit({id}, [](Json& m) { m["subject"] = "Window"; });
  ASSERT_TRUE(test::runUntil([&] { return groupOf(id) == "Window"; }, 20));
  EXPECT_EQ(MarkupRowModel::rowsInPlace, inPlace + 1);
  EXPECT_EQ(MarkupRowModel::rowsRebuilt, rebuilt);
  // Door is still the first group and has lost just the edited markup, 7 being left of 8.
  EXPECT_EQ(list.model().groups().front().members.size(), 7u);
  EXPECT_EQ(list.selectedIds(), std::vector<std::string>{id});
  EXPECT_EQ(list.tableRows(), list.rowCount());
  // The rows updated in place are held against rows built afresh from the mirror; an empty list
  // means no difference.
  EXPECT_EQ(list.rowsAgainstRebuild(doc->mirror().markups()), std::vector<std::string>{});
}

TEST_F(MarkupsUpdatesTest, ANewMeasurementBringsTheTotalsFooterAndLoadingReplacesIt) {
  auto& list = doc->list();
  EXPECT_FALSE(list.footerShown());
  doc->call(
      "window.quova.applyEdits([{ op: 'put', markup: { id: 'len-1', type: 'measureLength', page: 0, subject: 'Door',"
      " geometry: { points: [[0, 0], [144, 0]] } } }])");
  ASSERT_TRUE(test::runUntil([&] { return list.footerShown(); }, 20));
  // rfind from position 0 can match only at the very start, so a result of 0 means the text begins
  // with "Length ". The measured value is left open.
  EXPECT_EQ(list.footerText().rfind("Length ", 0), 0u) << list.footerText();
  test::pump(0.3);
  EXPECT_TRUE(test::capturePng(list.view(), captures() / "markups-list-totals.png"));

  const int asked = calls("totals");
  list.setLoading(std::make_pair(std::int64_t{1234}, std::int64_t{5000}));
  // Only the first digit of 1234 is compared, so a thousands separator does not matter.
  EXPECT_EQ(list.footerText().rfind("Loading markups\u2026 1", 0), 0u) << list.footerText();
  EXPECT_EQ(list.footerTip(), "The document's markups are still arriving; totals appear when they are all in");
  list.refreshTotals();
  EXPECT_EQ(calls("totals"), asked) << "no totals while loading";
  test::pump(0.3);
  EXPECT_TRUE(test::capturePng(list.view(), captures() / "markups-list-loading.png"));
  list.setLoading(std::nullopt);
  // The test asks for no totals here: ending the loading must itself bring them back.
  ASSERT_TRUE(test::runUntil([&] { return list.footerText().rfind("Length ", 0) == 0; }, 20));
}

TEST_F(MarkupsUpdatesTest, OnlyTheLatestTotalsAnswerIsShown) {
  auto& list = doc->list();
  std::vector<MarkupsListController::TotalsDone> waiting;
  // Replacing the totals hook keeps the requests from the engine and stores their callbacks, so
  // the test can answer them in any order.
  list.totals = [&](const std::vector<std::vector<std::string>>&, MarkupsListController::TotalsDone done) {
    waiting.push_back(std::move(done));
  };
  doc->call(
      "window.quova.applyEdits([{ op: 'put', markup: { id: 'len-1', type: 'measureLength', page: 0, subject: 'Door',"
      " geometry: { points: [[0, 0], [144, 0]] } } }])");
  ASSERT_TRUE(test::runUntil([&] { return !waiting.empty(); }, 20));
  // The new measurement has caused requests of its own. Dropping them makes index 0 the older and
  // index 1 the newer of the two requests below.
  waiting.clear();
  list.refreshTotals();
  list.refreshTotals();
  ASSERT_EQ(waiting.size(), 2u);
  auto answer = [](const std::string& text) {
    return Json::array({Json::array({{{"kind", "length"}, {"text", text}, {"n", 1}}})});
  };
  waiting[1](answer("2.00 in"));
  // The older request is answered last, and its 1.00 must not replace the 2.00 already shown.
  waiting[0](answer("1.00 in"));
  EXPECT_EQ(list.footerText(), "Length 2.00 in");
  // An answer of another length counts as none: the footer hides.
  list.refreshTotals();
  waiting.back()(Json::array());
  EXPECT_FALSE(list.footerShown());
}

TEST_F(MarkupsUpdatesTest, TheDrawingsSelectionIsShownWithoutBeingSentBack) {
  auto& list = doc->list();
  const std::string a = list.model().all()[0]["id"], b = list.model().all()[1]["id"];
  const int selects = calls("select"), reveals = calls("reveal");
  list.select({a, b});
  EXPECT_EQ(list.selectedIds(), (std::vector<std::string>{a, b}));
  // A call sent back by mistake gets time to reach the record before the counts are compared.
  test::pump(0.2);
  EXPECT_EQ(calls("select"), selects);
  EXPECT_EQ(calls("reveal"), reveals);
}

TEST_F(MarkupsUpdatesTest, DeleteAsksForTwoMarkupsAndDeletesThemInOneCall) {
  auto& list = doc->list();
  const std::string a = list.model().all()[0]["id"], b = list.model().all()[1]["id"];
  list.select({a, b});
  list.deleteSelected();
  auto* question = list.deleteQuestion();
  ASSERT_TRUE(question);
  EXPECT_EQ(question->property_text().get_value(), "Delete 2 markups?");
  // Emits the dialog's response as if its button had been pressed; until then nothing is deleted.
  question->response(Gtk::ResponseType::ACCEPT);
  ASSERT_TRUE(test::runUntil([&] { return list.model().all().size() == 38; }, 20));
  int deletes = 0;
  for (const auto& call : test::recordedCalls(*doc))
    if (call["name"] == "deleteMarkups") {
      ++deletes;
      // Both ids travel in one call, in the order they were selected.
      EXPECT_EQ(call["args"][0], Json::array({a, b}));
    }
  EXPECT_EQ(deletes, 1);
  // A selection made with list.select is not sent to the engine, so the delete has to name its ids
  // instead of relying on what the engine has selected.
  EXPECT_EQ(calls("deleteSelection"), 0);
}
