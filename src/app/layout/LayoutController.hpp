#pragma once
// The arrangement of one document window, carried out with GTK widgets: the left panel, the centre
// column (toolbar, options bar, the stage that holds the drawing, the sheet strip, the status band) and
// the right column (Properties and the Markups List), in nested Gtk::Paned; the stage is a Gtk::Overlay
// over which the left panel floats in overlay mode, with its shade and its pin. It resolves docked or
// overlay for the window's width, slides panes in and out (Motion: immediate under reduced motion),
// remembers the sizes the user drags, orders the right column, and tells the engine what the floating
// panels cover. The decisions are the layout rules' (core/layout); this class only moves widgets.
//
// One per document window, owned by it and living as long as its widgets; main thread only. Work that
// outlives a call (slides, idle resolutions) holds it weakly and does nothing once it is gone.
#include <gtkmm.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/foundation/FlatButton.hpp"
#include "app/foundation/PaneView.hpp"
#include "app/layout/EdgeShade.hpp"
#include "app/layout/LayoutRoot.hpp"
#include "core/foundation/Lifetime.hpp"
#include "core/foundation/NotificationCenter.hpp"
#include "core/layout/LayoutRules.hpp"

namespace quova {

class FilmstripController;

class LayoutController {
 public:
  // The panes the layout places; they stay where the layout puts them when they are replaced.
  struct Parts {
    Gtk::Widget& toolbar;
    Gtk::Widget& optionsBar;
    Gtk::Widget& web;  // the drawing: the stage's content
    FilmstripController& strip;
    Gtk::Widget& band;
    Gtk::Widget& sidebar;
    Gtk::Widget& inspector;
    Gtk::Widget& list;
  };
  // What the layout asks of its document window.
  struct Host {
    std::function<void(const std::string& js)> call;  // runs a script in the engine
    std::function<bool()> ready;                      // the engine's page has reported "ready"
    std::function<double()> zoom;                     // 1 is 100 %
    // The toolbar's pane toggles follow the three visibility settings.
    std::function<void(bool sidebar, bool list, bool inspector)> showPanels;
    // Every open document window's layout, in the order the windows were made; none when the
    // application keeps no list (this window alone is meant then).
    std::function<std::vector<LayoutController*>()> everyWindow;
    // A detached pane's panel follows its visibility setting (optional).
    std::function<void()> refreshDetached;
    // The Markups List's rows take this height (optional).
    std::function<void(int rowHeight)> rowPitch;
    // While the split view shows two panes it tells each what the floating panels cover (true) (optional).
    std::function<bool(int left, int right)> splitInsets;
  };

  LayoutController(Parts parts, Host host);
  ~LayoutController();
  LayoutController(const LayoutController&) = delete;
  LayoutController& operator=(const LayoutController&) = delete;

  // The window's content.
  Gtk::Widget& root() { return root_; }
  const layout::LayoutState& state() const { return state_; }

  // --- Docked and overlay ---------------------------------------------------------------------------
  // Run once the window has its size: pane visibility from the settings, the pin and close buttons,
  // the strip's sheet choice, then a resolution for the window's width.
  void install(double windowWidth);
  // Gives the dividers the places the saved sizes ask for at this content width before the window is
  // first laid out, so that its first frame shows the panes (and the drawing between them) where they
  // stay. The first layout places them again from the sizes the panes were given.
  void placeDividersAhead(double width);
  // Docks or floats each side for the width (the content's width when none).
  void resolve(std::optional<double> width = std::nullopt);
  // Tells the engine what the floating panels cover (nothing before its page is ready).
  void pushStageInsets();
  // Slides a floating panel in or out over the drawing; `done` runs at the end (at once when the side
  // does not float).
  void slideFloating(layout::PanelSide side, bool show, std::function<void()> done = {});
  // The pin of a side was clicked: the choice holds in every window until the overlay setting is chosen
  // or the application quits.
  void pinClicked(layout::PanelSide side);
  void updatePins();
  // Puts a view in the stage in place of the current content (the split view swaps the drawing).
  void setStageContent(Gtk::Widget& view);

  // --- Panes ------------------------------------------------------------------------------------------
  void togglePanel(layout::Pane pane);
  void slideLeft(bool show);
  void slideStrip(bool show);
  // Moves the sheets to "left" or "bottom" (anything else reads as "bottom") in every window given;
  // choosing the current placement does nothing.
  static void setSheetsPlacement(const std::string& placement, const std::vector<LayoutController*>& windows);
  // Stores the overlay setting, forgets every pin choice and resolves every window given again.
  static void chooseOverlay(const std::string& overlayPanels, const std::vector<LayoutController*>& windows);
  // With the sheets at the bottom the left panel opens for a sheet search; at the left the Sheets pane
  // is switched on.
  void revealSheetSearch();
  void revealSidebarForSearch();
  void closeSearch();

  // --- Right column and rows ----------------------------------------------------------------------------
  void applyRightColumnOrder();
  void placeInspectorDivider();
  void applyRowPitch();
  int rowHeight() const { return rowHeight_; }

  // Everything a window follows when the settings change: the column's order, the row pitch, and the
  // engine's author, autosave interval and compaction threshold.
  void settingsChanged();

  // --- Description --------------------------------------------------------------------------------------
  // The window's layout on one line (see core/layout/LayoutDescription.hpp).
  std::string description();

  // The widgets, for the window's own diagnostics and for tests.
  Gtk::Widget& leftPanel() { return leftPanel_; }
  Gtk::Widget& rightPane() { return rightPane_; }
  Gtk::Widget& centre() { return centre_; }
  Gtk::Overlay& stage() { return stage_; }
  Gtk::Paned& outerSplit() { return outerSplit_; }
  Gtk::Paned& rightSplit() { return rightSplit_; }
  FlatButton& pin() { return *pin_; }
  FlatButton& closeSearchButton() { return *closeSearch_; }
  Gtk::Widget& stageContent() { return *stageContent_; }

 private:
  void floatSide(layout::PanelSide side, const layout::PaneSettings& settings);
  void dockSide(layout::PanelSide side, const layout::PaneSettings& settings);
  void slideDivider(layout::Divider divider, Gtk::Widget& view, bool show, double size, bool fromStart,
                    std::function<void()> done);
  void run(const layout::PaneMove& move, Gtk::Widget* dividerView, std::function<void()> done);
  Gtk::Paned& paned(layout::Divider divider);
  Gtk::Widget* columnView(layout::ColumnPane pane);
  void placeDividersOnce();
  // The left and right dividers at their saved widths: the inner split measured as laid out, or, given
  // the window's width, as it will be.
  void placeSplitDividers(std::optional<double> windowWidth);
  void storeDraggedSizes();
  void watchDrags(Gtk::Paned& paned);
  void holdRightColumnMaximum();
  bool stageChildPosition(Gtk::Widget* widget, Gdk::Rectangle& allocation);
  std::vector<LayoutController*> windows();

  Parts parts_;
  Host host_;
  layout::LayoutState state_;
  // Leaves first and containers last: a container is destroyed before what it holds.
  std::unique_ptr<FlatButton> pin_;
  std::unique_ptr<FlatButton> closeSearch_;
  EdgeShade shade_{true};
  Gtk::Box standIn_;
  Gtk::Overlay leftContent_;
  PaneView leftPanel_;
  Gtk::Paned rightSplit_{Gtk::Orientation::VERTICAL};
  PaneView rightPane_;
  Gtk::Overlay stage_;
  Gtk::Box centre_{Gtk::Orientation::VERTICAL};
  Gtk::Paned innerSplit_{Gtk::Orientation::HORIZONTAL};
  Gtk::Paned outerSplit_{Gtk::Orientation::HORIZONTAL};
  LayoutRoot root_;
  Gtk::Widget* stageContent_ = nullptr;
  // Where a floating left panel's outer edge stands against the stage's left edge.
  double floatingEdge_ = 0;
  // The paned whose divider the user is dragging now, if any.
  Gtk::Paned* dragging_ = nullptr;
  bool dividersPlaced_ = false;
  bool resolvePending_ = false;
  int rowHeight_ = layout::comfortableRowHeight;
  NotificationCenter::Observation settingsObserver_;
  Lifetime lifetime_;
};

}  // namespace quova
