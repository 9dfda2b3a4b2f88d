/*
 * Assembles the export script from adjacent string literals and words its result for the log. The
 * script puts the cloud before it calls an export, so the written file can show it. Without a
 * first page the sheet counts as 612 by 792.
 */
#include "core/devtools/ExportFlat.hpp"

namespace quova::ExportFlat {

std::string body() {
  return "const pages = JSON.parse(window.quova.getModel()).pages; "
         "const w = (pages[0] && pages[0].width) || 612; const h = (pages[0] && pages[0].height) || 792; "
         "window.quova.applyEdits([{ op: 'put', markup: { id: 'q-exportflat-' + Date.now(), type: 'cloud', page: 0, "
         "geometry: { points: [[w * 0.35, h * 0.35], [w * 0.65, h * 0.35], [w * 0.65, h * 0.65], [w * 0.35, h * 0.65]] } } }]); "
         "const result = summary ? await window.quova.exportSummary() : await window.quova.exportFlattened(); "
         "window.webkit.messageHandlers.quova.postMessage({ type: 'log', text: 'exported ' + result }); "
         "return result";
}

std::string line(const std::optional<Json>& value, const std::optional<std::string>& error, const std::string& path) {
  if (error) return "[exportflat] failed: " + *error;
  // Text is taken bare, because dump() would wrap it in quotes.
  std::string answer = value ? (value->is_string() ? value->get<std::string>() : value->dump()) : "";
  return "[exportflat] wrote " + path + ": " + answer;
}

}  // namespace quova::ExportFlat
