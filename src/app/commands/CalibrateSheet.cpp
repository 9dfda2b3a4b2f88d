/*
 * Lays out a distance field, a unit choice and a choice of sheets, and turns the answers into a
 * calibration script. The buttons only end the sheet with a response. ended() then reads the
 * fields, hands the script to onCalibrate and calls onEnded. The callbacks are read at that
 * moment, so the owner sets them before begin().
 */
#include "app/commands/CalibrateSheet.hpp"

#include "app/commands/AlertStack.hpp"
#include "app/commands/ScaleSheet.hpp"
#include "app/foundation/FormKit.hpp"

namespace quova {

CalibrateSheet::CalibrateSheet(Gtk::Window& parent, ScaleCommands::CalibrateDialog dialog)
    : dialog_(std::move(dialog)), grid_(FormStyle::sheet(), 2) {
  const FormStyle& style = grid_.style();
  distance_ = Gtk::make_managed<Gtk::Entry>();
  distance_->set_placeholder_text(ScaleCommands::distancePlaceholder);
  distance_->set_activates_default(true);
  std::vector<PopUpChoice::Item> units;
  for (const auto& u : ScaleCommands::calibrationUnits()) units.push_back({u, u, true});
  unit_ = Gtk::make_managed<PopUpChoice>(std::move(units), 0);
  unit_->setAccessibleLabel("Unit");
  // What the short field and the gap leave of the wide width, so distance and unit together span
  // as much as the pop-up below.
  const double unitWidth = style.wide - style.shortWidth - style.pairGap;
  grid_.inlineRow("Distance:", {FormPair("", *distance_, FormWidth::shortWidth()),
                                FormPair("", *unit_, FormWidth::fixed(unitWidth))},
                  std::nullopt, true);
  applyTo_ = makeApplyPopUp(dialog_.applyChoices);
  grid_.value(*applyTo_, FormWidth::wide());

  calibrate_ = FormKit::button(style, "Calibrate", [this] { sheet_->end(calibrate); });
  cancel_ = FormKit::button(style, "Cancel", [this] { sheet_->end(cancel); });
  auto* buttons = FormKit::buttonRow(style, {}, {cancel_, calibrate_}, cancel_, calibrate_);
  auto* stack = alertStack(style, ScaleCommands::calibrateTitle, ScaleCommands::calibrateText, grid_.sized(), *buttons);
  sheet_ = std::make_unique<Sheet>(&parent, ScaleCommands::calibrateTitle, *stack);
  sheet_->onEnd = [this](int response) { ended(response); };
}

CalibrateSheet::~CalibrateSheet() {
  if (sheet_) {
    // onEnd captures this, so it is cleared before the window is destroyed and cannot call ended()
    // during teardown.
    sheet_->onEnd = nullptr;
    sheet_->destroy();
  }
}

void CalibrateSheet::begin() {
  sheet_->set_focus(*distance_);
  sheet_->begin();
}

void CalibrateSheet::ended(int response) {
  if (response == calibrate && onCalibrate) {
    std::string unit = unit_->selectedTitle();
    std::string apply = applyTo_->selectedValue();
    // The distance goes over as typed; an empty choice falls back to "ft" or "sheet".
    onCalibrate(ScaleCommands::calibrationScript(dialog_.page, dialog_.points, distance_->get_text(),
                                                 unit.empty() ? "ft" : unit, apply.empty() ? "sheet" : apply));
  }
  // Comes last and after Cancel too, as the owner may release this object from it.
  if (onEnded) onEnded();
}

}  // namespace quova
