// Text typed into the drawing as a user types it: a text box drawn with the pointer, its words typed with
// the X server's keyboard, kept by clicking elsewhere, saved, and read back from the file by poppler;
// and Edit Text pressed where the drawing has no text, whose refusal shows in the status band.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/document/Doc.hpp"
#include "tests/support/DrawingWindow.hpp"
#include "tests/support/TempFolder.hpp"
#include "tests/support/UiTestSupport.hpp"
#include "tests/ui/document/PointerSheet.hpp"

using namespace quova;
using quova::test::Input;
using quova::test::PointerSheet;
namespace fs = std::filesystem;

TEST(TextBoxTyping, ATextBoxTypedWithTheKeyboardIsSavedWithItsText) {
  test::startGtk();
  Input input;
  ASSERT_TRUE(input.usable()) << "the X server's test extension is needed";
  test::TempFolder folder("quova-textbox");
  const fs::path& dir = folder.path();
  fs::path file = dir / "T-101.pdf";
  ASSERT_TRUE(test::commandOutput("node '" QUOVA_SOURCE_DIR "/tests/support/make-tools-sheet.mjs' '" + file.string() + "'"));

  auto doc = test::openWindow(file, 1300, 900);
  ASSERT_TRUE(test::drawingRead(*doc));
  doc->call("window.quova.fit('page')");
  test::pump(1.0);
  PointerSheet sheet(*doc, input);
  ASSERT_TRUE(sheet.calibrate());
  const auto before = doc->markups().size();

  doc->call("window.quova.setTool('text', {sticky: false})");
  ASSERT_TRUE(test::runUntil([&] { return doc->tool() == "text"; }, 10));
  test::pump(0.2);
  ASSERT_TRUE(sheet.measure());
  sheet.drag(420, 300, 600, 250);
  ASSERT_TRUE(test::runUntil([&] { return doc->editingText(); }, 10)) << "the new text box opened for typing";
  for (unsigned long k : {0x72ul, 0x6ful, 0x6ful, 0x6dul, 0x20ul, 0x31ul, 0x32ul}) {  // "room 12"
    input.type(k);
    test::pump(0.05);
  }
  // Clicking elsewhere in the drawing keeps the text.
  sheet.click(700, 100);
  ASSERT_TRUE(test::runUntil([&] { return !doc->editingText(); }, 10));
  const Json* box = nullptr;
  ASSERT_TRUE(test::runUntil(
      [&] {
        box = nullptr;
        for (const auto& m : doc->markups())
          if (json::str(m, "type") == "text" && json::str(m, "contents") == "room 12") box = &m;
        return box != nullptr;
      },
      10))
      << "markups: " << doc->markups().size() - before;

  ASSERT_TRUE(doc->save());
  ASSERT_TRUE(test::runUntil([&] { return !doc->isDirty(); }, 30));
  // Another reader finds the words in the free-text annotation's contents.
  auto contents = test::commandOutput(
      "/usr/bin/python3 -c \"import gi, sys; gi.require_version('Poppler', '0.18'); from gi.repository import Poppler; "
      "d = Poppler.Document.new_from_file('file://' + sys.argv[1], None); "
      "print('|'.join(m.annot.get_contents() or '' for m in d.get_page(0).get_annot_mapping() "
      "if m.annot.get_annot_type().value_nick == 'free-text'))\" '" +
      file.string() + "'");
  ASSERT_TRUE(contents);
  EXPECT_NE(contents->find("room 12"), std::string::npos) << *contents;

  // Edit Text where the drawing has no text: refused, and the reason leads the status band.
  doc->call("window.quova.setTool('edittext', {sticky: false})");
  ASSERT_TRUE(test::runUntil([&] { return doc->tool() == "edittext"; }, 10));
  test::pump(0.2);
  ASSERT_TRUE(sheet.measure());
  sheet.click(700, 150);
  ASSERT_TRUE(test::runUntil([&] { return doc->statusRightText().starts_with("There is no text of the drawing there"); }, 10))
      << doc->statusRightText();

  doc->window().destroy();
  doc.reset();
  test::pump(0.05);
}
