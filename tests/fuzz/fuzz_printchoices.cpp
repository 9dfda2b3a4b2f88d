// The print choices remembered in the user's defaults file and the sheet ranges users type: read as the
// Print sheet reads them. The first byte chooses which; the choices always come back within their
// bounds and remember what they read back, and a range names only sheets of the document, each once.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

#include "core/print/PrintChoices.hpp"
#include "core/print/PrintJob.hpp"

using namespace quova;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (data[0] % 2 == 0) {
    auto parsed = json::parse(rest);
    if (!parsed) return 0;
    const PrintChoices choices(*parsed);
    if (!(choices.percent >= 1 && choices.percent <= 1000) || choices.copies < 1 || choices.copies > 999) std::abort();
    if (choices.rasterDpi != 150 && choices.rasterDpi != 300 && choices.rasterDpi != 600) std::abort();
    const Json remembered = choices.remembered();
    if (PrintChoices(remembered).remembered() != remembered) std::abort();
    (void)PrintJob::pageOptions(choices, {0}, data[0] & 4, PrintInfo());
    return 0;
  }
  const long long count = 1 + data[0] % 40;
  const std::map<long long, std::string> labels{{0, "A-101"}, {3, "10"}, {count - 1, "É-9"}};
  auto sheets = PrintJob::parseSheetRange(rest, count, labels);
  if (!sheets) return 0;
  std::set<long long> seen;
  for (long long s : *sheets)
    if (s < 0 || s >= count || !seen.insert(s).second) std::abort();
  if (sheets->empty()) std::abort();
  return 0;
}
