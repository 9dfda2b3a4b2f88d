#pragma once
// What the Reduce File Size dialog decides without a window: the picture presets and the custom
// resolutions and qualities it offers, the controls' state read from the remembered options, the
// options the engine's optimiser receives (and that are remembered), the report of a check written
// as the size line and the detail line, and the name proposed for the smaller file. Pure.
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/foundation/Json.hpp"

namespace quova::ReduceChoices {

struct Preset {
  std::string_view key;
  std::string_view title;
  int dpi;
  int quality;  // percent
};
inline constexpr std::array<Preset, 4> presets{{
    {"keep", "Keep as they are", 0, 0},
    {"sharing", "Good for sharing (150 dpi, JPEG 80)", 150, 80},
    {"email", "Small for email (100 dpi, JPEG 65)", 100, 65},
    {"custom", "Custom", 0, 0},
}};
inline constexpr std::array<int, 5> customDpis{72, 100, 150, 200, 300};
inline constexpr std::array<int, 4> customQualities{50, 65, 80, 90};

// The user defaults key of the remembered options.
inline constexpr std::string_view optionsKey = "reduceOptions";

// The state of the dialog's eight option controls, as indexes into the lists above and check boxes.
struct Controls {
  std::size_t preset = 1;
  std::size_t dpi = 2;      // into customDpis
  std::size_t quality = 2;  // into customQualities
  bool dedupe = true;
  bool flatten = false;
  bool thumbnails = true;
  bool embedded = false;
  bool privateData = true;
  bool operator==(const Controls&) const = default;
};

// The controls as the remembered options set them; a missing key, or a value of another type, takes the
// default. "pictures" that names no preset chooses "sharing"; a resolution or quality not offered
// chooses 150 dpi or JPEG 80.
Controls fromRemembered(const Json& remembered);

// The item labels of the two custom pop-up buttons: "150 dpi", "JPEG 80".
std::string dpiTitle(int dpi);
std::string qualityTitle(int quality);

// The nine options the engine's optimiser receives, in this order: "pictures", "pictureDpi",
// "pictureQuality" (0.8 for 80), "dedupe", "unused" (the same box), "flatten", "thumbnails",
// "embedded", "privateData".
Json options(const Controls& c);

// Whether the custom pop-up buttons are enabled, and the items a preset with a resolution shows in them
// (the preset's own values when offered); other presets leave them as they are.
bool customEnabled(const Controls& c);
Controls showPreset(Controls c);

// The saving in percent, to the nearest whole number with halves away from zero; 0 when `before` is 0 or
// less; negative for a file that grew.
std::int64_t savingPercent(std::int64_t before, std::int64_t after);

// A check's report as the dialog shows it: "Before X → After Y", the detail lines joined by " · ", and
// whether the result may be written (after above 0). `diskSize` is the document's file size (0 when it
// can't be read: the report's "before" is used then).
struct Shown {
  std::string result;
  std::string detail;
  bool ready = false;
  bool operator==(const Shown&) const = default;
};
Shown report(const Json& report, std::int64_t diskSize);

// "Before X" for the dialog's size line before a check.
std::string beforeText(std::int64_t diskSize);

// The name the save panel proposes: "Plans reduced.pdf" for Plans.pdf, "Document reduced.pdf" without a file.
std::string proposedName(const std::optional<std::filesystem::path>& file);

}  // namespace quova::ReduceChoices
