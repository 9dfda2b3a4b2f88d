/*
 * Turns switch values into the lists, markup ids, script text and delays of a screenshot run. It
 * touches no window itself and keeps no state between calls.
 */
#include "core/shell/ScreenshotSwitches.hpp"

#include <string>

namespace quova::ScreenshotSwitches {

std::vector<std::string> listOf(std::string_view value) {
  std::vector<std::string> out;
  std::size_t start = 0;
  // The bound includes the size, so the empty item after a trailing comma is visited and dropped;
  // the next start is then past the end and stops the loop.
  while (start <= value.size()) {
    std::size_t comma = value.find(',', start);
    if (comma == std::string_view::npos) comma = value.size();
    std::string_view item = value.substr(start, comma - start);
    while (!item.empty() && (item.front() == ' ' || item.front() == '\t')) item.remove_prefix(1);
    while (!item.empty() && (item.back() == ' ' || item.back() == '\t')) item.remove_suffix(1);
    if (!item.empty()) out.emplace_back(item);
    start = comma + 1;
  }
  return out;
}

std::optional<std::string> firstWithSubject(const std::vector<Json>& markups, std::string_view subject) {
  for (const auto& m : markups) {
    const auto s = json::str(m, "subject");
    if (!s || *s != subject) continue;
    const auto id = json::str(m, "id");
    // The first match decides: if it has no id, a later markup with the same subject is not tried.
    if (!id || id->empty()) return std::nullopt;
    return *id;
  }
  return std::nullopt;
}

std::string selectTextScript(long long lastRun) {
  // The number is clamped to the runs: of 5 runs, 99 picks index 4, and 0 or less picks index 0.
  // The script awaits a 200 ms pause between announcing the selection and reading it back, so it
  // must run as the body of an async function.
  return R"JS(
const sheet = document.querySelector('.sheet[data-index="' + window.quova.state.pageIndex + '"]');
const runs = sheet ? [...sheet.querySelectorAll('.text-layer span')].filter((s) => s.firstChild) : [];
if (!runs.length) return '';
const last = runs[Math.max(0, Math.min(runs.length, )JS" +
         std::to_string(lastRun) + R"JS() - 1)];
runs[0].scrollIntoView?.({ block: 'center', inline: 'center' });
const range = document.createRange();
range.setStart(runs[0].firstChild, 0);
range.setEnd(last.firstChild, last.firstChild.textContent.length);
const selection = window.getSelection();
selection.removeAllRanges();
selection.addRange(range);
document.dispatchEvent(new Event('selectionchange'));
await new Promise((r) => setTimeout(r, 200));
return window.quova.selectedText();
)JS";
}

unsigned selectDelayMs(std::size_t k) { return static_cast<unsigned>(2500 + 600 * k); }

}  // namespace quova::ScreenshotSwitches
