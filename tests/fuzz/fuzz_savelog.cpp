// The save log: the line made from the engine's model text, and the last lines read back from a log
// file of any content for a bug report.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/document/SaveLog.hpp"
#include "core/foundation/Json.hpp"
#include "FuzzFolder.hpp"

using namespace quova;
namespace fs = std::filesystem;

namespace {
const fs::path& folder() {
  static const fs::path made = fuzz::makeFolder("savelog", true);
  return made;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const fs::path doc = folder() / "Plan.pdf";
  if (auto line = SaveLog::line(doc, text, std::string("rewrite"), {"Dana", "client"})) {
    if (line->find('\n') != std::string::npos || !json::parse(*line)) __builtin_trap();
  }
  std::ofstream(SaveLog::path(doc), std::ios::binary | std::ios::trunc).write(text.data(), static_cast<std::streamsize>(size));
  for (const auto& recent : SaveLog::recentLines(doc, 4))
    if (!json::parse(recent)) __builtin_trap();
  return 0;
}
