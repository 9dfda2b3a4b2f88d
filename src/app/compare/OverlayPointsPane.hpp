#pragma once
// One pane of the picking window: a header (the source's colour, "<n>. <name>", "<n> of 3", the zoom
// buttons − / Fit / + and Clear) over a scrolled, zoomable picture of the source's sheet on which up to
// three numbered markers are placed, dragged and Alt-clicked away.
//
// GTK has no magnifying scroll view: the canvas asks for the picture's size times the magnification and
// draws through a cairo scale; a picture smaller than the view sits centred. The markers keep their
// size on screen at every magnification. Main thread only.
#include <gtkmm.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/compare/OverlayPoints.hpp"
#include "core/foundation/Colour.hpp"
#include "core/foundation/Json.hpp"

namespace quova {

class Doc;

// The picture and its markers, in picture coordinates (origin top left, y downwards).
class OverlayPickCanvas : public Gtk::DrawingArea {
 public:
  using Point = OverlayPoints::Point;
  explicit OverlayPickCanvas(const Colour& color);

  void setPicture(Cairo::RefPtr<Cairo::ImageSurface> picture, double w, double h);
  bool hasPicture() const { return static_cast<bool>(picture_); }
  double pictureWidth() const { return w_; }
  double pictureHeight() const { return h_; }
  // The magnification: the canvas asks for the picture's size times it.
  void setMagnification(double m);
  double magnification() const { return m_; }
  const std::vector<Point>& markers() const { return markers_; }
  void setMarkers(std::vector<Point> markers);
  // Called after a marker was added or removed, and at the end of a drag.
  std::function<void()> onChange;

 private:
  void draw(const Cairo::RefPtr<Cairo::Context>& cr, int width, int height);
  Point pictureAt(double x, double y) const;
  void pressed(double x, double y, bool alt);

  Cairo::RefPtr<Cairo::ImageSurface> picture_;
  double w_ = 0;
  double h_ = 0;
  double m_ = 1;
  std::vector<Point> markers_;
  Colour color_;
  std::optional<std::size_t> dragging_;
  double dragStartX_ = 0;
  double dragStartY_ = 0;
};

class OverlayPickPane : public Gtk::Box {
 public:
  using Point = OverlayPoints::Point;
  OverlayPickPane(std::size_t index, const std::string& colorHex, std::function<void()> onChange);
  ~OverlayPickPane() override;

  // Asks the engine for the source's picture; when it arrives, shows it fitted with `points` (page
  // coordinates) as markers, or the failure in the name label.
  void load(Doc& doc, const Json& source, std::vector<Point> points);
  // The markers mapped back to the sheet's page.
  std::vector<Point> userPoints() const;
  const std::vector<Point>& markers() const { return canvas_->markers(); }
  // Sets the markers as they are (picture coordinates).
  void setMarkers(std::vector<Point> markers);
  bool loaded() const { return canvas_->hasPicture(); }
  const OverlayPoints::Transform& transform() const { return transform_; }

  void fit();
  // −1 zooms out, +1 in, 0 fits; the visible centre stays in place.
  void zoom(int step);
  void clear();

  OverlayPickCanvas& canvas() { return *canvas_; }
  Gtk::ScrolledWindow& scroll() { return *scroll_; }
  Gtk::Label& nameLabel() { return *name_; }
  Gtk::Label& countLabel() { return *count_; }
  Gtk::Button& zoomOutButton() { return *zoomOut_; }
  Gtk::Button& fitButton() { return *fitButton_; }
  Gtk::Button& zoomInButton() { return *zoomIn_; }
  Gtk::Button& clearButton() { return *clear_; }

 private:
  void updateCount();
  void setMagnificationKeepingCentre(double m);
  void fitWhenSized();

  std::size_t index_;
  std::function<void()> onChange_;
  OverlayPoints::Transform transform_ = OverlayPoints::identity;
  OverlayPickCanvas* canvas_ = nullptr;
  Gtk::ScrolledWindow* scroll_ = nullptr;
  Gtk::Label* name_ = nullptr;
  Gtk::Label* count_ = nullptr;
  Gtk::Button* zoomOut_ = nullptr;
  Gtk::Button* fitButton_ = nullptr;
  Gtk::Button* zoomIn_ = nullptr;
  Gtk::Button* clear_ = nullptr;
  std::optional<double> pendingX_;
  std::optional<double> pendingY_;
  double pinchFrom_ = 1;
  guint fitTick_ = 0;
  // Held by the engine's answer weakly: the pane may be gone when it lands.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace quova
