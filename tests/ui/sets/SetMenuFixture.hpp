#pragma once
// A document window of the shell showing a generated set ("Tower": A-101.pdf with two markups and
// A-201.pdf with one), for the tests that work File ▸ Set with the X server's pointer.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/foundation/WidgetCapture.hpp"
#include "app/shell/MenuRefresh.hpp"
#include "core/sets/WindowSet.hpp"
#include "tests/support/Capture.hpp"
#include "tests/support/TempFolder.hpp"
#include "tests/ui/document/PointerSheet.hpp"
#include "tests/ui/shell/MenuWidgets.hpp"
#include "tests/ui/shell/ShellFixture.hpp"

namespace quova::test {

class SetMenuTest : public ShellTest {
 protected:
  // The test's folder is named "<prefix>.XXXXXX".
  explicit SetMenuTest(const std::string& prefix) : folder(prefix) {}

  // Chooses File ▸ Set ▸ `title` with the pointer.
  void choose(Input& input, Doc& doc, const std::string& title) {
    GtkWidget* fileMenu = openBarMenu(input, GTK_WIDGET(doc.window().gobj()), "File");
    ASSERT_NE(fileMenu, nullptr);
    GtkWidget* setMenu = openSubmenu(input, fileMenu, "Set");
    ASSERT_NE(setMenu, nullptr);
    GtkWidget* item = menuItem(setMenu, title);
    ASSERT_NE(item, nullptr) << title;
    clickWidget(input, *Glib::wrap(item));
  }

  // With QUOVA_CAPTURE_DIR set, a picture of the widget named `name` there.
  void capture(Gtk::Widget& widget, const std::string& name) {
    const char* captures = g_getenv("QUOVA_CAPTURE_DIR");
    if (!captures) return;
    pump(0.5);
    EXPECT_TRUE(capturePng(widget, std::filesystem::path(captures) / name))
        << name;
  }

  // The set "Tower" made in the test's folder and open in a new window, its first file read and the
  // window active, with the menus built and refreshed.
  std::shared_ptr<Doc> openSet() {
    const std::filesystem::path set = folder.path() / "Tower";
    EXPECT_TRUE(commandOutput("node '" QUOVA_SOURCE_DIR "/tests/support/make-sets.mjs' --every '" + set.string() +
                              "' A-101.pdf=A-101:I,A-102:I A-201.pdf=A-201:I"));
    delegate->buildMenu();
    auto doc = delegate->newDoc();
    doc->window().present();
    doc->set().open(set);
    EXPECT_TRUE(runUntil([&] { return doc->url() && doc->url()->filename() == "A-101.pdf" && doc->isReady(); }, 60));
    EXPECT_TRUE(runUntil([&] { return delegate->focusedDoc() == doc && doc->window().is_active(); }, 10));
    delegate->menus().refresh();
    return doc;
  }

  TempFolder folder;
};

}  // namespace quova::test
