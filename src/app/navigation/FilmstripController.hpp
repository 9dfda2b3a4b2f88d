#pragma once
// The sheet strip along the bottom of the centre column, shown when the sheets are placed at the bottom:
// the strip view in a sideways scroll view (a vertical wheel scrolls it sideways), the Earlier and Later
// arrows over its ends that page it, and the 7-point grip along its top that drags its height (stored
// and announced to every window on release; a double click resets it). It keeps the current sheet's
// tile in view, reports the visible sheets after every scroll and hands back the visible sheets whose
// cached thumbnails were evicted.
//
// One per document window, owned by it; main thread only.
#include <gtkmm.h>

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/foundation/PaneView.hpp"
#include "app/navigation/FilmstripView.hpp"
#include "core/document/ModelRecords.hpp"

namespace quova {

// A round arrow button over one end of the strip, drawn over a fade of the canvas colour.
class FilmstripArrow : public Gtk::Widget {
 public:
  static constexpr int width = 36;
  static constexpr int well = 24;
  static constexpr int inset = 6;
  explicit FilmstripArrow(bool forward);
  std::function<void()> onPress;
  bool forward() const { return forward_; }
  // Runs the press as a click inside does.
  void press() {
    if (onPress) onPress();
  }

 protected:
  void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;
  void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
                     int& naturalBaseline) const override;

 private:
  bool forward_;
  bool hot_ = false;
  bool pressed_ = false;
};

class FilmstripController;

// The strip's resize grip.
class FilmstripGrip : public Gtk::Widget {
 public:
  static constexpr int thickness = 7;
  explicit FilmstripGrip(FilmstripController& controller);
  bool hot = false;

 protected:
  void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;
  void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
                     int& naturalBaseline) const override;

 private:
  FilmstripController& controller_;
  double startHeight_ = 0;
  double proposed_ = 0;
};

class FilmstripController {
 public:
  static constexpr int leadingInset = 14;
  // The pane's height, its paper's height and the thumbnails' width, from the stored height.
  static double height();
  static double thumbHeight();
  static int thumbnailWidth();

  FilmstripController();
  ~FilmstripController();
  FilmstripController(const FilmstripController&) = delete;
  FilmstripController& operator=(const FilmstripController&) = delete;

  Gtk::Widget& view() { return view_; }
  FilmstripView& strip() { return strip_; }
  FilmstripArrow& earlier() { return earlier_; }
  FilmstripArrow& later() { return later_; }
  FilmstripGrip& grip() { return *grip_; }

  std::function<void(long long index)> onSelect;
  // The visible sheets after every scroll or resize of the visible area.
  std::function<void(const std::vector<long long>& sheets)> onVisibleTiles;
  // Visible sheets whose cached thumbnails were evicted: ask for them again.
  std::function<void(const std::vector<long long>& sheets)> onNeedThumbnails;
  // A size step asked for from the keyboard or the grip's accessibility.
  std::function<void(int direction)> onStep;

  // The engine's rows.
  void setRows(std::vector<SheetRow> rows, std::vector<double> aspects);
  // The rows the file gave before the engine's, their buttons made by buildTileButtons() (see
  // FilmstripView::setRows).
  void setFileRows(std::vector<SheetRow> rows, std::vector<double> aspects);
  void buildTileButtons() { strip_.buildTileButtons(); }
  // The sheet last chosen on the rows the file gave, which the engine did not take then; once.
  std::optional<long long> takeEarlyChoice() { return std::exchange(earlyChoice_, std::nullopt); }
  bool hasEarlyChoice() const { return earlyChoice_.has_value(); }
  std::optional<long long> earlyChoice() const { return earlyChoice_; }
  // After a sheet is chosen on the rows the file gave.
  std::function<void()> onEarlyChoice;
  void setCurrent(long long index);
  void setThumbnail(long long index, const DeliveredThumb& delivered);
  void clearThumbnails();
  void remapThumbnails(const std::vector<std::optional<long long>>& order, const std::set<long long>& refresh);
  void scrollToCurrent();
  // Applies a pane height (none: the stored one) without storing it.
  void applyHeight(std::optional<double> paneHeight = std::nullopt);
  // A grip drag proposes a pane height: clamped to 104…maxHeight and applied; stored and announced
  // when the drag is done.
  void gripMoved(double proposed, bool done);
  std::vector<long long> visibleSheets();
  // True when the strip is hidden, or every sheet it shows has its thumbnail.
  bool visibleThumbnailsShown();
  double maxHeight();
  // Pages one visible width (less the arrows) towards the last sheet (1) or the first (−1).
  void page(int direction);
  // "content … visible … at … earlier hidden|shown later hidden|shown".
  std::string arrowsDescription();
  // The scroll position along the strip.
  Glib::RefPtr<Gtk::Adjustment> hadjustment() { return scroll_.get_hadjustment(); }

 private:
  void scrolled();
  void updateArrows();
  // Keeps the current tile in view once the strip is laid out at its size (tries every 50 ms).
  void scrollSoon(int tries);

  PaneView view_;
  Gtk::Overlay overlay_;
  Gtk::ScrolledWindow scroll_;
  FilmstripView strip_;
  FilmstripArrow earlier_{false};
  FilmstripArrow later_{true};
  std::unique_ptr<FilmstripGrip> grip_;
  std::optional<double> pageTarget_;
  bool scrollPending_ = false;
  bool fileRows_ = false;
  std::optional<long long> earlyChoice_;
  std::shared_ptr<char> alive_ = std::make_shared<char>();
};

}  // namespace quova
