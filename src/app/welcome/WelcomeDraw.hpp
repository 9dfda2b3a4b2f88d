#pragma once
// The drawing steps the welcome window's self-drawn views share: rounded shapes with outset shadows,
// one line of text in a given font, a symbol tinted in one colour, and the pointing-hand cursor with a
// hover watcher. Main thread only.
#include <gtkmm.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/foundation/Colour.hpp"
#include "core/ui/Paint.hpp"

namespace quova::WelcomeDraw {

GskRoundedRect rounded(const Rect& r, double radius);
// A soft shadow outside the rounded shape, `dy` points down and blurred by `blur`.
void shadow(const Glib::RefPtr<Gtk::Snapshot>& snapshot, const Rect& r, double radius, const Colour& c, double dy,
            double blur);
// A gradient from `from` at the top edge to `to` at the bottom edge of `r`.
void verticalGradient(const Glib::RefPtr<Gtk::Snapshot>& snapshot, const Rect& r, const Colour& from, const Colour& to);

struct TextStyle {
  double size = 12;
  Pango::Weight weight = Pango::Weight::NORMAL;
  Colour colour;
  double kerning = 0;
  bool tabularDigits = false;
  Pango::EllipsizeMode ellipsize = Pango::EllipsizeMode::NONE;
};
// A layout of one line of plain text; `width` (when given) bounds it and ellipsizes as the style says.
Glib::RefPtr<Pango::Layout> layout(Gtk::Widget& widget, const std::string& text, const TextStyle& style,
                                   std::optional<double> width = std::nullopt);
// The layout's size in points.
std::pair<double, double> size(const Glib::RefPtr<Pango::Layout>& layout);
void text(const Glib::RefPtr<Gtk::Snapshot>& snapshot, const Glib::RefPtr<Pango::Layout>& layout, double x, double y,
          const Colour& c);

// Draws the symbol `points` square with its left edge at x and centred on `midY`; false (nothing drawn)
// when the program carries no such symbol.
bool symbol(const Glib::RefPtr<Gtk::Snapshot>& snapshot, const std::string& name, int points, double x, double midY,
            const Colour& c);

// An amount from 0 to 1 that moves towards its target over the fast duration (at once under reduced
// motion). Only the newest move changes it: a move that starts halfway runs from the value reached. The
// steps hold it weakly, so a view dropped during a move is left alone.
class Fade {
 public:
  explicit Fade(Gtk::Widget& view);
  ~Fade();
  Fade(const Fade&) = delete;
  Fade& operator=(const Fade&) = delete;

  double value() const { return state_->value; }
  void to(double target);

 private:
  struct State {
    Gtk::Widget* view = nullptr;
    double value = 0;
    int generation = 0;
  };
  std::shared_ptr<State> state_;
};

// Shows the pointing hand over the view and calls `hover` with true when the pointer enters, false when
// it leaves.
void pointer(Gtk::Widget& view, std::function<void(bool)> hover);

}  // namespace quova::WelcomeDraw
