#pragma once

// A real document window with the engine on a generated drawing of a few sheets, the sidebar's sheets
// list on the left, for the tests of the sidebar's lists.
#include <gtest/gtest.h>
#include <glib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/document/Doc.hpp"
#include "core/foundation/Settings.hpp"
#include "tests/support/DrawingWindow.hpp"
#include "tests/support/UiTest.hpp"

namespace quova::test {

class SheetsWindow : public ::testing::Test {
 protected:
  // Generates `file` with `sheets` sheets in a private folder, opens it and waits until `ready`; with
  // `sidebarShown` false the window opens with the sidebar closed.
  void openSheets(int sheets, const std::string& file, const std::function<bool()>& ready, bool sidebarShown = true) {
    uitest::initGtk();
    dir = std::filesystem::path(g_get_tmp_dir()) / ("quova-" + file + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    drawing = dir / file;
    ASSERT_TRUE(test::makeSheets(drawing, sheets));
    Settings::setSheetsPlacement("left");
    Settings::setSidebarVisible(sidebarShown);
    doc = Doc::create(1500, 900);
    watch = doc->messages().watch([this](const std::string& type) { types.push_back(type); });
    doc->window().present();
    doc->open(drawing);
    ASSERT_TRUE(runUntil(ready, 60));
  }
  void TearDown() override {
    watch.reset();
    if (doc) doc->window().destroy();
    doc.reset();
    pump(0.05);
    Settings::setSheetsPlacement("bottom");
    Settings::setSidebarVisible(true);
    std::filesystem::remove_all(dir);
  }
  // The keyboard focus is in `field` (a rename field takes it once the click that started the rename
  // is done).
  bool focusedIn(Gtk::Widget* field) {
    auto* focus = doc->window().get_focus();
    return field && focus && (focus == field || focus->is_ancestor(*field));
  }

  std::filesystem::path dir;
  std::filesystem::path drawing;
  std::shared_ptr<Doc> doc;
  Subscription watch;
  std::vector<std::string> types;
};

}  // namespace quova::test
