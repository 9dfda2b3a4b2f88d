#pragma once
// The document window's toolbar band and the row of undo, zoom, fit, palette and pane controls that the
// status band carries (`rowGroup`). The band shows the drawing tools in three wells (navigation, markup,
// measuring); when the window is too narrow the tools give way in a fixed order (core/layout/
// ToolbarBand) and a More button lists them. While the floating tool palette is out the band is hidden
// and keeps its markup and measuring tools out of the row. The band acts through its host's callbacks,
// set once by the document; it holds nothing of the document itself. Main thread only.
#include <gtkmm.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/foundation/FlatButton.hpp"
#include "app/foundation/PillButton.hpp"
#include "app/foundation/RovingFocus.hpp"
#include "core/foundation/Json.hpp"
#include "core/foundation/Tool.hpp"
#include "core/layout/ToolChestMenu.hpp"
#include "core/layout/ToolbarBand.hpp"

namespace quova {

class ListMenu;

// The status band's row of controls in groups, each group on a well; its zoom in and out give way
// when the band is compact.
class RowGroupView : public Gtk::Box {
 public:
  static constexpr int cell = 24;
  RowGroupView();
  ~RowGroupView() override;
  void build(const std::vector<std::vector<Gtk::Widget*>>& groups, const std::vector<Gtk::Widget*>& collapsible);
  // The width the group needs with every cell shown.
  int fullWidth() const;
  bool compact() const { return compact_; }
  void setCompact(bool compact);
  std::shared_ptr<RovingFocus> roving;
  // The zoom menu pops up from here (its popover is this row's).
  ListMenu& zoomMenu() { return *zoomMenu_; }

 protected:
  void size_allocate_vfunc(int width, int height, int baseline) override;
  void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;

 private:
  bool compact_ = false;
  std::vector<std::vector<Gtk::Widget*>> groups_;
  std::vector<Gtk::Widget*> collapsible_;
  std::unique_ptr<ListMenu> zoomMenu_;
};

class ToolbarView : public Gtk::Widget {
 public:
  static constexpr int height = 40;

  // What the band's controls do; each callback may be left unset (the control then does nothing).
  struct Host {
    std::function<void(const std::string& tool, bool sticky)> chooseTool;
    std::function<void(const std::string& js)> call;
    std::function<void()> togglePalette;
    std::function<void(int pane)> togglePanel;  // 0 sheets, 1 markups list, 2 properties
    std::function<void(bool hidden)> setBandsHidden;
    // The tool chest's commands.
    std::function<void(const Json& entry)> usePreset;
    std::function<bool()> hasSelection;
    std::function<std::vector<Json>()> projectTools;
    std::function<void()> addSelection, createStamp, importSet, manageChest;
  };

  ToolbarView();
  ~ToolbarView() override;
  // A tool's tooltip, "Rectangle  (R)" (the title alone without a key), and its spoken name,
  // "Rectangle tool, R", from the tool's current binding.
  static std::string toolTip(const Tool& tool);
  static std::string spokenName(const Tool& tool);
  void setHost(Host host) { host_ = std::move(host); }

  void setTool(const std::string& tool);
  const std::string& tool() const { return tool_; }
  // Titles the zoom pill; a factor that is not a finite number above 0 leaves it as it was.
  void setZoom(double zoom);
  void setPaletteMode(bool paletteOut);
  bool paletteOut() const { return paletteOut_; }
  void setPanels(bool sidebar, bool list, bool inspector);
  RowGroupView& rowGroup() { return rowGroup_; }

  // The controls, for the window's tests and captures.
  FlatButton* toolButton(const std::string& id) const;
  FlatButton& moreButton() { return *more_; }
  PillButton& zoomPill() { return zoomPill_; }
  FlatButton& popOutButton() { return *popOut_; }
  ListMenu& moreMenu() { return *moreMenu_; }
  ListMenu& zoomMenu() { return rowGroup_.zoomMenu(); }
  const std::vector<std::string>& overflowIds() const { return overflowIds_; }

  // Opens the More menu under its button (the check follows the current tool), the zoom menu under the
  // pill, the Tool Chest menu under the band's start.
  void moreAction();
  void zoomMenuAction();
  void chestAction();
  Gtk::PopoverMenu& chestMenu() { return *chestMenu_; }
  FlatButton& chestButton() { return *chest_; }
  // The Tool Chest menu's items as the band offers them now (Tools ▸ Tool Chest shows the focused
  // window's), and what one of them does, on this band's document.
  std::vector<ToolChestMenu::Item> chestItems() const;
  // Why a disabled item of the chest menu does nothing (its tooltip); none for an item that acts or a
  // line that only informs.
  static std::optional<std::string> chestReason(const ToolChestMenu::Item& item);
  void runChest(const ToolChestMenu::Item& item);

  // The first control of the band that the keyboard can reach, or none.
  Gtk::Widget* firstFocusable() const;
  // Debug texts of the layout trace.
  bool moreShown() const;
  int overflowItems() const { return static_cast<int>(overflowIds_.size()); }
  std::string detachedDescription() const;
  std::vector<Gtk::Widget*> detachedControls() const;
  std::string cellsDescription() const;
  // The More menu, written as "[moremenu]" lines, and its picture at `path` (developer captures).
  bool showMoreForCapture(const std::string& path);

 protected:
  void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
                     int& naturalBaseline) const override;
  void size_allocate_vfunc(int width, int height, int baseline) override;
  void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;

 private:
  struct Cell {
    Gtk::Widget* widget = nullptr;
    std::string id;
    int priority = 1000;
    int givingWay = 1000;
    int well = -1;
    bool palette = false;
    bool kept = true;
  };
  void build();
  void buildRow();
  FlatButton* makeRowButton(const std::string& symbol, const std::string& fallback, const std::string& tip,
                            std::function<void()> action, bool toggles);
  void keepGiveWayOrder();
  void refreshOverflow();
  void fillChestMenu();
  std::vector<ToolbarBand::Rect> wellRects() const;
  std::vector<Gtk::Widget*> focusOrder() const;

  Host host_;
  std::string tool_ = "select";
  bool paletteOut_ = false;
  std::vector<Cell> cells_;
  std::map<std::string, FlatButton*> toolButtons_;
  FlatButton* more_ = nullptr;
  FlatButton* chest_ = nullptr;  // at the band's end, outside the cells that give way
  std::vector<std::string> overflowIds_;
  std::unique_ptr<ListMenu> moreMenu_;
  Gtk::PopoverMenu* chestMenu_ = nullptr;
  std::vector<ToolChestMenu::Item> chestItems_;
  std::shared_ptr<RovingFocus> roving_;
  bool overflowPending_ = false;

  RowGroupView rowGroup_;
  PillButton zoomPill_{"100%"};
  FlatButton* undo_ = nullptr;
  FlatButton* redo_ = nullptr;
  FlatButton* popOut_ = nullptr;
  FlatButton* sidebarToggle_ = nullptr;
  FlatButton* listToggle_ = nullptr;
  FlatButton* inspectorToggle_ = nullptr;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// A pop-up menu of plain rows (a check, an image, a title and the row's shortcut) in a popover of its
// owner's, for the More and zoom menus: rows are chosen by click or keys and run their action.
class ListMenu {
 public:
  struct Row {
    std::string title;
    std::function<void(Gdk::ModifierType)> action;
    Glib::RefPtr<Gdk::Paintable> image;
    std::string keys;  // the shortcut shown at the row's end
    bool checked = false;
    bool separatorBefore = false;
    std::string value;  // what the row stands for (a tool id, a preset)
  };
  explicit ListMenu(Gtk::Widget& owner);
  ~ListMenu();
  void setRows(std::vector<Row> rows);
  std::vector<Row>& rows() { return rows_; }
  void setChecked(const std::string& value);
  // Pops up with its top-left corner under `anchor` (owner coordinates).
  void popup(const Gdk::Rectangle& anchor);
  void popdown();
  bool open() const;
  void present();
  Gtk::Popover& popover() { return *popover_; }
  // The row widget that shows row `index`, for tests.
  Gtk::Widget* rowWidget(std::size_t index) const;

 private:
  void rebuild();
  std::vector<Row> rows_;
  Gtk::Popover* popover_ = nullptr;
  Gtk::ListBox* list_ = nullptr;
};

}  // namespace quova
