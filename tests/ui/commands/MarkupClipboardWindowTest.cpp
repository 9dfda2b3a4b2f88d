// Markups copied in one document window and pasted in another through the display's clipboard, under
// the application's own type; foreign bytes offered under that type paste nothing.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "app/commands/MarkupClipboardView.hpp"
#include "app/document/Doc.hpp"
#include "core/commands/MarkupClipboard.hpp"
#include "tests/support/DrawingWindow.hpp"
#include "tests/support/TempFolder.hpp"
#include "tests/support/UiTestSupport.hpp"

using namespace quova;
namespace fs = std::filesystem;

namespace {

std::shared_ptr<Doc> opened(const fs::path& file) {
  auto doc = test::openWindow(file, 1100, 800);
  EXPECT_TRUE(test::drawingRead(*doc));
  return doc;
}

bool offersMarkups(Doc& doc) {
  auto formats = doc.window().get_clipboard()->get_formats();
  return formats && formats->contain_mime_type(std::string(markupclipboard::mimeType));
}

}  // namespace

TEST(MarkupClipboardWindow, MarkupsCopiedInOneWindowArePastedInAnother) {
  test::startGtk();
  test::TempFolder folder("quova-clipboard");
  const fs::path& dir = folder.path();
  for (const char* name : {"A-101.pdf", "A-102.pdf"})
    ASSERT_TRUE(test::commandOutput("node '" QUOVA_SOURCE_DIR "/tests/support/make-tools-sheet.mjs' '" +
                                    (dir / name).string() + "'"));
  auto from = opened(dir / "A-101.pdf");
  auto to = opened(dir / "A-102.pdf");
  const auto before = to->markups().size();

  from->call("window.quova.applyEdits(" +
             Doc::json(Json::array({{{"op", "put"},
                                     {"markup",
                                      {{"id", "door-1"}, {"type", "rect"}, {"page", 0}, {"contents", "Door 12"},
                                       {"geometry", {{"rect", {300, 300, 360, 340}}}}}}}})) +
             ")");
  from->call("window.quova.select(['door-1'])");
  ASSERT_TRUE(test::runUntil([&] { return from->selection().size() == 1; }, 10));
  // The clipboard of another program offers plain text; the copy replaces it.
  from->window().get_clipboard()->set_text("plain words");
  ASSERT_TRUE(MarkupClipboardView::copy(*from));
  ASSERT_TRUE(test::runUntil([&] { return offersMarkups(*to); }, 10)) << "the copy is on the clipboard";

  ASSERT_TRUE(MarkupClipboardView::paste(*to));
  const Json* pasted = nullptr;
  ASSERT_TRUE(test::runUntil(
      [&] {
        for (const auto& m : to->markups())
          if (json::str(m, "contents") == "Door 12") pasted = &m;
        return pasted != nullptr;
      },
      10));
  EXPECT_NE(json::str(*pasted, "id"), "door-1") << "a markup of the pasting document";
  EXPECT_EQ(to->markups().size(), before + 1);
  EXPECT_EQ(to->selection(), std::vector<std::string>{*json::str(*pasted, "id")});

  // Bytes offered under the type by anyone else are checked: these paste nothing.
  auto bad = Glib::Bytes::create("{\"markups\":[{\"type\":\"rect\"}]}", 29);
  to->window().get_clipboard()->set_content(Gdk::ContentProvider::create(std::string(markupclipboard::mimeType), bad));
  ASSERT_TRUE(test::runUntil([&] { return offersMarkups(*to); }, 10));
  ASSERT_TRUE(MarkupClipboardView::paste(*to));
  test::pump(1.0);
  EXPECT_EQ(to->markups().size(), before + 1);
  // Text on the clipboard is not markups: the paste is left to the focused widget.
  to->window().get_clipboard()->set_text("plain words");
  ASSERT_TRUE(test::runUntil([&] { return !offersMarkups(*to); }, 10));
  EXPECT_FALSE(MarkupClipboardView::paste(*to));

  for (auto* d : {from.get(), to.get()}) d->window().destroy();
  from.reset();
  to.reset();
  test::pump(0.1);
}
