/*
 * Settles the switches from the launch arguments and the environment, and turns them into the JSON
 * object and script that announce them to the engine. The environment comes in as a function, so
 * from can work with any lookup, while shared fixes one result for the process.
 */
#include "core/document/ModelDeltas.hpp"

#include <charconv>
#include <cstdlib>

namespace quova {

std::optional<std::int64_t> decimalInteger(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  for (char c : text)
    if (c < '0' || c > '9') return std::nullopt;
  // Parse with the sign so that the most negative value still fits.
  std::string digits = negative ? "-" + std::string(text) : std::string(text);
  std::int64_t value = 0;
  // from_chars takes a leading "-" but no "+", hence the sign handling above; a value beyond 64
  // bits sets `ec` and gives none.
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return value;
}

ModelDeltas::Environment ModelDeltas::processEnvironment() {
  return [](std::string_view name) -> std::optional<std::string> {
    const char* v = std::getenv(std::string(name).c_str());
    if (!v) return std::nullopt;
    return std::string(v);
  };
}

ModelDeltas ModelDeltas::from(const LaunchArgs& args, const Environment& env) {
  ModelDeltas d;
  auto on = [&](std::string_view name) {
    auto v = env(name);
    // Only the exact text "0" switches off; an unset variable, an empty one or "false" leaves the
    // switch on.
    return !v || *v != "0";
  };
  d.enabled = !args.has("--no-model-deltas") && on("QUOVA_MODEL_DELTAS");
  // Loading in parts depends on deltas: with those off it is off too, whatever its own switch
  // says.
  d.chunked = d.enabled && !args.has("--no-chunked-load") && on("QUOVA_CHUNKED_LOAD");
  if (auto size = env("QUOVA_CHUNK_SIZE")) d.chunkSize = decimalInteger(*size);
  return d;
}

ModelDeltas& ModelDeltas::shared(const LaunchArgs& args) {
  // The reference is to one mutable object, so its counters and onPanels are shared by all
  // callers.
  static ModelDeltas instance = from(args, processEnvironment());
  return instance;
}

Json ModelDeltas::capabilities(std::int64_t rasterCacheMB) const {
  Json caps = Json::object();
  caps["modelDeltas"] = enabled;
  caps["geometryText"] = enabled;
  caps["rasterCacheMB"] = rasterCacheMB;
  caps["chunkedLoad"] = chunked;
  // Left out, not sent as null, when the size is unset or not a plain integer, such as "12k".
  if (chunkSize) caps["chunkSize"] = *chunkSize;
  return caps;
}

std::string ModelDeltas::capabilitiesScript(std::int64_t rasterCacheMB) const {
  return "window.quova.setShellCapabilities && window.quova.setShellCapabilities(" +
         json::containerText(capabilities(rasterCacheMB)) + ")";
}

}  // namespace quova
