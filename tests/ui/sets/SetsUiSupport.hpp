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
#include "tests/support/MessageDialogs.hpp"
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

  Json recordedCalls() { return test::recordedCalls(*doc); }
  // Evaluates a script in the engine page and waits for its JSON answer.
  std::optional<Json> evaluate(const std::string& js) { return test::evaluate(*doc, js); }

  test::TempFolder dir;
  std::shared_ptr<Doc> doc;
};

}  // namespace quova::test
