// Detect Revisions over a set reads the saved files, so the open drawing with changes is saved first:
// when that save fails the sheet stops reading at once and says why, instead of reading until Cancel.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "app/document/Doc.hpp"
#include "app/revisions/DetectRevisionsSheet.hpp"
#include "app/revisions/DocRevisions.hpp"
#include "core/sets/WindowSet.hpp"
#include "core/sheetindex/DetectRevisions.hpp"
#include "tests/support/MessageDialogs.hpp"
#include "tests/support/TempFolder.hpp"
#include "tests/support/UiTestSupport.hpp"

using namespace quova;
namespace fs = std::filesystem;

TEST(DetectRevisionsSetSave, AFirstSaveThatFailsEndsTheReadingAndSaysWhy) {
  g_setenv("QUOVA_ENGINE_RECORD", "1", TRUE);
  test::startGtk();
  test::TempFolder dir("quova-detect-set-save");
  const std::string make = "node '" + std::string(QUOVA_SOURCE_DIR) + "/tests/support/make-sets.mjs' '" + (dir / "Tower").string() +
                           "' A-101.pdf=A-101:I A-201.pdf=A-201:I >/dev/null";
  ASSERT_EQ(std::system(make.c_str()), 0);
  auto doc = Doc::create(1200, 800);
  doc->window().present();
  doc->set().open(dir / "Tower");
  ASSERT_TRUE(test::runUntil([&] { return doc->url() && doc->isReady() && doc->pageCount() > 0 && doc->set().files().size() == 2; }, 60));
  test::pump(0.3);

  doc->setDirty(true);
  doc->revisions().detectRevisions();
  DetectRevisionsSheet* sheet = doc->revisions().detectSheet();
  ASSERT_NE(sheet, nullptr);
  ASSERT_TRUE(sheet->running()) << "the save comes first";
  doc->receive({{"type", "saveFailed"}, {"message", "The disk is full."}, {"status", 500}});
  EXPECT_FALSE(sheet->running()) << "the reading ends with the save";
  EXPECT_NE(sheet->summary().get_text().raw().find(DetectRevisions::notSavedError), std::string::npos) << sheet->summary().get_text().raw();
  EXPECT_FALSE(sheet->applyButton().get_sensitive());

  test::closeDialogs();
  doc->window().destroy();
  doc.reset();
  test::pump(0.05);
}
