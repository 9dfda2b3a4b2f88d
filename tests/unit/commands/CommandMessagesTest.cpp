// Reading the engine messages that open the scale sheets and the context menu, and answering the
// engine's refusals.
#include "core/commands/CommandMessages.hpp"

#include <gtest/gtest.h>

#include "tests/unit/commands/CommandFakes.hpp"

using namespace quova;

// Feeds message bodies to the readers for scale regions, calibration lines and context menus, then
// to the handlers that respond to refusals. The region and calibration readers give no value when
// the geometry is malformed, while the context reader replaces bad fields one by one. The handlers
// act on a fake document that counts beeps and collects alerts, so a test can tell a beep alone
// from a beep with an explanation.
TEST(CommandMessagesTest, RegionsAndCalibrationLines) {
  // The page in the message, 3, wins over the page passed beside it.
  auto region = CommandMessages::viewport({{"rect", {10, 20.5, 300, 400}}, {"pageIndex", 3}}, 1);
  ASSERT_TRUE(region.has_value());
  EXPECT_EQ(region->pageIndex, 3);
  EXPECT_EQ(region->rect, Json::array({10, 20.5, 300, 400}));
  // Without a page in the message, the one passed beside it is used.
  EXPECT_EQ(CommandMessages::viewport({{"rect", {1, 2, 3, 4}}}, 2)->pageIndex, 2);
  // Refused are a missing rect, a rect given as text, and a rect with one coordinate that is not a
  // number.
  for (const Json& body : {Json{{"pageIndex", 0}}, Json{{"rect", "1,2,3,4"}}, Json{{"rect", {1, "2", 3, 4}}}})
    EXPECT_FALSE(CommandMessages::viewport(body, 0).has_value()) << body;

  auto line = CommandMessages::calibrate({{"points", {{0, 0}, {72, 0}}}}, 5);
  ASSERT_TRUE(line.has_value());
  EXPECT_EQ(line->page, 5);
  EXPECT_EQ(line->points, Json({{0, 0}, {72, 0}}));
  // Each point has to be a pair of numbers, so a flat list and a pair containing text are both
  // refused.
  for (const Json& body : {Json{{"pageIndex", 0}}, Json{{"points", {1, 2}}}, Json{{"points", {{0, 0}, {"a", 1}}}}})
    EXPECT_FALSE(CommandMessages::calibrate(body, 0).has_value()) << body;
}

TEST(CommandMessagesTest, ContextRequests) {
  auto full = CommandMessages::context({{"x", 12.5}, {"y", 0}, {"ids", {"a", "b"}}, {"text", "GRID"}});
  EXPECT_EQ(full.x, 12.5);
  EXPECT_EQ(full.y, 0);
  EXPECT_EQ(full.ids, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(full.text, "GRID");
  // Wrong kinds are not converted: the text "7" gives 0 and not 7, a single id outside a list
  // gives no ids, and a number is no text. The request itself still goes through.
  auto bare = CommandMessages::context({{"type", "context"}, {"x", "7"}, {"ids", "a"}, {"text", 4}});
  EXPECT_EQ(bare.x, 0);
  EXPECT_TRUE(bare.ids.empty());
  EXPECT_FALSE(bare.text.has_value());
}


namespace {
class RefusalsTest : public test::CommandsTest {};
}  // namespace

TEST_F(RefusalsTest, TypedLengthBeepsOnlyWhenRefused) {
  struct Case {
    Json body;
    int beeps;
  };
  // Just a literal false counts as a refusal; a missing field or the text "false" stays silent.
  for (const auto& c : std::vector<Case>{{{{"ok", false}}, 1}, {{{"ok", true}}, 0}, {Json::object(), 0}, {{{"ok", "false"}}, 0}}) {
    // All cases share one document, so the count starts again for each.
    doc.beeps = 0;
    CommandMessages::typedLength(doc, c.body);
    EXPECT_EQ(doc.beeps, c.beeps) << c.body.dump();
  }
  EXPECT_TRUE(doc.alerts.empty());
}

TEST_F(RefusalsTest, AFailedCutoutBeepsAndSaysWhyUnlessADialogIsUp) {
  CommandMessages::cutout(doc, {{"ok", true}, {"reason", "ignored"}});
  // Without an explicit false a reason is not shown, even when one is present.
  CommandMessages::cutout(doc, {{"reason", "ignored"}});
  EXPECT_EQ(doc.beeps, 0);
  EXPECT_TRUE(doc.alerts.empty());

  CommandMessages::cutout(doc, {{"ok", false}, {"reason", "the shapes do not overlap"}});
  // A reason that is not text is read as empty, and the full stop added to every reason is all
  // that remains of it.
  CommandMessages::cutout(doc, {{"ok", false}, {"reason", 3}});
  // While a sheet is up the beep still sounds but no alert is added, which is why there are three
  // beeps and two alerts.
  doc.sheetShown = true;
  CommandMessages::cutout(doc, {{"ok", false}, {"reason", "not said"}});
  EXPECT_EQ(doc.beeps, 3);
  using Alert = std::pair<std::string, std::string>;
  EXPECT_EQ(doc.alerts, (std::vector<Alert>{{"Couldn't cut out", "The shapes do not overlap."}, {"Couldn't cut out", "."}}));
}

TEST_F(RefusalsTest, ARefusedDynamicFillBeepsAndGivesTheEnginesReason) {
  CommandMessages::dynamicFill(doc, {{"ok", true}, {"id", "m1"}});
  EXPECT_EQ(doc.beeps, 0);
  const std::string open = "The region is not closed: the fill runs out to the edge of the sheet.";
  // This reason is shown exactly as it came, whereas a cutout's gets a capital letter and a full
  // stop.
  CommandMessages::dynamicFill(doc, {{"ok", false}, {"reason", open}});
  // With no readable reason a fixed sentence is shown instead.
  CommandMessages::dynamicFill(doc, {{"ok", false}, {"reason", 7}});
  doc.sheetShown = true;
  CommandMessages::dynamicFill(doc, {{"ok", false}, {"reason", "not said"}});
  EXPECT_EQ(doc.beeps, 3);
  using Alert = std::pair<std::string, std::string>;
  EXPECT_EQ(doc.alerts, (std::vector<Alert>{{"Couldn't fill the region", open},
                                            {"Couldn't fill the region", "The drawing's lines do not close a region there."}}));
}
