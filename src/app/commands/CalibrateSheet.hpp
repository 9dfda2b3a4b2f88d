#pragma once
// The Calibrate sheet: after a known distance has been measured with the calibrate tool, the user types
// it with its unit and chooses which sheets take the derived scale.
#include <gtkmm.h>

#include <functional>
#include <memory>
#include <string>

#include "app/commands/PopUpChoice.hpp"
#include "app/foundation/FormGrid.hpp"
#include "app/foundation/Sheet.hpp"
#include "core/commands/ScaleCommands.hpp"

namespace quova {

class CalibrateSheet {
 public:
  enum Response { cancel = 0, calibrate = 1 };

  CalibrateSheet(Gtk::Window& parent, ScaleCommands::CalibrateDialog dialog);
  ~CalibrateSheet();

  // Called once when "Calibrate" ends the sheet: with the calibration call, or none when the distance
  // is not one (the caller beeps). Nothing follows "Cancel".
  std::function<void(std::optional<std::string> script)> onCalibrate;
  std::function<void()> onEnded;

  void begin();
  Sheet& window() { return *sheet_; }
  const ScaleCommands::CalibrateDialog& dialog() const { return dialog_; }
  Gtk::Entry& distance() { return *distance_; }
  PopUpChoice& unit() { return *unit_; }
  PopUpChoice& applyTo() { return *applyTo_; }
  Gtk::Button& calibrateButton() { return *calibrate_; }
  Gtk::Button& cancelButton() { return *cancel_; }

 private:
  void ended(int response);

  ScaleCommands::CalibrateDialog dialog_;
  FormGrid grid_;
  Gtk::Entry* distance_ = nullptr;
  PopUpChoice* unit_ = nullptr;
  PopUpChoice* applyTo_ = nullptr;
  Gtk::Button* calibrate_ = nullptr;
  Gtk::Button* cancel_ = nullptr;
  std::unique_ptr<Sheet> sheet_;
};

}  // namespace quova
