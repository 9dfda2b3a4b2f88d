#pragma once
// A real document window with the engine showing a generated drawing of 40 markups of several subjects
// and authors, with the Markups List shown and grouped by headers; the window tests of the list start
// from it once every markup is listed.
#include <gtest/gtest.h>
#include <glib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/document/Doc.hpp"
#include "app/markups/MarkupsTable.hpp"
#include "core/foundation/Settings.hpp"
#include "tests/support/UiTestSupport.hpp"

namespace quova::test {

// The row widget that shows table row `position`, when it is on screen.
inline MarkupsRow* rowWidget(Gtk::Widget& root, guint position) {
  for (auto* child = root.get_first_child(); child; child = child->get_next_sibling()) {
    if (auto* row = dynamic_cast<MarkupsRow*>(child); row && row->position == position && row->get_mapped()) return row;
    if (auto* hit = rowWidget(*child, position)) return hit;
  }
  return nullptr;
}

class MarkupsWindow : public ::testing::Test {
 protected:
  // `folder`: the name of the scratch folder, told apart by the process id; `listShown`: whether the
  // window opens with the Markups List shown (else its pane is closed).
  explicit MarkupsWindow(std::string folder, bool listShown = true)
      : folder_(std::move(folder)), listShown_(listShown) {}

  void SetUp() override {
    g_setenv("QUOVA_ENGINE_RECORD", "1", TRUE);
    test::startGtk();
    dir = std::filesystem::path(g_get_tmp_dir()) / (folder_ + "-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    drawing = dir / "A-101.pdf";
    std::string make = "node '" + std::string(QUOVA_SOURCE_DIR) + "/tests/support/make-markups.mjs' 40 '" +
                       drawing.string() + "' --varied >/dev/null";
    ASSERT_EQ(std::system(make.c_str()), 0);
    Settings::setListGroupHeaders(true);
    Settings::setListVisible(listShown_);
    doc = Doc::create(1280, 900);
    doc->window().present();
    doc->open(drawing);
    ASSERT_TRUE(test::runUntil([&] { return doc->list().model().all().size() == 40; }, 60));
    if (listShown_) {
      ASSERT_TRUE(test::runUntil([&] { return doc->list().table().get_height() > 100; }));
    }
    test::pump(0.3);
  }
  void TearDown() override {
    if (doc) doc->window().destroy();
    doc.reset();
    Settings::setListVisible(true);
    test::pump(0.05);
    std::filesystem::remove_all(dir);
  }
  // Where the pane's pictures go for checking by eye.
  static std::filesystem::path captures() {
    std::filesystem::path out = std::filesystem::path(QUOVA_BINARY_DIR) / "test-captures";
    std::filesystem::create_directories(out);
    return out;
  }

  std::filesystem::path dir;
  std::filesystem::path drawing;
  std::shared_ptr<Doc> doc;

 private:
  std::string folder_;
  bool listShown_ = true;
};

}  // namespace quova::test
