// Tool-set files and what the engine answers for them: the text decoding, the archive listing and its
// entry names, and the answer taken into an import with its question.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/chest/ToolSetImport.hpp"
#include "core/foundation/Utf8.hpp"

using namespace quova;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string text = ToolSetImport::decodeText(bytes);
  if (!utf8::valid(text)) __builtin_trap();
  (void)ToolSetImport::isZip(bytes);
  for (const auto& entry : ToolSetImport::fileEntries(bytes)) {
    (void)ToolSetImport::isToolSetEntry(entry);
    (void)ToolSetImport::isSafeEntryName(entry);
    if (!utf8::valid(utf8::lossy(entry))) __builtin_trap();
  }
  ToolSetImportResult result;
  ToolSetImport::takeAnswer(result, "a.btx", Json(std::string(bytes)), std::nullopt);
  if (auto parsed = json::parse(bytes)) ToolSetImport::takeAnswer(result, "b.btx", *parsed, std::nullopt);
  if (result.bytes > ToolSetImport::kMaxImportBytes && !result.tooLarge) __builtin_trap();
  const auto question = ToolSetImport::question(result);
  (void)json::containerText(Json::array({question.title, question.detail}));
  for (const auto& tool : ToolSetImport::gatheredTools(result)) (void)json::containerText(tool);
  return 0;
}
