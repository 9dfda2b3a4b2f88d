#pragma once
// What capturing and applying a profile reach outside the settings store's own keys: the tool chest,
// the shortcut tables, the firm standard, notifications, the clock, the open documents. The
// application hands in the real ones; tests hand in fakes over an in-memory store. Main thread only.
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/foundation/Json.hpp"
#include "core/foundation/SettingsStore.hpp"
#include "core/keyboard/ShortcutCatalog.hpp"
#include "core/keyboard/ShortcutOverrides.hpp"

namespace quova {

class ProfileHost {
 public:
  // One open document whose engine is ready.
  struct ReadyDocument {
    std::function<void(const std::string& js)> call;  // runs a script in its engine
    std::function<void()> pushAutosave;               // sends the autosave interval and compaction
  };

  virtual ~ProfileHost() = default;

  virtual SettingsStore& store() = 0;
  // The tool chest's entries with the signature pictures opened; storing seals them again.
  virtual std::vector<Json> toolChest() = 0;
  virtual void setToolChest(const std::vector<Json>& entries) = 0;
  virtual ShortcutOverrides& shortcuts() = 0;
  virtual const ShortcutCatalog& shortcutCatalog() = 0;
  // Binds the keys in effect again, so that the menus show them.
  virtual void reloadShortcuts() = 0;
  // The installed firm standard as a profile carries it; none when none is installed.
  virtual std::optional<Json> standardForExport() = 0;
  // The firm standard's status values; none when it has no list.
  virtual std::optional<std::vector<std::string>> standardStatusValues() = 0;
  // Installs a profile's standard (an empty one removes the installed standard): the report lines.
  virtual std::vector<std::string> installStandard(const Json& standard, const std::string& from,
                                                   const Json& profile) = 0;
  // Posts a notification with no object on the default centre.
  virtual void post(std::string_view name) = 0;
  virtual std::chrono::system_clock::time_point now() = 0;
  // The application's short version text; empty when unknown.
  virtual std::string appVersion() = 0;
  // Whether a developer run is going: open documents are then left alone and no backup is written.
  virtual bool devMode() = 0;
  virtual std::vector<ReadyDocument> readyDocuments() = 0;
  // Sends Invert Drawing and the snap choice to every ready document again.
  virtual void pushSwitches() = 0;
};

}  // namespace quova
