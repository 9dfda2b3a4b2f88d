/*
 * Answers the profile code's requests by forwarding them to the running application: its settings,
 * shortcut tables, standards, notifications and open documents. The object keeps no data of its
 * own, so each call reads or changes the application's current state. Little is decided here
 * beyond which documents are ready, how an unknown version is reported and what happens without a
 * menu bar.
 */
#include "app/profiles/AppProfileHost.hpp"

#include "app/document/Doc.hpp"
#include "app/shell/AppDelegate.hpp"
#include "app/shell/ShortcutBinding.hpp"
#include "core/foundation/InvertDrawing.hpp"
#include "core/foundation/NotificationCenter.hpp"
#include "core/foundation/Settings.hpp"
#include "core/shell/SnapMenu.hpp"
#include "core/standards/Standards.hpp"
#include "core/standards/StandardsInstall.hpp"
#include "core/support/BugReport.hpp"

namespace quova {

AppProfileHost& AppProfileHost::shared() {
  static AppProfileHost host;
  return host;
}

SettingsStore& AppProfileHost::store() { return Settings::store(); }

std::vector<Json> AppProfileHost::toolChest() { return Settings::toolChest(); }

void AppProfileHost::setToolChest(const std::vector<Json>& entries) { Settings::setToolChest(entries); }

ShortcutOverrides& AppProfileHost::shortcuts() { return Shortcuts::overrides(); }

const ShortcutCatalog& AppProfileHost::shortcutCatalog() { return Shortcuts::catalog(); }

// Applies the shortcuts to the menu bar; while there is no bar, nothing is done.
void AppProfileHost::reloadShortcuts() {
  if (auto* bar = AppDelegate::shared().menus().bar()) Shortcuts::apply(*bar);
}

std::optional<Json> AppProfileHost::standardForExport() { return Standards::forExport(); }

std::optional<std::vector<std::string>> AppProfileHost::standardStatusValues() { return Standards::statusValues(); }

std::vector<std::string> AppProfileHost::installStandard(const Json& standard, const std::string& from,
                                                         const Json& profile) {
  return Standards::install(standard, from, profile);
}

void AppProfileHost::post(std::string_view name) { NotificationCenter::defaultCenter().post(name); }

std::chrono::system_clock::time_point AppProfileHost::now() { return std::chrono::system_clock::now(); }

// An unknown version, given as "?", becomes an empty string; "2.1" would pass through unchanged.
std::string AppProfileHost::appVersion() {
  auto [shortVersion, build] = BugReport::version();
  return shortVersion == "?" ? std::string() : shortVersion;
}

bool AppProfileHost::devMode() { return AppDelegate::shared().devMode(); }

// Documents that are not ready are left out, so the list can be empty.
std::vector<ProfileHost::ReadyDocument> AppProfileHost::readyDocuments() {
  std::vector<ReadyDocument> out;
  for (const auto& doc : AppDelegate::shared().docs()) {
    if (!doc->isReady()) continue;
    // The callbacks hold the document weakly: a kept list does not keep a document alive, and
    // calling one after the document is gone does nothing.
    std::weak_ptr<Doc> weak = doc;
    out.push_back({[weak](const std::string& js) {
                     if (auto d = weak.lock()) d->call(js);
                   },
                   [weak] {
                     if (auto d = weak.lock()) d->pushAutosave();
                   }});
  }
  return out;
}

// Reads the invert switch from the store again, so it must run after the settings have been
// written.
void AppProfileHost::pushSwitches() {
  InvertDrawing::shared().set(Settings::store().boolean(InvertDrawing::settingsKey));
  SnapMenu::shared().apply();
}

}  // namespace quova
