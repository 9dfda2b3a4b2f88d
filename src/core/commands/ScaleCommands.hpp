#pragma once
// The Set Scale and Calibrate dialogs without their views: the engine's questions and how their
// answers are read, the titles and texts, the preselected preset, the "apply to" choices and the
// engine calls that the dialogs' buttons make. Page numbers, presets, points and units reach the
// engine as JSON.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/commands/CommandDocument.hpp"
#include "core/foundation/Json.hpp"

namespace quova::ScaleCommands {

// One item of the "apply to" pop-up: its title, the choice it stands for and whether it is enabled.
struct ApplyChoice {
  std::string title;
  std::string value;  // "sheet", "sameSize" or "all"
  bool enabled = true;
  bool operator==(const ApplyChoice&) const = default;
};
// This sheet; the sheets of the same size (enabled above 1); all sheets (enabled above 1 sheet).
std::vector<ApplyChoice> applyChoices(std::int64_t sameCount, std::int64_t sheetCount);
inline constexpr const char* applyTooltip =
    "Sheets of the same size: every sheet whose paper is this sheet's size, either way round";

// The questions, evaluated in the first pane's web view.
std::string presetsQuestion(std::int64_t page);
std::string sameSizeQuestion(std::int64_t page);

struct PresetsAnswer {
  std::vector<Json> presets;
  std::int64_t sameCount = 1;
};
// The presets and the same-size count; none unless the answer is an object whose "presets" is an
// array of dictionaries.
std::optional<PresetsAnswer> presetsAnswer(const std::optional<std::string>& text);
// The length of the answer's array; 1 when there is no answer or it is not an array.
std::int64_t sameCountAnswer(const std::optional<std::string>& text);

// The Set Scale dialog as it opens.
struct SetScaleDialog {
  std::optional<ScaleRegion> region;
  bool forMeasuring = false;
  std::int64_t page = 0;
  std::string title;
  std::string text;
  std::vector<Json> presets;
  std::vector<std::string> presetTitles;
  std::size_t preselected = 0;
  std::vector<ApplyChoice> applyChoices;  // none with a region: the region gets the scale
};
std::string setScaleTitle(bool region, bool forMeasuring);
std::string setScaleText(bool region, bool forMeasuring);
// The preset whose name equals the sheet's "scaleName" (when not empty) or else the default scale's
// "name"; the first when none has that name.
std::size_t preselectedPreset(const std::vector<std::string>& titles, const Json* page,
                              const std::optional<Json>& defaultScale);

// Asks the engine for the presets and opens the dialog through `open` with its model; nothing opens
// on an unusable answer. `open` runs later, on the main loop; it holds nothing of `doc`.
void askSetScale(CommandDocument& doc, std::optional<ScaleRegion> region, bool forMeasuring,
                 std::function<void(SetScaleDialog)> open);
// The call of "Set Scale": the region call with a region, else by the apply choice; none when no
// preset is selected.
std::optional<std::string> setScaleScript(const SetScaleDialog& dialog, std::optional<std::size_t> preset,
                                          const std::string& apply);

// The Calibrate dialog as it opens.
struct CalibrateDialog {
  std::int64_t page = 0;
  Json points = Json::array();
  std::vector<ApplyChoice> applyChoices;
};
inline constexpr const char* calibrateTitle = "Calibrate";
inline constexpr const char* calibrateText = "What distance did you just measure on the drawing?";
inline constexpr const char* distancePlaceholder = "e.g. 10 or 10'-6\"";
const std::vector<std::string>& calibrationUnits();
CalibrateDialog calibrateDialog(std::int64_t page, const Json& points, std::int64_t sameCount,
                                std::int64_t sheetCount);
// Asks the engine how many sheets share the sheet's size, then opens the dialog through `open`.
void askCalibrate(CommandDocument& doc, std::int64_t page, const Json& points,
                  std::function<void(CalibrateDialog)> open);
// The calibration call for the typed distance; none (the caller beeps) when it is not a distance.
std::optional<std::string> calibrationScript(std::int64_t page, const Json& points, const std::string& text,
                                             const std::string& unit, const std::string& apply);

}  // namespace quova::ScaleCommands
