// The engine's list of sheets to read (whose labels and boxes come from the drawings) and the check of
// those records against a file's pages: every record is read without a fault, and a file check passes
// only for records that each name a page of the file. The same text read as the engine's "ocrWanted"
// message and as the developer run's options.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/search/OcrRun.hpp"

using namespace quova;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto records = OcrRun::sheetRecords(Json(std::string(text)));
  const std::vector<OcrRun::FilePage> file{{612, 792, 0}, {1728, 2592, 90}};
  const bool matches = OcrRun::sheetsMatch(file, 2, records);
  for (const auto& r : records) {
    const long long index = OcrRun::recordIndex(r);
    (void)OcrRun::recordSheet(r);
    (void)OcrRun::progressText(OcrRun::recordName(r), 1, records.size());
    if (auto region = OcrRun::recordRegion(r)) (void)OcrRun::wordOptions("T", true, region);
    if (matches && (index < 0 || index > 1)) std::abort();
  }
  (void)OcrRun::thisSheetTitle(records, 1);
  if (Json message = Json::parse(text, nullptr, false); !message.is_discarded()) {
    if (auto args = OcrRun::wantedArgs(message); args && (*args)["ids"].empty()) std::abort();
  }
  return 0;
}
