// A drawing's sync link file and the index of its offline sheets, both read from beside the drawing:
// a link that reads must write back to a file that reads as the same link, and a load gives only files of the names the
// queue makes.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/sync/SyncLink.hpp"
#include "core/sync/SyncQueueStore.hpp"
#include "FuzzFolder.hpp"

using namespace quova;
namespace fs = std::filesystem;

namespace {
const fs::path& syncFuzzFolder() {
  static const fs::path made = [] {
    fs::path dir = fuzz::makeFolder("synclink", true);
    fs::create_directories(dir / ".quova" / "A-101.pdf.sync-queue");
    std::ofstream(dir / ".quova" / "A-101.pdf.sync-queue" / "insert-i1.pdf") << "%PDF";
    return dir;
  }();
  return made;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (auto link = SyncLink::parse(text)) {
    // Written once, the link reads back as what was written.
    const std::string written = link->toJson().dump();
    auto again = SyncLink::parse(written);
    if (!again || again->toJson().dump() != written || again->head != link->head || again->path != link->path)
      __builtin_trap();
  }
  const fs::path doc = syncFuzzFolder() / "A-101.pdf";
  std::ofstream(SyncQueueStore::folder(doc) / "index.json", std::ios::binary | std::ios::trunc)
      .write(text.data(), static_cast<std::streamsize>(size));
  SyncLink link;
  link.server = "https://s";
  link.project = "p";
  link.path = "A-101.pdf";
  for (const auto& [id, base64] : SyncQueueStore::load(doc, link))
    if (base64 != "JVBERg==") __builtin_trap();
  return 0;
}
