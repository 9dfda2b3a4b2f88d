// What a bug report reads from files it does not control: a document's save log (which lies beside the
// drawing, often on a shared drive) and a crash report, read back as text into the diagnostics; and the
// system's os-release and cpuinfo texts. Whatever the bytes, the diagnostics are UTF-8, and no path
// under /home/ or the home folder survives the scrubbing.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/document/SaveLog.hpp"
#include "core/foundation/Utf8.hpp"
#include "core/support/BugReport.hpp"
#include "core/support/MachineFacts.hpp"
#include "FuzzFolder.hpp"

using namespace quova;
namespace fs = std::filesystem;

namespace {
const fs::path& folder() {
  static const fs::path made = fuzz::makeFolder("bugreport", true);
  return made;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const fs::path doc = folder() / "Plan.pdf";
  const fs::path crash = folder() / "Quova-2026-03-05-140000.crash";
  for (const auto& file : {SaveLog::path(doc), crash})
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(text.data(), static_cast<std::streamsize>(size));

  BugReport::DocumentFacts facts{"Plan.pdf", doc, size, 1, {{612, 792}}, false};
  BugReport::Sources sources;
  sources.home = "/srv/people/ann";
  sources.appLog = {std::string(text)};
  const std::string diagnostics = BugReport::diagnostics("id", facts, crash, sources);
  if (!utf8::valid(diagnostics)) __builtin_trap();

  const std::string scrubbed = BugReport::scrubPaths(text, sources.home);
  if (scrubbed.find("/home/") != std::string::npos || scrubbed.find(sources.home) != std::string::npos)
    __builtin_trap();
  if (!utf8::valid(BugReport::cut(utf8::lossy(text), 7))) __builtin_trap();
  if (auto name = MachineFacts::prettyName(text); name && name->empty()) __builtin_trap();
  if (auto model = MachineFacts::cpuModel(text); model && model->empty()) __builtin_trap();
  return 0;
}
