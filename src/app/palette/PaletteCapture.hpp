#pragma once
// The command palette in developer runs: QUOVA_SCREENSHOT_PALETTE opens it over the captured window with
// its value as the query ("1": an empty query) and, 2.8 s later, writes one line with its first rows;
// with QUOVA_PALETTE_RUN=1 it runs the selected entry 0.6 s after that and writes "[palette] ran <id>".
// QUOVA_PALETTE_PROJECT_TOOLS (a JSON array of tool entries) stands for the document's project tools.
// With QUOVA_BENCH_PALETTE the query is typed one character at a time and a line reports the time each
// keystroke took to rebuild the list.
#include <memory>

namespace quova {

class Doc;

namespace PaletteCapture {
void start(const std::shared_ptr<Doc>& doc);
}

}  // namespace quova
