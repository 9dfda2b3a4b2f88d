#pragma once
// What the View ▸ Split View menu asks of a document window's split view.
#include <filesystem>
#include <optional>

#include "core/layout/SplitSettings.hpp"
#include "core/layout/SplitSnapshot.hpp"

namespace quova {

class SplitControl {
 public:
  virtual ~SplitControl() = default;
  virtual SplitSnapshot snapshot() const = 0;
  // Opens the split view with the orientation, or turns the open one.
  virtual void open(SplitOrientation orientation) = 0;
  virtual void close() = 0;
  // Closes the open split view, else opens it with the remembered orientation.
  virtual void toggle() = 0;
  // The open panel: the PDF chosen goes to the second pane (the split view opens first when needed).
  virtual void chooseFileForSecondPane() = 0;
  // The open second pane shows `file`, or this document when none (or the document's own file).
  virtual void showInSecondPane(const std::optional<std::filesystem::path>& file) = 0;
};

}  // namespace quova
