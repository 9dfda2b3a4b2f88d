#pragma once
// A document window with the real engine, showing a private copy of the sample sheet, and the calls the
// engine has received.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/commands/DocCommands.hpp"
#include "app/document/Doc.hpp"
#include "tests/support/DrawingWindow.hpp"
#include "tests/support/EngineRecord.hpp"
#include "tests/support/UiTestSupport.hpp"

namespace quova::test {

class SampleDoc : public ::testing::Test {
 protected:
  void SetUp() override {
    g_setenv("QUOVA_ENGINE_RECORD", "1", TRUE);
    startGtk();
    namespace fs = std::filesystem;
    dir = fs::path(g_get_tmp_dir()) / ("quova-commands-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    file = dir / "A-101.pdf";
    fs::copy_file(fs::path(QUOVA_SOURCE_DIR) / "resources/Samples/A-101 First Floor Plan.pdf", file);
    doc = openWindow(file, 1200, 800);
    ASSERT_TRUE(drawingRead(*doc));
  }
  void TearDown() override {
    if (doc) doc->window().destroy();
    doc.reset();
    pump(0.05);
    std::filesystem::remove_all(dir);
  }
  DocCommands& commands() { return doc->commands(); }

  // The arguments of every engine call of this name received so far, in order.
  Json calls(const std::string& name) {
    Json out = Json::array();
    for (const auto& c : test::recordedCalls(*doc))
      if (c.value("name", "") == name) out.push_back(c["args"]);
    return out;
  }
  // Waits until the engine has received `count` calls of this name.
  bool waitForCalls(const std::string& name, std::size_t count, double seconds = 20) {
    return runUntil([&] { return calls(name).size() >= count; }, seconds);
  }
  static void click(Gtk::Button& button) { gtk_widget_activate(GTK_WIDGET(button.gobj())); }

  std::filesystem::path dir, file;
  std::shared_ptr<Doc> doc;
};

}  // namespace quova::test
