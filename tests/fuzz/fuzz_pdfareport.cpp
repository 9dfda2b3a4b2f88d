// The engine's report on an archive copy: whatever the text, the dialog gets a title and at least one
// line, and only a report that reads as a ready copy enables Save As….
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/doctools/PdfAReport.hpp"

using namespace quova;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const auto shown = PdfAReport::fromEngine(Json(text));
  if (shown.title.empty() || shown.body.empty()) std::abort();
  if (shown.ready && !shown.title.starts_with("Ready: PDF/A-")) std::abort();
  if (!shown.ready && shown.title.starts_with("Ready: ") && text.find("\"refused\"") == std::string::npos) std::abort();
  PdfAReport::logLine(shown);
  return 0;
}
