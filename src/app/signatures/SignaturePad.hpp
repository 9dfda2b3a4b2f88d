#pragma once
// The surface on which a signature or initials are written with the mouse, a trackpad or a tablet's
// pen: white paper with a signing line, a "×" and a placeholder while empty. The pointer's track is
// kept as strokes in points with the origin at the lower left, as the picture renderer takes them, and
// drawn at once with the renderer's smoothing and line width, so the saved picture is what was seen.
#include <gtkmm.h>

#include <functional>
#include <string>
#include <vector>

#include "app/signatures/SignatureRender.hpp"
#include "core/signatures/SignatureSheetRules.hpp"

namespace quova {

class SignaturePad : public Gtk::DrawingArea {
 public:
  using Strokes = std::vector<SignatureSheetRules::PadStroke>;

  SignaturePad(int width, int height);

  const Strokes& strokes() const { return strokes_; }
  // Replaces the strokes, redraws and tells the owner.
  void setStrokes(Strokes strokes);
  // Empties the pad, redraws and tells the owner.
  void clear();
  bool isEmpty() const { return SignatureSheetRules::isEmpty(strokes_); }

  // The ink the strokes are drawn in ("#RRGGBB"); setting it redraws.
  void setInk(const std::string& hex);
  const std::string& ink() const { return ink_; }
  void setPlaceholder(const std::string& text) { placeholder_ = text; }
  const std::string& placeholder() const { return placeholder_; }

  // The strokes as the renderer takes them.
  std::vector<SignatureRender::Stroke> renderStrokes() const;

  // Called when a stroke ends (the button is released), on clear() and on setStrokes().
  std::function<void()> onChange;

 private:
  void draw(const Cairo::RefPtr<Cairo::Context>& cr, int width, int height);
  SignatureSheetRules::PadPoint upward(double x, double y) const;

  Strokes strokes_;
  std::string ink_;
  std::string placeholder_ = "Sign here";
  double startX_ = 0, startY_ = 0;
  Glib::RefPtr<Gtk::GestureDrag> drag_;
};

}  // namespace quova
