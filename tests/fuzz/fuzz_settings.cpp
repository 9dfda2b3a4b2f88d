// The settings file: read as the store reads it at start, then every typed read of every key.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "core/foundation/FileSettingsStore.hpp"
#include "FuzzFolder.hpp"

using namespace quova;
namespace fs = std::filesystem;

namespace {
// The static local is built on the first call only, so all inputs in one process share the same
// directory.
const fs::path& folder() {
  static const fs::path made = fuzz::makeFolder("settings", false);
  return made;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fs::path file = folder() / "standard.json";
  std::error_code ec;
  // The folder outlives a single input, so a standard.json.unreadable already there would carry
  // over; passing ec makes its absence no error.
  fs::remove(fs::path(file.string() + ".unreadable"), ec);
  // The temporary stream closes at the end of this statement, so the bytes are on disk before the
  // store opens the file.
  std::ofstream(file, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                static_cast<std::streamsize>(size));
  std::cerr.setstate(std::ios::failbit);  // the store's diagnostic lines
  FileSettingsStore store(file);
  // Parsed separately to learn the key names: {"a": 1} has "a" read as a string, array and so on,
  // not just as a number.
  auto parsed = json::parse(std::string_view(reinterpret_cast<const char*>(data), size));
  if (parsed && parsed->is_object()) {
    for (const auto& [key, value] : parsed->items()) {
      (void)store.object(key);
      (void)store.string(key);
      (void)store.boolean(key);
      (void)store.number(key);
      (void)store.integer(key);
      (void)store.array(key);
      (void)store.stringArray(key);
      (void)store.dictionary(key);
      (void)store.choice(key, {"auto", "dark"}, "auto");
    }
  }
  return 0;
}
