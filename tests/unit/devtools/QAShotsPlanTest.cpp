#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/devtools/QAShotsPlan.hpp"

namespace quova {
namespace {

using QAShotsPlan::CaptureStep;

TEST(QAShotsPlan, EachDialogIdHasItsCaptureStep) {
  struct Case {
    const char* id;
    CaptureStep step;
  };
  for (const auto& c : std::vector<Case>{
           {"setscale", CaptureStep::general},
           {"cropescape", CaptureStep::general},  // a page tool's dialog
           {"snap", CaptureStep::ownAudit},
           {"title", CaptureStep::ownAudit},
           {"edittext", CaptureStep::ownAudit},
           {"snapmenu", CaptureStep::nothing},
           {"pdfa", CaptureStep::nothing},
           {"about", CaptureStep::about},
           {"standards", CaptureStep::standards},
           {"standardsedit", CaptureStep::standards},
       })
    EXPECT_EQ(QAShotsPlan::captureStep(c.id), c.step) << c.id;
}

TEST(QAShotsPlan, TheGeneralCaptureTakesTheFirstOtherWideWindowThatIsNoPanel) {
  using W = QAShotsPlan::WindowFacts;
  const W document{true, true, false, false, 1200, 800};
  const W palette{true, false, true, false, 300, 400};
  const W narrow{true, false, false, true, 180, 300};
  const W hidden{false, false, false, true, 500, 300};
  const W dialog{true, false, false, true, 480, 320};
  const W about{true, false, false, false, 420, 260};
  EXPECT_EQ(QAShotsPlan::generalWindow({document, palette, narrow, hidden, dialog, about}), 4u);
  EXPECT_EQ(QAShotsPlan::generalWindow({document, palette, narrow}), std::nullopt);
  EXPECT_EQ(QAShotsPlan::aboutWindow({document, dialog, about}), 2u) << "the About window has no parent";
  EXPECT_EQ(QAShotsPlan::aboutWindow({W{true, false, false, false, 800, 600}}), std::nullopt) << "too wide";
  EXPECT_EQ(QAShotsPlan::aboutWindow({W{true, false, false, false, 420, 150}}), std::nullopt) << "too low";
}

TEST(QAShotsPlan, DetachedSectionsKeepTheirOrderAndRepeatsAndDropTheRest) {
  EXPECT_EQ(QAShotsPlan::detachSections("list,,properties,x, list"), (std::vector<std::string>{"list", "properties"}));
  EXPECT_EQ(QAShotsPlan::detachSections("properties,list,properties"),
            (std::vector<std::string>{"properties", "list", "properties"}));
  EXPECT_TRUE(QAShotsPlan::detachSections("").empty());
}

TEST(QAShotsPlan, GatingLinesWalkTheMenusDownToTheirItems) {
  using M = AXAudit::MenuItemFacts;
  M separator;
  separator.separator = true;
  const std::vector<M> bar{
      {"File", false, false, true, false, {{"Open…", false, false, true, false, {}}, separator}},
      {"Tools", false, false, true, false,
       {{"Measure", false, false, true, false,
         {{"Length", false, false, true, false, {}}, {"Area", false, false, false, true, {}}}},
        {"Hidden", false, true, true, false, {}}}},
  };
  EXPECT_EQ(QAShotsPlan::gatingLines(bar), (std::vector<std::string>{
                                               "[gating] on  - File ▸ Open…",
                                               "[gating] on  - Tools ▸ Measure ▸ Length",
                                               "[gating] off tip Tools ▸ Measure ▸ Area",
                                           }));
}

}  // namespace
}  // namespace quova
