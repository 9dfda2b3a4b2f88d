#pragma once
// The state of one batch slip-sheet in a document window, and its steps: open the set's file, let
// the engine slip-sheet it from the newer file, save it or skip it, go on.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/sets/BatchSlipPlan.hpp"

namespace quova {

class BatchSlipRun {
 public:
  explicit BatchSlipRun(std::vector<SlipPair> pairs) : pairs(std::move(pairs)) {}

  std::vector<SlipPair> pairs;
  std::size_t index = 0;              // the pair being worked on
  int replaced = 0;                   // files slip-sheeted and saved
  std::vector<std::string> skipped;   // names of the set's files the engine replaced nothing in
  bool awaitingOpen = false;          // the pair's file is being opened and its model read
  bool awaitingSave = false;          // the slip-sheeted file is being saved

  // The file to open next (waiting for it from now on); none when every pair was worked on.
  std::optional<std::filesystem::path> next();
  // The model of the file the window shows (`shown`) was read: the newer file to slip-sheet from, when
  // the run waits for that very file. A read of the file shown before, or one taken while the window
  // has yet to open the pair's file, is none of the run's business.
  std::optional<std::filesystem::path> documentReady(const std::optional<std::filesystem::path>& shown);
  // The engine replaced `pages` pages: true when the file is to be saved now (the run waits for the
  // save); false when it was skipped and the run moved on to the next pair.
  bool stepDone(long long pages);
  // The document was saved: true when that was the run's save and it moved on to the next pair.
  bool saved();

  // The engine script that slip-sheets the open document from the newer file at `newerURL` and posts
  // "batchStep" with the number of replaced pages (and the error text when it failed). A one-page file
  // whose newer file has one page is slip-sheeted page onto page when no sheet number matched.
  static std::string engineScript(const std::string& newerURL);
};

}  // namespace quova
