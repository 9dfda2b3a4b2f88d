#pragma once
// The split view's two remembered choices: its orientation ("splitView") and the first pane's share of
// the stage ("splitRatio"). Both live in the standard user defaults, not in the settings store. A
// developer run keeps them in one dictionary of the process instead, so that it never changes the
// user's stored choice and every run starts from vertical at 0.5. Main thread only.
#include <optional>
#include <string>
#include <string_view>

#include "core/foundation/Json.hpp"
#include "core/shell/DefaultsAccess.hpp"

namespace quova {

// Side by side (divided by a vertical line) or one above the other.
enum class SplitOrientation { vertical, horizontal };

std::string_view rawValue(SplitOrientation orientation);
// Only the exact raw values give an orientation.
std::optional<SplitOrientation> splitOrientation(std::string_view raw);

namespace SplitSettings {

inline constexpr double minRatio = 0.15;
inline constexpr double maxRatio = 0.85;

// A stored ratio as read: a value greater than 0 is clamped to 0.15 … 0.85; 0, negative, not a number,
// not a number at all, or none read as 0.5.
double readRatio(const std::optional<Json>& stored);
// "horizontal" reads as horizontal; any other value, or none, as vertical.
SplitOrientation readOrientation(const std::optional<Json>& stored);

// Where the two choices are kept: the user's defaults, or the process's own dictionary in a developer run.
class Store {
 public:
  Store(DefaultsAccess defaults, bool devMode) : defaults_(std::move(defaults)), devMode_(devMode) {}

  SplitOrientation splitView() const;
  void setSplitView(SplitOrientation orientation);
  double splitRatio() const;
  // Stores the ratio clamped to 0.15 … 0.85.
  void setSplitRatio(double ratio);

 private:
  std::optional<Json> get(std::string_view key) const;
  void set(std::string_view key, const Json& value);
  DefaultsAccess defaults_;
  bool devMode_;
};

// The developer runs' dictionary ("splitView", "splitRatio"); empty at start.
Json& devSplit();

}  // namespace SplitSettings
}  // namespace quova
