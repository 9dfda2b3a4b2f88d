/*
 * Checks the choices behind a screenshot run as plain functions over facts about windows, menus
 * and paths, with no user interface open. A dialog id selects a capture step, window facts select
 * which window is captured, and section names, menu trees and title facts turn into lists or
 * printed lines. Each function gets all its input as arguments, so the order of the tests does not
 * matter.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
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
  // Ids have to match whole: snap has an audit of its own while snapmenu captures nothing, so a
  // test on the start of the id would mix them up.
  for (const auto& c : std::vector<Case>{
           {"setscale", CaptureStep::general},
           {"cropescape", CaptureStep::general},  // a page tool's dialog
           {"snap", CaptureStep::ownAudit},
           {"title", CaptureStep::ownAudit},
           {"edittext", CaptureStep::ownAudit},
           {"snapmenu", CaptureStep::nothing},
           {"pdfa", CaptureStep::nothing},
           {"visualsearch", CaptureStep::nothing},  // its audit runs from the open step
           {"viewsmenu", CaptureStep::nothing},
           {"filtermenu", CaptureStep::nothing},
           {"moremenu", CaptureStep::nothing},
           {"exportprofile", CaptureStep::general},
           {"joinserver", CaptureStep::general},
           {"printset", CaptureStep::general},
           {"about", CaptureStep::about},
           {"standards", CaptureStep::standards},
           {"standardsedit", CaptureStep::standards},
       })
    EXPECT_EQ(QAShotsPlan::captureStep(c.id), c.step) << c.id;
}

TEST(QAShotsPlan, TheGeneralCaptureTakesTheFirstOtherWideWindowThatIsNoPanel) {
  using W = QAShotsPlan::WindowFacts;
  // Each window differs in what rules it in or out: hidden has the first flag off, palette has the
  // panel flag set, narrow is only 180 wide, and about has the last flag off because it has no
  // parent.
  const W document{true, true, false, false, 1200, 800};
  const W palette{true, false, true, false, 300, 400};
  const W narrow{true, false, false, true, 180, 300};
  const W hidden{false, false, false, true, 500, 300};
  const W dialog{true, false, false, true, 480, 320};
  const W about{true, false, false, false, 420, 260};
  // The result is an index into the list. The first four entries are ruled out one by one, and
  // dialog at 4 is taken before about is reached, so list order decides between two windows that
  // fit.
  EXPECT_EQ(QAShotsPlan::generalWindow({document, palette, narrow, hidden, dialog, about}), 4u);
  EXPECT_EQ(QAShotsPlan::generalWindow({document, palette, narrow}), std::nullopt);
  // The dialog comes earlier and has a similar size, but it has a parent, so the search goes on to
  // index 2.
  EXPECT_EQ(QAShotsPlan::aboutWindow({document, dialog, about}), 2u) << "the About window has no parent";
  EXPECT_EQ(QAShotsPlan::aboutWindow({W{true, false, false, false, 800, 600}}), std::nullopt) << "too wide";
  EXPECT_EQ(QAShotsPlan::aboutWindow({W{true, false, false, false, 420, 150}}), std::nullopt) << "too low";
}

TEST(QAShotsPlan, DetachedSectionsKeepTheirOrderAndRepeatsAndDropTheRest) {
  // Names are compared as written, without trimming, so " list" with its leading space is dropped
  // together with x and the empty entry. A repeated exact name is kept, as the next check shows.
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
  // Only items without a submenu get a line, with the path of menus above them in front. The
  // separator and the hidden item give none. Length is on and has no tip, shown as "-", while Area
  // is off and has one.
  EXPECT_EQ(QAShotsPlan::gatingLines(bar), (std::vector<std::string>{
                                               "[gating] on  - File ▸ Open…",
                                               "[gating] on  - Tools ▸ Measure ▸ Length",
                                               "[gating] off tip Tools ▸ Measure ▸ Area",
                                           }));
}

TEST(QAShotsPlan, TheCompareSetsCaptureShowsTheFolderAboveTheSetElseAboveTheFile) {
  using P = std::filesystem::path;
  struct Case {
    std::optional<P> set, file;
    P previous;
  };
  // The set is tried first, then the file, then the fallback folder. With a trailing separator,
  // parent_path() alone would only strip it and return issue-2 itself, so the separator has to go
  // before the step up. The root has nothing above it and passes the choice on to the file.
  for (const auto& c : std::vector<Case>{
           {P("/jobs/clinic/issue-2"), P("/jobs/clinic/issue-2/A-101.pdf"), P("/jobs/clinic")},
           {P("/jobs/clinic/issue-2/"), std::nullopt, P("/jobs/clinic")},  // written with a separator
           {std::nullopt, P("/drawings/A-101.pdf"), P("/drawings")},
           {P("/"), P("/drawings/A-101.pdf"), P("/drawings")},  // the root has no folder above it
           {std::nullopt, std::nullopt, P("/tmp/run")},
       })
    EXPECT_EQ(QAShotsPlan::compareSetsPrevious(c.set, c.file, P("/tmp/run")), c.previous)
        << (c.set ? c.set->string() : "no set") << " / " << (c.file ? c.file->string() : "no file");
}

TEST(QAShotsPlan, TheTitleAuditNamesTheTitleTheDocumentAndTheLabel) {
  struct Case {
    QAShotsPlan::TitleFacts facts;
    std::vector<std::string> lines;
  };
  // The starts-with line looks at the accessible name and not at the window title. In the last row
  // the title begins with A-101 but the accessible name is Drawing, so the answer is false.
  // Without a document name it is false as well.
  for (const auto& c : std::vector<Case>{
           {{"A-101 First Floor Plan.pdf \u2014 Sheet 1", "A-101 First Floor Plan.pdf \u2014 Sheet 1",
             "A-101 First Floor Plan", true, "A-101 First Floor Plan.pdf"},
            {"[dialog-ax] title window title \"A-101 First Floor Plan.pdf \u2014 Sheet 1\" accessibility "
             "\"A-101 First Floor Plan.pdf \u2014 Sheet 1\"",
             "[dialog-ax] title starts with the document name true",
             "[dialog-ax] title label is an element true shows \"A-101 First Floor Plan.pdf\""}},
           // A window without a file, and a label hidden from assistive technologies.
           {{"Untitled", "Untitled", std::nullopt, false, ""},
            {"[dialog-ax] title window title \"Untitled\" accessibility \"Untitled\"",
             "[dialog-ax] title starts with the document name false",
             "[dialog-ax] title label is an element false shows \"\""}},
           // An accessible name of its own that does not begin with the document's name.
           {{"A-101.pdf", "Drawing", "A-101", true, "A-101.pdf"},
            {"[dialog-ax] title window title \"A-101.pdf\" accessibility \"Drawing\"",
             "[dialog-ax] title starts with the document name false",
             "[dialog-ax] title label is an element true shows \"A-101.pdf\""}},
       })
    EXPECT_EQ(QAShotsPlan::titleAuditLines(c.facts), c.lines) << c.facts.title;
}

}  // namespace
}  // namespace quova
