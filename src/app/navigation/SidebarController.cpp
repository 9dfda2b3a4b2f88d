/*
 * Fills one recycled list view with the sheets, the files of a set or the results of a search, and
 * swaps in the bookmarks pane for the outline. The model holds blank strings: only its length
 * counts, and fill reads a row's content by position from shown_, files_ or the search source. New
 * rows, files and filter text reach the cells through reload, which waits while a rename is open.
 * The user's choices go out through the callbacks, and selecting_ is set while the code itself
 * changes the selection, so that such changes are not reported as choices.
 */
#include "app/navigation/SidebarController.hpp"

#include <gdk/gdk.h>

#include <algorithm>
#include <cmath>

#include "app/foundation/Accessibility.hpp"
#include "app/foundation/ListViewAttach.hpp"
#include "app/foundation/Tooltip.hpp"
#include "app/navigation/RowGestures.hpp"
#include "app/navigation/PictureDrop.hpp"
#include "app/navigation/ThumbnailPicture.hpp"
#include "core/document/Autosave.hpp"
#include "core/foundation/Settings.hpp"
#include "core/navigation/SheetThumbnail.hpp"
#include "core/navigation/ThumbnailSizes.hpp"

namespace fs = std::filesystem;

namespace quova {

namespace {
// Read from the settings at each call, so fitWell and setThumbnail use the present size without
// being told of a change.
ListThumbnailSize listSize() { return ListThumbnailSize::of(Settings::sheetsListThumbnails()); }

// The search entry's own placeholder (it is no GtkEntry).
void setPlaceholder(Gtk::SearchEntry& entry, const std::string& text) {
  g_object_set(G_OBJECT(entry.gobj()), "placeholder-text", text.c_str(), nullptr);
}

// Both paths are standardized before they are compared; when b holds no file, nothing matches.
bool sameFile(const fs::path& a, const std::optional<fs::path>& b) {
  return b && Autosave::standardized(a) == Autosave::standardized(*b);
}
}  // namespace

// One row of the list: the thumbnail well (a sheet's picture on white paper, or a file's icon), the
// label (a field while it is renamed) and the detail line. Cells are reused for other rows as the list
// scrolls; `position` is the row shown, −1 while unbound.
class SidebarController::Cell : public Gtk::Box {
 public:
  explicit Cell(SidebarController& owner) : Gtk::Box(Gtk::Orientation::HORIZONTAL, 6), owner_(owner) {
    set_margin_start(8);
    set_margin_end(8);
    well_.set_draw_func([this](const Cairo::RefPtr<Cairo::Context>& cr, int w, int h) { drawWell(cr, w, h); });
    well_.set_valign(Gtk::Align::CENTER);
    icon_.set_valign(Gtk::Align::CENTER);
    icon_.set_visible(false);
    axElement(well_, false);
    axElement(icon_, false);
    append(well_);
    append(icon_);
    auto* text = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 0);
    text->set_valign(Gtk::Align::CENTER);
    text->set_hexpand(true);
    label.set_xalign(0);
    label.set_ellipsize(Pango::EllipsizeMode::END);
    label.add_css_class("sheet-label");
    field.set_visible(false);
    field.set_has_frame(true);
    detail.set_xalign(0);
    detail.set_ellipsize(Pango::EllipsizeMode::END);
    detail.add_css_class("dim-label");
    detail.add_css_class("caption");
    text->append(label);
    text->append(field);
    text->append(detail);
    append(*text);
    // The slot lies beside the sheet's own parts; showSearchCell and leaveSearch decide which of
    // the two is visible.
    searchSlot.set_hexpand(true);
    searchSlot.set_visible(false);
    append(searchSlot);
    text_ = text;
    fitWell();

    // A press chooses the row; a press of the secondary button opens the context menu.
    addRowPress(*this, owner_.list_,
                {[this] { return position >= 0; }, [this](double x, double y) { owner_.openMenu(position, x, y); },
                 [this](int presses, Gdk::ModifierType state) { owner_.clicked(*this, presses, state); }});

    // Dragging sheets within the list.
    auto drag = Gtk::DragSource::create();
    drag->set_actions(Gdk::DragAction::MOVE);
    drag->signal_prepare().connect(
        [this](double, double) -> Glib::RefPtr<Gdk::ContentProvider> {
          // An empty provider stops the drag before it starts.
          if (!owner_.canDrag(position)) return {};
          const auto rows = owner_.selectedRows();
          // A drop moves the whole selection, so a row dragged from outside it first becomes the
          // selection itself. A row inside it takes the other selected rows along.
          if (std::find(rows.begin(), rows.end(), static_cast<std::size_t>(position)) == rows.end())
            owner_.select({static_cast<std::size_t>(position)});
          return rowDragContent(std::to_string(owner_.shown_[static_cast<std::size_t>(position)].index));
        },
        false);
    // Kept without a reference, as a mark that this list's own drag is under way; ownDrag only
    // compares it with null.
    drag->signal_drag_begin().connect([this](const Glib::RefPtr<Gdk::Drag>& d) { owner_.drag_ = d->gobj(); });
    drag->signal_drag_end().connect([this](const Glib::RefPtr<Gdk::Drag>&, bool) { owner_.drag_ = nullptr; });
    add_controller(drag);

    // The rename field; Shift+Tab commits too.
    addRenameKeys(
        field, [this] { return editingHere(); },
        [this](bool commit, bool refocus) { owner_.endRename(commit, refocus); }, true);
    // Bound and spare cells alike stay in cells_ until they are destroyed, so loops that need a
    // row must skip those at position −1.
    owner_.cells_.insert(this);
  }
  ~Cell() override {
    owner_.cells_.erase(this);
    // The rename outlives its cell: editing_ stays set with a null cell, and endRename then falls
    // back to the original label.
    if (owner_.editing_ && owner_.editing_->cell == this) owner_.editing_->cell = nullptr;
  }

  void fitWell() {
    const auto size = listSize();
    well_.set_content_width(static_cast<int>(size.wellWidth));
    well_.set_content_height(static_cast<int>(size.wellHeight));
    // The icon is square and takes the shorter side: a well 60 wide and 40 high gives an icon of
    // 40.
    icon_.set_pixel_size(static_cast<int>(std::min(size.wellWidth, size.wellHeight)));
  }
  void showPicture(ThumbPictureRef picture) {
    picture_ = std::move(picture);
    well_.queue_draw();
  }
  void showSheet() {
    icon_.set_visible(false);
    well_.set_visible(true);
  }
  void showIcon(const Glib::RefPtr<Gio::Icon>& icon) {
    picture_.reset();
    icon_.set_from_icon_name("");
    if (icon) icon_.set(icon);
    else icon_.set_from_icon_name("x-office-document");
    well_.set_visible(false);
    icon_.set_visible(true);
  }
  bool editingHere() const { return owner_.editing_ && owner_.editing_->cell == this; }
  // Shows a search result's cell in place of the sheet's or file's parts, or gives them back.
  void showSearchCell(SidebarSearchSource* source) {
    well_.set_visible(false);
    icon_.set_visible(false);
    text_->set_visible(false);
    searchSlot.set_visible(true);
    Gtk::Widget* before = searchSlot.get_first_child();
    // The source is offered the widget it gave this slot before and may hand the same one back.
    // The slot is changed only when the answer differs, so a reused view stays in place; null
    // leaves the slot empty.
    Gtk::Widget* now = source->view(position, before);
    if (now != before) {
      if (before) searchSlot.remove(*before);
      if (now) searchSlot.append(*now);
    }
    // The source sets the row's height, and the margins go so that a result spans the full width.
    // leaveSearch puts back the constructor's 8.
    set_size_request(-1, source->height(position));
    set_margin_start(0);
    set_margin_end(0);
  }
  void leaveSearch() {
    // The slot's visibility doubles as the mark that the cell shows a result, so the call does
    // nothing on an ordinary cell. The well and icon stay hidden here, because fill follows with
    // showSheet or showIcon. The slot keeps its child for the next search.
    if (!searchSlot.get_visible()) return;
    searchSlot.set_visible(false);
    text_->set_visible(true);
    set_size_request(-1, -1);
    set_margin_start(8);
    set_margin_end(8);
  }

  long long position = -1;
  Gtk::Label label;
  Gtk::Entry field;
  Gtk::Label detail;
  Gtk::Box searchSlot{Gtk::Orientation::HORIZONTAL};

 private:
  Gtk::Box* text_ = nullptr;
  void drawWell(const Cairo::RefPtr<Cairo::Context>& cr, int w, int h) {
    // White paper with a fine border, the sheet's picture centred on it.
    cr->set_source_rgb(1, 1, 1);
    // The line is 0.5 wide and centred on its path, so an inset of 0.25 puts it between 0 and 0.5,
    // wholly inside the well.
    cr->rectangle(0.25, 0.25, w - 0.5, h - 0.5);
    cr->fill_preserve();
    cr->set_source_rgba(0, 0, 0, 0.35);
    cr->set_line_width(0.5);
    cr->stroke();
    auto* picture = dynamic_cast<const ThumbnailPicture*>(picture_.get());
    if (!picture) return;
    const double scale = std::max(1, get_scale_factor());
    // Pixels become points here: 240 pixels at scale 2 are 120 points, which in a well 140 wide
    // start at 10. The context is then scaled by 1/scale, so one picture pixel covers one device
    // pixel and nothing is blurred by scaling.
    const double pw = picture->pixelWidth() / scale, ph = picture->pixelHeight() / scale;
    cr->save();
    cr->translate(std::round((w - pw) / 2), std::round((h - ph) / 2));
    cr->scale(1 / scale, 1 / scale);
    cairo_set_source_surface(cr->cobj(), picture->surface(), 0, 0);
    cr->paint();
    cr->restore();
  }

  SidebarController& owner_;
  Gtk::DrawingArea well_;
  Gtk::Image icon_;
  ThumbPictureRef picture_;
};

SidebarController::SidebarController() { build(); }

SidebarController::~SidebarController() {
  // Ended first, so that idle callbacks still queued find their witness dead and leave the members
  // alone.
  lifetime_.end();
  // Cells go with the list; they must not reach back into a controller being taken apart.
  list_.set_factory(nullptr);
  // Spare cells are outside the list and held by a reference of their own, so taking the factory
  // away does not release them.
  dropSpareCells();
  // A popover attached with set_parent has to be detached by hand before its parent goes.
  menu_.unparent();
  // The pane's widget leaves the box before its owner destroys it.
  view_.remove(bookmarks_->view());
  bookmarks_.reset();
}

// Runs once, from the constructor. The order of the append calls is the order on screen from top
// to bottom. The list and the bookmarks pane share the last place, and reload shows one of them.
void SidebarController::build() {
  view_.add_css_class("pane");
  view_.add_css_class("sidebar");
  view_.set_spacing(6);
  view_.set_margin_top(7);
  view_.set_margin_start(10);
  view_.set_margin_bottom(8);
  view_.set_margin_end(10);

  caption_.set_text("Sheets");
  caption_.set_xalign(0);
  caption_.add_css_class("heading");
  view_.append(caption_);

  modeBox_.add_css_class("linked");
  modeBox_.set_visible(false);
  axLabel(modeBox_, std::string("Show"));
  view_.append(modeBox_);

  setPlaceholder(filter_, SheetList::placeholder(SidebarMode::sheets));
  axLabel(filter_, std::string("Filter sheets"));
  axHelp(filter_, SheetList::filterHelp());
  // The sheets narrow as the user types, also while the Set list shows (they show so when it returns).
  // While search results are shown, typing changes nothing until Return, Escape or an emptied field.
  filter_.signal_changed().connect([this] {
    // Set while the code writes the field itself, so that its text does not count as typing.
    if (settingFilter_) return;
    // The owner may end the search inside this callback, which is why search_ is tested again on
    // the next line.
    if (search_ && filter_.get_text().empty() && onClearSearch) onClearSearch();
    if (!search_) applyFilter();
  });
  filter_.signal_activate().connect([this] {
    const std::string text = filter_.get_text();
    if (!text.empty() && onSearch) onSearch(text);
  });
  filter_.signal_stop_search().connect([this] {
    // Cleared with the changed handler muted, or that handler would call onClearSearch as well and
    // the owner would hear of one Escape twice.
    settingFilter_ = true;
    filter_.set_text("");
    settingFilter_ = false;
    if (onClearSearch) onClearSearch();
    // Takes the results away when the owner's callback has not already done so.
    if (search_) showSearch(nullptr);
    applyFilter();
  });
  // ↑ and ↓ step through the results while they are shown; otherwise they are the field's.
  auto filterKeys = Gtk::EventControllerKey::create();
  // In the capture phase the arrows arrive here before the entry's own text handles them;
  // returning false passes them on.
  filterKeys->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
  filterKeys->signal_key_pressed().connect(
      [this](guint keyval, guint, Gdk::ModifierType) {
        if (!search_ || !onSearchStep) return false;
        if (keyval == GDK_KEY_Up || keyval == GDK_KEY_KP_Up) return onSearchStep(-1);
        if (keyval == GDK_KEY_Down || keyval == GDK_KEY_KP_Down) return onSearchStep(+1);
        return false;
      },
      false);
  filter_.add_controller(filterKeys);
  filterOverlay_.set_child(filter_);
  view_.append(filterOverlay_);
  searchBar_.set_visible(false);
  view_.append(searchBar_);
  status_.set_xalign(0);
  status_.set_ellipsize(Pango::EllipsizeMode::END);
  status_.add_css_class("dim-label");
  status_.add_css_class("caption");
  status_.set_visible(false);
  view_.append(status_);

  model_ = Gtk::StringList::create({});
  selection_ = Gtk::MultiSelection::create(model_);
  selection_->signal_selection_changed().connect([this](guint, guint) { selectionChanged(); });
  auto factory = Gtk::SignalListItemFactory::create();
  // A list item takes its cell as it is bound and gives it back as it is unbound: the cells of rows the
  // list let go fill the rows it binds next, in the order they were let go, so that the results of a
  // search made again take the same rows' cells, with their parts, and scrolling builds none anew.
  factory->signal_bind().connect([this](const Glib::RefPtr<Gtk::ListItem>& item) {
    auto* cell = dynamic_cast<Cell*>(item->get_child());
    if (!cell) {
      cell = takeCell();
      item->set_child(*cell);
      g_object_unref(cell->gobj());  // the list item holds it now
    }
    cell->position = static_cast<long long>(item->get_position());
    fill(*cell);
  });
  factory->signal_unbind().connect([this](const Glib::RefPtr<Gtk::ListItem>& item) {
    auto* cell = dynamic_cast<Cell*>(item->get_child());
    if (!cell) return;
    // Marked unbound before the early return below, so that the loops over cells_ pass over a cell
    // that stays in its item as well.
    cell->position = -1;
    // A cell being renamed stays where it is.
    if (cell->editingHere() || spare_.size() >= kSpareCells) return;
    // The reference must be taken before unset_child: the item may hold the last one, and the cell
    // would be destroyed on the way to spare_.
    g_object_ref(cell->gobj());
    item->unset_child();
    // A spare cell gives up its picture, so the store does not keep pixels alive; fill sets a
    // picture again at the next bind.
    cell->showPicture(nullptr);
    spare_.push_back(cell);
  });
  // The list takes its model when it is first shown (see ListViewAttach.hpp): a closed sidebar holds
  // no cells.
  list_.set_factory(factory);
  list_.signal_map().connect([this] { attachList(); });
  list_.add_css_class("navigation-sidebar");
  axLabel(list_, std::string("Sheets"));
  // A double click or Return on a row renames its sheet.
  list_.signal_activate().connect([this](guint position) {
    if (!search_) beginRename(static_cast<long long>(position));
  });

  // Ctrl+= and Ctrl+- step the list's thumbnail size while the sheets are in the sidebar.
  // A key moving the list's selection onto a result activates it from the keyboard.
  auto moving = Gtk::EventControllerKey::create();
  moving->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
  moving->signal_key_pressed().connect(
      [this](guint, guint, Gdk::ModifierType) {
        // Set in the capture phase, before the list acts on the key, and cleared when the main
        // loop is next idle. A selection change caused by the key falls in between, and
        // selectionChanged can tell it from a click.
        keyMoving_ = true;
        Glib::signal_idle().connect_once([this, alive = lifetime_.witness()] {
          if (alive) keyMoving_ = false;
        });
        return false;
      },
      false);
  list_.add_controller(moving);
  auto keys = Gtk::EventControllerKey::create();
  keys->signal_key_pressed().connect(
      [](guint keyval, guint, Gdk::ModifierType state) {
        if (Settings::sheetsAtBottom()) return false;
        auto step = SheetThumbnailSize::keyStep(held(state, Gdk::ModifierType::CONTROL_MASK),
                                                held(state, Gdk::ModifierType::ALT_MASK),
                                                held(state, Gdk::ModifierType::SUPER_MASK), gdk_keyval_to_unicode(keyval));
        if (!step) return false;
        // A refused step sounds the display's bell, and the key still counts as handled.
        if (!SheetThumbnailSize::step(*step))
          if (auto* display = gdk_display_get_default()) gdk_display_beep(display);
        return true;
      },
      false);
  list_.add_controller(keys);

  // The context menu on the space below the rows.
  auto secondary = Gtk::GestureClick::create();
  secondary->set_button(GDK_BUTTON_SECONDARY);
  // −1 stands for no row: prepareMenu then leaves the selection as it is.
  secondary->signal_pressed().connect([this](int, double x, double y) { openMenu(-1, x, y); });
  list_.add_controller(secondary);

  // Drops: sheets of this list (moved), picture files (inserted as sheets).
  auto drop = Gtk::DropTarget::create(G_TYPE_INVALID, Gdk::DragAction::COPY | Gdk::DragAction::MOVE);
  // The target is created without a type because it accepts two: the string of a row drag and a
  // list of files.
  drop->set_gtypes({Glib::Value<Glib::ustring>::value_type(), GDK_TYPE_FILE_LIST});
  drop->signal_motion().connect(
      [this, d = drop.get()](double, double) -> Gdk::DragAction {
        auto current = d->get_current_drop();
        // canDrag(0) asks about the list as a whole: sheets shown, no rename, search or filter,
        // and at least one row.
        if (ownDrag(current)) return canDrag(0) ? Gdk::DragAction::MOVE : Gdk::DragAction(0);
        if (!onDropPictures || currentMode() != SidebarMode::sheets) return Gdk::DragAction(0);
        return Gdk::DragAction::COPY;
      },
      false);
  drop->signal_drop().connect(
      [this, d = drop.get()](const Glib::ValueBase& value, double, double y) {
        // The list's own drag is recognised first and its value is not read, since dropSheets
        // takes the sheets from the selection.
        if (ownDrag(d->get_current_drop())) return dropSheets(dropRowAt(y));
        if (G_VALUE_HOLDS(value.gobj(), GDK_TYPE_FILE_LIST)) {
          auto* list = static_cast<GdkFileList*>(g_value_get_boxed(value.gobj()));
          std::vector<fs::path> files;
          for (GSList* l = list ? gdk_file_list_get_files(list) : nullptr; l; l = l->next)
            if (char* path = g_file_get_path(G_FILE(l->data))) {
              files.emplace_back(path);
              g_free(path);
            }
          return dropPictures(files, dropRowAt(y));
        }
        return false;
      },
      false);
  list_.add_controller(drop);

  scroller_.set_child(list_);
  scroller_.set_vexpand(true);
  scroller_.set_policy(Gtk::PolicyType::NEVER, Gtk::PolicyType::AUTOMATIC);
  scroller_.set_has_frame(false);
  scroller_.get_vadjustment()->signal_value_changed().connect([this] {
    if (!onVisibleSheets) return;
    if (auto sheets = visibleSheets(); !sheets.empty()) onVisibleSheets(sheets);
  });
  view_.append(scroller_);

  bookmarks_ = std::make_unique<BookmarksPane>();
  bookmarks_->view().set_visible(false);
  bookmarks_->onFollow = [this](const BookmarkRow& row) {
    if (onSelectBookmark) onSelectBookmark(row);
  };
  view_.append(bookmarks_->view());

  actions_ = Gio::SimpleActionGroup::create();
  actions_->add_action_with_parameter("entry", Glib::Variant<int>::variant_type(), [this](const Glib::VariantBase& v) {
    const int k = Glib::VariantBase::cast_dynamic<Glib::Variant<int>>(v).get();
    // A menu item carries its place in menuEntries_. The range is tested because prepareMenu may
    // have replaced the entries since the menu was built.
    if (k >= 0 && k < static_cast<int>(menuEntries_.size())) runMenuEntry(menuEntries_[static_cast<std::size_t>(k)]);
  });
  view_.insert_action_group("sidebar", actions_);
  // As a child of the list the popover reads its point in the list's coordinates, and its items
  // find the "sidebar" actions on view_ further up.
  menu_.set_parent(list_);
  menu_.set_has_arrow(false);
  menu_.set_halign(Gtk::Align::START);
}

// --- Modes -------------------------------------------------------------------------------------------

SidebarMode SidebarController::currentMode() const {
  // The active button is the record of the mode, and without one the mode is sheets. Both lengths
  // are tested because rebuildModes replaces modes_ first and the buttons afterwards.
  for (std::size_t i = 0; i < modeButtons_.size() && i < modes_.size(); ++i)
    if (modeButtons_[i]->get_active()) return modes_[i];
  return SidebarMode::sheets;
}

// chosen_ is not changed here, even when its mode is no longer offered and the first one is taken
// instead. If the bookmarks were chosen, vanish and come back with no other choice in between,
// they are selected again.
void SidebarController::rebuildModes() {
  modes_ = SheetList::modes(!files_.empty(), !bookmarks_->isEmpty() || bookmarks_->edited());
  for (auto* b : modeButtons_) modeBox_.remove(*b);
  modeButtons_.clear();
  auto chosen = std::find(modes_.begin(), modes_.end(), chosen_);
  const std::size_t selected = chosen == modes_.end() ? 0 : static_cast<std::size_t>(chosen - modes_.begin());
  Gtk::ToggleButton* first = nullptr;
  for (std::size_t i = 0; i < modes_.size(); ++i) {
    auto* b = Gtk::make_managed<Gtk::ToggleButton>(std::string(SheetList::title(modes_[i])));
    if (first) b->set_group(*first);
    else first = b;
    // Done before the handler is connected, so rebuilding does not run modeChanged; the callers
    // refill the rows themselves.
    b->set_active(i == selected);
    const SidebarMode mode = modes_[i];
    // Changing the mode toggles two buttons of the group, the old one off and the new one on; only
    // the latter acts.
    b->signal_toggled().connect([this, b, mode] {
      if (b->get_active()) modeChanged(mode);
    });
    modeBox_.append(*b);
    modeButtons_.push_back(b);
  }
  // With a single mode there is nothing to choose, so the switch is hidden.
  modeBox_.set_visible(modes_.size() >= 2);
  setPlaceholder(filter_, SheetList::placeholder(currentMode()));
}

void SidebarController::modeChanged(SidebarMode) {
  // An open rename is committed first, because reload leaves the rows alone while editing_ is set.
  endRename(true, false);
  chosen_ = currentMode();
  setPlaceholder(filter_, SheetList::placeholder(chosen_));
  // Row numbers mean something else in the new mode, so the old selection is dropped without being
  // reported. The current sheet or file is selected again after the reload.
  selecting_ = true;
  selection_->unselect_all();
  selecting_ = false;
  reload();
  if (chosen_ == SidebarMode::sheets) setCurrent(current_);
  else if (chosen_ == SidebarMode::set) setCurrentFile(currentFile_);
}

// A mode that is not on offer is ignored. Otherwise the button's toggled handler does the work,
// and nothing happens if the mode is already active.
void SidebarController::showMode(SidebarMode mode) {
  auto it = std::find(modes_.begin(), modes_.end(), mode);
  if (it == modes_.end()) return;
  modeButtons_[static_cast<std::size_t>(it - modes_.begin())]->set_active(true);
}

void SidebarController::setOutline(const Json& outline) {
  // The pane is loaded before rebuildModes, which asks it whether there are bookmarks to offer;
  // forgetOutline keeps the same order.
  bookmarks_->load(outline);
  rebuildModes();
  applyFilter();
}

void SidebarController::forgetOutline() {
  bookmarks_->forget();
  rebuildModes();
  applyFilter();
}

void SidebarController::showBookmarks() {
  // The filter narrows the bookmarks as well as the sheets, so text left in the field could hide
  // some of them.
  if (!filter_.get_text().empty()) {
    filter_.set_text("");
    applyFilter();
  }
  rebuildModes();
  if (currentMode() != SidebarMode::bookmarks) showMode(SidebarMode::bookmarks);
}

// --- Rows ----------------------------------------------------------------------------------------------

void SidebarController::setRows(std::vector<SheetRow> rows) {
  rows_ = std::move(rows);
  applyFilter();
  // A pending selection waits until the sheets are showing and is then used once: it is dropped
  // even if none of its rows is shown. It is applied through select, so no sheet is reported as
  // chosen.
  if (pendingSelection && currentMode() == SidebarMode::sheets && !search_) {
    auto wanted = SheetList::pendingRows(shown_, *pendingSelection);
    pendingSelection.reset();
    if (!wanted.empty()) {
      select(wanted);
      scrollTo(wanted.front());
    }
  }
}

// One text narrows the sheets and the bookmarks together, while the files of a set are not
// filtered. The current sheet may now be on another row or on none, so setCurrent comes after the
// reload.
void SidebarController::applyFilter() {
  shown_ = SheetList::filtered(rows_, filter_.get_text().raw());
  bookmarks_->filter(filter_.get_text().raw());
  reload();
  setCurrent(current_);
}

long long SidebarController::rowCount() const {
  if (search_) return search_->rowCount();
  switch (currentMode()) {
    case SidebarMode::sheets: return static_cast<long long>(shown_.size());
    case SidebarMode::set: return static_cast<long long>(files_.size());
    // The bookmarks have a pane of their own, so the list is empty in that mode.
    case SidebarMode::bookmarks: return 0;
  }
  return 0;
}

void SidebarController::reload() {
  const bool bookmarks = !search_ && currentMode() == SidebarMode::bookmarks;
  scroller_.set_visible(!bookmarks);
  bookmarks_->view().set_visible(bookmarks);
  // Refilling the rows could take away the field being typed in, so the reload is only noted here
  // and endRename carries it out. The choice between list and bookmarks above is made at once.
  if (editing_) {
    reloadPending_ = true;
    return;
  }
  const auto n = static_cast<guint>(rowCount());
  std::vector<Glib::ustring> items(n);
  // Replacing the rows drops the selection, and without this mark that could pass for the user's
  // choice.
  selecting_ = true;
  const guint before = model_->get_n_items();
  if (before == n) {
    // Same number of rows: the cells are filled again where they are, keeping the selection.
    for (auto* cell : cells_)
      if (cell->position >= 0) fill(*cell);
  } else {
    model_->splice(0, before, items);
  }
  selecting_ = false;
}

void SidebarController::setCurrent(long long index) {
  current_ = index;
  // A rename keeps its row where it is; the selection follows when it ends.
  if (currentMode() != SidebarMode::sheets || editing_ || search_) return;
  auto row = SheetList::rowOf(shown_, index);
  // A current sheet hidden by the filter leaves the selection and the scroll position alone.
  if (!row) return;
  // No value means that the present selection can stay, for example to keep several chosen rows.
  if (auto rows = SheetList::selectionForCurrent(selectedRows(), *row)) select(*rows);
  scrollTo(*row);
}

std::vector<std::size_t> SidebarController::selectedRows() const {
  std::vector<std::size_t> out;
  auto set = selection_->get_selection();
  const guint n = model_->get_n_items();
  for (guint i = 0; i < n; ++i)
    if (set->contains(i)) out.push_back(i);
  return out;
}

void SidebarController::select(const std::vector<std::size_t>& rows) {
  auto set = Gtk::Bitset::create();
  for (auto r : rows)
    if (r < model_->get_n_items()) set->add(static_cast<guint>(r));
  auto mask = Gtk::Bitset::create();
  // The mask covers every row, so the set replaces the selection instead of adding to it: with 5
  // rows, {1, 3} also deselects 0, 2 and 4. Rows past the end were left out above.
  mask->add_range(0, model_->get_n_items());
  // The change is not reported; a caller that wants it to navigate calls selectionChanged itself,
  // as prepareMenu does.
  selecting_ = true;
  selection_->set_selection(set, mask);
  selecting_ = false;
}

void SidebarController::attachList() { attachListModel(list_, selection_); }

void SidebarController::scrollTo(std::size_t row) {
  if (row >= model_->get_n_items()) return;
  scrollListTo(list_, static_cast<guint>(row));
}

// Gives sheet indices, not rows: with sheets 2, 5 and 9 left by the filter, choosing the last two
// rows gives 5 and 9. The result is empty in the other modes and during a search.
std::vector<long long> SidebarController::selectedSheets() const {
  std::vector<long long> out;
  if (currentMode() != SidebarMode::sheets || search_) return out;
  for (auto r : selectedRows())
    if (r < shown_.size()) out.push_back(shown_[r].index);
  std::sort(out.begin(), out.end());
  return out;
}

std::vector<fs::path> SidebarController::selectedSetFiles() const {
  std::vector<fs::path> out;
  if (currentMode() != SidebarMode::set || search_) return out;
  for (auto r : selectedRows())
    if (r < files_.size()) out.push_back(files_[r].url);
  return out;
}

std::vector<long long> SidebarController::visibleSheets() const {
  std::vector<long long> out;
  if (currentMode() != SidebarMode::sheets || search_) return out;
  const double height = scroller_.get_height();
  std::vector<long long> rows;
  for (auto* cell : cells_) {
    // shown_ may already be shorter than the rows the cells were bound to, so a position is
    // checked before it is used as an index.
    if (cell->position < 0 || cell->position >= static_cast<long long>(shown_.size()) || !cell->get_mapped()) continue;
    double x = 0, y = 0;
    if (!const_cast<Cell*>(cell)->translate_coordinates(const_cast<Gtk::ScrolledWindow&>(scroller_), 0, 0, x, y)) continue;
    // A row counts when any part of it is in view: a cell of height 40 whose top is at −30 still
    // shows its last 10.
    if (y + cell->get_height() > 0 && y < height) rows.push_back(cell->position);
  }
  // cells_ is not kept in row order, so the rows are sorted to report the sheets from top to
  // bottom.
  std::sort(rows.begin(), rows.end());
  for (long long r : rows) out.push_back(shown_[static_cast<std::size_t>(r)].index);
  return out;
}

// --- Cells ---------------------------------------------------------------------------------------------

void SidebarController::fill(Cell& cell) {
  const long long row = cell.position;
  cell.fitWell();
  // The cell with the rename field keeps its content until endRename has put the label back.
  if (editing_ && editing_->cell == &cell) return;
  if (search_) {
    cell.showSearchCell(search_);
    return;
  }
  // A reused cell may still show a result, so its ordinary parts come back before either mode
  // fills them.
  cell.leaveSearch();
  if (currentMode() == SidebarMode::set) {
    if (row < 0 || row >= static_cast<long long>(files_.size())) return;
    const auto& f = files_[static_cast<std::size_t>(row)];
    const bool current = sameFile(f.url, currentFile_);
    // The label is set as markup for the sake of the bold name, so characters such as & in a file
    // name have to be escaped.
    const std::string name = Glib::Markup::escape_text(f.label).raw();
    cell.label.set_markup(current ? "<b>" + name + "</b>" : name);
    const auto detail = SheetList::fileDetail(f, current);
    cell.detail.set_text(detail);
    cell.detail.set_visible(!detail.empty());
    cell.set_has_tooltip(false);
    Glib::RefPtr<Gio::Icon> icon;
    try {
      // The query throws for a file that is missing or cannot be read. The icon then stays null
      // and showIcon takes the general document icon.
      auto info = Gio::File::create_for_path(f.url.string())->query_info("standard::icon");
      icon = info->get_icon();
    } catch (const Glib::Error&) {
    }
    cell.showIcon(icon);
    return;
  }
  if (row < 0 || row >= static_cast<long long>(shown_.size())) return;
  const auto& s = shown_[static_cast<std::size_t>(row)];
  // Setting plain text also switches off the markup that a file row may have left on this cell.
  cell.label.set_text(s.label);
  const auto detail = SheetList::sheetDetail(s);
  cell.detail.set_text(detail);
  cell.detail.set_visible(!detail.empty());
  if (auto tip = SheetList::sheetTooltip(s)) setTooltipText(cell, *tip);
  else cell.set_has_tooltip(false);
  cell.showSheet();
  auto it = thumbnails_.find(s.index);
  // Without a stored picture the cell is given none, which removes the picture of the row it
  // showed before.
  cell.showPicture(it == thumbnails_.end() ? ThumbPictureRef{} : it->second);
}

// Hands the caller one reference of its own in either case: a new cell gets it here, a spare one
// was given it at unbind. The bind handler releases it once the list item holds the cell. The
// spare cell let go first is used first.
SidebarController::Cell* SidebarController::takeCell() {
  if (spare_.empty()) {
    auto* cell = Gtk::make_managed<Cell>(*this);
    g_object_ref(cell->gobj());
    return cell;
  }
  Cell* cell = spare_.front();
  spare_.pop_front();
  return cell;
}

void SidebarController::dropSpareCells() {
  // The cells are moved out first, so that spare_ holds no pointer to a cell that the release
  // destroys.
  auto spare = std::move(spare_);
  spare_.clear();
  for (auto* cell : spare) g_object_unref(cell->gobj());
}

// Null for a row without a cell, as when it is scrolled far out of view, so callers have to test
// the result.
SidebarController::Cell* SidebarController::cellFor(long long row) const {
  for (auto* cell : cells_)
    if (cell->position == row) return cell;
  return nullptr;
}

Gtk::Widget* SidebarController::cell(long long row) const { return cellFor(row); }

std::optional<std::pair<std::string, std::string>> SidebarController::cellText(long long row) const {
  auto* c = cellFor(row);
  if (!c) return std::nullopt;
  return std::make_pair(std::string(c->label.get_text()), std::string(c->detail.get_text()));
}

// Null when nothing is renamed, and also when the rename has lost its cell.
Gtk::Entry* SidebarController::renameField() const { return editing_ && editing_->cell ? &editing_->cell->field : nullptr; }

// --- Choosing ------------------------------------------------------------------------------------------

void SidebarController::clicked(Cell& cell, int presses, Gdk::ModifierType state) {
  if (search_) {
    // A header takes no click, and the second press of a double click does nothing more. The false
    // says that the result was not reached from the keyboard.
    if (presses == 1 && search_->selectable(cell.position)) search_->activate(cell.position, false);
    return;
  }
  // With Ctrl or Shift held the two presses belong to selecting, so they start no rename and end
  // at the next test.
  if (presses == 2 && !held(state, Gdk::ModifierType::CONTROL_MASK) && !held(state, Gdk::ModifierType::SHIFT_MASK)) {
    beginRename(cell.position);  // a double click renames the sheet
    return;
  }
  if (presses != 1) return;
  const long long row = cell.position;
  // Clicking the row that is already selected changes no selection, so the sheet is reported from
  // here too. That brings the drawing back to it after it has moved elsewhere.
  if (currentMode() == SidebarMode::sheets) {
    if (!SheetList::clickNavigates(held(state, Gdk::ModifierType::CONTROL_MASK), held(state, Gdk::ModifierType::SHIFT_MASK)))
      return;
    if (row >= 0 && row < static_cast<long long>(shown_.size()) && onSelect) onSelect(shown_[static_cast<std::size_t>(row)].index);
  }
  // A file row opens its file when it becomes the selection (selectionChanged): opening it twice for one
  // click would ask twice about unsaved changes.
}

void SidebarController::selectionChanged() {
  if (selecting_) return;
  auto rows = selectedRows();
  // Several rows, or none, lead nowhere: the drawing moves only when exactly one row is selected.
  if (rows.size() != 1) return;
  const auto r = rows.front();
  if (search_) {
    // Only hits can be selected: the keyboard passes over a header, which keeps the focus alone.
    if (!search_->selectable(static_cast<long long>(r))) {
      selecting_ = true;
      selection_->unselect_all();
      selecting_ = false;
      return;
    }
    // A click has its result activated by clicked, so only a move by key does it here; otherwise
    // one click would activate it twice.
    if (keyMoving_) search_->activate(static_cast<long long>(r), true);
    return;
  }
  if (currentMode() == SidebarMode::sheets) {
    // The sheet that is already current is not reported again, and the same holds for the file
    // below.
    if (r < shown_.size() && shown_[r].index != current_ && onSelect) onSelect(shown_[r].index);
  } else if (currentMode() == SidebarMode::set) {
    if (r < files_.size() && !sameFile(files_[r].url, currentFile_) && onSelectFile) onSelectFile(files_[r].url);
  }
}

// --- Search results ------------------------------------------------------------------------------------

void SidebarController::showSearch(SidebarSearchSource* source) {
  if (!source) {
    if (!search_) return;
    // Cleared before anything is refilled, since rowCount, fill and setCurrent all ask it what the
    // list is showing.
    search_ = nullptr;
    status_.set_visible(false);
    selecting_ = true;
    selection_->unselect_all();
    selecting_ = false;
    // Every cell takes its sheet's or file's parts back, also those kept when the row count stays.
    for (auto* cell : cells_) cell->leaveSearch();
    // The model is emptied so that reload finds a different number and binds the rows afresh, even
    // when there were as many results as sheets.
    model_->splice(0, model_->get_n_items(), std::vector<Glib::ustring>{});
    reload();
    // Typing during the search did not filter the sheets, so the field's present text is applied
    // now.
    applyFilter();
    return;
  }
  // Committed while search_ still has its old value, so a reload that waited for the rename fills
  // the rows shown until now. The results' own reload is then not held back.
  endRename(true, false);
  if (!search_) {
    selecting_ = true;
    selection_->unselect_all();
    selecting_ = false;
  }
  // Only the pointer is kept and fill calls through it, so the source has to live until another
  // replaces it or showSearch is given null.
  search_ = source;
  status_.set_text(search_->statusText());
  status_.set_visible(true);
  // Cells are made again for the results: a sheet's cell and a result's differ.
  model_->splice(0, model_->get_n_items(), std::vector<Glib::ustring>{});
  reload();
}

void SidebarController::refreshSearch() {
  if (!search_) return;
  status_.set_text(search_->statusText());
  status_.set_visible(true);
  // With as many results as before the cells are filled in place and the selected result stays
  // selected.
  reload();
}

void SidebarController::selectSearchRow(long long row) {
  if (!search_ || row < 0 || row >= static_cast<long long>(model_->get_n_items())) return;
  // Moves the highlight only: select is silent, so the result is not activated.
  select({static_cast<std::size_t>(row)});
  scrollTo(static_cast<std::size_t>(row));
}

void SidebarController::setFilterText(const std::string& text) {
  settingFilter_ = true;
  filter_.set_text(text);
  settingFilter_ = false;
  // While results are shown only the field changes; the sheets are filtered when the search ends.
  if (!search_) applyFilter();
}

// Empties the field and tells the owner. The results stay on screen until showSearch is called
// with null.
void SidebarController::clearSearch() {
  if (!search_) return;
  settingFilter_ = true;
  filter_.set_text("");
  settingFilter_ = false;
  if (onClearSearch) onClearSearch();
}

// --- Set -----------------------------------------------------------------------------------------------

void SidebarController::setFiles(std::vector<SetFile> files, const std::optional<fs::path>& current) {
  files_ = std::move(files);
  currentFile_ = current;
  // A set with files switches to its list. An empty one leaves the choice alone, and rebuildModes
  // falls back to the first mode if the chosen one is gone.
  if (!files_.empty()) chosen_ = SidebarMode::set;
  rebuildModes();
  // Called directly because rebuildModes activates its button without running the handler.
  modeChanged(currentMode());
}

void SidebarController::setFileCounts(const std::map<std::string, long long>& counts) {
  // The rows are filled again only when takeCounts returns true and the files are the ones
  // showing.
  if (SheetList::takeCounts(files_, counts) && currentMode() == SidebarMode::set) reload();
}

void SidebarController::setCurrentFile(const std::optional<fs::path>& file) {
  currentFile_ = file;
  if (currentMode() != SidebarMode::set || search_) return;
  // The current file's name is bold, so the rows are refilled before the new one is selected.
  // select is silent, so the file is not opened a second time.
  reload();
  if (!file) return;
  for (std::size_t i = 0; i < files_.size(); ++i)
    if (sameFile(files_[i].url, file)) {
      select({i});
      scrollTo(i);
      return;
    }
}

// --- Thumbnails ----------------------------------------------------------------------------------------

void SidebarController::setThumbnail(long long index, const DeliveredThumb& thumb) {
  // A delivery without a picture or a size leaves the stored thumbnail as it was.
  if (!thumb.picture || thumb.points.width <= 0 || thumb.points.height <= 0) return;
  const auto size = listSize();
  const double scale = std::max(1, list_.get_scale_factor());
  const auto fitted =
      SheetThumbnail::fit(thumb.points, ThumbRect{0, 0, size.wellWidth, size.wellHeight}, true, scale);
  // Stored at the pixel size at which drawWell paints it one to one: a fitted size of 60 by 40
  // points at scale 2 becomes 120 by 80 pixels.
  auto picture = ThumbnailPicture::resample(thumb.picture, static_cast<int>(SheetThumbnail::whole(fitted.width * scale)),
                                            static_cast<int>(SheetThumbnail::whole(fitted.height * scale)));
  // The delivered picture itself serves when resampling gives none. It is stored before the mode
  // is tested, so fill finds it when the sheets show again.
  thumbnails_[index] = picture ? picture : thumb.picture;
  if (currentMode() != SidebarMode::sheets || search_) return;
  if (auto row = SheetList::rowOf(shown_, index))
    if (auto* cell = cellFor(static_cast<long long>(*row)); cell && !(editing_ && editing_->cell == cell))
      cell->showPicture(thumbnails_[index]);
}

void SidebarController::clearThumbnails() {
  thumbnails_.clear();
  for (auto* cell : cells_) cell->showPicture({});
}

void SidebarController::remapThumbnails(const std::vector<std::optional<long long>>& order,
                                        const std::set<long long>& refresh) {
  // Only the pictures and the open rename are moved here; the rows themselves change with setRows.
  thumbnails_ = SheetList::remapped(thumbnails_, order, refresh);
  if (editing_) {
    // The rename is tied to a sheet and not to a row, so it takes the sheet's new index, which
    // endRename then reports.
    if (auto now = SheetList::movedTo(order, editing_->index)) editing_->index = *now;
    else endRename(false, false);  // its sheet was deleted
  }
}

void SidebarController::applyThumbnailSize() {
  // Only the wells change. A cell goes on showing its old picture, centred at the old size, until
  // setThumbnail brings one for the new size.
  for (auto* cell : cells_) cell->fitWell();
  // Rows of another height shift the content, so the current sheet is brought back into view.
  if (currentMode() == SidebarMode::sheets)
    if (auto row = SheetList::rowOf(shown_, current_)) scrollTo(*row);
}

// --- Renaming ------------------------------------------------------------------------------------------

void SidebarController::beginRename(long long row) {
  if (editing_ && editing_->cell && editing_->cell == cellFor(row)) return;  // already renaming it
  endRename(true, false);
  // Tested after endRename, which may have carried out a waiting reload and changed the number of
  // rows.
  if (currentMode() != SidebarMode::sheets || search_ || row < 0 || row >= static_cast<long long>(shown_.size())) return;
  select({static_cast<std::size_t>(row)});
  // Scrolling comes before the search for the cell, because a row outside the view may have none.
  // If there is still no cell, no rename starts.
  scrollTo(static_cast<std::size_t>(row));
  auto* cell = cellFor(row);
  if (!cell) return;
  const auto& s = shown_[static_cast<std::size_t>(row)];
  editing_ = Editing{s.index, s.sheet, cell, std::string(cell->label.get_text())};
  cell->field.set_text(editing_->original);
  cell->label.set_visible(false);
  cell->field.set_visible(true);
  // The field takes the focus once the click or key that started the rename is done with it (the
  // list's row takes the focus on a press).
  Glib::signal_idle().connect_once([this, cell, alive = lifetime_.witness()] {
    // By now the rename may have ended or moved. The cell is touched only if it is still the one
    // in editing_, which is set to null when that cell is destroyed.
    if (!alive || !editing_ || editing_->cell != cell) return;
    cell->field.grab_focus();
    cell->field.select_region(0, -1);
  });
}

void SidebarController::endRename(bool commit, bool refocus) {
  if (!editing_) return;
  const Editing was = *editing_;
  // Closed before the widgets and callbacks run: a call that comes back here then returns at once,
  // and reload is free to fill the rows.
  editing_.reset();
  // When the cell is gone the typed text went with it, and the original stands in for it as an
  // unchanged name.
  const std::string typed = was.cell ? std::string(was.cell->field.get_text()) : was.original;
  const auto end = SheetList::endRename(was.original, typed, commit);
  if (was.cell) {
    was.cell->label.set_text(end.shown);
    was.cell->field.set_visible(false);
    was.cell->label.set_visible(true);
  }
  if (end.send) {
    // A new name goes into both row lists at once, so a refill shows it before new rows arrive. An
    // empty one is passed on without changing them.
    if (!end.send->empty()) {
      for (auto* list : {&rows_, &shown_})
        for (auto& r : *list)
          if (r.index == was.index) {
            r.label = *end.send;
            break;
          }
    }
    if (onRename) onRename(was.index, was.sheet, *end.send);
  }
  // A cancelled rename gives the focus back to the list. After a commit that happens only on
  // request, so that a click elsewhere keeps the focus it took.
  if (!commit || refocus) list_.grab_focus();
  // Now the reload put off by reload can run, with the selection that setCurrent held back after
  // it.
  if (reloadPending_) {
    reloadPending_ = false;
    reload();
    setCurrent(current_);
  }
}

// --- Context menu --------------------------------------------------------------------------------------

std::vector<SheetList::MenuEntry> SidebarController::prepareMenu(long long row) {
  menuEntries_.clear();
  if (currentMode() != SidebarMode::sheets || search_) return menuEntries_;
  // Kept for the rename entry, which acts on the row the menu opened on; a row inside a larger
  // selection leaves that selection whole.
  menuRow_ = row;
  const auto rows = selectedRows();
  if (row >= 0 && std::find(rows.begin(), rows.end(), static_cast<std::size_t>(row)) == rows.end()) {
    // The commands act on the row the menu opened on; as with any single selection, the drawing
    // moves to that sheet.
    select({static_cast<std::size_t>(row)});
    // Called by hand because select does not report its change.
    selectionChanged();
  }
  const bool onRow = row >= 0 && row < static_cast<long long>(shown_.size());
  // Counted after the selection has been settled, so the entries fit the sheets they will act on.
  menuEntries_ = SheetList::contextMenu(onRow, selectedSheets().size());
  return menuEntries_;
}

void SidebarController::openMenu(long long row, double x, double y) {
  const auto entries = prepareMenu(row);
  if (entries.empty()) return;
  auto menu = Gio::Menu::create();
  auto section = Gio::Menu::create();
  for (std::size_t k = 0; k < entries.size(); ++k) {
    if (entries[k].action == SheetList::MenuEntry::Action::separator) {
      // Empty sections are left out, so a separator at the start or two in a row add nothing.
      if (section->get_n_items()) menu->append_section(section);
      section = Gio::Menu::create();
      continue;
    }
    auto item = Gio::MenuItem::create(entries[k].title, "");
    // The target is the place in the full list with separators counted: in rename, separator,
    // detect the last item carries 2, which the action looks up in menuEntries_.
    item->set_action_and_target("sidebar.entry", Glib::Variant<int>::create(static_cast<int>(k)));
    section->append_item(item);
  }
  if (section->get_n_items()) menu->append_section(section);
  menu_.set_menu_model(menu);
  Gdk::Rectangle at(static_cast<int>(x), static_cast<int>(y), 1, 1);
  menu_.set_pointing_to(at);
  menu_.popup();
  // The popover takes its first size before its items have all been laid out, which cut the lower items
  // off: it is sized again once they have.
  Glib::signal_idle().connect_once([this, alive = lifetime_.witness()] {
    if (alive && menu_.get_visible()) menu_.present();
  });
}

std::vector<std::pair<Gtk::Widget*, std::string>> SidebarController::menuItems() {
  std::vector<std::pair<Gtk::Widget*, std::string>> out;
  std::function<void(Gtk::Widget&)> walk = [&](Gtk::Widget& w) {
    GObject* object = G_OBJECT(w.gobj());
    // The items are widgets of a private GTK type, so they are known by its name and read through
    // their "text" property, once that is found to exist.
    if (g_str_equal(G_OBJECT_TYPE_NAME(object), "GtkModelButton") &&
        g_object_class_find_property(G_OBJECT_GET_CLASS(object), "text")) {
      gchar* text = nullptr;
      g_object_get(object, "text", &text, nullptr);
      out.emplace_back(&w, text ? text : "");
      g_free(text);
    }
    for (auto* child = w.get_first_child(); child; child = child->get_next_sibling()) walk(*child);
  };
  walk(menu_);
  return out;
}

void SidebarController::runMenuEntry(const SheetList::MenuEntry& entry) {
  using A = SheetList::MenuEntry::Action;
  switch (entry.action) {
    // Rename takes the row remembered by prepareMenu and overlay the whole selection, while a
    // command goes out without any sheets.
    case A::rename: beginRename(menuRow_); break;
    case A::overlay:
      if (onOverlaySheets) onOverlaySheets(selectedSheets());
      break;
    case A::command:
      if (onSheetCommand) onSheetCommand(entry.command);
      break;
    case A::detect:
      if (onDetectSheetNumbers) onDetectSheetNumbers();
      break;
    case A::separator: break;
  }
}

// --- Drag and drop -------------------------------------------------------------------------------------

bool SidebarController::canDrag(long long row) const {
  // The filter has to be empty because a drop is given as a row of shown_, which matches a place
  // among all the sheets only while none is hidden.
  return currentMode() == SidebarMode::sheets && !editing_ && !search_ && filter_.get_text().empty() && row >= 0 &&
         row < static_cast<long long>(shown_.size());
}

bool SidebarController::ownDrag(const Glib::RefPtr<Gdk::Drop>&) const {
  // While a drag of this list's sheets is under way, the pointer carries no other drag.
  return drag_ != nullptr;
}

long long SidebarController::dropRowAt(double y) const {
  // The row under the point takes the drop above it, or below it from its lower half.
  const long long n = rowCount();
  for (auto* cell : cells_) {
    if (cell->position < 0 || cell->position >= n || !cell->get_mapped()) continue;
    double x0 = 0, y0 = 0;
    if (!cell->translate_coordinates(const_cast<Gtk::ListView&>(list_), 0, 0, x0, y0)) continue;
    // The row's widget reaches a little beyond the cell.
    const double top = y0 - 2, bottom = y0 + cell->get_height() + 2;
    // A cell at 100 with height 40 covers 98 to 142 with its middle at 120: a drop at 110 goes
    // above the row, one at 130 below it.
    if (y >= top && y < bottom) return y < (top + bottom) / 2 ? cell->position : cell->position + 1;
  }
  // Off every row, a point at or above the top means the front, and any other the end of the list.
  return y <= 0 ? 0 : n;
}

bool SidebarController::dropSheets(long long dropRow) {
  // Tested again at the drop, since a search, rename or filter may have begun while the drag was
  // under way.
  if (!canDrag(0)) return false;
  const auto moved = selectedSheets();
  if (moved.empty() || !onMoveSheets) return false;
  onMoveSheets(moved, SheetList::moveDestination(moved, dropRow));
  return true;
}

bool SidebarController::dropPictures(const std::vector<fs::path>& files, long long dropRow) {
  if (!onDropPictures || currentMode() != SidebarMode::sheets) return false;
  // Files that are no pictures are left out, and the drop is refused when none remains.
  const auto pictures = PictureDrop::pictures(files);
  if (pictures.empty()) return false;
  // The place is worked out from shown_, so pictures, unlike the list's own sheets, can also be
  // dropped while a filter is set.
  return onDropPictures(pictures, SheetList::pictureDropPosition(shown_, dropRow));
}

}  // namespace quova
