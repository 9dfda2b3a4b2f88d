// The drawing index read from the engine's answer and the options of a developer run: any text is taken
// as the answer (matched against a small sheet list) and as the run's options; a number's normal form
// is its own normal form again, and its loose form holds neither spaces nor hyphens.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/sheetindex/SheetIndex.hpp"

using namespace quova;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::vector<Json> sheets = {{{"page", 0}, {"label", "A-101"}}, {{"page", 1}, {"label", text}}, {{"page", 2}}};
  const auto answer = json::parse(text);
  const auto d = SheetIndexUI::detected(answer, sheets);
  for (const auto& row : d.rows)
    if (row.match && (*row.match < 0 || *row.match >= static_cast<std::int64_t>(sheets.size()))) std::abort();
  (void)SheetIndexUI::detectJSON(d, std::nullopt, sheets, false).dump(-1, ' ', false, Json::error_handler_t::replace);
  const auto outcome = SheetIndexUI::prepared(d.rows, sheets, true);
  (void)SheetIndexUI::reportText(outcome, true, true, true);
  (void)SheetIndexUI::runOptions(text);
  const std::string normal = SheetIndexUI::normalize(text);
  if (SheetIndexUI::normalize(normal) != normal) std::abort();
  const std::string loose = SheetIndexUI::loose(text);
  if (loose.find(' ') != std::string::npos || loose.find('-') != std::string::npos) std::abort();
  return 0;
}
