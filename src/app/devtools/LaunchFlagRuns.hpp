#pragma once
// The flag runs of a developer launch after its document window opened ("--screenshot" and
// "--exportflat" have runs of their own), each once the engine has read the document and at least its
// delay has passed:
// - "--importbtx <file>": the tool sets of <file> are added to the tool chest; one "[btx] " line per set
//   (its name and tool count), per tool left out and per note, then the application ends.
// - "--textsel": the first text run of the sheet beginning "DETAIL " is selected word-wise in its
//   middle, copied and marked up as a highlight; "[textsel] selected "…" copied "…" highlight <lines>",
//   then the application ends.
// - "--printtest": a cloud is added and the engine composes a print copy of every sheet; "[print] copy
//   at <path>: <n> pages, <size> bytes", then the application ends.
#include <memory>

#include "core/shell/LaunchPlan.hpp"

namespace quova {

class Doc;

namespace LaunchFlagRuns {

// Starts `run` on `doc`; false for a flag it does not run.
bool start(const std::shared_ptr<Doc>& doc, const FlagRun& run);

}  // namespace LaunchFlagRuns
}  // namespace quova
