/*
 * Reads and writes the remembered orientation and ratio through `Store`, which picks the process
 * dictionary or the user defaults at each access. Values are checked on reading as well as on
 * writing, so a stored value of the wrong type or range still yields a usable one.
 */
#include "core/layout/SplitSettings.hpp"

#include <algorithm>
#include <cmath>

namespace quova {

std::string_view rawValue(SplitOrientation orientation) {
  return orientation == SplitOrientation::horizontal ? "horizontal" : "vertical";
}

std::optional<SplitOrientation> splitOrientation(std::string_view raw) {
  if (raw == "vertical") return SplitOrientation::vertical;
  if (raw == "horizontal") return SplitOrientation::horizontal;
  return std::nullopt;
}

namespace SplitSettings {

namespace {
constexpr std::string_view kView = "splitView";
constexpr std::string_view kRatio = "splitRatio";

double clamp(double ratio) { return std::clamp(ratio, minRatio, maxRatio); }
}  // namespace

double readRatio(const std::optional<Json>& stored) {
  if (!stored || !stored->is_number()) return 0.5;
  double r = stored->get<double>();
  // Checked before clamping, which would turn 0 or a negative into 0.15. A stored 0.1 reads as
  // 0.15 and 2 as 0.85.
  if (!std::isfinite(r) || !(r > 0)) return 0.5;
  return clamp(r);
}

SplitOrientation readOrientation(const std::optional<Json>& stored) {
  if (stored && stored->is_string() && stored->get<std::string>() == "horizontal") return SplitOrientation::horizontal;
  return SplitOrientation::vertical;
}

Json& devSplit() {
  // Shared by every developer-mode Store in the process, so a value set through one is read by the
  // others.
  static Json dictionary = Json::object();
  return dictionary;
}

std::optional<Json> Store::get(std::string_view key) const {
  if (devMode_) {
    const Json* v = json::member(devSplit(), key);
    return v ? std::optional<Json>(*v) : std::nullopt;
  }
  // Missing accessors are allowed: reads then give none and writes are dropped.
  return defaults_.get ? defaults_.get(key) : std::nullopt;
}

void Store::set(std::string_view key, const Json& value) {
  if (devMode_) devSplit()[std::string(key)] = value;
  else if (defaults_.set) defaults_.set(key, value);
}

SplitOrientation Store::splitView() const { return readOrientation(get(kView)); }

void Store::setSplitView(SplitOrientation orientation) { set(kView, std::string(rawValue(orientation))); }

double Store::splitRatio() const { return readRatio(get(kRatio)); }

// NaN would pass through `clamp` unchanged, hence the test. Unlike on reading, 0 or a negative is
// stored as 0.15.
void Store::setSplitRatio(double ratio) { set(kRatio, std::isfinite(ratio) ? clamp(ratio) : 0.5); }

}  // namespace SplitSettings
}  // namespace quova
