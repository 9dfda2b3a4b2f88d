#pragma once
// What drawing snaps to, offered in the Snap To submenu and the snap button's popup: the texts of the
// items, how each is validated, what the button tells assistive technologies, and sending a change to
// every window. All state lives in the settings (`Settings::snap`, `Settings::snapSources`).
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/shell/CommandRegistry.hpp"
#include "core/shell/MainMenu.hpp"

namespace quova {

class SnapMenu {
 public:
  // One open document window, as snapping sees it.
  struct Window {
    std::function<bool()> ready;                     // its engine has reported ready
    std::function<void(const std::string&)> call;    // runs a script in its engine
    std::function<void()> restyle;                   // restyles its snap button, if it has one
  };
  // How a source item shows.
  struct SourceItem {
    bool checked = true;
    bool enabled = true;
    std::string tip;
  };

  static constexpr const char* bandButtonID = "snapBandButton";
  static constexpr const char* freeTitle = "Hold Ctrl to Draw Free";
  static constexpr const char* freeTip =
      "While you draw, holding Ctrl places points exactly where the pointer is, with no snapping";

  // The process-wide instance.
  static SnapMenu& shared();

  // The switch's shortcut as written for people ("Ctrl+Alt+N"), which the sources' tooltips name while
  // snapping is off; the application sets it from its key table.
  const std::string& switchKeyLabel() const { return switchKeyLabel_; }
  void setSwitchKeyLabel(std::string label) { switchKeyLabel_ = std::move(label); }

  // The open windows, in the order the application lists them.
  void setWindows(std::function<std::vector<Window>()> windows) { windows_ = std::move(windows); }

  // Sends the whole choice to every window whose engine is ready and restyles every window's button.
  void apply() const;
  // Flips the master switch, or one source (a key not among the sources changes nothing), then applies.
  void toggleSnap() const;
  void toggleSource(std::string_view key) const;

  // The fixed tooltip of a source; empty for a key that is none.
  static std::string tip(std::string_view key);
  // The tooltip every source shows while snapping is off; `keyLabel` is the switch's shortcut as
  // written for people ("Ctrl+Alt+N").
  static std::string offTip(std::string_view keyLabel);
  // A source item under the current settings: its own mark, enabled only while snapping is on, and the
  // off tooltip instead of its own while snapping is off.
  static SourceItem sourceItem(std::string_view key, std::string_view keyLabel);
  // The button's accessibility value: "off"; "on" with every source on; else "on, not " and the titles of
  // the sources that are off, in their order, joined by ", ".
  static std::string accessibilityValue(bool on, const std::map<std::string, bool>& sources);

  // The command of one source's item, "snapSource-<key>": checked while the source is on, enabled only
  // while snapping is on; it flips the source and sends the change.
  // The accessibility audit of the popup and the button, as "[dialog-ax] snap …" lines: one per item
  // ("item "T" on|off tip|no tip"), the button's label, value and help (cut to 40 characters), the count
  // of elements and of unlabeled ones, and last "disabled without tip n".
  static std::vector<std::string> auditLines(std::string_view keyLabel, const std::string& buttonLabel,
                                             const std::string& buttonValue, const std::string& buttonHelp);

  static std::string sourceCommandID(std::string_view key) { return "snapSource-" + std::string(key); }
  static const std::vector<const Command*>& commands();
  // Puts the "Snap To" submenu (the six sources, a separator and the disabled note on drawing free) into
  // `tools` right after its Snap to Drawing item, or at its end without one.
  static void addSubmenu(MenuNode& tools);

 private:
  std::function<std::vector<Window>()> windows_;
  std::string switchKeyLabel_ = "Ctrl+Alt+N";
};

}  // namespace quova
