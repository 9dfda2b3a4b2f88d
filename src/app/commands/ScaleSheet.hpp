#pragma once
// The Set Scale sheet: a preset for this sheet, the sheets of the same size, all sheets or a region
// just drawn, or a switch to calibrating instead.
#include <gtkmm.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/commands/PopUpChoice.hpp"
#include "app/foundation/FormGrid.hpp"
#include "app/foundation/Sheet.hpp"
#include "core/commands/ScaleCommands.hpp"

namespace quova {

class ScaleSheet {
 public:
  enum Response { cancel = 0, setScale = 1, calibrateInstead = 2 };

  ScaleSheet(Gtk::Window& parent, ScaleCommands::SetScaleDialog dialog);
  ~ScaleSheet();

  // Called once when the sheet ends: with the scale call for "Set Scale" (none when no preset is
  // chosen), or `calibrate` for "Calibrate Instead…"; nothing follows "Cancel".
  std::function<void(const std::string& script)> onSetScale;
  std::function<void()> onCalibrateInstead;
  std::function<void()> onEnded;

  void begin() { sheet_->begin(); }
  Sheet& window() { return *sheet_; }
  const ScaleCommands::SetScaleDialog& dialog() const { return dialog_; }
  PopUpChoice& presets() { return *presets_; }
  // None with a region.
  PopUpChoice* applyTo() { return applyTo_; }
  Gtk::Button& setScaleButton() { return *setScale_; }
  Gtk::Button& calibrateButton() { return *calibrate_; }
  Gtk::Button& cancelButton() { return *cancel_; }

 private:
  void ended(int response);

  ScaleCommands::SetScaleDialog dialog_;
  FormGrid grid_;
  PopUpChoice* presets_ = nullptr;
  PopUpChoice* applyTo_ = nullptr;
  Gtk::Button* setScale_ = nullptr;
  Gtk::Button* calibrate_ = nullptr;
  Gtk::Button* cancel_ = nullptr;
  std::unique_ptr<Sheet> sheet_;
};

// The "apply to" pop-up of both scale sheets.
PopUpChoice* makeApplyPopUp(const std::vector<ScaleCommands::ApplyChoice>& choices);

}  // namespace quova
