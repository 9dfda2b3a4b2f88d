#pragma once
// The floating tool palette: one utility window for the whole application, titled "Tools", with the
// markup and measuring tools in grids of four and the focused document's options in a column. It works
// for the focused document through the target that document hands it on each update. The window is
// hidden, never destroyed, when the user closes it; it is placed beside the document window the first
// time it shows, where the display lets programs place windows (X11), and keeps its place afterwards.
// Main thread only.
#include <gtkmm.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "app/foundation/FlatButton.hpp"
#include "app/foundation/RovingFocus.hpp"
#include "core/foundation/Json.hpp"
#include "core/shell/WindowFrame.hpp"

namespace quova {

class OptionsBar;

class ToolPalette {
 public:
  // What the palette acts on: the focused document.
  struct Target {
    std::function<void(const std::string& tool, bool sticky)> chooseTool;
    std::function<std::string()> currentTool;
    std::function<void(const Json& changes)> changeStyle;
  };

  static ToolPalette& shared();
  // Whether the palette was made (it is made on first use).
  static bool exists();
  ~ToolPalette();

  Gtk::Window& window() { return *window_; }
  // Shows the palette; the first time, beside `near` (a document window's frame, screen points with the
  // origin at the bottom left) when one is given.
  void show(const std::optional<WindowFrame>& near);
  void hide();
  bool visible() const;
  // The focused document's tool, selection and style: highlights the tool and refills the options.
  void update(Target target, const std::string& tool, const Json& selection, const Json& style);
  void setTool(const std::string& tool);
  // Runs when the user closes the window.
  std::function<void()> onClosed;

  FlatButton* button(const std::string& id) const;
  OptionsBar& options() { return *options_; }

 private:
  ToolPalette();
  void build();
  Gtk::Widget* grid(const std::vector<std::string>& ids);
  void toolAction(const std::string& id, Gdk::ModifierType modifiers);

  std::unique_ptr<Gtk::Window> window_;
  std::unique_ptr<OptionsBar> options_;
  std::map<std::string, FlatButton*> buttons_;
  std::shared_ptr<RovingFocus> toolKeys_;
  Target target_;
  bool placed_ = false;
};

}  // namespace quova
