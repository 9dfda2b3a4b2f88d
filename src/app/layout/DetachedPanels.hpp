#pragma once
// The floating panels that the Properties and Markups List panes move into when they are detached: one
// panel per pane for the whole application, a small utility window transient for the key document
// window, showing that document's pane. When another document window becomes key, its pane moves into
// the panel (the other window's pane then stands in no view until it is key again or docked); when the
// window whose panes the panels show closes, they refill from the window focused after it, or empty and
// hide when none is left. Closing a panel docks its pane back into every window's right column. Whether
// a pane is detached is a setting, so it holds for every window and survives a relaunch; a panel's
// frame is kept in the standard defaults under its autosave name, and positions are applied only
// where the display lets a program place its windows (X11).
//
// Main thread only. The panels are made on first use and kept (hidden while docked) until the process
// ends; they hold the documents weakly.
#include <gtkmm.h>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "core/layout/DetachedSections.hpp"
#include "core/shell/WindowFrame.hpp"

namespace quova {

class AppServices;
class Doc;

class DetachedPanels {
 public:
  static DetachedPanels& shared();
  ~DetachedPanels();

  static bool isDetached(layout::Section section);
  // Detaches (true) or docks a section in every open window of `app`, then refills the panels from the
  // focused document.
  void setDetached(AppServices& app, layout::Section section, bool detached);
  // Detaches a section with its panel's top-left corner at (x, y), display coordinates from the top
  // left (the tear-off drag); the panel is not given its automatic first place.
  void setDetachedAt(AppServices& app, layout::Section section, double x, double y);
  // Hands the panel of a section that was just torn off to the window manager, which moves it with the
  // pointer until the button is released (the drag's device and time).
  void moveWithPointer(layout::Section section, const Glib::RefPtr<Gdk::Device>& device, guint32 time);
  void toggle(AppServices& app, layout::Section section) { setDetached(app, section, !isDetached(section)); }

  // Brings both panels in line with the settings and hosts the document's panes in them (none: the
  // panels empty and hide).
  void refresh(AppServices& app, const std::shared_ptr<Doc>& doc);
  // The key document changed: the panels follow the application's focused document. The one place
  // that decides which document the panels show.
  void keyDocumentChanged(AppServices& app);
  // A document window is closing: its panes leave the panels at once, and the panels refill from the
  // document focused after it on the next turn.
  void documentClosing(Doc& doc);

  // The panel of a detached section while it is on screen; none otherwise.
  Gtk::Window* window(layout::Section section) const;
  // The panel if it was made, whatever its state.
  Gtk::Window* panelWindow(layout::Section section) const;
  bool owns(const Gtk::Window* window) const;
  // The document whose panes the panels hold.
  std::shared_ptr<Doc> doc() const { return doc_.lock(); }
  // "properties docked list detached", for developer runs ("[chrome] panels …").
  std::string description() const;

  // The frame of a shown window on the display, bottom-left origin (X11 only).
  static std::optional<WindowFrame> frameOnScreen(Gtk::Window& window);
  // The height of the display's first screen (0 without one), to turn frames into top-left positions.
  static double displayHeight();

 private:
  DetachedPanels() = default;
  Gtk::Window& panel(AppServices& app, layout::Section section);
  void host(Gtk::Window& panel, Gtk::Widget& pane);
  void empty(layout::Section section);
  void saveFrame(AppServices& app, layout::Section section);
  std::optional<WindowFrame> savedFrame(AppServices& app, layout::Section section) const;

  std::map<layout::Section, std::unique_ptr<Gtk::Window>> panels_;
  std::weak_ptr<Doc> doc_;
  std::set<layout::Section> placed_;
  AppServices* app_ = nullptr;
};

}  // namespace quova
