#pragma once
// The welcome window's two self-drawn buttons. WelcomeActionButton is the large rounded button with a
// symbol, a title and a shortcut hint; the primary one is filled with the accent and carries a sheen.
// WelcomeLink is a small text link with an optional symbol and an optional badge, used for the window's
// links and inside its cards. Both take the keyboard focus (not from a click), press on Return, Space and
// keypad Enter, show the pointing hand, and are named by their titles. Main thread only.
#include <gtkmm.h>

#include <optional>
#include <string>

#include "app/foundation/ChromeControl.hpp"
#include "app/welcome/WelcomeDraw.hpp"

namespace quova {

class WelcomeActionButton : public ChromeControl {
 public:
  WelcomeActionButton(const std::string& title, const std::string& symbol, const std::string& shortcut, bool primary);

  const std::string& label() const { return label_; }
  bool primary() const { return primary_; }
  double hover() const { return hover_.value(); }
  // The pointer entered (true) or left: the hover look fades in or out.
  void setHover(bool inside) { hover_.to(inside ? 1 : 0); }
  // Shows the pressed look whatever the mouse does (for pictures of the states).
  void showPressed(bool pressed);

 protected:
  void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;

 private:
  bool pressed() const { return isHighlighted() || shownPressed_; }

  std::string label_;
  std::string symbol_;
  std::string shortcut_;
  bool primary_ = false;
  bool shownPressed_ = false;
  WelcomeDraw::Fade hover_{*this};
};

class WelcomeLink : public ChromeControl {
 public:
  WelcomeLink(const std::string& title, const std::optional<std::string>& symbol = std::nullopt, bool strong = false,
              const std::optional<std::string>& badge = std::nullopt);

  const std::string& label() const { return label_; }
  bool hovered() const { return hover_; }
  void setHover(bool inside);
  void showPressed(bool pressed);
  // The natural size: the text, the symbol's column and the badge, 28 high.
  std::pair<double, double> naturalSize() const;

 protected:
  void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;
  void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
                     int& naturalBaseline) const override;

 private:
  WelcomeDraw::TextStyle textStyle() const;
  WelcomeDraw::TextStyle badgeStyle() const;

  std::string label_;
  std::optional<std::string> symbol_;
  bool strong_ = false;
  std::optional<std::string> badge_;
  bool hover_ = false;
  bool shownPressed_ = false;
};

}  // namespace quova
