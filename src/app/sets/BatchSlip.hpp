#pragma once
// The batch slip-sheet of a set: the newer issue's files are matched to the set's files by name, and
// each matched file is opened in the window, slip-sheeted by the engine from its newer file and saved,
// one after the other. An unattended variant ("--batchslip") runs without asking and ends the
// application with its counts.
#include <filesystem>
#include <memory>
#include <vector>

#include "core/foundation/Json.hpp"
#include "core/sets/BatchSlipRun.hpp"

namespace quova {

class Doc;

class BatchSlip {
 public:
  explicit BatchSlip(std::vector<SlipPair> pairs) : run(std::move(pairs)) {}
  BatchSlipRun run;

  // Matches the window's set with the newer issue in `folder`, asks, and starts.
  static void start(Doc& doc, const std::filesystem::path& folder);
  // Matches and starts without asking.
  static void startUnattended(Doc& doc, const std::filesystem::path& folder);
  // Runs the unattended batch slip-sheet on the window `delayMs` from now, when it still exists.
  static void scheduleUnattended(const std::shared_ptr<Doc>& doc, const std::filesystem::path& folder,
                                 unsigned delayMs = 3000);
  // Opens the next pair's file, or finishes.
  static void step(Doc& doc);
  // The panes followed a model read with no model load under way: slip-sheet the file just opened.
  static void documentReady(Doc& doc);
  // The engine's "batchStep" with the number of replaced pages.
  static void stepDone(Doc& doc, long long replaced);
  // The engine's "saved".
  static void saved(Doc& doc);
  // The engine's "saveFailed" of the document itself (not of a copy) abandons the batch.
  static void saveFailed(Doc& doc, const Json& body);
  static bool running(Doc& doc);
};

}  // namespace quova
