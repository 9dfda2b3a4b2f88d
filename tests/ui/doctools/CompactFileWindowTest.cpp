// File ▸ Compact File in a real document window with the real engine, worked with the X server's
// pointer: a drawing that was never saved here has nothing to fold in, so the item is disabled with the
// engine's reason as its tooltip; one save appends to the file and enables it; choosing it writes the
// file whole (one revision, sound for qpdf), the status band says "Compacted", and the item is
// disabled again.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/doctools/Compact.hpp"
#include "app/document/Doc.hpp"
#include "tests/support/Capture.hpp"
#include "app/shell/MainMenuBuilder.hpp"
#include "app/shell/MenuRefresh.hpp"
#include "tests/support/DrawingWindow.hpp"
#include "tests/support/TempFolder.hpp"
#include "tests/ui/shell/MenuWidgets.hpp"
#include "tests/ui/shell/ShellFixture.hpp"

using namespace quova;
namespace fs = std::filesystem;

namespace {

// How many "%%EOF" markers the file holds: one per revision.
int compactEndsOf(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  const std::string text = s.str();
  int n = 0;
  for (auto at = text.find("%%EOF"); at != std::string::npos; at = text.find("%%EOF", at + 5)) ++n;
  return n;
}

class CompactFileWindow : public test::ShellTest {
 protected:
  // Refreshes the menus until the item shows the state `want`, as the plan the engine answers arrives.
  bool itemBecomes(bool want) {
    return test::runUntil([&] {
      delegate->menus().refresh();
      return delegate->menus().bar()->enabled("compactFile") == want;
    }, 20);
  }
  test::TempFolder folder{"quova-compact"};
};

TEST_F(CompactFileWindow, ASavedDrawingIsCompactedFromTheFileMenuAndTheBandSaysSo) {
  test::Input input;
  ASSERT_TRUE(input.usable()) << "the X server's test extension";
  delegate->buildMenu();
  const fs::path drawing = folder.path() / "Plans.pdf";
  ASSERT_TRUE(test::makeSheets(drawing, 1));
  auto doc = openActive(drawing);
  ASSERT_TRUE(doc);

  // Never saved here: nothing to fold in.
  ASSERT_TRUE(test::runUntil([&] {
    delegate->menus().refresh();
    return delegate->menus().bar()->reason("Compact File") == std::optional<std::string>("There are no appended saves to fold in.");
  }, 20));
  EXPECT_FALSE(delegate->menus().bar()->enabled("compactFile"));

  doc->call(R"(window.quova.applyEdits([{ op: 'put', markup: { id: 'c1', type: 'rect', page: 0, geometry: { rect: [100, 100, 300, 200] } } }]))");
  ASSERT_TRUE(test::runUntil([&] { return doc->isDirty(); }, 10));
  doc->call("window.quova.save()");
  ASSERT_TRUE(test::runUntil([&] { return !doc->isDirty() && compactEndsOf(drawing) == 2; }, 20)) << "one appended save";
  ASSERT_TRUE(itemBecomes(true));
  EXPECT_EQ(Compact::compactable(*doc), (CompactPlan::Compactable{true, std::nullopt}));

  GtkWidget* fileMenu = test::openBarMenu(input, GTK_WIDGET(doc->window().gobj()), "File");
  ASSERT_NE(fileMenu, nullptr);
  GtkWidget* item = test::menuItem(fileMenu, "Compact File");
  ASSERT_NE(item, nullptr);
  test::clickWidget(input, *Glib::wrap(item));
  ASSERT_TRUE(test::runUntil([&] { return compactEndsOf(drawing) == 1; }, 20)) << "written whole";
  ASSERT_TRUE(test::runUntil([&] { return doc->statusRightText().find("Compacted") != std::string::npos; }, 10)) << doc->statusRightText();
  EXPECT_EQ(Compact::statusText(*doc), std::optional<std::string>("Compacted"));
  if (const char* captures = g_getenv("QUOVA_CAPTURE_DIR")) {
    test::pump(0.3);
    EXPECT_TRUE(test::capturePng(doc->window(), fs::path(captures) / "compact-file-compacted.png"));
  }
  EXPECT_EQ(test::commandOutput("qpdf --check '" + drawing.string() + "' >/dev/null 2>&1 && echo sound").value_or(""), "sound\n")
      << test::commandOutput("qpdf --check '" + drawing.string() + "' 2>&1").value_or("");
  ASSERT_TRUE(itemBecomes(false)) << "nothing is left to fold in";
  // The note goes four seconds after the save.
  ASSERT_TRUE(test::runUntil([&] { return !Compact::statusText(*doc); }, 8));
  EXPECT_EQ(doc->statusRightText().find("Compacted"), std::string::npos);
}

}  // namespace
