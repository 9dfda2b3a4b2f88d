// The Revu profile run's column check in a real drawing: the check markup receives the quantity and
// unit cost under the columns of those names, and the engine works out the formula column from them.
#include <gtest/gtest.h>

#include <memory>

#include "core/profiles/ProfileRuns.hpp"
#include "core/profiles/RevuProfiles.hpp"
#include "tests/support/UiTestSupport.hpp"
#include "tests/ui/shell/ShellFixture.hpp"
#include "tests/support/UiTest.hpp"

using namespace quova;

namespace {

class ProfileBpxCheckWindow : public test::ShellTest {
 protected:
  static void SetUpTestSuite() { uitest::initGtk(); }
};

TEST_F(ProfileBpxCheckWindow, TheCheckMarkupCarriesQuantityAndUnitCostAndTheTotalIsWorkedOut) {
  auto doc = delegate->newDoc();
  delegate->openIn(*doc, test::kSample);
  ASSERT_TRUE(loaded(*doc));
  // The drawing's sheets and markups are in before the check runs, as on the run's first shown sheet.
  ASSERT_TRUE(test::runUntil([&] { return doc->isReady() && doc->mirror().modelRev() && !doc->mirror().modelLoading(); }, 30));

  const std::vector<Json> columns = {
      Json{{"key", "col0"}, {"name", "QTY"}, {"type", "number"}},
      Json{{"key", "col1"}, {"name", "Unit Cost"}, {"type", "number"}, {"unit", "$"}},
      Json{{"key", "col2"}, {"name", "Total"}, {"type", "formula"}, {"formula", "[Qty] * [Unit Cost]"}, {"unit", "$"}},
      Json{{"key", "col3"}, {"name", "Note"}, {"type", "text"}},
  };
  Json cols = Json::array();
  for (const auto& column : columns) cols.push_back(column);
  auto computed = std::make_shared<std::optional<Json>>();
  doc->pageAsync(std::string(ProfileRuns::bpxCheckBody), Json{{"cols", cols}, {"cells", RevuProfiles::checkCells(columns)}},
                 [computed, columns](std::optional<Json> value, std::optional<std::string> error) {
                   *computed = RevuProfiles::checkComputed(columns, value, error);
                 });
  ASSERT_TRUE(test::runUntil([&] { return computed->has_value(); }, 30));
  EXPECT_EQ(**computed, Json::parse(R"({"cells": {"QTY": "4", "Unit Cost": "12.50", "Total": "$50.00", "Note": null},
                                       "error": ""})"));

  // The check markup is a red cloud on the first sheet that the document's model lists.
  bool refreshed = false;
  doc->mirror().refreshModel(true, [&refreshed] { refreshed = true; });
  ASSERT_TRUE(test::runUntil([&] { return refreshed; }, 20));
  const Json* check = nullptr;
  for (const auto& markup : doc->mirror().markups())
    if (json::str(markup, "contents") == "bpx check") check = &markup;
  ASSERT_NE(check, nullptr);
  EXPECT_EQ((*check)["type"], "cloud");
  EXPECT_EQ((*check)["page"], 0);
  EXPECT_EQ((*check)["style"]["stroke"], "#E00000");
}

}  // namespace
