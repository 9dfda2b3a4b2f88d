/*
 * Steps through the pairs as the window reports events: next, documentReady, stepDone and, after a
 * replacement, saved. The two waiting flags let the run ignore reads and saves that are not its
 * own, and `index` moves on in stepDone for a skipped file but in saved for a replaced one.
 */
#include "core/sets/BatchSlipRun.hpp"

#include "core/document/Autosave.hpp"

namespace quova {

// Does not advance `index`, so a repeated call names the same file.
std::optional<std::filesystem::path> BatchSlipRun::next() {
  if (index >= pairs.size()) return std::nullopt;
  awaitingOpen = true;
  return pairs[index].current;
}

std::optional<std::filesystem::path> BatchSlipRun::documentReady(const std::optional<std::filesystem::path>& shown) {
  if (!awaitingOpen || index >= pairs.size() || !shown) return std::nullopt;
  if (Autosave::standardized(*shown) != Autosave::standardized(pairs[index].current)) return std::nullopt;
  // Cleared so that a second read of the same file does not start another slip-sheet.
  awaitingOpen = false;
  return pairs[index].newer;
}

bool BatchSlipRun::stepDone(long long pages) {
  if (pages < 1) {
    if (index < pairs.size()) skipped.push_back(pairs[index].current.filename().string());
    ++index;
    return false;
  }
  ++replaced;
  awaitingSave = true;
  return true;
}

bool BatchSlipRun::saved() {
  if (!awaitingSave) return false;
  awaitingSave = false;
  ++index;
  return true;
}

std::string BatchSlipRun::engineScript(const std::string& newerURL) {
  const std::string post = "window.webkit.messageHandlers.quova.postMessage";
  // Labels are detected before matching, and both the normal and the catch path post "batchStep",
  // so an exception counts as zero pages and the file is skipped.
  return "void (async () => { try { "
         "await window.quova.detectSheetLabels(); "
         "const m = JSON.parse(await window.quova.matchSheets('" + newerURL + "')); "
         "let map = m.matches; "
         "if ((!Array.isArray(map) || map.length === 0) && Array.isArray(m.source) && m.source.length === 1 && "
         "window.quova.state.pageCount === 1) map = [{ from: 0, to: 0, label: '' }]; "
         "const n = Array.isArray(map) && map.length ? await window.quova.slipSheet(map) : 0; " +
         post + "({ type: 'batchStep', replaced: n }); "
         "} catch (e) { " +
         post + "({ type: 'batchStep', replaced: 0, error: String((e && e.message) || e) }); "
         "} })()";
}

}  // namespace quova
