#pragma once
// The Print sheet's preview: a sunken well with the chosen paper drawn to scale on its shadow, and on
// the paper a picture of the print copy's first page, at the scale that fits it inside the printer's
// margin ("Fit to paper") or at its own size, cut off at the paper's edges.
#include <gtkmm.h>

namespace quova {

class PrintPreviewView : public Gtk::Widget {
 public:
  PrintPreviewView();

  // The paper and the printer's margin (used only for the fit scale); set before `set`.
  double paperWidth = 612;
  double paperHeight = 792;
  double margin = 18;
  bool fit = true;

  // The picture (none: blank paper) and the page's size in points as shown; computes the fit scale and
  // redraws.
  void set(const Glib::RefPtr<Gdk::Texture>& picture, double pageWidth, double pageHeight);
  double fitScale() const { return fitScale_; }
  const Glib::RefPtr<Gdk::Texture>& picture() const { return picture_; }
  double pageWidth() const { return pageWidth_; }
  double pageHeight() const { return pageHeight_; }

  // Where the paper is drawn in the view, and the page on it (for tests).
  graphene_rect_t paperRect() const;
  graphene_rect_t pageRect() const;

 protected:
  void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;
  void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
                     int& naturalBaseline) const override;

 private:
  double scale() const;
  Glib::RefPtr<Gdk::Texture> picture_;
  double pageWidth_ = 0;
  double pageHeight_ = 0;
  double fitScale_ = 1;
};

}  // namespace quova
