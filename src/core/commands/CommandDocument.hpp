#pragma once
// What the document commands use of their window: its engine, the mirror of its model, and the few
// effects that belong to the display (a beep, an alert, the Set Scale dialog, the keyboard focus).
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/document/EngineChannel.hpp"
#include "core/foundation/Json.hpp"

namespace quova {

// A region of a sheet that gets a scale of its own: the sheet and the rectangle the engine sent.
struct ScaleRegion {
  std::int64_t pageIndex = 0;
  Json rect = Json::array();
};

class CommandDocument {
 public:
  virtual ~CommandDocument() = default;

  // Scripts through the document's call path; questions evaluated in its first pane's web view.
  virtual EngineChannel& engine() = 0;

  // The model mirror.
  virtual const std::vector<Json>& pages() const = 0;
  virtual const std::vector<std::string>& selection() const = 0;
  // The first markup record with this id, or none.
  virtual const Json* markup(const std::string& id) const = 0;
  virtual std::int64_t pageIndex() const = 0;
  virtual std::int64_t pageCount() const = 0;
  // The engine's current tool.
  virtual std::string tool() const = 0;
  // Whether the engine page has posted "ready".
  virtual bool ready() const = 0;
  // The sheets for which the scale prompt has been shown since the sheets last changed.
  virtual std::set<long long>& scalePrompted() = 0;

  // Display effects.
  virtual bool showsSheet() const = 0;
  virtual void beep() = 0;
  virtual void alert(const std::string& title, const std::string& text) = 0;
  virtual void showSetScale(std::optional<ScaleRegion> region, bool forMeasuring) = 0;
  // Gives the keyboard to the drawing unless a text field is being edited.
  virtual void focusDrawing() = 0;
  // Hands a signature picture entry to the signature placer.
  virtual void useSignature(const Json& entry) = 0;
  // Refreshes the options bar (and the tool palette) from the selection or the current tool.
  virtual void updateOptionsBar() = 0;
};

}  // namespace quova
