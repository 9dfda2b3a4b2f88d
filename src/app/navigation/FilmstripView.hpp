#pragma once
// The drawing surface of the sheet strip: one tile per sheet, left to right, each a white paper sized
// from the sheet's proportions with its thumbnail, a markup badge and the label (and title) under it;
// the current sheet is ringed in the accent colour and the tile under the pointer rises a point. A
// click, Left, Right, Home and End choose a sheet; Ctrl+= and Ctrl+- step the thumbnail size. The
// thumbnails live in the strip's own cache, resampled to the tiles' device pixels.
//
// To assistive technologies the strip is a list of buttons, one per tile, each named for its sheet and
// selected when it is the current one. The keyboard lands on the current tile's button (Tab reaches it
// once; the arrows move it), and pressing a button chooses its sheet. The buttons draw nothing and take
// no pointer input: the strip paints and hit-tests the tiles itself.
//
// Made and placed by FilmstripController; main thread only.
#include <gtkmm.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "core/document/ModelRecords.hpp"
#include "core/navigation/FilmstripLayout.hpp"
#include "core/navigation/ScaledThumbnails.hpp"

namespace quova {

class FilmstripView : public Gtk::Widget {
 public:
  FilmstripView();
  ~FilmstripView() override;

  std::function<void(long long index)> onSelect;
  std::function<void()> onLayout;
  std::function<void(int direction)> onStep;
  // A key pressed while the strip has the focus, as its key controller takes it: true when taken.
  bool keyPressed(guint keyval, Gdk::ModifierType state);
  // Picture files dropped on the strip, with the sheet they go after (-1: first; none: last); answers
  // whether they were taken. Without it the strip takes no drops.
  std::function<bool(const std::vector<std::filesystem::path>& files, std::optional<long long> after)> onDropPictures;
  // The horizontal span of the strip that its scroll view shows (the whole strip when not set).
  std::function<std::pair<double, double>()> visibleSpan;

  // With `buttonsLater` the tiles' accessible buttons are made only by buildTileButtons(): for thousands
  // of sheets they take longer to make than the window's first frame, which shows the tiles without them.
  void setRows(std::vector<SheetRow> rows, std::vector<double> aspects, bool buttonsLater = false);
  void buildTileButtons();
  const std::vector<FilmstripLayout::Tile>& tiles() const { return tiles_; }
  const std::vector<SheetRow>& rows() const { return rows_; }
  const std::vector<double>& aspects() const { return aspects_; }
  long long current() const { return current_; }
  void setCurrent(long long index);
  double paperHeight() const { return paperHeight_; }
  void setPaperHeight(double paper);

  void setThumbnail(long long index, const DeliveredThumb& delivered);
  void clearThumbnails();
  void remapThumbnails(const std::vector<std::optional<long long>>& order, const std::set<long long>& refresh);
  std::vector<long long> takeEvicted(const std::vector<long long>& visible) { return thumbs_.takeEvicted(visible); }
  ScaledThumbnails& thumbs() { return thumbs_; }

  double contentWidth() const { return FilmstripLayout::contentWidth(tiles_); }
  std::optional<Gdk::Rectangle> tileRect(long long index) const;
  double paperTop() const;
  // The device-pixel size of a sheet's thumbnail of the given shape; none without a tile or a window.
  std::optional<ThumbSize> tilePixels(long long index, ThumbSize shape) const;
  // Chooses a sheet as a click on its tile does.
  void pressTile(long long index);
  // A click at x: the strip takes the keyboard and the tile hit, if any, is chosen.
  void clickAt(double x);
  // Files dropped at x: the pictures among them go where the pointer points (see onDropPictures).
  bool dropFiles(const std::vector<std::filesystem::path>& files, double x);
  // The strip's height for its paper.
  int stripHeight() const { return static_cast<int>(paperHeight_ + 31); }
  // The accessible button of a sheet's tile, or none.
  Gtk::Button* tileButton(long long index) const;

 protected:
  void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;
  void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
                     int& naturalBaseline) const override;
  void size_allocate_vfunc(int width, int height, int baseline) override;
  bool grab_focus_vfunc() override;

 private:
  void layoutTiles();
  void drawTile(cairo_t* cr, const FilmstripLayout::Tile& tile, double top, double scale);
  double scale() const;
  void setHover(std::optional<long long> index);
  void rebuildTileButtons();
  // The keyboard moving through the window (Tab): gtkmm does not wrap the widget's focus step.
  static gboolean focusStep(GtkWidget* widget, GtkDirectionType direction);
  void describeTileButtons();

  std::vector<SheetRow> rows_;
  std::vector<double> aspects_;
  std::vector<FilmstripLayout::Tile> tiles_;
  ScaledThumbnails thumbs_;
  long long current_ = 0;
  double paperHeight_ = 72;
  bool hasTitles_ = false;
  std::optional<long long> hover_;
  // The tiles' lifts while they move or stay lifted, by sheet index, and the frame the animation last ran.
  std::map<long long, double> lifts_;
  guint liftTick_ = 0;
  gint64 liftFrame_ = 0;
  bool stepLifts(gint64 frameTime);
  int lastHeight_ = 0;
  // One per tile, in tile order; children of the strip.
  std::vector<std::unique_ptr<Gtk::Button>> tileButtons_;
  bool buttonsHeld_ = false;
  std::shared_ptr<char> alive_ = std::make_shared<char>();
};

}  // namespace quova
