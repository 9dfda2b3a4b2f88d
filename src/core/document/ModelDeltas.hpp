#pragma once
// The switches of model deltas and chunked model loading, their counters, and the capabilities the
// shell announces to the engine.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/foundation/Json.hpp"
#include "core/shell/LaunchArgs.hpp"

namespace quova {

// A decimal integer with an optional leading "+" or "-" and nothing else; none for any other text
// or a value that does not fit.
std::optional<std::int64_t> decimalInteger(std::string_view text);

class ModelDeltas {
 public:
  // Looks up an environment variable; none when it is not set.
  using Environment = std::function<std::optional<std::string>(std::string_view name)>;

  // The process's own environment.
  static Environment processEnvironment();

  // The switches as the launch arguments and the environment give them.
  static ModelDeltas from(const LaunchArgs& args, const Environment& env);

  // The process-wide values: computed from `args` and the process environment on the first call;
  // later calls return the same object whatever they pass.
  static ModelDeltas& shared(const LaunchArgs& args);

  // The shell takes deltas, requested and pushed, and reads geometry as text.
  bool enabled = true;
  // The shell takes a large model in parts.
  bool chunked = true;
  // Markups per part, as announced; no bounds are applied.
  std::optional<std::int64_t> chunkSize;

  // Pushed deltas taken into the mirror, refused (unparsable or of another revision), and taken as
  // parts of a chunked load.
  std::int64_t applied = 0;
  std::int64_t refused = 0;
  std::int64_t parts = 0;

  // Run after every update of the panes.
  std::function<void()> onPanels;

  // The capabilities object; "rasterCacheMB" is the thumbnail caches' memory budget.
  Json capabilities(std::int64_t rasterCacheMB) const;
  // The script that hands them to the engine (an engine without the function ignores it).
  std::string capabilitiesScript(std::int64_t rasterCacheMB) const;
};

}  // namespace quova
