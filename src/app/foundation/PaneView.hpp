#pragma once
// The background and container views of side panes, the status band and panel lists: a pane with an
// edge line, a fill, a transparent mode and an optional translucent material; the band with its
// gradient and a callback after each layout pass; the accent row of panel tables; a scroll view with
// overlay scrollers; the sentence a screen reader speaks for a table cell; and a themed background.
#include <gtkmm.h>

#include <functional>
#include <optional>
#include <string>

#include "core/foundation/Theme.hpp"
#include "core/ui/PaneGeometry.hpp"

namespace quova {

// A colour that is either a theme token (resolved at each draw) or a fixed colour.
struct ColourRef {
  std::optional<Theme::Token> token;
  Colour fixed;
  ColourRef(Theme::Token t) : token(t) {}  // NOLINT: a token is a colour
  ColourRef(Colour c) : fixed(c) {}        // NOLINT
  Colour resolve() const { return token ? Theme::colour(*token) : fixed; }
};

class PaneView : public Gtk::Widget {
 public:
  explicit PaneView(std::optional<PaneEdge> edge = std::nullopt);
  ~PaneView() override;

  std::optional<PaneEdge> edge;
  ColourRef fill = Theme::Token::canvas;

  void setChild(Gtk::Widget* child);
  Gtk::Widget* child() const { return child_; }

  bool transparent() const { return transparent_; }
  void setTransparent(bool transparent);
  bool translucent() const { return material_ != nullptr; }
  // Adds or removes the translucent material, which stops 1 pt short of the edge side.
  void setTranslucent(bool translucent);
  bool isOpaque() const { return !transparent_ && !translucent(); }
  // Fades the material in over the slow duration (at once under reduced motion); nothing without one.
  void fadeInMaterial();
  Gtk::Widget* material() const { return material_; }

 protected:
  void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;
  void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
                     int& naturalBaseline) const override;
  void size_allocate_vfunc(int width, int height, int baseline) override;

 private:
  void detach();
  Gtk::Widget* child_ = nullptr;
  Gtk::Widget* material_ = nullptr;
  bool transparent_ = false;
  std::shared_ptr<PaneView*> self_;
};

// The blue status band: the bar gradient, a highlight line along the top, and `onLayout` at each layout
// pass, before its row is laid out at the band's new size.
class BandView : public Gtk::Widget {
 public:
  BandView();
  ~BandView() override;
  std::function<void()> onLayout;
  void setChild(Gtk::Widget* child);
  Gtk::Widget* child() const { return child_; }

 protected:
  void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;
  void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
                     int& naturalBaseline) const override;
  void size_allocate_vfunc(int width, int height, int baseline) override;

 private:
  void detach();
  Gtk::Widget* child_ = nullptr;
};

// A cell that shows its row's selection in its own way.
class AccentCell {
 public:
  virtual ~AccentCell() = default;
  virtual void setSelected(bool selected) = 0;
};

// The row of every panel table: the accent selection tint with a 2-pt accent bar at its leading edge,
// drawn whether or not the table has the focus; its AccentCell cells are told of the selection.
class AccentRowView : public Gtk::Widget {
 public:
  static constexpr double inset = 6;
  AccentRowView();
  ~AccentRowView() override;

  double tintInset = inset;
  // The table shows no selection highlight.
  bool highlightNone = false;
  // Always emphasized: the accent look stays when the table is not focused.
  bool isEmphasized() const { return true; }

  // Cells are laid out in a row, in order.
  void append(Gtk::Widget& cell);
  bool isSelected() const { return selected_; }
  void setSelected(bool selected);

 protected:
  void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;
  void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
                     int& naturalBaseline) const override;
  void size_allocate_vfunc(int width, int height, int baseline) override;

 private:
  void detach();
  Gtk::Box* box_ = nullptr;
  bool selected_ = false;
};

// A scrolled window that always uses overlay scrollers.
class OverlayScrollView : public Gtk::ScrolledWindow {
 public:
  OverlayScrollView();
};

// What a screen reader speaks for a table cell: the texts of its visible labels and fields, in order,
// joined by ", " (line breaks read as blanks); none when there is no text.
std::optional<std::string> spokenText(Gtk::Widget& cell);

// Gives a widget a background and border in theme colours that follow the appearance; a later call on
// the same widget replaces the earlier colours.
void themeLayer(Gtk::Widget& widget, std::optional<Theme::Token> background, std::optional<Theme::Token> border);

}  // namespace quova
