#pragma once
// The set state of a document window: the folder shown as its set, the set's files in order, and the
// batch slip-sheet that runs in it. It lives as long as the window's controller.
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

namespace quova {

class Doc;
class BatchSlip;

struct DocSets {
  std::optional<std::filesystem::path> setFolder;  // standardized
  std::vector<std::filesystem::path> setFiles;     // in set order
  std::shared_ptr<BatchSlip> batch;                // none when no batch slip-sheet runs

  // The state of this window (made on first use).
  static DocSets& of(Doc& doc);
};

}  // namespace quova
