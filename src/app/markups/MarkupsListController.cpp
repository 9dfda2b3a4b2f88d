/*
 * Shows the row model's items in a GTK list and links that list with the settings, the drawing and
 * the exports. The store holds one blank RowItem per model item; bindRow() fills a row widget by
 * looking up the item at the same position, so model and store must stay in step. Changes of sort,
 * grouping, filter or view are written to the model and then go through refilter(), which keeps
 * the selection and renews rows, caption and totals. `selecting_` marks the list's own selection
 * changes, and `totalsGeneration_` marks totals answers that came too late. Callbacks that can
 * outlast the list carry a guard or a witness of `lifetime_`.
 */
#include "app/markups/MarkupsListController.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <set>

#include "app/foundation/Accessibility.hpp"
#include "app/foundation/AppCss.hpp"
#include "app/foundation/CaptionField.hpp"
#include "app/foundation/ListViewAttach.hpp"
#include "app/foundation/PaneView.hpp"
#include "app/commands/ChangedSinceSheet.hpp"
#include "app/foundation/ShortcutText.hpp"
#include "app/foundation/Tooltip.hpp"
#include "app/markups/ColumnsEditor.hpp"
#include "app/markups/ListAlert.hpp"
#include "app/markups/ListFilterMenu.hpp"
#include "app/markups/ListViewsMenu.hpp"
#include "app/markups/MarkupEditSheet.hpp"
#include "app/markups/MarkupsTable.hpp"
#include "app/markups/TakeoffExportDialog.hpp"
#include "core/sets/SetChange.hpp"
#include "core/markups/CsvExport.hpp"
#include "core/markups/ListChecks.hpp"
#include "core/markups/ExportRequest.hpp"
#include "core/markups/ListFilter.hpp"
#include "core/markups/ListViews.hpp"
#include "core/markups/ListSelection.hpp"
#include "core/markups/MarkupEditForm.hpp"
#include "core/layout/LayoutRules.hpp"
#include "core/foundation/Settings.hpp"
#include "core/foundation/UnicodeText.hpp"

namespace quova {

namespace {

constexpr std::string_view kShowModifiedBy = "listShowModifiedBy";
constexpr const char* kTotalsTip = "Totals of the measurements listed: filter the list to total a subject or a sheet";

// One table row in the list store. A row widget shows the row model's item at the list item's
// position; `changed` asks the bound widget to fill itself again.
class RowItem : public Glib::Object {
 public:
  static Glib::RefPtr<RowItem> create() { return Glib::make_refptr_for_instance<RowItem>(new RowItem()); }
  // Emitted by redrawRow(). Only a bound row listens, so for a row without a widget it has no
  // effect, and that row is filled when it is next bound.
  sigc::signal<void()> changed;

 private:
  RowItem() = default;
};

// The provider is added to the whole display, so once per process is enough. The rules are tied to
// the pane's own CSS classes and leave other lists alone.
void installStyle() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  auto css = Gtk::CssProvider::create();
  css->load_from_data(
      ".markups-table { background: transparent; }"
      ".markups-table > row { padding: 0; min-height: 0; }"
      ".markups-actions { min-height: 22px; min-width: 34px; padding: 0; }");
  Gtk::StyleContext::add_provider_for_display(Gdk::Display::get_default(), css,
                                              GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
}

}  // namespace

// The pane's root: holds the pane's stack and tells the controller its width at each layout pass.
class MarkupsListController::Pane : public Gtk::Widget {
 public:
  // The name passed to ObjectBase makes gtkmm register a GType of its own for this widget.
  Pane() : Glib::ObjectBase("QuovaMarkupsPane") {}
  // A child attached with set_parent() must be released by hand: GTK complains when a widget is
  // finalized while it still has children.
  ~Pane() override {
    if (child_) child_->unparent();
  }
  std::function<void(int)> onWidth;
  void setChild(Gtk::Widget& child) {
    child_ = &child;
    child.set_parent(*this);
  }

 protected:
  // Constant size tells GTK that the pane's height does not depend on its width, nor its width on
  // its height.
  Gtk::SizeRequestMode get_request_mode_vfunc() const override { return Gtk::SizeRequestMode::CONSTANT_SIZE; }
  void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
                     int& naturalBaseline) const override {
    // These values hold for a pane without a child; a baseline of -1 means that there is none.
    minimum = natural = 0;
    minimumBaseline = naturalBaseline = -1;
    if (child_) child_->measure(orientation, forSize, minimum, natural, minimumBaseline, naturalBaseline);
  }
  void size_allocate_vfunc(int width, int height, int baseline) override {
    // The width is told before the child is laid out. The receiver must not change the widget tree
    // during this pass, which is why placeFilter() posts the move.
    if (onWidth) onWidth(width);
    if (child_) child_->size_allocate(Gtk::Allocation(0, 0, width, height), baseline);
  }

 private:
  Gtk::Widget* child_ = nullptr;
};

// Title and sort key of each sort, in menu order. The key is both the target of "list.sort" and
// what the model sorts by. The table is static, so the returned reference stays valid.
const std::vector<std::pair<std::string, std::string>>& MarkupsListController::sortItems() {
  static const std::vector<std::pair<std::string, std::string>> items = {
      {"As Drawn", "order"},    {"By Subject", "subject"}, {"By Sheet", "page"},         {"By Author", "author"},
      {"By Date", "modified"},  {"By Status", "status"},   {"By Revision", "revision"}, {"By Space", "space"},
  };
  return items;
}

// The model takes its stored settings before build(), because buildActions() reads the first state
// of its switches from the model.
MarkupsListController::MarkupsListController() {
  model_.setShowGroups(Settings::listGroupHeaders());
  model_.setShowModifiedBy(Settings::store().boolean(kShowModifiedBy, false));
  rowPitch_ = layout::rowHeight(Settings::compactRows());
  build();
  updateCaption();
  // Nothing is known before the document hands in its markups: no empty state yet.
  emptyBox_.set_visible(false);
  // The notice comes for a change of settings in general; followRowPitch() returns at once when
  // the row height is still the same.
  settingsObserver_ = NotificationCenter::defaultCenter().observe(
      std::string(Settings::didChange), lifetime_.guard([this](const Notification&) { followRowPitch(); }));
}

MarkupsListController::~MarkupsListController() {
  // Ended first, so that nothing released below can call back into a half-destroyed list.
  lifetime_.end();
  settingsObserver_.reset();
  editSheet_.reset();
  // Exports still waiting for the markups end now, so that no caller waits for ever.
  auto waiting = std::move(waiting_);
  // The export commands compare the error with exactly this text and show no failure alert for it.
  // Keep the texts equal when changing one.
  for (auto& [work, done] : waiting)
    if (done) done("The list was closed");
  // The button is a member of the filter menu, so it leaves the header row before the menu, and
  // the button with it, is destroyed.
  if (filterMenu_) head_.remove(filterMenu_->button());
  filterMenu_.reset();
  viewsMenu_.reset();
  // The root lets go of the pane's stack while the stack still exists.
  view_.reset();
}

// Made on first use. Its actions are inserted on the pane's root under "views", above the menu
// button in the widget tree, and that is how names such as "views.apply" are found.
ListViewsMenu& MarkupsListController::viewsMenu() {
  if (!viewsMenu_) {
    viewsMenu_ = std::make_unique<ListViewsMenu>(*this);
    if (view_) view_->insert_action_group("views", viewsMenu_->actions());
  }
  return *viewsMenu_;
}

ListFilterMenu& MarkupsListController::filterMenu() {
  if (!filterMenu_) filterMenu_ = std::make_unique<ListFilterMenu>(*this);
  return *filterMenu_;
}

Gtk::Widget& MarkupsListController::view() { return *view_; }

void MarkupsListController::build() {
  AppCss::install();
  installStyle();
  // Gives the handlers below the list, or null once it has ended. GTK can still emit signals while
  // the widgets are taken down, so each handler asks first.
  auto alive = [this, witness = lifetime_.witness()]() -> MarkupsListController* { return witness ? this : nullptr; };

  view_ = std::make_unique<Pane>();
  view_->add_css_class("pane");
  view_->onWidth = [alive](int width) {
    if (auto* self = alive()) self->placeFilter(width);
  };

  // The table: one row widget per visible row, filled from the row model.
  store_ = Gio::ListStore<Glib::Object>::create();
  selection_ = Gtk::MultiSelection::create(store_);
  auto factory = Gtk::SignalListItemFactory::create();
  factory->signal_setup().connect([alive](const Glib::RefPtr<Gtk::ListItem>& item) {
    auto* row = Gtk::make_managed<MarkupsRow>();
    // A click on a header folds or opens its group, or selects it on its count; a double click on a
    // markup row edits it.
    auto click = Gtk::GestureClick::create();
    // A row widget is reused for other items as the table scrolls, so the handler is given the
    // widget and not a position; rowClicked() reads the position of the moment.
    click->signal_pressed().connect([alive, row](int presses, double x, double y) {
      if (auto* self = alive()) self->rowClicked(*row, presses, x, y);
    });
    row->add_controller(click);
    item->set_child(*row);
  });
  factory->signal_bind().connect([alive](const Glib::RefPtr<Gtk::ListItem>& item) {
    if (auto* self = alive()) self->bindRow(*item);
  });
  // The watches point at the item the widget showed until now. Left connected, they would refill a
  // reused widget for the wrong item, or use a list item that is gone.
  factory->signal_unbind().connect([](const Glib::RefPtr<Gtk::ListItem>& item) {
    if (auto* row = dynamic_cast<MarkupsRow*>(item->get_child())) {
      row->selectedWatch.disconnect();
      row->changeWatch.disconnect();
      row->positionWatch.disconnect();
    }
  });
  // The user's selection goes to the drawing; the list's own changes (marked by `selecting_`) do not. A
  // Shift-click selects a whole range, headers and all: the headers leave it at once rather than when the
  // drawing's answer comes back.
  selection_->signal_selection_changed().connect([alive](guint first, guint count) {
    auto* self = alive();
    if (!self || self->selecting_) return;
    self->unselectHeaders(first, count);
    self->selectionToDrawing();
  });
  // The table takes its model when it is first shown (see ListViewAttach.hpp).
  table_ = Gtk::make_managed<Gtk::ListView>(Glib::RefPtr<Gtk::SelectionModel>{}, factory);
  table_->signal_map().connect([alive] {
    if (auto* self = alive()) self->attachTable();
  });
  // Before the table's own keys and the menus' shortcuts: Return, Delete, the arrows past headers.
  auto keys = Gtk::EventControllerKey::create();
  keys->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
  keys->signal_key_pressed().connect(
      [alive](guint key, guint, Gdk::ModifierType state) {
        auto* self = alive();
        return self && self->keyPressed(key, state);
      },
      false);
  table_->add_controller(keys);
  table_->add_css_class("markups-table");
  axLabel(*table_, "Markups");
  scroll_ = Gtk::make_managed<OverlayScrollView>();
  scroll_->set_policy(Gtk::PolicyType::NEVER, Gtk::PolicyType::AUTOMATIC);
  scroll_->set_child(*table_);
  scroll_->set_vexpand(true);

  // The empty state floats over the empty table.
  emptyTitle_.set_justify(Gtk::Justification::CENTER);
  AppCss::addFont(emptyTitle_, 12, 500);
  AppCss::addColour(emptyTitle_, Theme::Token::textMuted);
  emptyNote_.set_justify(Gtk::Justification::CENTER);
  emptyNote_.set_wrap(true);
  emptyNote_.set_max_width_chars(34);
  AppCss::addFont(emptyNote_, 11);
  AppCss::addColour(emptyNote_, Theme::Token::textFaint);
  emptyBox_.append(emptyTitle_);
  emptyBox_.append(emptyNote_);
  emptyBox_.set_halign(Gtk::Align::CENTER);
  emptyBox_.set_valign(Gtk::Align::START);
  emptyBox_.set_margin_top(28);
  emptyBox_.set_margin_start(12);
  emptyBox_.set_margin_end(12);
  // Clicks and scrolling pass through the note to the table below it.
  emptyBox_.set_can_target(false);
  overlay_.set_child(*scroll_);
  overlay_.add_overlay(emptyBox_);
  overlay_.set_vexpand(true);

  // The filter field.
  // GtkSearchEntry is no GtkEntry in GTK 4: its placeholder is a property of its own.
  g_object_set(filter_.gobj(), "placeholder-text", "Filter markups", nullptr);
  axLabel(filter_, "Filter markups");
  AppCss::addFont(filter_, 11);
  filter_.set_hexpand(true);
  // Narrow enough that the pane can still be made narrower while the field sits in the header row.
  filter_.set_width_chars(6);
  // Runs at once for each edit, without the short delay of GTK's "search-changed". It also runs
  // when apply() sets the text from a view.
  filter_.signal_changed().connect([alive] {
    auto* self = alive();
    if (!self) return;
    self->model_.setFilterText(self->filter_.get_text());
    self->refilter();
  });

  // The header row: caption, free space, the actions pull-down.
  captionField_ = Gtk::make_managed<CaptionField>("Markups");
  spacer_.set_hexpand(true);
  buildActions();
  head_.append(*captionField_);
  head_.append(spacer_);
  // Over the whole set of the window, or the open file alone.
  AppCss::addFont(wholeSet_, 11);
  wholeSet_.set_has_frame(false);
  setTooltipText(wholeSet_, "List the markups of every file of the set");
  wholeSet_.set_visible(false);
  wholeSet_.signal_toggled().connect(lifetime_.guard([this] {
    // setScope() moves this switch itself, which emits the same signal; without the flag it would
    // be started a second time from within.
    if (settingScope_) return;
    const auto scope = wholeSet_.get_active() ? MarkupRowModel::Scope::set : MarkupRowModel::Scope::file;
    setScope(scope);
  }));
  head_.append(wholeSet_);
  // The window lays the pane's pop-out button over the caption row, left of the Filter and actions
  // pull-downs: the row keeps its room free, so the caption and the inline filter field end before it.
  popOutRoom_.set_size_request(popOutRoom, -1);
  popOutRoom_.set_can_target(false);
  head_.append(popOutRoom_);
  head_.append(filterMenu().button());
  head_.append(actions_);
  head_.set_valign(Gtk::Align::CENTER);

  outer_.set_margin_top(7);
  outer_.set_margin_start(10);
  outer_.set_margin_bottom(6);
  outer_.set_margin_end(10);
  outer_.append(head_);
  outer_.append(filter_);
  outer_.append(overlay_);
  // The totals footer under a 1-pt rule; both hide together.
  totalsLabel_.set_xalign(0);
  totalsLabel_.set_ellipsize(Pango::EllipsizeMode::END);
  totalsLabel_.set_selectable(false);
  AppCss::addFont(totalsLabel_, 11);
  AppCss::addColour(totalsLabel_, Theme::Token::textMuted);
  axLabel(totalsLabel_, "Markups List totals");
  setTooltipText(totalsLabel_, kTotalsTip);
  footer_.append(footerRule_);
  footer_.append(totalsLabel_);
  // The footer starts hidden and is shown by showFooter() once there is a text, or by setLoading()
  // while markups arrive.
  footer_.set_visible(false);
  outer_.append(footer_);
  outer_.set_vexpand(true);
  view_->setChild(outer_);
}

void MarkupsListController::buildActions() {
  auto alive = [this, witness = lifetime_.witness()]() -> MarkupsListController* { return witness ? this : nullptr; };
  actionGroup_ = Gio::SimpleActionGroup::create();
  sortAction_ = Gio::SimpleAction::create_radio_string("sort", model_.sortKey());
  // The handler only changes the model. With a handler connected GIO leaves the action's state
  // alone, so the tick moves when rebuildActions() copies the key from the model.
  sortAction_->signal_activate().connect([alive](const Glib::VariantBase& target) {
    auto* self = alive();
    if (!self) return;
    // A choice that is not text sorts as drawn.
    std::string key = "order";
    if (target.is_of_type(Glib::VARIANT_TYPE_STRING))
      key = Glib::VariantBase::cast_dynamic<Glib::Variant<Glib::ustring>>(target).get();
    self->setSort(key);
  });
  groupsAction_ = Gio::SimpleAction::create_bool("groups", model_.showGroups());
  // The same holds for the switches: toggleGroups() turns the model's value round, and
  // rebuildActions() then sets the state. The model stays the one source of what is ticked.
  groupsAction_->signal_activate().connect([alive](const Glib::VariantBase&) {
    if (auto* self = alive()) self->toggleGroups();
  });
  modifiedByAction_ = Gio::SimpleAction::create_bool("modifiedBy", model_.showModifiedBy());
  modifiedByAction_->signal_activate().connect([alive](const Glib::VariantBase&) {
    if (auto* self = alive()) self->toggleModifiedBy();
  });
  changedSinceAction_ = Gio::SimpleAction::create_bool("changedSince", false);
  changedSinceAction_->signal_activate().connect([alive](const Glib::VariantBase&) {
    if (auto* self = alive()) self->askChangedSince();
  });
  auto showAll = Gio::SimpleAction::create("showAll");
  showAll->signal_activate().connect([alive](const Glib::VariantBase&) {
    if (auto* self = alive()) self->clearChangedSince();
  });
  actionGroup_->add_action(sortAction_);
  actionGroup_->add_action(groupsAction_);
  actionGroup_->add_action(modifiedByAction_);
  actionGroup_->add_action(changedSinceAction_);
  actionGroup_->add_action(showAll);
  actionGroup_->add_action("manageColumns", [alive] {
    if (auto* self = alive()) self->manageColumns(0);
  });
  actionGroup_->add_action("exportCSV", [alive] {
    if (auto* self = alive()) self->exportCSV();
  });
  actionGroup_->add_action("exportExcel", [alive] {
    if (auto* self = alive()) self->exportExcel();
  });
  addScopeActions();
  view_->insert_action_group("list", actionGroup_);
  // Called here for its effect: it makes the Views menu now and inserts its actions on the root,
  // so that they exist before the menu first opens.
  viewsMenu();

  auto* face = Gtk::make_managed<Gtk::Label>("\u2026");
  AppCss::addFont(*face, 13, 600);
  AppCss::addColour(*face, Theme::Token::text);
  actions_.set_child(*face);
  actions_.set_has_frame(false);
  actions_.add_css_class("markups-actions");
  actions_.set_size_request(34, 22);
  actions_.set_valign(Gtk::Align::CENTER);
  actionsMenu_ = Gio::Menu::create();
  actions_.set_menu_model(actionsMenu_);
  // The views on offer and the tick follow the stored views and the list of the moment.
  actions_.set_create_popup_func([alive] {
    if (auto* self = alive()) self->rebuildActions();
  });
  setTooltipText(actions_, "Sort, group, views, changed since");
  axLabel(actions_, "Markups List actions");
  rebuildActions();
}

// Copies the model's arrangement into the action states and fills the menu again. It runs each
// time the menu opens and also after each change of sort, switches, date or scope, so an open menu
// shows the new state too.
void MarkupsListController::rebuildActions() {
  if (!actionsMenu_) return;
  sortAction_->set_state(Glib::Variant<Glib::ustring>::create(model_.sortKey()));
  groupsAction_->set_state(Glib::Variant<bool>::create(model_.showGroups()));
  modifiedByAction_->set_state(Glib::Variant<bool>::create(model_.showModifiedBy()));
  const auto since = model_.changedSinceDate();
  changedSinceAction_->set_state(Glib::Variant<bool>::create(since.has_value()));
  viewsMenu().refill();

  // The Views item stays: the open menu keeps one page per submenu item it has seen. The sections
  // after it are filled anew.
  if (actionsMenu_->get_n_items() == 0) {
    auto views = Gio::Menu::create();
    views->append_item(Gio::MenuItem::create(ListViewsMenu::title, viewsMenu().submenu()));
    actionsMenu_->append_section(views);
  }
  while (actionsMenu_->get_n_items() > 1) actionsMenu_->remove(actionsMenu_->get_n_items() - 1);
  // The loop above removes from the end, so the indexes still to be removed do not shift and
  // section 0, Views, stays. The sections from here on are appended in the order in which they
  // appear.
  if (auto scope = scopeSection()) actionsMenu_->append_section(scope);
  auto sorts = Gio::Menu::create();
  const bool wholeSet = model_.scope() == MarkupRowModel::Scope::set;
  for (const auto& [title, key] : sortItems()) {
    // Over the whole set the "page" sort is titled "By Sheet (By File)"; its key stays the same,
    // so the tick and the handler need no second case.
    auto item = Gio::MenuItem::create(key == "page" && wholeSet ? "By Sheet (By File)" : title, "");
    item->set_action_and_target("list.sort", Glib::Variant<Glib::ustring>::create(key));
    sorts->append_item(item);
  }
  actionsMenu_->append_section(sorts);
  auto switches = Gio::Menu::create();
  switches->append("Show Group Headers", "list.groups");
  switches->append("Show Modified By", "list.modifiedBy");
  // While a date is set, the title names it, and the item that lists all the markups again is
  // added below.
  switches->append(since ? "Changed Since " + unicode::dateText(*since, unicode::DateStyle::mediumDate) + "\u2026"
                         : std::string("Changed Since\u2026"),
                   "list.changedSince");
  if (since) switches->append("Show All Markups", "list.showAll");
  actionsMenu_->append_section(switches);
  auto more = Gio::Menu::create();
  more->append("Custom Columns\u2026", "list.manageColumns");
  more->append("Export CSV\u2026", "list.exportCSV");
  more->append("Export to Excel\u2026", "list.exportExcel");
  actionsMenu_->append_section(more);
  actionsMenu_->append_section(dockSection());
}

// Gives the model a test made from the applied view, or none when that view has no row filters.
// The test keeps the view as it was when built, so this must be called after each change of
// `appliedView_`. It does not run the filter: the callers go on to refilter().
void MarkupsListController::updateRowFilter() {
  if (!ListViews::hasRowFilters(appliedView_)) {
    model_.setRowFilter(nullptr);
    return;
  }
  auto filter = std::make_shared<ListViews::RowFilter>(appliedView_);
  // The filter is built once and shared by the copies of this function, so the view is not read
  // again for each row.
  model_.setRowFilter([filter](const Json& row, const std::string& sheet, bool measures) {
    return filter->admits(row, sheet, measures);
  });
}

// --- Model hand-over and arrangement ------------------------------------------------------------

void MarkupsListController::setMarkups(const std::vector<Json>& markups, const std::vector<std::string>& pageLabels,
                                       const std::vector<Json>& columns,
                                       const std::optional<std::string>& documentPath, const ListChange& change) {
  // Taken before the model is updated: the selection is known by row position, and positions are
  // turned into ids through the model's present items.
  const auto keep = selectedIds();
  documentPath_ = documentPath;
  pageLabels_ = pageLabels;
  columns_ = columns;
  // The model decides how much of the table must change, from nothing over single rows to a full
  // rebuild, and the cases below do no more than it asks. The smaller paths keep the row widgets
  // and the scroll position.
  auto result = model_.update(markups, pageLabels, columns, documentPath, change);
  using Path = MarkupRowModel::TableChange::Path;
  switch (result.path) {
    case Path::none:
      return;
    case Path::inPlace:
      for (auto row : result.redraw) redrawRow(row);
      if (result.totals) refreshTotals();
      return;
    case Path::rows: {
      // Inserting and removing rows can change the selection. The flag keeps these changes from
      // reaching the drawing as if the user had made them.
      selecting_ = true;
      for (const auto& op : result.ops) {
        // The steps are applied in order, and each position counts in the table as the steps
        // before left it. Removing row 2 and then inserting at 2 replaces the third row and leaves
        // the others in place.
        if (op.insert) store_->insert(static_cast<guint>(op.row), RowItem::create());
        else store_->remove(static_cast<guint>(op.row));
      }
      selecting_ = false;
      for (auto row : result.redraw) redrawRow(row);
      // The kept ids are selected again only now, when the store has as many rows as the model has
      // items.
      select(keep);
      updateCaption();
      if (result.totals) refreshTotals();
      return;
    }
    case Path::rebuilt:
      break;
  }
  reload();
  select(keep);
  updateCaption();
  refreshTotals();
  // Ready the rows' searched texts while nothing happens, so that typing in the filter stays quick.
  Glib::signal_idle().connect_once(lifetime_.guard([this] { model_.prepareSearch(); }));
}

// Asks the widget bound to this row, if there is one, to fill itself again. A row past the store's
// end is ignored.
void MarkupsListController::redrawRow(std::size_t row) {
  if (row >= store_->get_n_items()) return;
  if (auto entry = std::dynamic_pointer_cast<RowItem>(store_->get_item(static_cast<guint>(row)))) entry->changed.emit();
}

// Takes the count of markups arrived and expected, or none when loading has ended. While
// `loading_` is set, refreshTotals() does nothing and exports wait in `waiting_`.
void MarkupsListController::setLoading(std::optional<std::pair<std::int64_t, std::int64_t>> progress) {
  const bool was = loading_.has_value();
  loading_ = progress;
  updateCaption();
  if (!progress) {
    // Being told again that nothing is loading changes only the caption; the footer and the
    // waiting exports are handled once, when loading really ends.
    if (!was) return;
    // Loading has ended: the footer shows totals again.
    axLabel(totalsLabel_, "Markups List totals");
    axValue(totalsLabel_, std::nullopt);
    footerAx_ = {"Markups List totals", ""};
    setTooltipText(totalsLabel_, kTotalsTip);
    // Works here because `loading_` was cleared above; refreshTotals() returns at once while it is
    // set.
    refreshTotals();
    // The queue is moved out before it is run, so that the loop walks a list of its own even if
    // one of the exports calls back into this object.
    auto waiting = std::move(waiting_);
    for (auto& [work, done] : waiting) work();
    return;
  }
  // An answer still on its way belongs to fewer markups: it is dropped.
  ++totalsGeneration_;
  const std::string counts =
      ListTexts::groupedNumber(progress->first) + " of " + ListTexts::groupedNumber(progress->second);
  totalsLabel_.set_text(ListTexts::loadingText(progress->first, progress->second));
  axLabel(totalsLabel_, "Loading markups");
  axValue(totalsLabel_, AxValue{counts});
  footerAx_ = {"Loading markups", counts};
  setTooltipText(totalsLabel_, "The document's markups are still arriving; totals appear when they are all in");
  footer_.set_visible(true);
}

// Asks for the totals of the rows listed now. Each request has a number, and an answer counts only
// while its number is the latest: if request 7 is on its way when a filter change sends 8, the
// answer to 7 is dropped.
void MarkupsListController::refreshTotals() {
  if (loading_) return;
  const std::uint64_t generation = ++totalsGeneration_;
  auto request = model_.totalsRequest();
  // The whole set's totals are asked file by file, which needs both batches per file and a host
  // that can answer them; otherwise the plain request is used.
  const bool bySet = request && request->fileBatches && setTotals;
  // With nothing to total, or nobody to answer, the footer is hidden. The number has gone up
  // already, so an older answer cannot bring it back.
  if (!request || (!totals && !bySet)) {
    showFooter("");
    return;
  }
  // Only the group keys move into the callback. The batches stay in `request`, which is used
  // below.
  auto answered = lifetime_.guard([this, generation, keys = std::move(request->groupKeys)](Json answers) {
    if (totalsGeneration_ != generation) return;
    // The model takes the answers first, because the group headers drawn next read their cells
    // from it.
    showFooter(model_.takeTotals(answers, keys));
    redrawHeaders();
  });
  if (bySet) setTotals(*request->fileBatches, std::move(answered));
  else totals(request->batches, std::move(answered));
}

void MarkupsListController::showFooter(const std::string& text) {
  totalsLabel_.set_text(text);
  footer_.set_visible(!text.empty());
}

void MarkupsListController::redrawHeaders() {
  const auto& items = model_.items();
  for (std::size_t i = 0; i < items.size(); ++i)
    if (items[i].header) redrawRow(i);
}

// Nothing is written to the settings here, unlike the two switches below, whose values the
// constructor reads back.
void MarkupsListController::setSort(const std::string& key) {
  model_.setSortKey(key);
  rebuildActions();
  refilter();
}

void MarkupsListController::toggleGroups() {
  model_.setShowGroups(!model_.showGroups());
  Settings::setListGroupHeaders(model_.showGroups());
  rebuildActions();
  refilter();
}

void MarkupsListController::toggleModifiedBy() {
  model_.setShowModifiedBy(!model_.showModifiedBy());
  Settings::store().set(kShowModifiedBy, model_.showModifiedBy());
  rebuildActions();
  refilter();
}

void MarkupsListController::toggleGroup(std::size_t groupIndex) {
  const auto& groups = model_.groups();
  if (groupIndex >= groups.size()) return;
  // The key is copied, since refilter() may rebuild the groups. Folding is kept by key and not by
  // index, so it stays with the group when the groups change places.
  const std::string key = groups[groupIndex].key;
  model_.setCollapsed(key, !model_.isCollapsed(key));
  refilter();
}

// The common end of each change to what is listed. The order matters: ids are read while the old
// items still match the table, then the model filters, the store follows, and only then can the
// ids be found among the new rows. The model must have its new values before this is called.
void MarkupsListController::refilter() {
  const auto keep = selectedIds();
  model_.applyFilter();
  reload();
  select(keep);
  updateCaption();
  refreshTotals();
  if (filterMenu_) filterMenu_->update();
}

// --- The table ----------------------------------------------------------------------------------

void MarkupsListController::reload() {
  const guint count = static_cast<guint>(model_.items().size());
  std::vector<Glib::RefPtr<Glib::Object>> rows;
  rows.reserve(count);
  // New items, not the old ones again, make GTK bind the visible rows anew, so no widget keeps
  // what it showed before.
  for (guint i = 0; i < count; ++i) rows.push_back(RowItem::create());
  selecting_ = true;
  // One splice replaces all the rows in a single change. The selection goes with the old rows, so
  // callers select their kept ids afterwards.
  store_->splice(0, store_->get_n_items(), rows);
  selecting_ = false;
}

// Fills a row widget from the model. The factory calls it when a row comes into use, and the row's
// own watches call it again while it is bound, so it must work when repeated on the same item.
void MarkupsListController::bindRow(Gtk::ListItem& listItem) {
  Gtk::ListItem* item = &listItem;
  auto* row = dynamic_cast<MarkupsRow*>(item->get_child());
  auto entry = std::dynamic_pointer_cast<RowItem>(item->get_item());
  if (!row || !entry) return;
  const guint position = item->get_position();
  row->position = position;
  row->selectedWatch.disconnect();
  // A refill runs from inside one of these two signals, so they are connected once per binding and
  // left alone after that. The watch on the selection is renewed each time instead.
  if (!row->changeWatch.connected() || !row->positionWatch.connected()) {
    // Filled again when the row's markup changes in place, and when rows above it come or go.
    // The watches go at unbind, so the list item outlives them.
    auto refill = lifetime_.guard([this, item] { bindRow(*item); });
    row->changeWatch = entry->changed.connect(refill);
    row->positionWatch = item->property_position().signal_changed().connect(refill);
  }
  const auto& items = model_.items();
  // The model changes before the store does. If the model has gone down to 5 items while the store
  // still has 6 rows, row 5 has nothing to show for that moment.
  if (position >= items.size()) {
    row->showNothing();
    item->set_selectable(false);
    return;
  }
  // The list handles Return and double clicks itself: no row activates.
  item->set_activatable(false);
  if (items[position].header) {
    // This keeps a click from selecting the header. A range can still take it in, and
    // unselectHeaders() then removes it.
    item->set_selectable(false);
    row->setHeight(MarkupsRow::height);
    if (auto cell = model_.headerCell(position)) row->showHeader(*cell, position > 0);
    else row->showNothing();
    return;
  }
  item->set_selectable(true);
  row->setHeight(rowPitch_);
  auto cell = model_.markupCell(position);
  if (!cell) {
    row->showNothing();
    return;
  }
  std::optional<std::pair<Colour, std::string>> presence;
  if (auto id = json::str(model_.all()[items[position].index], "id"))
    if (auto dot = presence_.find(*id); dot != presence_.end()) presence = dot->second;
  row->showMarkup(*cell, presence);
  // The state is set once by hand, since the signal tells only of later changes.
  row->setSelected(item->get_selected());
  row->selectedWatch = item->property_selected().signal_changed().connect(
      [row, item] { row->setSelected(item->get_selected()); });
}

// The ids come in table order. Headers, records without an id and rows past the model's items are
// left out, so there may be fewer ids than selected rows.
std::vector<std::string> MarkupsListController::selectedIds() const {
  std::vector<std::string> ids;
  if (!selection_) return ids;
  auto selected = selection_->get_selection();
  const auto& items = model_.items();
  const guint64 count = selected->get_size();
  for (guint64 k = 0; k < count; ++k) {
    const guint i = selected->get_nth(static_cast<guint>(k));
    if (i >= items.size() || items[i].header) continue;
    if (auto id = json::str(model_.all()[items[i].index], "id")) ids.push_back(*id);
  }
  return ids;
}

// Makes the rows of these ids the selection without telling the drawing. Ids that are not listed
// now, because they are filtered out or in a folded group, are passed over.
void MarkupsListController::select(const std::vector<std::string>& ids) {
  auto rows = Gtk::Bitset::create();
  const auto& items = model_.items();
  if (model_.positionsKnown()) {
    // This document's rows, looked up by id.
    for (const auto& id : ids)
      if (auto row = model_.itemOf(id)) rows->add(static_cast<guint>(*row));
  } else {
    std::set<std::string> wanted(ids.begin(), ids.end());
    for (guint i = 0; i < items.size(); ++i) {
      if (items[i].header) continue;
      const Json& record = model_.all()[items[i].index];
      auto file = json::str(record, "_file");
      // The ids belong to this document, and another file may use the same ones. Rows of other
      // files are therefore not matched; they keep the selection they have.
      if (file && file != documentPath_) {
        if (selection_->is_selected(i)) rows->add(i);
        continue;
      }
      auto id = json::str(record, "id");
      if (id && wanted.contains(*id)) rows->add(i);
    }
  }
  // The second set says which rows the call may change. With rows 2 and 5 chosen out of 10 and a
  // mask of 0 to 9, those two end up selected and the other eight not.
  auto all = Gtk::Bitset::create();
  if (!items.empty()) all->add_range(0, static_cast<guint>(items.size()));
  selecting_ = true;
  selection_->set_selection(rows, all);
  selecting_ = false;
  // With several rows selected, the lowest one in the table is scrolled to.
  if (!rows->is_empty()) scrollTo(rows->get_maximum());
}

void MarkupsListController::selectRows(const std::vector<std::size_t>& rows) {
  auto chosen = Gtk::Bitset::create();
  for (auto row : rows) chosen->add(static_cast<guint>(row));
  auto all = Gtk::Bitset::create();
  if (const auto count = model_.items().size()) all->add_range(0, static_cast<guint>(count));
  // The user's choice: it goes to the drawing.
  selection_->set_selection(chosen, all);
}

// Gives only the first and last selected rows; gaps do not show. Rows 2, 3 and 7 give 2 and 7.
std::optional<std::pair<std::size_t, std::size_t>> MarkupsListController::selectedRange() const {
  auto selected = selection_->get_selection();
  if (selected->is_empty()) return std::nullopt;
  return std::make_pair<std::size_t, std::size_t>(selected->get_minimum(), selected->get_maximum());
}

void MarkupsListController::attachTable() { attachListModel(*table_, selection_); }

void MarkupsListController::scrollTo(std::size_t row, bool focus) {
  if (row >= model_.items().size()) return;
  scrollListTo(*table_, static_cast<guint>(row));
  if (!focus) return;
  // The keyboard follows a selection the keys moved, once the row has a widget on screen.
  Glib::signal_idle().connect_once(lifetime_.guard([this, row] {
    auto* root = view_->get_root();
    auto* focused = root ? root->get_focus() : nullptr;
    // The focus moves only if it is in the table already, so a scroll never takes the keyboard
    // from the filter field.
    if (!focused || !(focused == table_ || focused->is_ancestor(*table_))) return;
    for (auto* child = table_->get_first_child(); child; child = child->get_next_sibling()) {
      auto* shown = dynamic_cast<MarkupsRow*>(child->get_first_child());
      // GTK wraps each row in a widget of its own, hence the step down to the first child.
      // Comparing positions finds the widget that shows the row now; when the row has none, the
      // focus stays where it is.
      if (shown && shown->position == row) {
        child->grab_focus();
        return;
      }
    }
  }));
}

std::map<std::string, std::vector<std::string>> MarkupsListController::selectionByFile() const {
  return SetChange::selectionByFile(selectedRecords(), documentPath_);
}

// The pointers lead into the model's records and hold only until the model changes. Use them at
// once, and do not keep them for a callback.
std::vector<const Json*> MarkupsListController::selectedRecords() const {
  std::vector<const Json*> out;
  if (!selection_) return out;
  auto selected = selection_->get_selection();
  const auto& items = model_.items();
  const guint64 count = selected->get_size();
  for (guint64 k = 0; k < count; ++k) {
    const guint i = selected->get_nth(static_cast<guint>(k));
    if (i < items.size() && !items[i].header) out.push_back(&model_.all()[items[i].index]);
  }
  return out;
}

void MarkupsListController::unselectHeaders(guint first, guint count) {
  const auto& items = model_.items();
  // The sum is made in size_t, so that it cannot wrap, and is cut to the items there are. First 3
  // and count 4 look at rows 3 to 6.
  const auto end = std::min<std::size_t>(items.size(), static_cast<std::size_t>(first) + count);
  auto headers = Gtk::Bitset::create();
  for (auto i = static_cast<std::size_t>(first); i < end; ++i)
    if (items[i].header && selection_->is_selected(static_cast<guint>(i))) headers->add(static_cast<guint>(i));
  if (headers->is_empty()) return;
  selecting_ = true;
  // An empty selection with the headers as mask unselects just those rows and leaves the markups
  // in the range selected.
  selection_->set_selection(Gtk::Bitset::create(), headers);
  selecting_ = false;
}

// An empty selection call clears the drawing, and a reveal shows the page and selects the ids
// there. For any other plan the drawing is left as it is.
void MarkupsListController::selectionToDrawing() {
  auto plan = ListSelection::toDrawing(selectedRecords(), documentPath_);
  if (plan.kind == ListSelection::ToDrawing::Kind::clear) {
    if (callEngine) callEngine("window.quova.select([])");
  } else if (plan.kind == ListSelection::ToDrawing::Kind::reveal) {
    if (showAndSelect) showAndSelect(plan.page, plan.ids);
  }
}

// ListSelection plans the deletion from the selected rows: refuse, delete at once, or ask first.
// Without a window or an engine it is refused too, and the bell tells the user.
void MarkupsListController::deleteSelected() {
  using Kind = ListSelection::DeletePlan::Kind;
  auto plan = ListSelection::planDelete(selectedRecords(), documentPath_,
                                        ShortcutText::label(GDK_KEY_z, GDK_CONTROL_MASK));
  auto* window = dynamic_cast<Gtk::Window*>(view_->get_root());
  if (plan.kind == Kind::refuse || !window || !callEngine) {
    view_->error_bell();
    return;
  }
  if (plan.kind == Kind::now) {
    callEngine(ListSelection::deleteScript(plan.ids));
    return;
  }
  auto dialog = std::make_shared<Gtk::MessageDialog>(*window, plan.message, false, Gtk::MessageType::QUESTION,
                                                     Gtk::ButtonsType::NONE, true);
  dialog->set_secondary_text(plan.note);
  dialog->add_button("Delete", Gtk::ResponseType::ACCEPT);
  dialog->add_button("Cancel", Gtk::ResponseType::CANCEL);
  dialog->set_default_response(Gtk::ResponseType::ACCEPT);
  // The ids are captured when the question is asked, so a selection that changes while the dialog
  // is open does not change what is deleted.
  dialog->signal_response().connect([this, alive = lifetime_.witness(), ids = plan.ids](int response) {
    if (!alive) return;
    auto& self = *this;
    if (auto shown = std::move(self.deleteQuestion_)) {
      shown->hide();
      // The dialog is inside its own signal: it goes once the signal is over.
      Glib::signal_idle().connect_once([shown] {});
    }
    if (response == Gtk::ResponseType::ACCEPT && self.callEngine) self.callEngine(ListSelection::deleteScript(ids));
  });
  // The member keeps the dialog alive after this function returns; the response handler takes it
  // out again.
  deleteQuestion_ = dialog;
  dialog->show();
}

void MarkupsListController::setPresenceDots(std::unordered_map<std::string, std::pair<Colour, std::string>> dots) {
  // The window tells the collaborators' dots whenever its sheet rows change, mostly the same ones (none):
  // the same dots draw the same rows, and the table is not filled again for them.
  if (dots == presence_) return;
  presence_ = std::move(dots);
  // A reload binds the visible rows again with the new dots but loses the selection, so it is put
  // back by id.
  const auto keep = selectedIds();
  reload();
  select(keep);
}

// The first selected row decides. If it is of another file, that file is opened at this row's page
// with only its own ids: with rows of files A, B and A selected, A opens with two markups and B is
// left out. Otherwise the present file's selection is shown, or the bell sounds when there is
// nothing to show.
void MarkupsListController::revealSelected() {
  auto selected = selectedRecords();
  if (!selected.empty() && openAndReveal && !ListSelection::isCurrentFile(*selected.front(), documentPath_)) {
    const std::string file = json::str(*selected.front(), "_file").value_or("");
    std::vector<std::string> ids;
    for (const Json* row : selected)
      if (json::str(*row, "_file") == file) ids.push_back(json::str(*row, "id").value_or(""));
    openAndReveal(file, json::integer(*selected.front(), "page").value_or(0), std::move(ids));
    return;
  }
  auto plan = ListSelection::toDrawing(selectedRecords(), documentPath_);
  if (plan.kind != ListSelection::ToDrawing::Kind::reveal || !showAndSelect) {
    view_->error_bell();
    return;
  }
  showAndSelect(plan.page, plan.ids);
}

// Returning true ends the key here; false lets it go on to the table and the menus.
bool MarkupsListController::keyPressed(guint key, Gdk::ModifierType state) {
  using Mod = Gdk::ModifierType;
  // Only these four modifiers count, so Caps Lock or Num Lock does not turn a plain key into a
  // modified one.
  const auto mods = state & (Mod::CONTROL_MASK | Mod::SHIFT_MASK | Mod::ALT_MASK | Mod::SUPER_MASK);
  const bool plain = mods == Mod{};
  switch (key) {
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter:
    case GDK_KEY_ISO_Enter:
      if (!plain) return false;
      revealSelected();
      return true;
    case GDK_KEY_Delete:
    case GDK_KEY_KP_Delete:
    case GDK_KEY_BackSpace:
      if (!plain) return false;
      deleteSelected();
      return true;
    case GDK_KEY_Up:
    case GDK_KEY_KP_Up:
    case GDK_KEY_Down:
    case GDK_KEY_KP_Down: {
      const bool down = key == GDK_KEY_Down || key == GDK_KEY_KP_Down;
      if (mods == Mod::CONTROL_MASK) {
        stepGroup(down ? 1 : -1);
        return true;
      }
      if (!plain && mods != Mod::SHIFT_MASK) return false;
      if (model_.items().empty()) return false;
      // The selection moves row by row past the group headers; past the table's ends it stays.
      auto target = ListSelection::arrowTarget(model_.items(), selectedRange(), down);
      // The key is taken even when there is nowhere to go; otherwise the table would handle the
      // arrow itself and could land on a header.
      if (!target) return true;
      // A plain arrow replaces the selection. With Shift the row is added to it, as the false
      // argument leaves the other rows selected.
      if (plain) selectRows({*target});
      else selection_->select_item(static_cast<guint>(*target), false);
      scrollTo(*target, true);
      return true;
    }
    default:
      return false;
  }
}

void MarkupsListController::rowClicked(MarkupsRow& row, int presses, double x, double y) {
  // Position and place of the click are read now: by the time the posted work runs, the widget may
  // show another row.
  const guint position = row.position;
  const bool onCount = row.isHeader() && row.countHit(x, y);
  // The rows change once the click is handled.
  Glib::signal_idle().connect_once(lifetime_.guard([this, position, presses, onCount] {
    const auto& items = model_.items();
    if (position >= items.size()) return;
    if (items[position].header) {
      // A double click arrives as press 1 and then press 2. Only the first counts on a header, so
      // the group does not fold and open again at once.
      if (presses != 1) return;
      if (onCount) selectGroup(items[position].index);
      else toggleGroup(items[position].index);
    } else if (presses == 2) {
      doubleClicked(position);
    }
  }));
}

// Selects all the markups of a group, opening it first when it is folded, because rows that are
// not in the table cannot be selected.
void MarkupsListController::selectGroup(std::size_t groupIndex) {
  if (groupIndex >= model_.groups().size()) return;
  const std::string key = model_.groups()[groupIndex].key;
  if (model_.isCollapsed(key)) toggleGroup(groupIndex);
  // Gathered after the group was opened: toggleGroup() has run the filter again, and earlier
  // indexes may no longer fit. The members are found by the group's key and then matched to the
  // rows by row key.
  std::set<std::string> members;
  for (const auto& group : model_.groups())
    if (group.key == key)
      for (auto member : group.members) members.insert(MarkupRowModel::rowKey(model_.all()[member]));
  std::vector<std::size_t> rows;
  const auto& items = model_.items();
  for (std::size_t i = 0; i < items.size(); ++i)
    if (!items[i].header && members.contains(MarkupRowModel::rowKey(model_.all()[items[i].index]))) rows.push_back(i);
  selectRows(rows);
  if (!rows.empty()) scrollTo(rows.back());
}

// Moves the selection to the next or the previous group: +1 goes down, -1 up. ListSelection
// answers with a row to select, a group to go to, or a beep at the end.
void MarkupsListController::stepGroup(int direction) {
  using Kind = ListSelection::GroupStep::Kind;
  auto step = ListSelection::groupStep(model_.items(), model_.groups().size(), model_.grouped(), selectedRange(), direction);
  if (step.kind == Kind::beep) {
    view_->error_bell();
    return;
  }
  if (step.kind == Kind::row) {
    selectRows({step.index});
    scrollTo(step.index, true);
    return;
  }
  const std::string key = model_.groups()[step.index].key;
  if (model_.isCollapsed(key)) toggleGroup(step.index);
  const auto& items = model_.items();
  // The header is searched for by key, since opening the group has renewed the items. The row
  // selected is the first markup below it; a header with no markup right after it selects nothing.
  for (std::size_t row = 0; row < items.size(); ++row) {
    if (!items[row].header || model_.groups()[items[row].index].key != key) continue;
    if (row + 1 < items.size() && !items[row + 1].header) {
      selectRows({row + 1});
      // The header is scrolled to before its first row, so that the group's title is brought into
      // view along with it.
      scrollTo(row);
      scrollTo(row + 1, true);
    }
    return;
  }
}

void MarkupsListController::doubleClicked(std::size_t item) {
  const auto& items = model_.items();
  if (item >= items.size() || items[item].header) return;
  const Json& record = model_.all()[items[item].index];
  if (model_.scope() == MarkupRowModel::Scope::set) {
    // Over the whole set a double click goes to the markup; this window shows only its own file's.
    const auto page = json::integer(record, "page").value_or(0);
    const std::string id = json::str(record, "id").value_or("");
    if (!ListSelection::isCurrentFile(record, documentPath_)) {
      if (openAndReveal) openAndReveal(json::str(record, "_file").value_or(""), page, {id});
    } else if (showAndSelect) {
      showAndSelect(page, {id});
    }
    return;
  }
  auto* window = dynamic_cast<Gtk::Window*>(view_->get_root());
  // One edit sheet at a time: a further double click while it is open does nothing.
  if (!window || editSheet_) return;
  auto form = MarkupEditForm::make(record, model_);
  if (!form) return;
  editSheet_ = std::make_unique<MarkupEditSheet>(window, std::move(*form));
  // The sheet is taken out of `editSheet_` before the edit is sent, so a new one can be opened
  // from then on. Cancel ends here without a call to the owner.
  editSheet_->onEnd = [this, alive = lifetime_.witness()](std::optional<MarkupEditForm::Typed> typed) {
    if (!alive) return;
    // The sheet is inside its own signal: it goes once the signal is over.
    auto shown = std::shared_ptr<MarkupEditSheet>(std::move(editSheet_));
    Glib::signal_idle().connect_once([shown] {});
    if (!typed || !editMarkups) return;
    // The edit goes out as a function to run on the record, not as a finished record. It carries
    // the form as it was opened beside the typed text, and copies of both, as the sheet itself is
    // about to go.
    editMarkups({shown->form().id}, [form = shown->form(), typed = std::move(*typed)](Json& record) {
      MarkupEditForm::apply(record, form, typed);
    });
  };
  editSheet_->begin();
}

void MarkupsListController::followRowPitch() {
  const int pitch = layout::rowHeight(Settings::compactRows());
  if (pitch == rowPitch_) return;
  rowPitch_ = pitch;
  // The rows on screen take the new height; the others take it as they are bound.
  for (std::size_t row = 0; row < model_.items().size(); ++row)
    if (!model_.items()[row].header) redrawRow(row);
}

// --- Caption, empty state and the filter's place ------------------------------------------------

void MarkupsListController::setScope(MarkupRowModel::Scope scope, std::function<void()> done) {
  // The switch must show the scope also when the change came from elsewhere; the flag keeps its
  // signal from starting another change.
  settingScope_ = true;
  wholeSet_.set_active(scope == MarkupRowModel::Scope::set);
  settingScope_ = false;
  // Without a loader for the set only the open file can be listed, so the model goes to the file
  // scope and drops any set data. Rows are composed again before refilter() reads them.
  if (scope == MarkupRowModel::Scope::file || !loadSet) {
    model_.setScope(MarkupRowModel::Scope::file);
    model_.setSetData(std::nullopt);
    model_.compose();
    rebuildActions();
    refilter();
    if (onScopeChanged) onScopeChanged(MarkupRowModel::Scope::file);
    if (done) done();
    return;
  }
  model_.setScope(MarkupRowModel::Scope::set);
  if (onScopeChanged) onScopeChanged(MarkupRowModel::Scope::set);
  // 0 of 0 marks loading as begun before any count is known. From here totals pause and exports
  // wait.
  setLoading(std::make_pair(std::int64_t{0}, std::int64_t{0}));
  loadSet(lifetime_.guard([this, done](SetListData data) {
    setLoading(std::nullopt);
    setSetData(std::move(data));
    if (done) done();
  }));
}

void MarkupsListController::setSetData(SetListData data) {
  // The user may have gone back to the single file while the set was loading; the late answer is
  // then dropped.
  if (model_.scope() != MarkupRowModel::Scope::set) return;
  model_.setSetData(std::move(data));
  model_.compose();
  rebuildActions();
  refilter();
}

// Caption and empty state come from the same state, so they cannot contradict each other. Call
// this after each change of the rows, the date or the loading state.
void MarkupsListController::updateCaption() {
  // The switch stays visible while it is on, even with no set open, so that it can still be turned
  // off.
  wholeSet_.set_visible(setOpen() || wholeSet_.get_active());
  ListTexts::PaneState state = model_.paneState();
  state.loadingMarkups = loading_.has_value();
  if (auto since = model_.changedSinceDate())
    state.changedSinceText = unicode::dateText(*since, unicode::DateStyle::mediumDate);
  caption_ = ListTexts::caption(state);
  captionField_->setCaption(caption_);
  empty_ = ListTexts::emptyState(state);
  emptyBox_.set_visible(empty_.has_value());
  if (empty_) {
    emptyTitle_.set_text(empty_->title);
    emptyNote_.set_text(empty_->note);
  }
}

void MarkupsListController::placeFilter(int width) {
  const bool inline_ = width >= inlineFilterWidth;
  // Called at each layout pass, but work is posted only when the width crosses
  // `inlineFilterWidth`. At that width exactly the field already sits in the header row.
  if (inline_ == filterInline_) return;
  filterInline_ = inline_;
  // The widget tree cannot change during a layout pass: move the field right after it.
  Glib::signal_idle().connect_once([this, alive = lifetime_.witness()] {
    if (!alive) return;
    auto& self = *this;
    auto* root = self.view_->get_root();
    auto* focus = root ? root->get_focus() : nullptr;
    // Taking the field out of its box costs it the keyboard focus. It is noted here and given back
    // at the end, so that a user who is typing can go on.
    const bool editing = focus && (focus == &self.filter_ || focus->is_ancestor(self.filter_));
    // A widget has one parent at a time, so the field leaves its old box before it enters the
    // other. The place is read from `filterInline_` now, which gives the latest one if the width
    // crossed the limit twice.
    if (auto* box = dynamic_cast<Gtk::Box*>(self.filter_.get_parent())) box->remove(self.filter_);
    if (self.filterInline_) {
      self.head_.insert_child_after(self.filter_, self.spacer_);
      self.spacer_.set_visible(false);
      self.captionField_->set_hexpand(false);
    } else {
      self.outer_.insert_child_after(self.filter_, self.head_);
      self.spacer_.set_visible(true);
    }
    if (editing) self.filter_.grab_focus();
  });
}

}  // namespace quova

namespace quova {

// --- Developer checks ---------------------------------------------------------------------------

std::vector<std::string> MarkupsListController::snapshot() const {
  auto lines = model_.snapshot();
  lines.push_back("caption " + caption_);
  std::string selected;
  for (const auto& id : selectedIds()) selected += (selected.empty() ? "" : ",") + id;
  lines.push_back("selected " + selected);
  return lines;
}

// Checks a table that was updated step by step against a fresh hand-over of the same markups. It
// looks at the model's positions, then the number of rows, then compares snapshots from before and
// after; an empty result means that no difference was found.
std::vector<std::string> MarkupsListController::rowsAgainstRebuild(const std::vector<Json>& markups) {
  auto problems = model_.positionProblems();
  if (tableRows() != model_.items().size())
    problems.push_back("table rows " + std::to_string(tableRows()) + " for " + std::to_string(model_.items().size()) +
                       " items");
  // Both are read before setMarkups(), which may change the rows they describe.
  const auto before = snapshot();
  const auto keep = selectedIds();
  setMarkups(markups, pageLabels_, columns_, documentPath_);
  select(keep);
  if (auto difference = ListChecks::rebuildDifference(before, snapshot())) problems.push_back(*difference);
  return problems;
}

void MarkupsListController::setSortForCheck(const std::string& key, bool groups) {
  // Sets the grouping in the model only. The stored setting is not touched, so a check does not
  // change what the user finds at the next start.
  model_.setShowGroups(groups);
  setSort(key);
}

void MarkupsListController::setFilterForCheck(const std::string& text) {
  // Setting the field's text normally runs its change handler, which has then filtered already.
  // The lines below act only when the model has not got the text that way.
  filter_.set_text(text);
  if (model_.filterText() == text) return;
  model_.setFilterText(text);
  refilter();
}

}  // namespace quova

namespace quova {

// --- Views, filters and Changed Since ------------------------------------------------------------

void MarkupsListController::setChangedSince(std::optional<double> millis) {
  model_.setChangedSince(millis);
  rebuildActions();
  refilter();
}

void MarkupsListController::clearChangedSince() {
  setChangedSince(std::nullopt);
  // The drawing's marks of the changes since a time go too (the engine tells the window).
  if (callEngine) callEngine("window.quova.history && window.quova.history.showChanges(null)");
}

void MarkupsListController::askChangedSince() {
  ChangedSinceSheet::ask(
      [this, alive = lifetime_.witness()]() -> Gtk::Window* {
        // The window is asked for through a function and looked up at the moment of use; once the
        // list is gone the answer is null.
        return alive ? dynamic_cast<Gtk::Window*>(view_->get_root()) : nullptr;
      },
      pageAsync, "List Markups Changed Since", model_.changedSinceDate(), [this, alive = lifetime_.witness()](double since) {
        if (alive) setChangedSince(since);
      });
}

// Describes the list as a view. It starts from the applied view, so that row filters kept nowhere
// else are carried over, and then writes the live values over it.
Json MarkupsListController::arrangement() const {
  Json record = appliedView_.is_object() ? appliedView_ : Json::object();
  // Only a placeholder; ListViewsMenu passes the real name to ListViews::save() separately.
  record["name"] = "x";
  record["sort"] = ListViews::sharedSort(model_.sortKey());
  record["groups"] = model_.showGroups();
  record["modifiedBy"] = model_.showModifiedBy();
  record["filter"] = std::string(unicode::trimmed(std::string(filter_.get_text()), false));
  record["wholeSet"] = model_.scope() == MarkupRowModel::Scope::set;
  // Without a date the key is removed, or the date of the view applied earlier would live on in
  // the saved one.
  if (auto since = model_.changedSinceDate()) record["changedSince"] = ListViews::isoOut(*since);
  else record.erase("changedSince");
  return ListViews::normalized(record).value_or(record);
}

void MarkupsListController::apply(const Json& view) {
  Json record = view.is_object() ? view : Json::object();
  if (!record.contains("name")) record["name"] = "x";
  auto clean = ListViews::normalized(record);
  // A view that cannot be normalized is refused before anything has been changed.
  if (!clean) return;
  appliedView_ = *clean;
  // A key missing from the view falls back to a fixed value: drawing order here, then groups on,
  // Modified By off and no filter text. A view thus gives the same list whatever was shown before.
  model_.setSortKey(ListViews::macSort(json::str(appliedView_, "sort").value_or("order")));
  const bool groups = json::boolean(appliedView_, "groups").value_or(true);
  model_.setShowGroups(groups);
  Settings::setListGroupHeaders(groups);
  const bool modifiedBy = json::boolean(appliedView_, "modifiedBy").value_or(false);
  model_.setShowModifiedBy(modifiedBy);
  Settings::store().set(kShowModifiedBy, modifiedBy);
  const std::string text = json::str(appliedView_, "filter").value_or("");
  model_.setFilterText(text);
  // The model has the text already. The field is set only when it differs, because its change
  // handler runs a whole refilter of its own.
  if (std::string(filter_.get_text()) != text) filter_.set_text(text);
  auto since = ListViews::date(json::str(appliedView_, "changedSince"));
  if (since != model_.changedSinceDate()) model_.setChangedSince(since);
  // The whole set is listed only where its rows can be loaded; this window lists its own file.
  updateRowFilter();
  rebuildActions();
  refilter();
}

// `change` gets a copy of the applied view and returns the edited one. If the result cannot be
// normalized, the filters stay as they were.
void MarkupsListController::setRowFilters(const std::function<Json(Json)>& change) {
  Json record = appliedView_.is_object() ? appliedView_ : Json::object();
  if (!record.contains("name")) record["name"] = "x";
  if (auto clean = ListViews::normalized(change(std::move(record)))) {
    appliedView_ = *clean;
    updateRowFilter();
  }
  refilter();
}

// Clears the row filters of the applied view and the date. The text in the filter field is not
// touched here.
void MarkupsListController::clearFilters() {
  if (!appliedView_.empty()) appliedView_ = ListFilter::cleared(appliedView_);
  updateRowFilter();
  // Clearing the date runs refilter() itself, so each branch filters once.
  if (model_.changedSinceDate()) clearChangedSince();
  else refilter();
}

// Statuses and authors are given once per record, with repeats and blanks, and are left for the
// caller to sort out. Sheets are given once each, in order of file and page.
MarkupsListController::FilterChoices MarkupsListController::filterChoices() const {
  FilterChoices out;
  const auto& all = model_.all();
  std::vector<std::size_t> order(all.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  for (const Json& record : all) {
    out.statuses.push_back(json::str(record, "status").value_or(""));
    out.authors.push_back(json::str(record, "author").value_or(""));
  }
  auto place = [&](std::size_t i) {
    return std::make_pair(json::integer(all[i], "_fileIndex").value_or(0), json::integer(all[i], "page").value_or(0));
  };
  // The order is by file first, then by page: places (0,2), (1,0) and (0,0) become (0,0), (0,2),
  // (1,0). The sort is stable, so markups on one page keep their order.
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return place(a) < place(b); });
  std::set<std::string> seen;
  for (std::size_t i : order) {
    std::string label = model_.value(all[i], "page");
    // Labels are compared through loweredCanonical(), and the spelling met first is the one
    // listed.
    if (label.empty() || !seen.insert(unicode::loweredCanonical(label)).second) continue;
    out.sheets.push_back(std::move(label));
  }
  return out;
}

// The page index counts from 0: without a label, index 4 gives "5". With no `pageIndex` to ask,
// the first page is taken.
std::string MarkupsListController::currentSheetName() const {
  const long long index = pageIndex ? pageIndex() : 0;
  const auto& labels = model_.labels();
  if (auto found = labels.find(index); found != labels.end() && !found->second.empty()) return found->second;
  return std::to_string(index + 1);
}

}  // namespace quova

namespace quova {

Json MarkupsListController::rowsForCheck(bool all) const { return ListChecks::rowsReport(model_, all); }

Json MarkupsListController::viewReport() const { return ListChecks::viewReport(model_); }

// --- Exports --------------------------------------------------------------------------------------

void MarkupsListController::whenLoaded(std::function<void()> work, ExportDone done) {
  if (loading_) {
    // `done` is kept beside the work, so that the destructor can answer a caller whose export
    // never started.
    waiting_.emplace_back(std::move(work), std::move(done));
    return;
  }
  work();
}

// Writes the list as CSV once the markups are loaded, asking for the totals first. `done` gets
// none on success and the reason on failure.
void MarkupsListController::writeCSV(const std::string& path, ExportDone done) {
  auto write = [this, path, done] {
    auto finish = [path, done](const MarkupsListController& list, const std::optional<Json>& totals) {
      auto written = CsvExport::write(path, CsvExport::text(list.model_, totals));
      if (!written) std::fprintf(stderr, "[list] csv %s failed: %s\n", path.c_str(), written.error().c_str());
      if (done) done(written ? std::nullopt : std::optional<std::string>(written.error()));
    };
    // A witness is used here instead of a guard: a guard would drop the answer silently, but the
    // caller must still hear that the list has closed.
    auto answered = [this, witness = lifetime_.witness(), finish, done](Json answers) {
      if (!witness) {
        if (done) done("The list was closed");
        return;
      }
      finish(*this, answers);
    };
    // A whole set's records count every file's rows, as its footer does.
    if (auto bySet = CsvExport::setTotalsBatches(model_); bySet && setTotals) return setTotals(*bySet, answered);
    // With nobody to work out totals the file is written all the same, without them.
    if (!totals) return finish(*this, std::nullopt);
    totals(CsvExport::totalsBatches(model_), answered);
  };
  whenLoaded(std::move(write), done);
}

Json MarkupsListController::exportRequest(bool sheetPerGroup) const {
  return ExportRequest::build(model_, sheetPerGroup, documentPath_, setName ? setName() : std::nullopt);
}

void MarkupsListController::writeXlsx(const std::string& path, bool sheetPerGroup, std::optional<std::string> summary,
                                      ExportDone done) {
  whenLoaded(
      [this, path, sheetPerGroup, summary, done] {
        Json request = exportRequest(sheetPerGroup);
        if (summary) request["summary"] = *summary;
        writeEngineFile(path, false, std::move(request), done);
      },
      done);
}

void MarkupsListController::writeTakeoff(const std::string& path, const std::string& groupBy, ExportDone done) {
  whenLoaded(
      [this, path, groupBy, done] {
        Json request = exportRequest(false);
        request["groupBy"] = groupBy;
        // The take-off is grouped by `groupBy` alone, so the list's own groups are taken out of
        // the request.
        request.erase("groups");
        writeEngineFile(path, true, std::move(request), done);
      },
      done);
}

// Has the page build the file and writes the bytes it returns. The callback does not use the list,
// so an export that has begun is finished even if the list closes meanwhile.
void MarkupsListController::writeEngineFile(const std::string& path, bool takeoff, Json request, ExportDone done) {
  const std::string unusable = takeoff ? "The page gave no take-off." : "The page gave no workbook.";
  if (!pageAsync) {
    if (done) done(unusable);
    return;
  }
  const std::string body = takeoff ? "await window.quova.ensureLabels(); return window.quova.exportTakeoff(o)"
                                   : "await window.quova.ensureLabels(); return window.quova.exportXlsx(o)";
  pageAsync(body, Json{{"o", std::move(request)}},
            [path, takeoff, unusable, done](std::optional<Json> value, std::optional<std::string> error) {
              std::optional<Json> answer;
              // The answer counts only if it is a string that parses to a JSON object. Anything
              // else ends with the page's own error, or with the general text when it gave none.
              if (value && value->is_string())
                if (auto parsed = json::parse(value->get<std::string>()); parsed && parsed->is_object()) answer = parsed;
              if (!answer) {
                if (done) done(error.value_or(unusable));
                return;
              }
              auto bytes = ExportRequest::bytes(*answer, takeoff, path);
              if (!bytes) {
                if (done) done(unusable);
                return;
              }
              auto written = CsvExport::write(path, *bytes);
              if (!written) {
                if (done) done(written.error());
                return;
              }
              std::fprintf(stderr, "%s\n", ExportRequest::report(*answer, takeoff, path, bytes->size()).c_str());
              std::fflush(stderr);
              if (done) done(std::nullopt);
            });
}

// --- Custom columns and the export dialogs -----------------------------------------------------

void MarkupsListController::manageColumns(long long select) {
  auto* window = dynamic_cast<Gtk::Window*>(view_->get_root());
  if (!window || columnsSheet_) return;
  std::vector<Json> defs;
  for (const auto& key : model_.customColumns()) {
    // A column without a definition is still offered, as a text column. Its name is the known one
    // or else the key itself: key "c1" without a name is shown as "c1".
    auto def = model_.columnDefs().find(key);
    if (def != model_.columnDefs().end()) {
      defs.push_back(def->second);
      continue;
    }
    auto name = model_.columnNames().find(key);
    defs.push_back({{"key", key}, {"name", name != model_.columnNames().end() ? name->second : key}, {"type", "text"}});
  }
  auto check = [this, witness = lifetime_.witness()](const std::string& formula, const Json& cols,
                                                     const std::string& key, ColumnsEditor::CheckDone done) {
    if (!witness || !pageAsync) return;
    pageAsync("return window.quova.checkFormula(formula, cols, key)",
              Json{{"formula", formula}, {"cols", cols}, {"key", key}}, std::move(done));
  };
  // The editor is made before the alert, which shows the editor's view as its content.
  columnsEditor_ = ColumnsEditor::create(std::move(defs), select, check);
  columnsSheet_ = std::make_unique<ListAlert>(
      window, "Custom Columns",
      "Every markup gets these columns in the Markups List, the Properties pane and Bluebeam's custom column data. "
      "Formula columns are computed from the markup's length, area, volume and count and the other columns. "
      "Removing a column drops its values.",
      &columnsEditor_->view(), std::vector<std::string>{"Save Columns", "Cancel"}, 1);
  columnsSheet_->onEnd = [this, alive = lifetime_.witness()](int response) {
    if (!alive) return;
    // Editor and alert go into the same posted function and are freed together on a later turn,
    // because the alert still holds the editor's view.
    auto editor = std::move(columnsEditor_);
    // Only Save sends the columns, all of them in one call, written into the script as JSON.
    if (response == ListAlert::first && editor && callEngine)
      callEngine("window.quova.setColumns(" + Json(editor->result()).dump() + ")");
    Glib::signal_idle().connect_once([old = std::shared_ptr<ListAlert>(std::move(columnsSheet_)), editor] {});
  };
  columnsSheet_->begin();
  columnsEditor_->nameField().grab_focus();
}

void MarkupsListController::showExportFailure(const std::string& title, const std::string& reason) {
  auto* window = dynamic_cast<Gtk::Window*>(view_->get_root());
  failureAlert_ = std::make_unique<ListAlert>(window, title, reason, nullptr, std::vector<std::string>{"OK"}, 0);
  failureAlert_->onEnd = [this, alive = lifetime_.witness()](int) {
    if (!alive) return;
    Glib::signal_idle().connect_once([old = std::shared_ptr<ListAlert>(std::move(failureAlert_))] {});
  };
  failureAlert_->begin();
}

// Built from the set's name or the document's file name without its extension: "Plan A.pdf" gives
// "Plan A markups.csv", and a set named "Tower" gives "Tower set markups.csv".
std::string MarkupsListController::suggestedName(const std::string& tail) const {
  if (model_.scope() == MarkupRowModel::Scope::set) {
    auto name = setName ? setName() : std::nullopt;
    return name.value_or("set") + " set " + tail;
  }
  return (documentPath_ ? std::filesystem::path(*documentPath_).stem().string() : std::string("markups")) + " " + tail;
}

namespace {

// A save dialog on `window` for one kind of file; `chosen` gets the path on "Save".
Glib::RefPtr<Gtk::FileChooserNative> saveDialog(Gtk::Window& window, const std::string& name, const std::string& filterName,
                                                const std::string& pattern, std::function<void(std::string)> chosen) {
  auto chooser = Gtk::FileChooserNative::create("Export", window, Gtk::FileChooser::Action::SAVE, "Save", "Cancel");
  chooser->set_modal(true);
  auto filter = Gtk::FileFilter::create();
  filter->set_name(filterName);
  filter->add_pattern(pattern);
  chooser->add_filter(filter);
  chooser->set_current_name(name);
  // The handler holds a plain pointer to the chooser: a counted reference inside the chooser's own
  // handler would keep it alive for ever.
  chooser->signal_response().connect([chooser = chooser.get(), chosen = std::move(chosen)](int response) {
    if (response != static_cast<int>(Gtk::ResponseType::ACCEPT)) return;
    // A place without a local path gives an empty one and is passed over, as there is no file to
    // write to.
    if (auto file = chooser->get_file(); file && !file->get_path().empty()) chosen(file->get_path());
  });
  chooser->show();
  // The caller must keep the returned reference, as `chooser_` does, because nothing else holds a
  // native dialog while it is open.
  return chooser;
}

}  // namespace

void MarkupsListController::exportCSV() {
  auto* window = dynamic_cast<Gtk::Window*>(view_->get_root());
  if (!window) return;
  chooser_ = saveDialog(*window, suggestedName("markups.csv"), "Comma-separated text", "*.csv",
                        [this, alive = lifetime_.witness()](std::string path) {
                          if (!alive) return;
                          writeCSV(path, [this, alive](std::optional<std::string> error) {
                            if (alive && error && *error != "The list was closed")
                              showExportFailure("Couldn't export the CSV", *error);
                          });
                        });
}

void MarkupsListController::exportExcel() {
  auto* window = dynamic_cast<Gtk::Window*>(view_->get_root());
  if (!window) return;
  auto& store = Settings::store();
  const bool grouped = model_.grouped();
  // The path handler does nothing here: the choices made in the dialog are needed together with
  // the path, so the response handler connected below reads both.
  auto chooser = saveDialog(*window, suggestedName("markups.xlsx"), "Excel workbook", "*.xlsx", [](std::string) {});
  // The choices of the dialog: one sheet per group, and the take-off sheet's grouping.
  chooser->add_choice("sheets", "One worksheet per group");
  // One worksheet per group means something only for a grouped list, so the remembered choice is
  // ticked only then.
  chooser->set_choice("sheets", grouped && store.boolean("xlsxSheetPerGroup", false) ? "true" : "false");
  std::vector<Glib::ustring> keys{"none", "space", "layer", "page", "status"}, titles{"None", "Space", "Layer", "Sheet", "Status"};
  const bool overSet = model_.scope() == MarkupRowModel::Scope::set;
  // Keys and titles are parallel lists; add to both together. Grouping by file is offered only
  // over the whole set.
  if (overSet) {
    keys.push_back("file");
    titles.push_back("File");
  }
  chooser->add_choice("takeoff", "Take-off sheet by:", keys, titles);
  const std::string remembered = store.string("xlsxTakeoffBy").value_or("space");
  // The remembered choice is kept if it is "none" or a key that fits this scope. Otherwise "space"
  // is chosen, for instance when takeoffKey() refuses a remembered "file" for a single file.
  chooser->set_choice("takeoff", remembered == "none" || ExportRequest::takeoffKey(remembered, overSet) ? remembered : "space");
  chooser->signal_response().connect([this, alive = lifetime_.witness(), chooser = chooser.get(), grouped](int response) {
    if (!alive || response != static_cast<int>(Gtk::ResponseType::ACCEPT)) return;
    auto file = chooser->get_file();
    if (!file || file->get_path().empty()) return;
    auto& store = Settings::store();
    const bool sheets = chooser->get_choice("sheets") == "true";
    // Stored only when the list is grouped, so that an export of an ungrouped list does not
    // overwrite the remembered choice.
    if (grouped) store.set("xlsxSheetPerGroup", Json(sheets));
    const std::string by = chooser->get_choice("takeoff");
    store.set("xlsxTakeoffBy", Json(by.empty() ? std::string("none") : by));
    std::optional<std::string> summary;
    // "none" is remembered like the other choices, but the request then goes out without a
    // summary.
    if (!by.empty() && by != "none") summary = by;
    writeXlsx(file->get_path(), sheets, summary, [this, alive](std::optional<std::string> error) {
      if (alive && error && *error != "The list was closed") showExportFailure("Couldn't export to Excel", *error);
    });
  });
  chooser_ = chooser;
}

// The dialog returns the path and the grouping key. Both callbacks test the witness, since the
// list may close while the dialog is open and again while the page builds the file.
void MarkupsListController::exportTakeoff() {
  auto* window = dynamic_cast<Gtk::Window*>(view_->get_root());
  if (!window) return;
  const bool overSet = model_.scope() == MarkupRowModel::Scope::set;
  TakeoffExportDialog::run(*window, suggestedName("take-off"), overSet,
                           [this, alive = lifetime_.witness()](const std::string& path, const std::string& by) {
                             if (!alive) return;
                             writeTakeoff(path, by, [this, alive](std::optional<std::string> error) {
                               if (alive && error && *error != "The list was closed")
                                 showExportFailure("Couldn't export the take-off", *error);
                             });
                           });
}

}  // namespace quova
