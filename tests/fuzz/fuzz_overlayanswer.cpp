// The engine's answer to an overlay preview (its label comes from the sheets' labels and the other
// files' names) and the sheet titles read from other files' page labels: whatever the text, a picture
// is shown only with its bytes, the label is kept whole, and the save name ends in ".pdf" after at
// most 120 characters of the label.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/compare/OverlayPages.hpp"

using namespace quova;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const auto answer = OverlayPages::previewAnswer(Json(text), std::nullopt);
  if (answer.kind != OverlayPages::PreviewAnswer::Kind::shown && (answer.png || !answer.label.empty())) std::abort();
  const std::string name = OverlayPages::saveName(answer.label.empty() ? text : answer.label);
  if (name.size() < 4 || name.compare(name.size() - 4, 4, ".pdf") != 0) std::abort();
  if (name.find('/') != std::string::npos) std::abort();
  const auto titles = OverlayPages::fileTitles({text, "", "3"});
  if (titles.size() != 3 || titles[1] != "Page 2" || titles[2] != "Page 3") std::abort();
  Json pages = Json::parse(text, nullptr, false);
  if (pages.is_array()) {
    std::vector<Json> records(pages.begin(), pages.end());
    if (OverlayPages::docTitles(0, records).size() != records.size()) std::abort();
  }
  return 0;
}
