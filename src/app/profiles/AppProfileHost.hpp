#pragma once
// The application's side of profiles: the real settings store, tool chest, shortcut tables, firm
// standard and open documents behind the profile host. Main thread only.
#include "core/profiles/ProfileHost.hpp"

namespace quova {

class AppProfileHost final : public ProfileHost {
 public:
  // The one host of the process.
  static AppProfileHost& shared();

  SettingsStore& store() override;
  std::vector<Json> toolChest() override;
  void setToolChest(const std::vector<Json>& entries) override;
  ShortcutOverrides& shortcuts() override;
  const ShortcutCatalog& shortcutCatalog() override;
  void reloadShortcuts() override;
  std::optional<Json> standardForExport() override;
  std::optional<std::vector<std::string>> standardStatusValues() override;
  std::vector<std::string> installStandard(const Json& standard, const std::string& from, const Json& profile) override;
  void post(std::string_view name) override;
  std::chrono::system_clock::time_point now() override;
  std::string appVersion() override;
  bool devMode() override;
  std::vector<ReadyDocument> readyDocuments() override;
  void pushSwitches() override;
};

}  // namespace quova
