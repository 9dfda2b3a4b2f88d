/*
 * Builds the form for choosing a scale and turns the button that ended it into a callback. Each
 * button ends the Sheet with its own response code, which returns through onEnd to ended(). There
 * the pop-ups are read, so they must still exist at that moment; the script is made from their
 * selection, and onEnded runs last, whatever the response.
 */
#include "app/commands/ScaleSheet.hpp"

#include "app/commands/AlertStack.hpp"
#include "app/foundation/FormKit.hpp"
#include "app/foundation/Tooltip.hpp"

namespace quova {

PopUpChoice* makeApplyPopUp(const std::vector<ScaleCommands::ApplyChoice>& choices) {
  std::vector<PopUpChoice::Item> items;
  for (const auto& c : choices) items.push_back({c.title, c.value, c.enabled});
  auto* popup = Gtk::make_managed<PopUpChoice>(std::move(items), 0);
  popup->setAccessibleLabel("Apply to");
  setTooltipText(*popup, ScaleCommands::applyTooltip);
  return popup;
}

ScaleSheet::ScaleSheet(Gtk::Window& parent, ScaleCommands::SetScaleDialog dialog)
    : dialog_(std::move(dialog)), grid_(FormStyle::sheet(), 2) {
  const FormStyle& style = grid_.style();
  std::vector<PopUpChoice::Item> items;
  // Presets carry an empty value: ended() passes on only the index of the selected one.
  for (std::size_t i = 0; i < dialog_.presetTitles.size(); ++i) items.push_back({dialog_.presetTitles[i], "", true});
  presets_ = Gtk::make_managed<PopUpChoice>(std::move(items), dialog_.preselected);
  presets_->setAccessibleLabel("Scale");
  grid_.row("Scale:", *presets_, FormWidth::wide());
  if (!dialog_.region) {
    applyTo_ = makeApplyPopUp(dialog_.applyChoices);
    grid_.value(*applyTo_, FormWidth::wide());
  }

  // The handlers read sheet_ when clicked, so the buttons can be made before the sheet that will
  // hold them.
  setScale_ = FormKit::button(style, "Set Scale", [this] { sheet_->end(setScale); });
  calibrate_ = FormKit::button(style, "Calibrate Instead\u2026", [this] { sheet_->end(calibrateInstead); });
  cancel_ = FormKit::button(style, "Cancel", [this] { sheet_->end(cancel); });
  auto* buttons = FormKit::buttonRow(style, {}, {cancel_, calibrate_, setScale_}, cancel_, setScale_);
  auto* stack = alertStack(style, dialog_.title, dialog_.text, grid_.sized(), *buttons);
  sheet_ = std::make_unique<Sheet>(&parent, dialog_.title, *stack);
  sheet_->onEnd = [this](int response) { ended(response); };
}

ScaleSheet::~ScaleSheet() {
  if (sheet_) {
    // The callback is cleared first, so that destroying the sheet cannot call ended() on an object
    // already being torn down.
    sheet_->onEnd = nullptr;
    sheet_->destroy();
  }
}

void ScaleSheet::ended(int response) {
  if (response == calibrateInstead) {
    if (onCalibrateInstead) onCalibrateInstead();
  } else if (response == setScale) {
    std::string apply = applyTo_ ? applyTo_->selectedValue() : std::string();
    // With a region there is no apply pop-up, so the empty text becomes "sheet"; an empty selected
    // value ends up the same way.
    auto script = ScaleCommands::setScaleScript(dialog_, presets_->selectedIndex(), apply.empty() ? "sheet" : apply);
    if (script && onSetScale) onSetScale(*script);
  }
  if (onEnded) onEnded();
}

}  // namespace quova
