/*
 * Prepares the scale and calibration dialogs in two phases: a question goes to the engine, and its
 * answer is turned into a dialog model handed to `open`. When the user confirms, the script
 * functions turn the model and the chosen values into one engine call, or into nothing when the
 * input is unusable. The "apply to" values written into the model are the same words that the
 * script functions later read back. State needed after the wait is copied into the callbacks,
 * because the document may have moved on by then.
 */
#include "core/commands/ScaleCommands.hpp"

#include <algorithm>

#include "core/commands/SafeIndex.hpp"
#include "core/commands/ScaleMath.hpp"
#include "core/document/EngineText.hpp"
#include "core/foundation/Settings.hpp"

namespace quova::ScaleCommands {

std::vector<ApplyChoice> applyChoices(std::int64_t sameCount, std::int64_t sheetCount) {
  // The label shows at least 1 sheet, while the enabled test uses the raw count. With 0 sheets the
  // last item reads "(1)" and is disabled; with 3 of 12 sheets alike the items read "(3)" and
  // "(12)" and both are enabled.
  const std::int64_t sheets = std::max<std::int64_t>(sheetCount, 1);
  return {
      {"Apply to this sheet", "sheet", true},
      {"Apply to sheets of the same size (" + std::to_string(sameCount) + ")", "sameSize", sameCount > 1},
      {"Apply to all sheets (" + std::to_string(sheets) + ")", "all", sheetCount > 1},
  };
}

std::string presetsQuestion(std::int64_t page) {
  const std::string p = std::to_string(page);
  // An engine without `sameSizeSheets` gets a list holding just this page, so the count becomes 1.
  // Both engine functions return JSON text, which is parsed here so that the answer is a single
  // object.
  return "JSON.stringify({ presets: JSON.parse(window.quova.presets()), same: window.quova.sameSizeSheets ? "
         "JSON.parse(window.quova.sameSizeSheets(" +
         p + ")) : [" + p + "] })";
}

std::string sameSizeQuestion(std::int64_t page) {
  const std::string p = std::to_string(page);
  // The engine's text is the answer itself here, so the fallback is a quoted string: for page 4 it
  // is '[4]', not an array as in presetsQuestion.
  return "window.quova.sameSizeSheets ? window.quova.sameSizeSheets(" + p + ") : '[" + p + "]'";
}

std::optional<PresetsAnswer> presetsAnswer(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  auto parsed = json::parse(*text);
  if (!parsed || !parsed->is_object()) return std::nullopt;
  const Json* presets = json::array(*parsed, "presets");
  if (!presets) return std::nullopt;
  PresetsAnswer answer;
  // One preset that is not an object rejects the whole answer, which keeps later code free to read
  // names from each entry.
  for (const auto& p : *presets) {
    if (!p.is_object()) return std::nullopt;
    answer.presets.push_back(p);
  }
  // A missing "same" list is tolerated and leaves the count at its default of 1.
  if (const Json* same = json::array(*parsed, "same")) answer.sameCount = static_cast<std::int64_t>(same->size());
  return answer;
}

std::int64_t sameCountAnswer(const std::optional<std::string>& text) {
  if (!text) return 1;
  auto parsed = json::parse(*text);
  if (!parsed || !parsed->is_array()) return 1;
  return static_cast<std::int64_t>(parsed->size());
}

std::string setScaleTitle(bool region, bool forMeasuring) {
  if (region) return "Scale for This Region";
  return forMeasuring ? "This Sheet Has No Scale" : "Sheet Scale";
}

std::string setScaleText(bool region, bool forMeasuring) {
  if (region)
    return "Measurements that start inside the region you drew use this scale; the rest of the sheet keeps its own.";
  if (forMeasuring)
    return "Pick the drawing's scale, or calibrate from a distance you know. Until then measurements use the "
           "default scale from Settings.";
  return "The drawing scale used for measurements on this sheet.";
}

std::size_t preselectedPreset(const std::vector<std::string>& titles, const Json* page,
                              const std::optional<Json>& defaultScale) {
  std::optional<std::string> wanted;
  // A sheet name that is not empty settles the choice, even if no title matches it. With titles
  // "1:50" and "1:100", a sheet at "1:20" and a default of "1:100", the result is 0, because the
  // default is consulted only when the sheet names no scale.
  if (page)
    if (auto name = json::str(*page, "scaleName"); name && !name->empty()) wanted = name;
  if (!wanted && defaultScale) wanted = json::str(*defaultScale, "name");
  if (wanted)
    for (std::size_t i = 0; i < titles.size(); ++i)
      if (titles[i] == *wanted) return i;
  // This is also the result for an empty list, so the index is not proof that a preset exists;
  // setScaleScript checks the range again.
  return 0;
}

void askSetScale(CommandDocument& doc, std::optional<ScaleRegion> region, bool forMeasuring,
                 std::function<void(SetScaleDialog)> open) {
  SetScaleDialog dialog;
  dialog.region = region;
  dialog.forMeasuring = forMeasuring;
  dialog.page = region ? region->pageIndex : doc.pageIndex();
  dialog.title = setScaleTitle(region.has_value(), forMeasuring);
  dialog.text = setScaleText(region.has_value(), forMeasuring);
  const Json* current = safeAt(doc.pages(), doc.pageIndex());
  // Copies the sheet's record, since a pointer into the document's list may no longer be valid
  // when the engine answers.
  std::optional<Json> currentPage = current ? std::optional<Json>(*current) : std::nullopt;
  const std::int64_t sheets = doc.pageCount();
  // The arguments may be evaluated in either order, so `dialog` may already be moved from when
  // `dialog.page` is read. That works because a move leaves a plain integer as it was; a string
  // member could not be read here. The lambda is mutable because it fills in and then moves out
  // its captured dialog.
  doc.engine().evaluateText(
      presetsQuestion(dialog.page),
      [dialog = std::move(dialog), currentPage = std::move(currentPage), sheets,
       open = std::move(open)](std::optional<std::string> text) mutable {
        auto answer = presetsAnswer(text);
        if (!answer) return;
        dialog.presets = std::move(answer->presets);
        // A preset without a name still adds an empty title, so that titles and presets keep the
        // same indexes. The preselected index and the one passed to setScaleScript rely on this.
        for (const auto& p : dialog.presets) dialog.presetTitles.push_back(json::str(p, "name").value_or(""));
        dialog.preselected =
            preselectedPreset(dialog.presetTitles, currentPage ? &*currentPage : nullptr, Settings::defaultScale());
        if (!dialog.region) dialog.applyChoices = applyChoices(answer->sameCount, sheets);
        if (open) open(std::move(dialog));
      });
}

std::optional<std::string> setScaleScript(const SetScaleDialog& dialog, std::optional<std::size_t> preset,
                                          const std::string& apply) {
  if (!preset || *preset >= dialog.presets.size()) return std::nullopt;
  const std::string body = json::containerText(ScaleMath::finishedPreset(dialog.presets[*preset]));
  // A region wins over `apply`, matching the dialog, which offers no choices in that case.
  if (dialog.region)
    return "window.quova.addViewport(" + std::to_string(dialog.region->pageIndex) + ", " +
           json::containerText(dialog.region->rect) + ", " + body + ")";
  if (apply == "all") return "window.quova.setScaleAll(" + body + ")";
  if (apply == "sameSize") return "window.quova.setScaleSameSize(" + std::to_string(dialog.page) + ", " + body + ")";
  // Any other value, an empty one included, sets the scale on the dialog's sheet alone, which is
  // the narrowest effect.
  return "window.quova.setScale(" + std::to_string(dialog.page) + ", " + body + ")";
}

const std::vector<std::string>& calibrationUnits() {
  static const std::vector<std::string> units = {"ft", "in", "m", "mm", "cm"};
  return units;
}

CalibrateDialog calibrateDialog(std::int64_t page, const Json& points, std::int64_t sameCount,
                                std::int64_t sheetCount) {
  return {page, points, applyChoices(sameCount, sheetCount)};
}

void askCalibrate(CommandDocument& doc, std::int64_t page, const Json& points,
                  std::function<void(CalibrateDialog)> open) {
  const std::int64_t sheets = doc.pageCount();
  doc.engine().evaluateText(sameSizeQuestion(page), [page, points, sheets, open = std::move(open)](
                                                        std::optional<std::string> text) {
    // Unlike the Set Scale dialog, this one opens even when the engine gives no usable answer: the
    // count falls back to 1, which disables the same-size choice.
    if (open) open(calibrateDialog(page, points, sameCountAnswer(text), sheets));
  });
}

std::optional<std::string> calibrationScript(std::int64_t page, const Json& points, const std::string& text,
                                             const std::string& unit, const std::string& apply) {
  auto distance = ScaleMath::parseDistance(text, unit);
  if (!distance) return std::nullopt;
  // Sends the unit that came out of parsing, not the one chosen beside the field. Typing 10'-6"
  // with "m" selected sends 10.5 with "ft". An empty `apply` means this sheet.
  return "window.quova.calibrateFrom(" + std::to_string(page) + ", " + json::containerText(points) + ", " +
         ScaleMath::numberText(distance->value) + ", " + engine::single(distance->unit) + ", " +
         engine::single(apply.empty() ? std::string("sheet") : apply) + ")";
}

}  // namespace quova::ScaleCommands
