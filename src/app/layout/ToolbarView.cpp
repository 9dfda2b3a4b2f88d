/*
 * Lays out the tool band and the row of undo, zoom and panel buttons, and turns clicks into calls
 * on the host's callbacks. The cells stand in the same order as ToolbarBand::cells(), and much of
 * the code reads both by one index. Each layout pass settles which cells fit by priority, hides
 * the others, and afterwards fills the More menu with the hidden tools. The band shows the tool it
 * was last told through setTool, not the one clicked. The menus are popovers parented to the
 * widgets here, so they are presented on each allocation and unparented by hand.
 */
#include "app/layout/ToolbarView.hpp"

#include "app/foundation/Tooltip.hpp"
#include "app/layout/MenuItemTips.hpp"

#include <gdk/gdkkeysyms.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/foundation/Accessibility.hpp"
#include "app/foundation/Painter.hpp"
#include "app/foundation/ShortcutText.hpp"
#include "app/foundation/Symbols.hpp"
#include "app/foundation/WidgetCapture.hpp"
#include "core/foundation/KeyGlyphs.hpp"
#include "core/foundation/Settings.hpp"
#include "core/foundation/Theme.hpp"
#include "core/foundation/Tool.hpp"
#include "core/layout/RowWells.hpp"
#include "core/shell/Commands.hpp"
#include "core/shell/EngineReadiness.hpp"

namespace quova {

namespace {

// The measuring and the allocation of the band both count with these, so the width asked for
// matches the width used.
constexpr int spacing = 3;
constexpr int inset = 8;
constexpr int toolSize = 28;

// Translates flag by flag instead of casting, so the two enumerations need not share bit values.
GdkModifierType gdkModifiers(KeyModifiers m) {
  int out = 0;
  if (has(m, KeyModifiers::Shift)) out |= GDK_SHIFT_MASK;
  if (has(m, KeyModifiers::Alt)) out |= GDK_ALT_MASK;
  if (has(m, KeyModifiers::Ctrl)) out |= GDK_CONTROL_MASK;
  if (has(m, KeyModifiers::Super)) out |= GDK_SUPER_MASK;
  return GdkModifierType(out);
}

// "Shift+Alt+L" for the tool's current binding; empty when it has no key.
std::string toolKeys(const Tool& tool) {
  // Only the first character of the key counts. It is read as UTF-8, so a key outside ASCII works
  // too.
  const std::string key = tool.key();
  if (key.empty()) return "";
  gunichar c = g_utf8_get_char(key.c_str());
  return ShortcutText::label(gdk_unicode_to_keyval(c), gdkModifiers(tool.modifiers()));
}


bool shiftHeld(Gdk::ModifierType modifiers) {
  return (static_cast<int>(modifiers) & static_cast<int>(Gdk::ModifierType::SHIFT_MASK)) != 0;
}

// A cell that only keeps a gap in the row.
Gtk::Widget* separatorCell(int height) {
  auto* gap = Gtk::make_managed<Gtk::Box>();
  gap->set_size_request(1, height);
  gap->set_can_target(false);
  return gap;
}

// Measured without a height limit (-1). The larger of the two sizes is taken, so a cell is not
// given less than its minimum.
int naturalWidth(const Gtk::Widget& w) {
  int min = 0, nat = 0, a = 0, b = 0;
  w.measure(Gtk::Orientation::HORIZONTAL, -1, min, nat, a, b);
  return std::max(min, nat);
}

int naturalHeight(const Gtk::Widget& w) {
  int min = 0, nat = 0, a = 0, b = 0;
  w.measure(Gtk::Orientation::VERTICAL, -1, min, nat, a, b);
  return std::max(min, nat);
}

}  // namespace

// Two spaces separate the title from the keys; a tool without a key shows its title alone.
std::string ToolbarView::toolTip(const Tool& tool) {
  const std::string keys = toolKeys(tool);
  return keys.empty() ? tool.title : tool.title + "  (" + keys + ")";
}

std::string ToolbarView::spokenName(const Tool& tool) {
  const std::string keys = toolKeys(tool);
  return tool.title + " tool" + (keys.empty() ? "" : ", " + KeyGlyphs::spoken(keys));
}

// --- ListMenu -------------------------------------------------------------------------------------------

ListMenu::ListMenu(Gtk::Widget& owner) {
  // The popover is not managed: this object owns it, and the destructor unparents and deletes it.
  // The list inside is managed and goes with it.
  popover_ = new Gtk::Popover();
  popover_->set_has_arrow(false);
  popover_->set_position(Gtk::PositionType::BOTTOM);
  popover_->add_css_class("menu");
  list_ = Gtk::make_managed<Gtk::ListBox>();
  list_->set_selection_mode(Gtk::SelectionMode::NONE);
  list_->set_activate_on_single_click(true);
  list_->signal_row_activated().connect([this](Gtk::ListBoxRow* row) {
    const auto index = static_cast<std::size_t>(row->get_index());
    Gdk::ModifierType modifiers = Gdk::ModifierType(0);
    // The row signal carries no modifiers, so the keyboard is asked at the moment of activation.
    // Without a display, seat or keyboard the action gets none.
    if (auto display = Gdk::Display::get_default())
      if (auto seat = display->get_default_seat())
        if (auto keyboard = seat->get_keyboard()) modifiers = keyboard->get_modifier_state();
    popover_->popdown();
    if (index < rows_.size() && rows_[index].action) {
      // The action is copied and run on an idle turn, once the popover has been told to close. The
      // copy keeps it valid if the action or anything before it replaces the rows.
      auto action = rows_[index].action;
      Glib::signal_idle().connect_once([action, modifiers] { action(modifiers); });
    }
  });
  popover_->set_child(*list_);
  popover_->set_parent(owner);
}

// A popover attached with set_parent is not released by its parent, so it has to be detached
// before it is deleted.
ListMenu::~ListMenu() {
  if (popover_) {
    popover_->unparent();
    delete popover_;
  }
}

void ListMenu::setRows(std::vector<Row> rows) {
  rows_ = std::move(rows);
  rebuild();
}

void ListMenu::setChecked(const std::string& value) {
  // Rows with an empty value are left unchecked even when the value asked for is empty, so plain
  // commands such as Fit Page do not gain a mark.
  for (auto& row : rows_) row.checked = !row.value.empty() && row.value == value;
  rebuild();
}

// Makes the list anew with exactly one list row per entry of rows_, in the same order. The
// activation handler and rowWidget depend on that: they use the position in the list as the index
// into rows_.
void ListMenu::rebuild() {
  while (auto* child = list_->get_row_at_index(0)) list_->remove(*child);
  // One row with an image is enough to give every row an image column, empty where it has none, so
  // the titles stay aligned.
  bool anyImage = std::any_of(rows_.begin(), rows_.end(), [](const Row& r) { return static_cast<bool>(r.image); });
  for (const auto& r : rows_) {
    auto* box = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 6);
    box->set_margin_start(4);
    box->set_margin_end(8);
    box->set_margin_top(3);
    box->set_margin_bottom(3);
    auto* check = Gtk::make_managed<Gtk::Label>(r.checked ? "\u2713" : "");
    check->set_size_request(12, -1);
    box->append(*check);
    if (anyImage) {
      auto* image = Gtk::make_managed<Gtk::Image>();
      if (r.image) image->set(r.image);
      image->set_pixel_size(16);
      image->set_size_request(16, 16);
      box->append(*image);
    }
    auto* title = Gtk::make_managed<Gtk::Label>(r.title);
    title->set_xalign(0);
    title->set_hexpand(true);
    box->append(*title);
    if (!r.keys.empty()) {
      auto* keys = Gtk::make_managed<Gtk::Label>(r.keys);
      keys->add_css_class("dim-label");
      keys->set_margin_start(18);
      box->append(*keys);
    }
    auto* row = Gtk::make_managed<Gtk::ListBoxRow>();
    row->set_child(*box);
    axLabel(*row, r.title + (r.keys.empty() ? "" : ", " + KeyGlyphs::spoken(r.keys)));
    list_->append(*row);
    // The separator is a margin and a style class on the row itself. A separate list row would
    // shift the indexes of all later entries.
    if (r.separatorBefore) {
      row->set_margin_top(4);
      row->add_css_class("separated");
    }
  }
}

void ListMenu::popup(const Gdk::Rectangle& anchor) {
  popover_->set_pointing_to(anchor);
  popover_->popup();
  // Both owners present their popover in their own allocation, so a new pass is requested to bring
  // it to the new anchor.
  if (auto* owner = popover_->get_parent()) owner->queue_allocate();
}

void ListMenu::popdown() { popover_->popdown(); }
bool ListMenu::open() const { return popover_->get_visible(); }
void ListMenu::present() { popover_->present(); }

// Null when the index is past the last row.
Gtk::Widget* ListMenu::rowWidget(std::size_t index) const { return list_->get_row_at_index(static_cast<int>(index)); }

// --- RowGroupView ---------------------------------------------------------------------------------------

RowGroupView::RowGroupView() : Gtk::Box(Gtk::Orientation::HORIZONTAL, spacing) {
  set_valign(Gtk::Align::CENTER);
  axLabel(*this, "Undo, zoom and panels");
  zoomMenu_ = std::make_unique<ListMenu>(*this);
}

// The menu is released first, so its popover leaves the row while the row is still a whole widget.
RowGroupView::~RowGroupView() { zoomMenu_.reset(); }

// Appends the groups with a gap cell between them. The gaps are not recorded in groups_, so no
// well is computed from them. `roving` must be set before this call, since each flat button copies
// it here.
void RowGroupView::build(const std::vector<std::vector<Gtk::Widget*>>& groups,
                         const std::vector<Gtk::Widget*>& collapsible) {
  groups_ = groups;
  collapsible_ = collapsible;
  for (std::size_t g = 0; g < groups.size(); ++g) {
    if (g) append(*separatorCell(1));
    for (auto* w : groups[g]) {
      w->set_valign(Gtk::Align::CENTER);
      append(*w);
      if (auto* flat = dynamic_cast<FlatButton*>(w)) {
        flat->onBand = true;
        flat->onBandWell = true;
        flat->roving = roving;
      }
      if (auto* pill = dynamic_cast<PillButton*>(w)) pill->setOnBand(true);
    }
  }
}

// Walks the actual children, gaps included. Hidden and collapsible are reported separately, so a
// cell put away by the compact state can be told from one hidden for another reason. The result is
// rounded up, so a fraction of a pixel is not cut off.
int RowGroupView::fullWidth() const {
  std::vector<RowWells::Arranged> views;
  for (auto* child = get_first_child(); child; child = child->get_next_sibling()) {
    const bool collapsible = std::find(collapsible_.begin(), collapsible_.end(), child) != collapsible_.end();
    views.push_back({double(naturalWidth(*child)), double(child->get_width()), !child->get_visible(), collapsible});
  }
  return static_cast<int>(std::ceil(RowWells::fullWidth(views)));
}

// Repeated calls with the same state return early, so a caller may ask on every layout without
// causing another one.
void RowGroupView::setCompact(bool compact) {
  if (compact == compact_) return;
  compact_ = compact;
  for (auto* w : collapsible_) w->set_visible(!compact);
  queue_draw();
}

// GTK leaves it to a widget with its own popover child to present that popover whenever the widget
// is allocated.
void RowGroupView::size_allocate_vfunc(int width, int height, int baseline) {
  Gtk::Box::size_allocate_vfunc(width, height, baseline);
  zoomMenu_->present();
  // The wells follow the cells.
  queue_draw();
}

namespace {
// One well per group of the row that has a cell shown, in the row's coordinates.
std::vector<ToolbarBand::Rect> rowWells(Gtk::Widget& row, const std::vector<std::vector<Gtk::Widget*>>& cells) {
  std::vector<std::vector<RowWells::Member>> groups;
  for (const auto& group : cells) {
    std::vector<RowWells::Member> members;
    for (auto* w : group) {
      graphene_rect_t b;
      // Cells that are not direct children of the row, or whose bounds cannot be computed in it,
      // are left out of the well.
      if (w->get_parent() != &row || !gtk_widget_compute_bounds(w->gobj(), row.gobj(), &b)) continue;
      // A hidden cell is still passed on, marked as not shown, and RowWells::wellRects decides
      // what the group's well covers.
      members.push_back({{b.origin.x, b.origin.y, b.size.width, b.size.height}, w->get_visible()});
    }
    groups.push_back(std::move(members));
  }
  return RowWells::wellRects(groups);
}
}  // namespace

void RowGroupView::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) {
  // Each group on a faint well of the band's foreground colour; a group with no cell shown has none.
  for (const auto& r : rowWells(*this, groups_))
    Painter::fill(snapshot, Rect{r.x, r.y, r.width, r.height}, RowWells::wellRadius,
                  Theme::barForeground().withAlpha(RowWells::wellAlpha));
  // The children are drawn last, on top of the wells.
  Gtk::Box::snapshot_vfunc(snapshot);
}

// --- ToolbarView ----------------------------------------------------------------------------------------

ToolbarView::ToolbarView() : Glib::ObjectBase("QuovaToolbarView") {
  add_css_class("quova-toolbar");
  set_overflow(Gtk::Overflow::HIDDEN);
  axRole(*this, Gtk::Accessible::Role::TOOLBAR);
  axLabel(*this, "Tools");
  build();
  // Must follow build(), which creates the buttons that this highlights.
  setTool("select");
}

// Clearing the flag makes pending idle and timer callbacks return without touching the band. The
// cells and the Tool Chest button were attached with set_parent, so each is detached here, after
// the menus that hang on the same widget.
ToolbarView::~ToolbarView() {
  *alive_ = false;
  moreMenu_.reset();
  if (chestMenu_) {
    chestMenu_->unparent();
    delete chestMenu_;
  }
  for (auto& c : cells_) c.widget->unparent();
  if (chest_) chest_->unparent();
}

void ToolbarView::build() {
  // Made before the cells, which each take a copy. The focus order itself is computed on request,
  // so cells added later are included.
  roving_ = std::make_shared<RovingFocus>([this] { return focusOrder(); });
  for (const auto& c : ToolbarBand::cells()) {
    Cell cell;
    cell.id = c.id;
    // `priority` is the value the layout works with and may change; `givingWay` keeps the value to
    // go back to after palette mode.
    cell.priority = cell.givingWay = c.priority;
    cell.well = c.well;
    cell.palette = c.palette;
    switch (c.kind) {
      case ToolbarBand::Kind::tool: {
        auto tool = Tool::by(c.id);
        auto* button = Gtk::make_managed<FlatButton>(
            Symbols::image(tool->symbol, tool->fallback), toolTip(*tool), [](FlatButton&) {}, true);
        button->setButtonType(FlatButton::ButtonType::pushOnPushOff);
        button->set_name(tool->id);
        button->set_size_request(toolSize, toolSize);
        button->setAccessibilityName(spokenName(*tool));
        button->signalClicked().connect([this, id = tool->id](Gdk::ModifierType modifiers) {
          // The button shows the engine's tool, not the click.
          setTool(tool_);
          if (host_.chooseTool) host_.chooseTool(id, shiftHeld(modifiers));
        });
        toolButtons_[tool->id] = button;
        cell.widget = button;
        break;
      }
      case ToolbarBand::Kind::separator:
      case ToolbarBand::Kind::moreSeparator:
        cell.widget = separatorCell(18);
        break;
      case ToolbarBand::Kind::more: {
        more_ = Gtk::make_managed<FlatButton>(Symbols::image("ellipsis.circle", "\u2026"),
                                               "More tools (the window is too narrow for all of them)",
                                               [this](FlatButton&) { moreAction(); }, false);
        more_->set_size_request(toolSize, toolSize);
        more_->setAccessibilityName("More tools");
        cell.widget = more_;
        break;
      }
      case ToolbarBand::Kind::spacer:
        cell.widget = Gtk::make_managed<Gtk::Box>();
        cell.widget->set_hexpand(true);
        break;
    }
    // Gaps and the spacer are not flat buttons and stay out of keyboard movement.
    if (auto* flat = dynamic_cast<FlatButton*>(cell.widget)) flat->roving = roving_;
    // Cells are parented and stored in table order, which keeps index i here equal to index i in
    // ToolbarBand::cells().
    cell.widget->set_parent(*this);
    cells_.push_back(cell);
  }
  // The Tool Chest button keeps its place at the band's end whatever the width.
  chest_ = Gtk::make_managed<FlatButton>(Symbols::image("archivebox", "\u25A4"), "Tool Chest",
                                          [this](FlatButton&) { chestAction(); }, false);
  chest_->set_size_request(toolSize, toolSize);
  chest_->setAccessibilityName("Tool Chest");
  axHelp(*chest_, "Saved tools, stamps and tool sets");
  chest_->roving = roving_;
  chest_->set_parent(*this);
  moreMenu_ = std::make_unique<ListMenu>(*this);
  chestMenu_ = new Gtk::PopoverMenu(Gio::Menu::create());
  chestMenu_->set_has_arrow(false);
  chestMenu_->set_parent(*this);
  auto actions = Gio::SimpleActionGroup::create();
  // The menu entry carries only a number. The items are flattened parent first, then its submenu,
  // which is the numbering fillChestMenu gives: for A, a submenu with B and C, then D, the numbers
  // are A 0, submenu 1, B 2, C 3, D 4. Separators count too. A change to one walk needs the same
  // change in the other. Numbers outside the list are ignored.
  actions->add_action_with_parameter("run", Glib::VARIANT_TYPE_INT32, [this](const Glib::VariantBase& v) {
    const auto index = Glib::VariantBase::cast_dynamic<Glib::Variant<int>>(v).get();
    std::vector<const ToolChestMenu::Item*> flat;
    std::function<void(const std::vector<ToolChestMenu::Item>&)> walk = [&](const auto& items) {
      for (const auto& i : items) {
        flat.push_back(&i);
        walk(i.submenu);
      }
    };
    walk(chestItems_);
    if (index >= 0 && static_cast<std::size_t>(index) < flat.size()) runChest(*flat[static_cast<std::size_t>(index)]);
  });
  // The group name is the prefix of the menu's action names, so "run" is reached as "chest.run".
  insert_action_group("chest", actions);
  buildRow();
}

// An empty action is allowed, for a button that connects its own click handler because it needs
// the modifiers. Toggles are drawn as segments and keep their tint when on.
FlatButton* ToolbarView::makeRowButton(const std::string& symbol, const std::string& fallback, const std::string& tip,
                                       std::function<void()> action, bool toggles) {
  auto* button = Gtk::make_managed<FlatButton>(Symbols::image(symbol, fallback, 14), tip,
                                               [action](FlatButton&) { if (action) action(); }, toggles);
  button->set_size_request(RowGroupView::cell, RowGroupView::cell);
  if (toggles) {
    button->setButtonType(FlatButton::ButtonType::pushOnPushOff);
    button->tintsWhenOn = false;
    button->segmented = true;
  }
  return button;
}

namespace {
// The label of a command's built-in key ("Shift+Ctrl+Z"); empty without one.
std::string keyOf(const Command& command) {
  // Empty as well when the accelerator text cannot be turned into a binding, so callers only have
  // to test for an empty string.
  if (!command.key) return "";
  auto binding = ShortcutText::fromAccelerator(accelerator(*command.key));
  return binding ? ShortcutText::label(*binding) : "";
}

// "Title (keys)" with the command's built-in key, then `rest`. The keyboard subsystem writes the keys
// in effect over them when the user changes a key.
std::string commandTip(std::string_view title, const Command& command, std::string_view rest = {}) {
  const std::string keys = keyOf(command);
  return std::string(title) + (keys.empty() ? "" : " (" + keys + ")") + std::string(rest);
}

// The fit cell's tooltip, with the View menu's keys.
std::string fitTip() {
  return RowWells::fitTip(keyOf(Commands::fitPage), keyOf(Commands::fitWidth), keyOf(Commands::actualSize));
}
}  // namespace

void ToolbarView::buildRow() {
  // Builds a click action that holds its own copy of the script. The host is looked at when the
  // click comes, so its callbacks may be set after the row is built; until then a click does
  // nothing.
  auto call = [this](const std::string& js) {
    return [this, js] {
      if (host_.call) host_.call(js);
    };
  };
  const bool undoBuilt = EngineReadiness::built("undo");
  undo_ = makeRowButton("arrow.uturn.backward", "\u21B6", commandTip("Undo", Commands::undo), call("window.quova.undo()"), false);
  redo_ = makeRowButton("arrow.uturn.forward", "\u21B7", commandTip("Redo", Commands::redo), call("window.quova.redo()"), false);
  // Undo and redo stay insensitive when EngineReadiness does not report them as built.
  undo_->set_sensitive(undoBuilt);
  redo_->set_sensitive(EngineReadiness::built("redo"));
  // The two zoom factors are reciprocal: 0.8 x 1.25 = 1, so zooming out and then in returns to the
  // same level unless the engine limits it. Changing one factor means changing the other.
  auto* zoomOut = makeRowButton("minus.magnifyingglass", "\u2212", commandTip("Zoom Out", Commands::zoomOut),
                                call("window.quova.zoomBy(0.8)"), false);
  auto* zoomIn = makeRowButton("plus.magnifyingglass", "+", commandTip("Zoom In", Commands::zoomIn), call("window.quova.zoomBy(1.25)"), false);
  // Built without an action, because the handler connected below needs the modifiers: Alt-click
  // fits the width instead of the page.
  auto* fit = makeRowButton("arrow.up.left.and.arrow.down.right", "\u2922", fitTip(), nullptr, false);
  fit->setAccessibilityName("Fit Page, Control-0");
  fit->signalClicked().connect([this](Gdk::ModifierType modifiers) {
    const bool alt = (static_cast<int>(modifiers) & static_cast<int>(Gdk::ModifierType::ALT_MASK)) != 0;
    if (host_.call) host_.call(alt ? "window.quova.fitWidth()" : "window.quova.fit()");
  });
  auto right = Gtk::GestureClick::create();
  right->set_button(GDK_BUTTON_SECONDARY);
  // A right-click opens the fit menu: Fit Page, Fit Width and Actual Size, the View menu's commands.
  auto fitMenu = Gio::Menu::create();
  // The "app." prefix sends these entries to the application's own actions, not through the host's
  // callbacks.
  for (const auto& item : RowWells::fitMenu())
    fitMenu->append(std::string(item.title), "app." + std::string(item.command));
  right->signal_pressed().connect([fit, fitMenu](int, double, double) {
    // Each right-click makes a new menu attached to the button. It is unparented on an idle turn
    // after closing, so it is not taken apart while its own signal is still running.
    auto* menu = Gtk::make_managed<Gtk::PopoverMenu>(fitMenu);
    menu->set_parent(*fit);
    menu->set_has_arrow(false);
    // The menu lives while it is open.
    menu->signal_closed().connect([menu] { Glib::signal_idle().connect_once([menu] { menu->unparent(); }); });
    menu->popup();
  });
  fit->add_controller(right);
  zoomPill_.setFont(Painter::systemFont(11, Pango::Weight::MEDIUM));
  zoomPill_.set_size_request(54, 22);
  setTooltipText(zoomPill_, "Zoom");
  axLabel(zoomPill_, "Zoom level");
  axHelp(zoomPill_, "Choose a zoom level");
  zoomPill_.signalClicked().connect([this](Gdk::ModifierType) { zoomMenuAction(); });
  popOut_ = makeRowButton("square.on.square", "\u29C9", commandTip("Tool Palette", Commands::toggleToolPalette, ": pop the tools out into a floating window"),
                          [this] { if (host_.togglePalette) host_.togglePalette(); }, true);
  // The numbers are the host's panel indexes: 0 for Sheets, 1 for the Markups List and 2 for
  // Properties.
  auto pane = [this](int which) {
    return [this, which] {
      if (host_.togglePanel) host_.togglePanel(which);
    };
  };
  sidebarToggle_ = makeRowButton("sidebar.left", "\u25A5", commandTip("Sheets", Commands::toggleSidebar), pane(0), true);
  listToggle_ = makeRowButton("list.bullet.rectangle", "\u2630", commandTip("Markups List", Commands::toggleList), pane(1), true);
  inspectorToggle_ = makeRowButton("sidebar.right", "\u25A4", commandTip("Properties", Commands::toggleInspector), pane(2), true);
  // A thin line between the palette button and the panel toggles. It belongs to their group, so
  // they share one well, and as a plain box it takes no keyboard focus.
  auto* line = Gtk::make_managed<Gtk::Box>();
  line->set_size_request(1, 14);
  line->add_css_class("quova-band-line");
  // Set before rowGroup_.build, which copies it into the buttons. The order follows the row's
  // children, and the zoom pill and the gaps are passed over because only flat buttons are
  // collected.
  rowGroup_.roving = std::make_shared<RovingFocus>([this] {
    std::vector<Gtk::Widget*> out;
    for (auto* child = rowGroup_.get_first_child(); child; child = child->get_next_sibling())
      if (dynamic_cast<FlatButton*>(child)) out.push_back(child);
    return out;
  });
  // Zoom Out and Zoom In are what the compact state hides. The zoom pill and the fit button stay,
  // and the pill's menu still offers the preset levels.
  rowGroup_.build({{undo_, redo_}, {zoomOut, &zoomPill_, zoomIn, fit}, {popOut_, line, sidebarToggle_, listToggle_, inspectorToggle_}},
                  {zoomOut, zoomIn});
  std::vector<ListMenu::Row> rows;
  // Each preset carries its percentage as its value, so setChecked("100") would mark the 100% row
  // if there is one.
  for (int percent : ToolbarBand::zoomPresets())
    rows.push_back({std::to_string(percent) + "%", [this, percent](Gdk::ModifierType) {
                      if (host_.call) host_.call(ToolbarBand::zoomPresetCall(percent));
                    }, nullptr, "", false, false, std::to_string(percent)});
  // Starts a new section below the presets and follows the fit button's rule: with Alt held it
  // fits the width.
  rows.push_back({"Fit Page", [this](Gdk::ModifierType modifiers) {
                    const bool alt = (static_cast<int>(modifiers) & static_cast<int>(Gdk::ModifierType::ALT_MASK)) != 0;
                    if (host_.call) host_.call(alt ? "window.quova.fitWidth()" : "window.quova.fit()");
                  }, nullptr, "", false, true, ""});
  rows.push_back({"Fit Width", [this](Gdk::ModifierType) {
                    if (host_.call) host_.call("window.quova.fitWidth()");
                  }, nullptr, "", false, false, ""});
  rowGroup_.zoomMenu().setRows(std::move(rows));
}

// Null for a tool that has no cell in the band.
FlatButton* ToolbarView::toolButton(const std::string& id) const {
  auto it = toolButtons_.find(id);
  return it == toolButtons_.end() ? nullptr : it->second;
}

// Remembers the tool even when it has no button here. The More menu marks it from tool_, and a
// click on a button restores the highlight from it.
void ToolbarView::setTool(const std::string& tool) {
  tool_ = tool;
  for (auto& [id, button] : toolButtons_) button->setState(id == tool ? ControlState::on : ControlState::off);
}

// Where ToolbarBand has no title for the value, the pill keeps the one it shows.
void ToolbarView::setZoom(double zoom) {
  if (auto title = ToolbarBand::zoomTitle(zoom)) zoomPill_.setTitle(*title);
}

// Only shows the state of the panels; the host is not called back, so it can report a change here
// without causing another toggle.
void ToolbarView::setPanels(bool sidebar, bool list, bool inspector) {
  sidebarToggle_->setState(sidebar ? ControlState::on : ControlState::off);
  listToggle_->setState(list ? ControlState::on : ControlState::off);
  inspectorToggle_->setState(inspector ? ControlState::on : ControlState::off);
}

// The button and the host's bands are set on every call, but the priorities change only when the
// mode does. Without that check a second call with `out` true would save `never` as the value to
// return to, and the palette's cells would stay away for good.
void ToolbarView::setPaletteMode(bool out) {
  popOut_->setState(out ? ControlState::on : ControlState::off);
  if (host_.setBandsHidden) host_.setBandsHidden(out);
  if (out == paletteOut_) return;
  paletteOut_ = out;
  for (auto& c : cells_) {
    if (!c.palette) continue;
    if (out) {
      c.givingWay = c.priority;  // restored from here when the palette goes back
      c.priority = ToolbarBand::never;
    } else {
      c.priority = c.givingWay;
    }
  }
  // The list of hidden tools depends on the mode as well as on the cells, so it is refreshed now;
  // the layout requested next refreshes it again if the fit changes it.
  refreshOverflow();
  queue_resize();
  queue_draw();
}

// Restores the table's priority for any cell that stands at `keep` although the table lets it give
// way; such a cell would otherwise hold its place at every width. It does nothing in palette mode,
// where the priorities differ from the table on purpose.
void ToolbarView::keepGiveWayOrder() {
  if (paletteOut_) return;
  bool putBack = false;
  const auto& built = ToolbarBand::cells();
  for (std::size_t i = 0; i < cells_.size(); ++i) {
    auto& c = cells_[i];
    const int wanted = built[i].priority;
    // The More button and its separator are exempt: the layout itself switches them between `keep`
    // and `never`.
    if (built[i].kind == ToolbarBand::Kind::more || built[i].kind == ToolbarBand::Kind::moreSeparator) continue;
    if (wanted != ToolbarBand::keep && c.priority == ToolbarBand::keep) {
      c.priority = wanted;
      putBack = true;
    }
  }
  if (putBack && g_getenv("QUOVA_LAYOUT_DEBUG")) std::fputs("[layout] toolbar give-way order put back\n", stderr);
}

void ToolbarView::measure_vfunc(Gtk::Orientation orientation, int, int& minimum, int& natural, int& minimumBaseline,
                                int& naturalBaseline) const {
  minimumBaseline = naturalBaseline = -1;
  if (orientation == Gtk::Orientation::VERTICAL) {
    // The height is fixed and does not depend on the width or on the cells.
    minimum = natural = height;
    return;
  }
  // The row asks only for what always stays; the rest gives way.
  int kept = 0, all = 0, nKept = 0, nAll = 0;
  // Spacing is added before each counted cell but the first. Three kept cells 28 wide give 28 + 31
  // + 31 = 90; with a Tool Chest button of 28 plus its spacing and both insets the minimum is 90 +
  // 31 + 16 = 137.
  for (const auto& c : cells_) {
    const int w = naturalWidth(*c.widget);
    if (c.priority >= ToolbarBand::keep) kept += w + (nKept++ ? spacing : 0);
    if (c.priority > ToolbarBand::never) all += w + (nAll++ ? spacing : 0);
  }
  const int chest = naturalWidth(*chest_) + spacing;
  minimum = kept + chest + 2 * inset;
  natural = all + chest + 2 * inset;
}

// Runs in a fixed order: restore the priorities, measure, settle what fits, place the kept cells
// from the left and the Tool Chest button at the right, then present the menus. Anything that
// would change the menu's rows is put off until the pass is over.
void ToolbarView::size_allocate_vfunc(int width, int h, int) {
  keepGiveWayOrder();
  std::vector<double> widths;
  std::vector<int> priorities;
  std::size_t moreIndex = 0, moreSeparator = 0;
  const auto& built = ToolbarBand::cells();
  for (std::size_t i = 0; i < cells_.size(); ++i) {
    // The spacer counts as zero while the fit is settled, so it does not push a tool out; it gets
    // the leftover width below.
    widths.push_back(built[i].kind == ToolbarBand::Kind::spacer ? 0 : naturalWidth(*cells_[i].widget));
    priorities.push_back(cells_[i].priority);
    if (built[i].kind == ToolbarBand::Kind::more) moreIndex = i;
    if (built[i].kind == ToolbarBand::Kind::moreSeparator) moreSeparator = i;
  }
  const int chestWidth = naturalWidth(*chest_);
  // What the cells may use: at a width of 900 with a Tool Chest button of 28, it is 900 - 16 - 28
  // - 3 = 853.
  const double room = width - 2.0 * inset - chestWidth - spacing;
  auto settled = ToolbarBand::settle(widths, priorities, room, spacing, moreIndex, moreSeparator);
  const int moreWas = cells_[moreIndex].priority;
  // Written back as priorities because measuring, moreShown() and the wells read them later. The
  // old value is kept above, to notice when More appears or goes.
  cells_[moreIndex].priority = cells_[moreSeparator].priority = settled.moreShown ? ToolbarBand::keep : ToolbarBand::never;
  double x = inset;
  bool first = true;
  for (std::size_t i = 0; i < cells_.size(); ++i) {
    auto& c = cells_[i];
    c.kept = settled.kept[i];
    // Only the child-visible flag changes, so the widget's own visibility is left alone. A cell
    // that is not kept gets no allocation and is skipped.
    c.widget->set_child_visible(c.kept);
    if (!c.kept) continue;
    if (!first) x += spacing;
    first = false;
    double w = widths[i];
    // The spacer reaches to the end of the room. With room 853 and x at 600 it becomes 8 + 853 -
    // 600 = 261 wide; when nothing is left it is 0, not negative.
    if (built[i].kind == ToolbarBand::Kind::spacer) w = std::max(0.0, inset + room - x);
    // Cells are centred vertically and cut to the band's height: a cell 28 high in a band of 40
    // starts at 6.
    const int ch = std::min(h, naturalHeight(*c.widget));
    Gtk::Allocation a(static_cast<int>(x), (h - ch) / 2, static_cast<int>(w), ch);
    c.widget->size_allocate(a, -1);
    x += w;
  }
  {
    const int ch = std::min(h, naturalHeight(*chest_));
    // Fixed to the right edge: at a width of 900 and a button of 28 it starts at 864, one spacing
    // after the cells' room ends at 861. In a very narrow band it stops at the left inset.
    chest_->size_allocate(Gtk::Allocation(std::max(inset, width - inset - chestWidth), (h - ch) / 2, chestWidth, ch), -1);
  }
  moreMenu_->present();
  chestMenu_->present();
  // The menu follows the row once this layout pass is over.
  std::vector<std::string> detached;
  for (const auto& c : cells_)
    if (!c.kept && !c.id.empty()) detached.push_back(c.id);
  // Work is queued only if the hidden tools or the More button changed, and only once until it has
  // run. Without the pending flag, a resize with many passes would queue a refresh for each.
  if ((ToolbarBand::overflow(detached, paletteOut_) != overflowIds_ || moreWas != cells_[moreIndex].priority) &&
      !overflowPending_) {
    overflowPending_ = true;
    // Rebuilding rows during allocation would change widgets in the middle of the layout, hence
    // the idle turn. The weak pointer guards against the band being gone by then.
    Glib::signal_idle().connect_once([this, alive = std::weak_ptr<bool>(alive_)] {
      auto a = alive.lock();
      if (!a || !*a) return;
      overflowPending_ = false;
      refreshOverflow();
      queue_draw();
    });
  }
}

void ToolbarView::refreshOverflow() {
  std::vector<std::string> detached;
  for (const auto& c : cells_)
    if (!c.kept && !c.id.empty()) detached.push_back(c.id);
  auto list = ToolbarBand::overflow(detached, paletteOut_);
  // An unchanged list keeps its rows, so their check marks may be from an earlier tool. moreAction
  // sets the marks again before the menu opens.
  if (list == overflowIds_) return;
  overflowIds_ = list;
  std::vector<ListMenu::Row> rows;
  for (const auto& id : list) {
    auto tool = Tool::by(id);
    if (!tool) continue;
    ListMenu::Row row;
    row.title = tool->title;
    row.keys = toolKeys(*tool);
    row.image = Symbols::image(tool->symbol, tool->fallback);
    row.value = id;
    row.checked = id == tool_;
    // Same effect as a click on the tool's own button, with Shift for a sticky choice; the band's
    // highlight waits for setTool.
    row.action = [this, id](Gdk::ModifierType modifiers) {
      if (host_.chooseTool) host_.chooseTool(id, shiftHeld(modifiers));
    };
    rows.push_back(std::move(row));
  }
  moreMenu_->setRows(std::move(rows));
}

// Reads the priority that the last allocation gave the More button, so before the first one it
// answers from the table's value.
bool ToolbarView::moreShown() const {
  for (std::size_t i = 0; i < cells_.size(); ++i)
    if (ToolbarBand::cells()[i].kind == ToolbarBand::Kind::more) return cells_[i].priority != ToolbarBand::never;
  return false;
}

void ToolbarView::moreAction() {
  moreMenu_->setChecked(tool_);
  graphene_rect_t b;
  // The bounds are taken in the band's coordinates, since the menu is parented to the band. The
  // anchor is a single point 2 pixels below the button's left corner.
  if (!gtk_widget_compute_bounds(more_->gobj(), const_cast<GtkWidget*>(GTK_WIDGET((*this).gobj())), &b)) return;
  moreMenu_->popup(Gdk::Rectangle(static_cast<int>(b.origin.x), static_cast<int>(b.origin.y + b.size.height + 2), 1, 1));
}

void ToolbarView::zoomMenuAction() {
  graphene_rect_t b;
  // Measured against the row group, not the band, because the zoom menu is parented to the row
  // group.
  if (!gtk_widget_compute_bounds(zoomPill_.gobj(), GTK_WIDGET(rowGroup_.gobj()), &b)) return;
  rowGroup_.zoomMenu().popup(
      Gdk::Rectangle(static_cast<int>(b.origin.x), static_cast<int>(b.origin.y + b.size.height + 4), 1, 1));
}

// Gathers the state anew each time the menu is filled. A set chooseTool callback stands for an
// open document; a missing hasSelection counts as no selection.
std::vector<ToolChestMenu::Item> ToolbarView::chestItems() const {
  ToolChestMenu::Inputs in;
  in.chest = Settings::toolChest();
  in.hasDocument = static_cast<bool>(host_.chooseTool);
  in.hasSelection = host_.hasSelection && host_.hasSelection();
  if (host_.projectTools) in.projectTools = host_.projectTools();
  return ToolChestMenu::items(in);
}

std::optional<std::string> ToolbarView::chestReason(const ToolChestMenu::Item& item) {
  using A = ToolChestMenu::Action;
  // Only a disabled "add selection" entry has a reason to give; enabled entries and all other
  // actions yield nothing.
  if (item.enabled || item.action != A::addSelection) return std::nullopt;
  return "Select a markup first: its tool and style are added.";
}

// Keeps the items in chestItems_ and numbers them as it builds the menu. The "run" action looks
// the number up in the same list, so the items and the menu model must be replaced together.
void ToolbarView::fillChestMenu() {
  chestItems_ = chestItems();
  int counter = 0;
  std::function<Glib::RefPtr<Gio::Menu>(const std::vector<ToolChestMenu::Item>&)> make = [&](const auto& items) {
    auto menu = Gio::Menu::create();
    auto section = Gio::Menu::create();
    for (const auto& item : items) {
      // Counted before the separator and submenu cases, because the lookup counts those items too.
      const int index = counter++;
      // A separator closes the current section and starts the next; GTK draws the dividing line
      // between sections.
      if (item.separator) {
        menu->append_section(section);
        section = Gio::Menu::create();
        continue;
      }
      if (!item.submenu.empty()) {
        section->append_submenu(item.title, make(item.submenu));
        continue;
      }
      auto entry = Gio::MenuItem::create(item.title, "");
      if (item.enabled && item.action != ToolChestMenu::Action::none)
        entry->set_action_and_target("chest.run", Glib::Variant<int>::create(index));
      else
        entry->set_action("chest.off");
      section->append_item(entry);
    }
    menu->append_section(section);
    return menu;
  };
  chestMenu_->set_menu_model(make(chestItems_));
  // The explanation is found by title among the top-level items only, and the first match decides.
  MenuItemTips::explain(*chestMenu_, [this](const std::string& title) -> std::optional<std::string> {
    for (const auto& item : chestItems_)
      if (item.title == title) return chestReason(item);
    return std::nullopt;
  });
}

// Refilled on every opening, so changes to the chest, the selection or the project's tools show up
// without any notification.
void ToolbarView::chestAction() {
  fillChestMenu();
  graphene_rect_t b;
  if (!gtk_widget_compute_bounds(chest_->gobj(), GTK_WIDGET(gobj()), &b)) return;
  chestMenu_->set_pointing_to(
      Gdk::Rectangle(static_cast<int>(b.origin.x), static_cast<int>(b.origin.y + b.size.height + 2), 1, 1));
  chestMenu_->popup();
}

void ToolbarView::runChest(const ToolChestMenu::Item& item) {
  using A = ToolChestMenu::Action;
  // Read again from the settings rather than taken from the menu, so a removal works on the chest
  // as it is now.
  const auto chest = Settings::toolChest();
  switch (item.action) {
    case A::usePreset:
      // A menu opened before the chest changed acts on nothing rather than on another entry.
      if (auto entry = item.ref ? ToolChestMenu::resolve(chest, *item.ref) : std::nullopt; entry && host_.usePreset)
        host_.usePreset(*entry);
      break;
    // Project tools carry their whole entry with them and need no lookup in the chest; anything
    // but a JSON object is ignored.
    case A::useProject:
      if (item.entry.is_object() && host_.usePreset) host_.usePreset(item.entry);
      break;
    case A::removeEntry:
      // If the reference leads to no result, the stored chest is left untouched.
      if (auto rest = item.ref ? ToolChestMenu::withoutEntry(chest, *item.ref) : std::nullopt) Settings::setToolChest(*rest);
      break;
    case A::removeSet:
      Settings::setToolChest(ToolChestMenu::withoutSet(chest, item.set));
      break;
    case A::addSelection:
      if (host_.addSelection) host_.addSelection();
      break;
    case A::createStamp:
      if (host_.createStamp) host_.createStamp();
      break;
    case A::importSet:
      if (host_.importSet) host_.importSet();
      break;
    case A::manage:
      if (host_.manageChest) host_.manageChest();
      break;
    case A::none:
      break;
  }
}

// Lists every button in band order with the Tool Chest last, including those that gave way;
// firstFocusable tests each one for being reachable.
std::vector<Gtk::Widget*> ToolbarView::focusOrder() const {
  std::vector<Gtk::Widget*> out;
  for (const auto& c : cells_)
    if (dynamic_cast<FlatButton*>(c.widget)) out.push_back(c.widget);
  if (chest_) out.push_back(chest_);
  return out;
}

// Null when no button can take the focus at the moment.
Gtk::Widget* ToolbarView::firstFocusable() const {
  for (auto* w : focusOrder())
    if (auto* flat = dynamic_cast<FlatButton*>(w); flat && RovingFocus::isReachable(*flat)) return w;
  return nullptr;
}

std::vector<ToolbarBand::Rect> ToolbarView::wellRects() const {
  std::vector<ToolbarBand::Rect> out;
  // Covers the well numbers 0 to 3; a cell with any other number gets no background. Cells without
  // a place or a width are skipped, so a well shrinks to the cells still shown and disappears with
  // the last one.
  for (int well = 0; well < 4; ++well) {
    std::vector<ToolbarBand::Rect> members;
    for (const auto& c : cells_) {
      if (c.well != well || !c.kept || c.priority == ToolbarBand::never || c.widget->get_width() <= 0) continue;
      graphene_rect_t b;
      if (!gtk_widget_compute_bounds(c.widget->gobj(), const_cast<GtkWidget*>(GTK_WIDGET((*this).gobj())), &b)) continue;
      members.push_back({b.origin.x, b.origin.y, b.size.width, b.size.height});
    }
    if (auto r = ToolbarBand::wellRect(members)) out.push_back(*r);
  }
  return out;
}

// Paints from back to front: surface, the bottom border line, wells, then the children. The base
// class is not called, so each child has to be drawn here by hand, and cells that gave way are
// left out.
void ToolbarView::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) {
  const double w = get_width(), h = get_height();
  Painter::fill(snapshot, Rect{0, 0, w, h}, 0, Theme::surface());
  Painter::fill(snapshot, Rect{0, h - 1, w, 1}, 0, Theme::border());
  for (const auto& r : wellRects()) {
    Painter::fill(snapshot, Rect{r.x, r.y, r.width, r.height}, Theme::Radius::lg, Theme::sunken());
    Painter::stroke(snapshot, Rect{r.x, r.y, r.width, r.height}, Theme::Radius::lg, Theme::borderSubtle(), 1);
  }
  for (const auto& c : cells_)
    if (c.kept) snapshot_child(*c.widget, snapshot);
  snapshot_child(*chest_, snapshot);
}

// Names the cells that gave way, in band order and separated by commas. A cell without an id goes
// by its tooltip, or else as "spacer" or "separator".
std::string ToolbarView::detachedDescription() const {
  std::string out;
  const auto& built = ToolbarBand::cells();
  for (std::size_t i = 0; i < cells_.size(); ++i) {
    const auto& c = cells_[i];
    if (c.kept) continue;
    std::string name = c.id;
    if (name.empty()) {
      if (auto* flat = dynamic_cast<FlatButton*>(c.widget); flat && flat->toolTip()) name = *flat->toolTip();
      else name = built[i].kind == ToolbarBand::Kind::spacer ? "spacer" : "separator";
    }
    out += (out.empty() ? "" : ", ") + name;
  }
  return out;
}

// Only cells with an id, so hidden gaps and the spacer do not appear.
std::vector<Gtk::Widget*> ToolbarView::detachedControls() const {
  std::vector<Gtk::Widget*> out;
  for (const auto& c : cells_)
    if (!c.kept && !c.id.empty()) out.push_back(c.widget);
  return out;
}

// Writes three parts divided by " | ": the position and size of each shown cell, the priorities of
// four sample tools, and the wells. Tooltips standing in for an id are cut to ten bytes.
std::string ToolbarView::cellsDescription() const {
  using ToolbarBand::decimal;
  std::string out;
  const auto& built = ToolbarBand::cells();
  for (std::size_t i = 0; i < cells_.size(); ++i) {
    const auto& c = cells_[i];
    if (!c.kept || c.widget->get_width() <= 0) continue;
    graphene_rect_t b;
    if (!gtk_widget_compute_bounds(c.widget->gobj(), const_cast<GtkWidget*>(GTK_WIDGET((*this).gobj())), &b)) continue;
    std::string label = c.id;
    if (label.empty()) {
      if (auto* flat = dynamic_cast<FlatButton*>(c.widget); flat && flat->toolTip()) label = flat->toolTip()->substr(0, 10);
      else label = built[i].kind == ToolbarBand::Kind::spacer ? "spacer" : "separator";
    }
    out += (out.empty() ? "" : "; ") + label + " " + decimal(b.origin.x) + "," + decimal(b.origin.y) + " " +
           decimal(b.size.width) + "x" + decimal(b.size.height);
  }
  out += " | priorities";
  // The ids are looked up by name, so one missing from the band is left out. An "h" after the
  // number marks a cell that gave way: a priority of 3 reads "rect=3" while shown and "rect=3h"
  // when hidden.
  for (const char* id : {"rect", "note", "measureLength", "viewport"})
    for (std::size_t i = 0; i < cells_.size(); ++i)
      if (cells_[i].id == id) out += std::string(" ") + id + "=" + std::to_string(cells_[i].priority) + (cells_[i].kept ? "" : "h");
  out += " | wells ";
  bool first = true;
  for (const auto& r : wellRects()) {
    out += (first ? "" : "; ") + decimal(r.x) + "," + decimal(r.y) + " " + decimal(r.width) + "x" + decimal(r.height);
    first = false;
  }
  return out;
}

// Returns before the picture is taken: true means only that the menu was opened and a capture is
// due in one second, which gives the popover time to appear. False means that the More button is
// not shown or the band is in no window.
bool ToolbarView::showMoreForCapture(const std::string& path) {
  if (!moreShown() || !get_root()) {
    std::fputs("[screenshot] moremenu: the More button is not in the bar (widen nothing: QUOVA_SCREENSHOT_SIZE=900x700)\n",
               stderr);
    return false;
  }
  moreAction();
  Glib::signal_timeout().connect_once(
      [this, path, alive = std::weak_ptr<bool>(alive_)] {
        auto a = alive.lock();
        if (!a || !*a) return;
        auto& popover = moreMenu_->popover();
        if (auto texture = WidgetCapture::texture(popover)) {
          texture->save_to_png(path);
          std::fprintf(stderr, "[screenshot] %s %dx%d\n", path.c_str(), texture->get_width(), texture->get_height());
        } else {
          std::fputs("[screenshot] moremenu: no menu window\n", stderr);
        }
        // The rows are written to the log even when no texture could be had, so the menu's content
        // can be checked without the picture.
        for (const auto& row : moreMenu_->rows()) {
          const int w = row.image ? row.image->get_intrinsic_width() : 0;
          const int h = row.image ? row.image->get_intrinsic_height() : 0;
          std::fprintf(stderr, "[moremenu] %s %s key=%s image=%s\n", row.checked ? "\u2713" : "\u00B7", row.title.c_str(),
                       row.keys.c_str(), row.image ? (std::to_string(w) + "x" + std::to_string(h)).c_str() : "none");
        }
        // Closed last, since the capture needs the menu on screen.
        moreMenu_->popdown();
      },
      1000);
  return true;
}

}  // namespace quova
