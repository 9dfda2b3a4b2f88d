// The headers run's steps (command-line text), the engine's answer to them, and a remembered or a
// firm's preset spec read into the dialog's form: whatever the text, every step is trimmed and not
// empty, every answer line starts with "[headers] ", and the spec read back from the form keeps its
// Bates digits within 1 to 15, its start at 0 or more and its range within the sheets.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/doctools/HeaderFooter.hpp"

using namespace quova;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  for (const auto& step : HeaderFooter::steps(text)) {
    if (step.empty() || step.front() == ' ' || step.front() == '\t' || step.back() == ' ' || step.back() == '\t') std::abort();
  }
  for (const auto& line : HeaderFooter::answerLines(Json(text)))
    if (!line.starts_with("[headers] ")) std::abort();
  const Json parsed = Json::parse(text, nullptr, false);
  const Json spec = parsed.is_discarded() ? Json::object() : parsed;
  for (int pages : {1, 7}) {
    HeaderFooter::Form form = HeaderFooter::fromSpec(spec, pages);
    form.range = true;
    form.from = text.substr(0, 8);
    form.to = text.size() > 8 ? text.substr(8, 8) : "";
    const Json out = HeaderFooter::spec(form, pages);
    const auto digits = out["bates"]["digits"].get<std::int64_t>();
    const auto start = out["bates"]["start"].get<std::int64_t>();
    const auto from = out["pages"]["from"].get<std::int64_t>();
    const auto to = out["pages"]["to"].get<std::int64_t>();
    if (digits < 1 || digits > 15 || start < 0 || from < 1 || to > pages || from > to) std::abort();
  }
  return 0;
}
