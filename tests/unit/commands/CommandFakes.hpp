#pragma once
// Test doubles of the document commands: a document made of plain JSON records, on the fake engine, that
// records the display effects it is asked for.
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/commands/CommandDocument.hpp"
#include "core/foundation/Settings.hpp"
#include "core/foundation/SettingsKey.hpp"
#include "core/standards/Standards.hpp"
#include "tests/support/FakeEngine.hpp"

namespace quova::test {

class FakeDocument : public CommandDocument {
 public:
  FakeEngine recorder;
  std::vector<Json> pageRecords;
  std::vector<Json> markupRecords;
  std::vector<std::string> selected;
  std::int64_t currentPage = 0;
  std::int64_t sheetCount = 1;
  std::string currentTool = "select";
  bool engineReady = true;
  std::set<long long> prompted;
  bool sheetShown = false;

  // Effects asked for.
  int beeps = 0;
  std::vector<std::pair<std::string, std::string>> alerts;
  struct ScalePrompt {
    std::optional<ScaleRegion> region;
    bool forMeasuring = false;
  };
  std::vector<ScalePrompt> scalePrompts;
  int focusRequests = 0;
  std::vector<Json> signatures;
  int optionsBarUpdates = 0;

  EngineChannel& engine() override { return recorder; }
  const std::vector<Json>& pages() const override { return pageRecords; }
  const std::vector<std::string>& selection() const override { return selected; }
  const Json* markup(const std::string& id) const override {
    for (const auto& m : markupRecords)
      if (json::str(m, "id") == id) return &m;
    return nullptr;
  }
  std::int64_t pageIndex() const override { return currentPage; }
  std::int64_t pageCount() const override { return sheetCount; }
  std::string tool() const override { return currentTool; }
  bool ready() const override { return engineReady; }
  std::set<long long>& scalePrompted() override { return prompted; }
  bool showsSheet() const override { return sheetShown; }
  void beep() override { ++beeps; }
  void alert(const std::string& title, const std::string& text) override { alerts.emplace_back(title, text); }
  void showSetScale(std::optional<ScaleRegion> region, bool forMeasuring) override {
    scalePrompts.push_back({std::move(region), forMeasuring});
  }
  void focusDrawing() override { ++focusRequests; }
  void useSignature(const Json& entry) override { signatures.push_back(entry); }
  void updateOptionsBar() override { ++optionsBarUpdates; }
};

// Starts every test from empty settings, so with no firm standard installed.
class CommandsTest : public ::testing::Test {
 protected:
  void SetUp() override { clear(); }
  void TearDown() override { clear(); }
  static void clear() {
    for (auto key : SettingsKey::all) Settings::store().removeObject(key);
  }
  // Installs a firm standard that locks these style keys for the tool.
  static void lockStyle(const std::string& tool, const Json& style) {
    Json standard = {{"toolStyles", {{tool, {{"locked", true}, {"style", style}}}}}};
    Standards::setInstalled(standard);
  }
  FakeDocument doc;
};

}  // namespace quova::test
