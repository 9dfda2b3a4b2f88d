/*
 * Stands in for the application around the profile code, so tests can run it with no window or
 * document open. Settings go through to a store that the test passes in or that the fake owns,
 * while the tool chest, clock and flags are plain public members a test can set before the call.
 * Actions are written to lists instead of being carried out, and the test compares those lists
 * afterwards.
 */
#pragma once
// A profile host over a settings store of the test's choosing: the tool chest kept in memory, a small
// shortcut catalogue, and every notification, engine call and push recorded in order.
#include <chrono>
#include <string>
#include <vector>

#include "core/foundation/InMemorySettingsStore.hpp"
#include "core/profiles/ProfileHost.hpp"

namespace quova::test {

// Two menu commands and a tool; "view.fitWidth" and "view.fitPage" both take Ctrl+2 once the first is
// moved there.
inline constexpr std::string_view kProfileCatalog = R"({
  "commands": [
    {"id": "view.fitWidth", "menu": "View", "title": "Fit Width", "mac": "cmd+1", "macAction": "fitWidth:"},
    {"id": "view.fitPage", "menu": "View", "title": "Fit Page", "mac": "cmd+2", "macAction": "fitPage:"},
    {"id": "edit.undo", "menu": "Edit", "title": "Undo", "mac": "cmd+z", "macAction": "undo:"},
    {"id": "tool.line", "menu": "Tools", "title": "Line", "mac": "l", "tool": "line"}
  ]
})";

class FakeProfileHost : public ProfileHost {
 public:
  explicit FakeProfileHost(SettingsStore& store) : store_(store), overrides_(store, catalog_) {}
  FakeProfileHost() : FakeProfileHost(memory_) {}

  SettingsStore& store() override { return store_; }
  std::vector<Json> toolChest() override { return chest; }
  void setToolChest(const std::vector<Json>& entries) override { chest = entries; }
  ShortcutOverrides& shortcuts() override { return overrides_; }
  const ShortcutCatalog& shortcutCatalog() override { return catalog_; }
  void reloadShortcuts() override { events.push_back("reloadShortcuts"); }
  std::optional<Json> standardForExport() override { return standard; }
  std::optional<std::vector<std::string>> standardStatusValues() override { return firmStatuses; }
  // Keeps the value and its source as one JSON object and returns a single report line: a source
  // of "Tower" gives "Standard from Tower.". The third argument is ignored.
  std::vector<std::string> installStandard(const Json& value, const std::string& from, const Json&) override {
    installed.push_back({{"standard", value}, {"from", from}});
    return {"Standard from " + from + "."};
  }
  void post(std::string_view name) override { events.push_back("post " + std::string(name)); }
  std::chrono::system_clock::time_point now() override { return clock; }
  std::string appVersion() override { return "3.1"; }
  bool devMode() override { return dev; }
  std::vector<ReadyDocument> readyDocuments() override {
    std::vector<ReadyDocument> out;
    // The lambdas copy the index but point back to this host, so the host must outlive the
    // returned documents. Running "x()" on the first one adds "0 x()" to calls.
    for (int i = 0; i < documents; ++i)
      out.push_back({[this, i](const std::string& js) { calls.push_back(std::to_string(i) + " " + js); },
                     [this, i] { events.push_back("pushAutosave " + std::to_string(i)); }});
    return out;
  }
  void pushSwitches() override { events.push_back("pushSwitches"); }

  std::vector<Json> chest;
  std::optional<Json> standard;
  std::optional<std::vector<std::string>> firmStatuses;
  std::vector<Json> installed;
  // Posts, shortcut reloads, switch pushes and autosave pushes share this list, so a test can
  // check their order against one another.
  std::vector<std::string> events;
  std::vector<std::string> calls;
  // 2024-03-05T14:07:00Z
  std::chrono::system_clock::time_point clock{std::chrono::seconds(1709647620)};
  bool dev = false;
  int documents = 1;

 private:
  InMemorySettingsStore memory_;
  SettingsStore& store_;
  // Must stay declared before overrides_, which is built from it: members are initialised in
  // declaration order, whatever order a constructor lists.
  ShortcutCatalog catalog_ = *ShortcutCatalog::parse(kProfileCatalog);
  ShortcutOverrides overrides_;
};

}  // namespace quova::test
