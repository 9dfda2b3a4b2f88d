#pragma once
// A folder of drawings opened as the set of a document window: its PDF files in set order in the
// sidebar's set mode, and one of them in the engine.
#include <filesystem>
#include <memory>

#include "core/shell/LaunchArgs.hpp"

namespace quova {

class Doc;

namespace SetOpening {

// Makes `folder` the window's set (again, after its files were renamed or reordered) and opens its
// first file unless the window already shows one of the set's files.
void openSet(Doc& doc, const std::filesystem::path& folder);

// A launch on a folder: opens it as the window's set and, with "--batchslip <newer issue>", runs the
// unattended batch slip-sheet on it 3 seconds later.
void launch(const std::shared_ptr<Doc>& doc, const std::filesystem::path& folder, const LaunchArgs& args);

}  // namespace SetOpening
}  // namespace quova
