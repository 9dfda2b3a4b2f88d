#pragma once
// A document window with the real web view and engine for the set and feature-message tests, with the
// window's open dialogs at hand.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/document/Doc.hpp"
#include "core/sets/WindowSet.hpp"
#include "tests/support/EngineRecord.hpp"
#include "tests/support/UiTestSupport.hpp"
#include "tests/unit/disk/DiskTestSupport.hpp"

namespace quova::test {

class SetsUiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_setenv("QUOVA_ENGINE_RECORD", "1", TRUE);
    startGtk();
    doc = Doc::create(1200, 800);
    doc->window().present();
  }
  void TearDown() override {
    closeDialogs();
    if (doc) doc->window().destroy();
    doc.reset();
    pump(0.05);
  }

  // A PDF of `pages` empty pages at `relative` in the test's folder.
  std::filesystem::path pdf(const std::string& relative, int pages = 1) {
    auto file = dir / relative;
    std::filesystem::create_directories(file.parent_path());
    test::writeFile(file, test::pdfBytes(pages, relative));
    return file;
  }

  bool waitReady() { return runUntil([&] { return doc->isReady(); }); }

  // The message dialogs on screen.
  static std::vector<Gtk::MessageDialog*> dialogs() {
    std::vector<Gtk::MessageDialog*> out;
    for (auto* w : Gtk::Window::list_toplevels())
      if (auto* d = dynamic_cast<Gtk::MessageDialog*>(w); d && d->get_visible()) out.push_back(d);
    return out;
  }
  static std::string title(Gtk::MessageDialog* d) { return d->property_text().get_value(); }
  static std::string detail(Gtk::MessageDialog* d) { return d->property_secondary_text().get_value(); }
  static void closeDialogs() {
    for (auto* d : dialogs()) d->response(Gtk::ResponseType::DELETE_EVENT);
    pump(0.02);
  }
  // Waits for exactly one dialog and answers it with the button at `choice`.
  static Gtk::MessageDialog* oneDialog() {
    runUntil([] { return !dialogs().empty(); }, 5);
    auto shown = dialogs();
    return shown.size() == 1 ? shown.front() : nullptr;
  }

  Json recordedCalls() { return test::recordedCalls(*doc); }
  // Evaluates a script in the engine page and waits for its JSON answer.
  std::optional<Json> evaluate(const std::string& js) { return test::evaluate(*doc, js); }

  test::TempFolder dir;
  std::shared_ptr<Doc> doc;
};

}  // namespace quova::test
