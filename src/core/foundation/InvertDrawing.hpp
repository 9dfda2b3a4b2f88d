#pragma once
// Invert Drawing: one application-wide switch that asks every window's drawing engine to show the
// drawings with their colours inverted. It is stored under "invertDrawing" in the standard settings,
// applies to every open window at once, survives restarts, and is offered by a menu item and by a band
// button that always agree.
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quova {

class InvertDrawing {
 public:
  // Where the switch is kept: the standard settings' Boolean "invertDrawing" (absent means off).
  struct Store {
    std::function<std::optional<bool>()> read;
    std::function<void(bool)> write;
  };
  // One open document window, as the switch sees it.
  struct Window {
    // Whether its engine has reported ready.
    std::function<bool()> ready;
    // Runs a script in its engine.
    std::function<void(const std::string&)> call;
    // Restyles its band button, if it has one.
    std::function<void(bool on)> styleBandButton;
  };
  // What the menu item shows.
  struct MenuState {
    std::string title;
    std::string accelerator;  // GTK accelerator text
    bool checked = false;
    bool enabled = false;
  };

  static constexpr const char* settingsKey = "invertDrawing";
  static constexpr const char* title = "Invert Drawing";
  // Ctrl+Alt+I: the desktop keeps the Super key's chords.
  static constexpr const char* accelerator = "<Control><Alt>i";
  static constexpr const char* bandButtonID = "invertDrawingBandButton";

  // The process-wide switch.
  static InvertDrawing& shared();

  void setStore(Store store) { store_ = std::move(store); }
  // The open windows, in the order the application lists them.
  void setWindows(std::function<std::vector<Window>()> windows) { windows_ = std::move(windows); }
  // While a developer flag is active the value lives in memory only and the stored one is left alone.
  void setDevMode(std::function<bool()> devMode) { devMode_ = std::move(devMode); }

  // The switch: the in-memory value once one is set, otherwise the stored Boolean (absent: off).
  bool isOn() const;
  // Writes the value (to the store, or to memory under a developer flag).
  void store(bool on);

  // Turns the switch on or off everywhere: stores the value, then for each window in order sends the
  // engine call when its engine is ready and restyles its band button.
  void set(bool on);
  void toggle() { set(!isOn()); }
  // Brings one window in line: the engine call when ready, then its band button.
  void apply(const Window& window, bool on) const;
  // A window's engine reported ready: it is told only while the switch is on (a new engine draws normally).
  void engineReady(const Window& window) const;

  MenuState menuState() const;

  // "window.quova.setInvertDrawing(true)" or "…(false)".
  static std::string script(bool on);

 private:
  std::vector<Window> windows() const { return windows_ ? windows_() : std::vector<Window>{}; }

  Store store_;
  std::function<std::vector<Window>()> windows_;
  std::function<bool()> devMode_;
  std::optional<bool> memory_;
};

}  // namespace quova
