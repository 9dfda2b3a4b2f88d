#pragma once
// The persistent settings store: one JSON object per suite in one file, "<suite>.json" in the
// settings folder ($XDG_CONFIG_HOME/quova-pdf, else $HOME/.config/quova-pdf); the standard settings are
// "standard.json". The file is read once when the store is made and rewritten atomically (temporary
// file in the same folder, flushed to disk, renamed over it) after every change. Safe from any thread.
#include <filesystem>
#include <mutex>
#include <optional>
#include <string_view>

#include "core/foundation/SettingsStore.hpp"

namespace quova {

class FileSettingsStore final : public SettingsStore {
 public:
  // A missing file is an empty store. A file that holds no JSON object is read as empty and, before
  // the first write replaces it, kept beside it as "<file>.unreadable".
  explicit FileSettingsStore(std::filesystem::path file);

  const std::filesystem::path& path() const { return file_; }

  std::optional<Json> object(std::string_view key) const override;
  void removeObject(std::string_view key) override;

  static constexpr std::string_view standardFileName = "standard.json";

  // The folder of the settings files, from the environment of the process.
  static std::filesystem::path folder();
  // Whether a suite of this name can be opened: a plain file name, not empty, not hidden ("." and ".."
  // included), without "/", and not the standard settings' own name.
  static bool isSuiteName(std::string_view suite);
  // The file that holds a suite in `folder`: "<suite>.json", or the standard file when the suite is
  // absent or its name cannot be opened.
  static std::filesystem::path fileFor(const std::filesystem::path& folder,
                                       std::optional<std::string_view> suite);
  // The standard settings of this user, made at first use and kept for the life of the process.
  static FileSettingsStore& standard();

 protected:
  void write(std::string_view key, std::optional<Json> value) override;

 private:
  void saveLocked();

  std::filesystem::path file_;
  mutable std::mutex mutex_;
  Json::object_t values_;
  bool keepUnreadable_ = false;
};

}  // namespace quova
