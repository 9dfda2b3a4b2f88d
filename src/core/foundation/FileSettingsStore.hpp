#pragma once
// The persistent settings store: one JSON object per suite in one file, "<suite>.json" in the
// settings folder ($XDG_CONFIG_HOME/quova-pdf, else $HOME/.config/quova-pdf); the standard settings are
// "standard.json". The file is read once when the store is made and rewritten atomically (temporary
// file in the same folder, flushed to disk, renamed over it) after every change. Safe from any thread.
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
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
  // The file name of a suite: "<suite>.json" with every character outside letters and digits of
  // ASCII, the space and "-_.+@" written as "_", a leading "." as "_" (never hidden, never "." or
  // ".."), cut to a length the file system takes. None for a blank name and for the standard
  // settings' own name ("standard" in any letter case), so that a suite never is the standard file.
  static std::optional<std::string> suiteFileName(std::string_view suite);
  // Whether a suite of this name can be opened (it has a file name of its own).
  static bool isSuiteName(std::string_view suite);
  // The file that holds a suite in `folder`: its suite file name there, or the standard file when the
  // suite is absent or refused.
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
