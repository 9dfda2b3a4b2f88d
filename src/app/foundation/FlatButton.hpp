#pragma once
// The borderless icon button of the whole application (toolbar, band, pane headers, pins, tool
// palette, options bar): a hover wash that fades in and out, a pressed wash, three looks of a button
// that is on, a keyboard focus ring, and its image tinted in a theme colour.
#include <gtkmm.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "app/foundation/ChromeControl.hpp"
#include "core/ui/FlatButtonLook.hpp"

namespace quova {

class FlatButton : public ChromeControl {
 public:
  enum class ButtonType {
    momentaryLight,
    pushOnPushOff,
    toggle,
    switchButton,
    radio,
    momentaryChange,
    onOff,
    momentaryPushIn,
  };

  // Alpha of the full hover wash and of the pressed wash in a band well.
  static constexpr double bandHover = FlatButtonLook::bandHover;
  static constexpr double bandPressed = FlatButtonLook::bandPressed;
  static constexpr int height = 28;

  // A button with all fields at their defaults (no image, no tooltip, momentary).
  FlatButton();
  // A button with a template image and a tooltip, 28 high; `toggles` makes it push-on-push-off,
  // otherwise it is momentary. `onClick` runs on each click.
  FlatButton(Glib::RefPtr<Gdk::Paintable> image, const std::string& tip, std::function<void(FlatButton&)> onClick,
             bool toggles = false);
  ~FlatButton() override;

  bool tintsWhenOn = true;
  bool segmented = false;
  bool onBand = false;
  bool onBandWell = false;

  void setButtonType(ButtonType type);
  // Whether a click changes the state (latching types) or leaves it as its owner set it.
  bool latches() const { return latches_; }

  ControlState state() const { return state_; }
  void setState(ControlState state);
  bool isOn() const { return state_ == ControlState::on; }

  Glib::RefPtr<Gdk::Paintable> image() const { return image_; }
  void setImage(Glib::RefPtr<Gdk::Paintable> image);

  const std::optional<std::string>& toolTip() const { return tip_; }
  // Sets the tooltip (none removes it) and refreshes the accessible name and help.
  void setToolTip(const std::optional<std::string>& tip);
  const std::optional<std::string>& accessibilityName() const { return accessibilityName_; }
  void setAccessibilityName(const std::optional<std::string>& name);

  // (title, keys) of a tooltip: "Zoom Out (Ctrl+−)" gives "Zoom Out" and "Ctrl+−".
  static std::pair<std::string, std::optional<std::string>> splitTip(const std::string& tip);
  // The accessible label and help worked out from the tooltip and the accessibility name.
  std::string accessibleLabel() const { return axLabel_; }
  std::optional<std::string> accessibleHelp() const { return axHelp_; }
  void updateAccessibility();

  double hoverAmount() const { return hoverAmount_; }
  // The pointer entered (true) or left (false): fades the hover wash in or out.
  void hover(bool inside);

  // What the keyboard subsystem uses to bring the shortcut in a tooltip up to date when a button is
  // placed in a window; does nothing until it is set.
  static std::function<void(FlatButton&)>& retip();

  sigc::signal<void(FlatButton&)>& signalAction() { return action_; }

  FlatButtonLook look() const;

 protected:
  void willClick() override;
  void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;
  void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
                     int& naturalBaseline) const override;
  void root_vfunc() override;

 private:
  void setup();

  ControlState state_ = ControlState::off;
  bool latches_ = false;
  Glib::RefPtr<Gdk::Paintable> image_;
  std::optional<std::string> tip_;
  std::optional<std::string> accessibilityName_;
  std::string axLabel_;
  std::optional<std::string> axHelp_;
  double hoverAmount_ = 0;
  int hoverGeneration_ = 0;
  std::shared_ptr<FlatButton*> self_;
  sigc::signal<void(FlatButton&)> action_;
};

}  // namespace quova
