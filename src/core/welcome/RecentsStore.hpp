#pragma once
// Where the recents list keeps its bytes. FileRecentsStore is the file "recents.json": read whole,
// written atomically (a temporary file in the same folder, flushed, renamed over it) after its folder is
// made; a file whose bytes did not decode is kept beside it as "recents.json.unreadable" before the next
// save replaces it. InMemoryRecentsStore keeps the bytes in memory, for tests. Failures are not
// reported: a missing or unreadable file reads as no bytes, a failed write leaves the old file.
// Main thread only.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace quova {

class RecentsStore {
 public:
  RecentsStore() = default;
  RecentsStore(const RecentsStore&) = delete;
  RecentsStore& operator=(const RecentsStore&) = delete;
  virtual ~RecentsStore() = default;

  // The stored bytes, or none.
  virtual std::optional<std::string> loadRecents() = 0;
  // Stores the bytes whole.
  virtual void saveRecents(std::string_view bytes) = 0;
  // The bytes read last do not decode: keep them before the next save replaces them.
  virtual void keepUnreadable() {}
};

class InMemoryRecentsStore final : public RecentsStore {
 public:
  std::optional<std::string> loadRecents() override { return bytes; }
  void saveRecents(std::string_view text) override {
    bytes = std::string(text);
    ++saves;
  }
  void keepUnreadable() override { unreadable = bytes; }

  std::optional<std::string> bytes;
  // What keepUnreadable kept, and how many saves there were.
  std::optional<std::string> unreadable;
  int saves = 0;
};

class FileRecentsStore final : public RecentsStore {
 public:
  explicit FileRecentsStore(std::filesystem::path file) : file_(std::move(file)) {}
  const std::filesystem::path& path() const { return file_; }

  std::optional<std::string> loadRecents() override;
  void saveRecents(std::string_view bytes) override;
  void keepUnreadable() override { keepUnreadable_ = true; }

  // Writes `bytes` to `file` atomically, making its folder first; false when it was not written.
  static bool writeAtomically(const std::filesystem::path& file, std::string_view bytes);

 private:
  std::filesystem::path file_;
  bool keepUnreadable_ = false;
};

}  // namespace quova
