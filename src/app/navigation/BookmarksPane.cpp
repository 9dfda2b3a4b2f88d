/*
 * Shows the bookmark tree as a GTK list and turns clicks, keys, drags, buttons and menus into
 * edits of tree_. The rows come from a TreeListModel that reloadTree builds anew, and recycled
 * cells are bound to them; cells_ is the register through which a row's cell is found. An edit
 * that adds, removes or moves bookmarks changes tree_ first, then commit hands the tree to
 * onChange, then reloadTree makes new rows. Row numbers go stale at that point, so bookmarks are
 * carried across it as nodes and looked up again. The flags selecting_, reloading_ and keyMoved_
 * tell the user's key moves from changes the code makes itself.
 */
#include "app/navigation/BookmarksPane.hpp"

#include <gdk/gdk.h>

#include <algorithm>

#include "app/foundation/Accessibility.hpp"
#include "app/foundation/Tooltip.hpp"
#include "app/navigation/RowGestures.hpp"

namespace quova {

// The list's item for one bookmark.
class BookmarksPane::Item : public Glib::Object {
 public:
  // The new object's first reference passes to the RefPtr without another being added, so the last
  // RefPtr to go frees it.
  static Glib::RefPtr<Item> create(BookmarkRef node) { return Glib::make_refptr_for_instance<Item>(new Item(std::move(node))); }
  BookmarkRef node;

 protected:
  explicit Item(BookmarkRef n) : Glib::ObjectBase(typeid(Item)), node(std::move(n)) {}
};

// One row: the expander with the title (a field while it is renamed) and the sheet's label at the
// trailing edge. Cells are reused for other rows as the list scrolls.
class BookmarksPane::Cell : public Gtk::Box {
 public:
  // Makes the widgets and handlers only. Which row they serve is set later by the factory's bind
  // handler and changes with each reuse.
  explicit Cell(BookmarksPane& owner) : Gtk::Box(Gtk::Orientation::HORIZONTAL, 0), owner_(owner) {
    auto* content = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 6);
    title.set_xalign(0);
    title.set_hexpand(true);
    title.set_ellipsize(Pango::EllipsizeMode::END);
    title.set_margin_start(2);
    field.set_visible(false);
    field.set_hexpand(true);
    sheet.set_xalign(1);
    sheet.add_css_class("dim-label");
    sheet.add_css_class("caption");
    sheet.set_margin_end(8);
    content->append(title);
    content->append(field);
    content->append(sheet);
    expander.set_child(*content);
    expander.set_hexpand(true);
    append(expander);
    set_size_request(-1, 24);

    // The handlers read node and position when the event comes, not now, because the cell will
    // have served other rows by then.
    addRowPress(*this, owner_.list_,
                {[this] { return bool(node); }, [this](double x, double y) { owner_.openMenu(position, x, y); },
                 [this](int presses, Gdk::ModifierType state) { owner_.clicked(*this, presses, state); }});

    // Dragging bookmarks within the list.
    auto drag = Gtk::DragSource::create();
    drag->set_actions(Gdk::DragAction::MOVE);
    drag->signal_prepare().connect(
        [this](double, double) -> Glib::RefPtr<Gdk::ContentProvider> {
          // Returning no content keeps the drag from starting. A filtered list is flat and shows
          // no places among siblings to drop on, and an open rename still has its text pending.
          if (!node || owner_.tree_.filtering() || owner_.editing_) return {};
          const auto rows = owner_.selectedRows();
          // A drag from outside the selection selects its row alone first. With rows 2 and 3
          // selected, dragging row 3 takes both, while dragging row 5 takes only row 5.
          if (std::find(rows.begin(), rows.end(), position) == rows.end()) owner_.selectRows({position});
          owner_.dragged_ = BookmarkTree::outermost(owner_.selectedNodes());
          return rowDragContent("bookmark");
        },
        false);
    // This also runs for a drag that is cancelled or dropped elsewhere, where dropSelected never
    // gets to clear dragged_.
    drag->signal_drag_end().connect([this](const Glib::RefPtr<Gdk::Drag>&, bool) { owner_.dragged_.clear(); });
    add_controller(drag);

    // The rename field.
    addRenameKeys(
        field, [this] { return editingHere(); },
        [this](bool commit, bool refocus) { owner_.endRename(commit, refocus); });
    // The set holds plain pointers, so the destructor has to take this one out again.
    owner_.cells_.insert(this);
  }
  // The list may destroy a cell whose title is being renamed. The edit then stays open with a null
  // cell, and endRename falls back to the original title.
  ~Cell() override {
    expanded.disconnect();
    owner_.cells_.erase(this);
    if (owner_.editing_ && owner_.editing_->cell == this) owner_.editing_->cell = nullptr;
  }
  bool editingHere() const { return owner_.editing_ && owner_.editing_->cell == this; }

  // The bound row, or -1 while the cell waits for reuse; the searches through cells_ rely on that
  // mark.
  long long position = -1;
  BookmarkRef node;
  Gtk::TreeExpander expander;
  Gtk::Label title;
  Gtk::Entry field;
  Gtk::Label sheet;
  // Belongs to the row bound at the moment. Its handler holds this cell as a plain pointer, so it
  // is cut on unbind, on rebinding and on destruction.
  sigc::connection expanded;

 private:
  BookmarksPane& owner_;
};

BookmarksPane::BookmarksPane() { build(); }

// The order matters. Callbacks still waiting in the main loop capture this, so the lifetime ends
// first. Clearing the factory makes the list drop its cells while cells_ and editing_ still exist,
// since the cell destructor uses both and they are destroyed before list_. The popovers were given
// their parents by hand and must be detached by hand.
BookmarksPane::~BookmarksPane() {
  lifetime_.end();
  list_.set_factory(nullptr);
  menu_.unparent();
  moreMenu_.unparent();
}

// The button shows an icon alone, so the title serves as both its tooltip and its accessible name.
Gtk::Button* BookmarksPane::barButton(const char* title, const char* icon) {
  auto* b = Gtk::make_managed<Gtk::Button>();
  b->set_icon_name(icon);
  b->set_has_frame(false);
  setTooltipText(*b, title);
  axLabel(*b, std::string(title));
  b->set_size_request(22, 20);
  b->add_css_class("flat");
  return b;
}

// Runs once, from the constructor. The call to reloadTree comes last because it puts its model
// into selection_, which must exist by then.
void BookmarksPane::build() {
  view_.set_spacing(4);
  view_.set_vexpand(true);
  view_.add_css_class("bookmarks");

  bar_.set_spacing(2);
  auto* add = barButton("Add Bookmark", "list-add-symbolic");
  add->signal_clicked().connect([this] { addBookmark(false); });
  auto* child = barButton("Add Child Bookmark", "format-indent-more-symbolic");
  child->signal_clicked().connect([this] {
    if (selectedNodes().empty()) return beep();
    addBookmark(true);
  });
  auto* remove = barButton("Delete Bookmark", "list-remove-symbolic");
  remove->signal_clicked().connect([this] {
    if (selectedNodes().empty()) return beep();
    deleteSelected();
  });
  auto* more = barButton("More", "view-more-symbolic");
  more->signal_clicked().connect([this] { showMore(); });
  auto* spacer = Gtk::make_managed<Gtk::Box>();
  spacer->set_hexpand(true);
  for (Gtk::Widget* w : std::initializer_list<Gtk::Widget*>{add, child, remove, spacer, more}) bar_.append(*w);
  // The order is fixed: the accessors addButton to moreButton in the header read indexes 0 to 3.
  buttons_ = {add, child, remove, more};
  view_.append(bar_);

  selection_ = Gtk::MultiSelection::create();
  selection_->signal_selection_changed().connect([this](guint, guint) {
    // Selections set by the code are not followed, nor are those made with the mouse, as clicked
    // follows those itself and the bookmark would be followed twice.
    if (selecting_ || reloading_ || !keyMoved_) return;
    // Moving the selection with the keys follows the one bookmark selected.
    auto nodes = selectedNodes();
    if (nodes.size() == 1) follow(nodes.front());
  });
  auto factory = Gtk::SignalListItemFactory::create();
  factory->signal_setup().connect([this](const Glib::RefPtr<Gtk::ListItem>& item) {
    item->set_child(*Gtk::make_managed<Cell>(*this));
  });
  factory->signal_bind().connect([this](const Glib::RefPtr<Gtk::ListItem>& listItem) {
    auto* cell = dynamic_cast<Cell*>(listItem->get_child());
    auto row = std::dynamic_pointer_cast<Gtk::TreeListRow>(listItem->get_item());
    if (!cell || !row) return;
    auto item = std::dynamic_pointer_cast<Item>(row->get_item());
    cell->position = static_cast<long long>(listItem->get_position());
    // A cell left without a node cannot be dragged, and fill leaves it as it is.
    cell->node = item ? item->node : nullptr;
    cell->expander.set_list_row(row);
    // Assigning a new connection does not cut the old one, so without this the previous row would
    // go on reporting to this cell.
    cell->expanded.disconnect();
    // Opening or closing a bookmark is kept in its record and travels with the next change.
    cell->expanded = row->property_expanded().signal_changed().connect([this, row = row.get(), cell] {
      // While reloadTree runs, rows open because their records say so, and that is not written
      // back. The row is captured as a plain pointer, since a RefPtr held by a handler of the
      // row's own signal would keep the row alive.
      if (reloading_ || !cell->node) return;
      cell->node->item["open"] = row->get_expanded();
    });
    fill(*cell);
  });
  // Undoes the bind, so that a cell kept for reuse no longer answers for its old row in cell(), in
  // refreshSheetLabels or as a drop target.
  factory->signal_unbind().connect([](const Glib::RefPtr<Gtk::ListItem>& listItem) {
    if (auto* cell = dynamic_cast<Cell*>(listItem->get_child())) {
      cell->expanded.disconnect();
      cell->position = -1;
      cell->node.reset();
      cell->expander.set_list_row(nullptr);
    }
  });
  list_.set_model(selection_);
  list_.set_factory(factory);
  list_.add_css_class("navigation-sidebar");
  axLabel(list_, std::string("Bookmarks"));

  // Return follows, Delete deletes; the arrow keys move the selection and follow.
  auto keys = Gtk::EventControllerKey::create();
  // In the capture phase the keys arrive here before the list's own bindings handle them.
  keys->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
  keys->signal_key_pressed().connect(
      [this](guint keyval, guint, Gdk::ModifierType state) {
        // During a rename the keys belong to the field, so they are passed on: Delete must erase a
        // letter there, not the bookmark.
        if (editing_) return false;
        switch (keyval) {
          case GDK_KEY_Return:
          case GDK_KEY_KP_Enter: {
            auto nodes = selectedNodes();
            if (nodes.empty()) return false;
            follow(nodes.front());
            return true;
          }
          case GDK_KEY_BackSpace:
          case GDK_KEY_Delete:
          case GDK_KEY_KP_Delete:
            if (selectedNodes().empty()) return false;
            // deleteSelected reads this flag to follow the bookmark that takes the deleted one's
            // place. The Delete button and the menu leave it false, so they only select.
            keyMoved_ = true;
            deleteSelected();
            keyMoved_ = false;
            return true;
          case GDK_KEY_Up:
          case GDK_KEY_Down:
          case GDK_KEY_Home:
          case GDK_KEY_End:
          case GDK_KEY_Page_Up:
          case GDK_KEY_Page_Down:
            // A move that extends the selection does not follow (two rows are selected then).
            keyMoved_ = !held(state, Gdk::ModifierType::CONTROL_MASK);
            Glib::signal_idle().connect_once(lifetime_.guard([this] { keyMoved_ = false; }));
            return false;
          default: return false;
        }
      },
      false);
  list_.add_controller(keys);

  // The context menu on the space below the rows.
  auto secondary = Gtk::GestureClick::create();
  secondary->set_button(GDK_BUTTON_SECONDARY);
  secondary->signal_pressed().connect([this](int, double x, double y) { openMenu(-1, x, y); });
  list_.add_controller(secondary);

  // Drops of this list's own bookmarks only.
  auto drop = Gtk::DropTarget::create(Glib::Value<Glib::ustring>::value_type(), Gdk::DragAction::MOVE);
  // Turns a height in the list into a row and a place on it. The search goes through the cells,
  // since only rows with a mapped cell can be under the pointer. Each row's band reaches one pixel
  // past its edges: a cell 24 high at 48 takes heights from 47 to just under 73. Below the rows
  // the answer is row -1, the end of the top level.
  auto target = [this](double y) -> std::pair<long long, DropPlace> {
    for (auto* cell : cells_) {
      if (cell->position < 0 || !cell->get_mapped()) continue;
      double x0 = 0, y0 = 0;
      if (!cell->translate_coordinates(list_, 0, 0, x0, y0)) continue;
      if (y >= y0 - 1 && y < y0 + cell->get_height() + 1) return {cell->position, placeAt(*cell, y - y0)};
    }
    return {-1, DropPlace::onto};
  };
  drop->signal_motion().connect(
      [this, target](double, double y) -> Gdk::DragAction {
        if (dragged_.empty()) return Gdk::DragAction(0);
        auto [row, place] = target(y);
        // Beside a row, the bookmark that would receive the dragged ones is that row's parent;
        // null stands for the top level.
        BookmarkRef t = row < 0 ? nullptr : (place == DropPlace::onto ? nodeAt(row) : nodeAt(row)->parent.lock());
        return tree_.canDrop(dragged_, t) ? Gdk::DragAction::MOVE : Gdk::DragAction(0);
      },
      false);
  drop->signal_drop().connect(
      [this, target](const Glib::ValueBase&, double, double y) {
        if (dragged_.empty()) return false;
        auto [row, place] = target(y);
        return dropSelected(row, place);
      },
      false);
  list_.add_controller(drop);

  scroller_.set_child(list_);
  scroller_.set_vexpand(true);
  // With no sideways scrolling the rows keep to the pane's width and long titles are ellipsized.
  scroller_.set_policy(Gtk::PolicyType::NEVER, Gtk::PolicyType::AUTOMATIC);
  scroller_.set_has_frame(false);
  view_.append(scroller_);

  actions_ = Gio::SimpleActionGroup::create();
  for (const char* name : {"go", "add", "addChild", "rename", "delete", "fromLabels"})
    actions_->add_action(name, [this, name = std::string(name)] { runMenu(name); });
  // The group sits on view_, above the parents of both popovers, so either menu finds its actions
  // there. The prefix must match the one menuModel writes.
  view_.insert_action_group("bookmarks", actions_);
  menu_.set_parent(list_);
  menu_.set_has_arrow(false);
  menu_.set_halign(Gtk::Align::START);
  moreMenu_.set_parent(*more);
  moreMenu_.set_has_arrow(false);
  moreMenu_.set_position(Gtk::PositionType::BOTTOM);

  reloadTree();
}

// --- The tree --------------------------------------------------------------------------------------

void BookmarksPane::load(const Json& records) {
  // An open rename is discarded, not committed, because its node belongs to the tree about to be
  // replaced.
  endRename(false, false);
  tree_.load(records);
  reloadTree();
}

void BookmarksPane::forget() {
  endRename(false, false);
  tree_.forget();
  reloadTree();
}

void BookmarksPane::filter(const std::string& text) {
  // When the query brings no new rows, the call still refreshes the sheet labels of the cells on
  // hand.
  if (!tree_.setQuery(text)) {
    refreshSheetLabels();
    return;
  }
  // The typed title is kept, and this must come before the rebuild, while the rename's cell is
  // still bound to its row.
  endRename(true, false);
  reloadTree();
}

// Builds the whole list model again from tree_. All rows are new objects, so the selection is lost
// and callers that want one select again by node. Which bookmarks are open survives, as it is read
// back from the records.
void BookmarksPane::reloadTree() {
  reloading_ = true;
  auto root = Gio::ListStore<Item>::create();
  for (const auto& node : tree_.filtering() ? tree_.matches() : tree_.roots()) root->append(Item::create(node));
  // The first false wraps each item in a TreeListRow, which the bind handler and the expanders
  // need; the second leaves rows closed, so that expandOpen decides.
  model_ = Gtk::TreeListModel::create(
      root,
      [this](const Glib::RefPtr<Glib::ObjectBase>& object) -> Glib::RefPtr<Gio::ListModel> {
        auto item = std::dynamic_pointer_cast<Item>(object);
        // Returning no model makes the row a leaf without an arrow. Under a filter every match is
        // a leaf, which keeps the list flat.
        if (!item || tree_.filtering() || item->node->children.empty()) return {};
        auto store = Gio::ListStore<Item>::create();
        for (const auto& c : item->node->children) store->append(Item::create(c));
        return store;
      },
      false, false);
  selecting_ = true;
  selection_->set_model(model_);
  selecting_ = false;
  if (!tree_.filtering()) expandOpen();
  reloading_ = false;
}

void BookmarksPane::expandOpen() {
  // Depth first through the rows as they appear: a bookmark shows its children unless its record
  // says it is closed.
  for (guint i = 0; i < model_->get_n_items(); ++i) {
    // The row count is read again on each turn because opening row i puts its children right after
    // it. With A (child A1) and B there are two rows at first; opening row 0 makes three, and the
    // loop goes on to A1 and then B.
    auto row = model_->get_row(i);
    auto item = row ? std::dynamic_pointer_cast<Item>(row->get_item()) : nullptr;
    if (!item || item->node->children.empty()) continue;
    if (quova::json::boolean(item->node->item, "open") != false) row->set_expanded(true);
  }
}

// Called after tree_ has changed. Where the rows have to be rebuilt too, the callers do that
// afterwards.
void BookmarksPane::commit() {
  tree_.noteEdited();
  if (onChange) onChange(tree_.records());
}

long long BookmarksPane::rowCount() const { return model_ ? static_cast<long long>(model_->get_n_items()) : 0; }

// Gives null for a row out of range, so -1 can be passed in.
BookmarkRef BookmarksPane::nodeAt(long long row) const {
  if (row < 0 || row >= rowCount()) return nullptr;
  auto r = model_->get_row(static_cast<guint>(row));
  auto item = r ? std::dynamic_pointer_cast<Item>(r->get_item()) : nullptr;
  return item ? item->node : nullptr;
}

std::optional<BookmarkRow> BookmarksPane::rowAt(long long row) const {
  auto node = nodeAt(row);
  if (!node) return std::nullopt;
  return node->row();
}

// Compares node pointers, which stay the same when reloadTree makes new items. A bookmark under a
// closed parent, or one the filter leaves out, has no row and gives nullopt.
std::optional<long long> BookmarksPane::rowOf(const BookmarkRef& node) const {
  for (long long i = 0; i < rowCount(); ++i)
    if (nodeAt(i) == node) return i;
  return std::nullopt;
}

bool BookmarksPane::expanded(long long row) const {
  if (row < 0 || row >= rowCount()) return false;
  return model_->get_row(static_cast<guint>(row))->get_expanded();
}

void BookmarksPane::setExpanded(long long row, bool on) {
  if (row < 0 || row >= rowCount()) return;
  auto r = model_->get_row(static_cast<guint>(row));
  auto item = std::dynamic_pointer_cast<Item>(r->get_item());
  // The record is written here as well because the handler that normally does it is connected only
  // for rows bound to a cell, and this row may be scrolled out of view.
  if (item && !item->node->children.empty()) item->node->item["open"] = on;
  r->set_expanded(on);
}

// The rows come in ascending order; deleteSelected and the menus rely on the first being the
// topmost.
std::vector<long long> BookmarksPane::selectedRows() const {
  std::vector<long long> out;
  auto set = selection_->get_selection();
  for (long long i = 0; i < rowCount(); ++i)
    if (set->contains(static_cast<guint>(i))) out.push_back(i);
  return out;
}

std::vector<BookmarkRef> BookmarksPane::selectedNodes() const {
  std::vector<BookmarkRef> out;
  for (long long r : selectedRows())
    if (auto node = nodeAt(r)) out.push_back(node);
  return out;
}

// Replaces the selection; rows out of range are ignored and an empty list clears it. The mask
// names every row as affected, so those missing from the set are deselected: for {2} in a list of
// five, the set is {2} and the mask 0 to 4. The list then scrolls to the first row given, which
// need not be the topmost.
void BookmarksPane::selectRows(const std::vector<long long>& rows) {
  auto set = Gtk::Bitset::create();
  for (long long r : rows)
    if (r >= 0 && r < rowCount()) set->add(static_cast<guint>(r));
  auto mask = Gtk::Bitset::create();
  mask->add_range(0, static_cast<guint>(rowCount()));
  selecting_ = true;
  selection_->set_selection(set, mask);
  selecting_ = false;
  if (!rows.empty() && rows.front() >= 0 && rows.front() < rowCount())
    gtk_widget_activate_action(GTK_WIDGET(list_.gobj()), "list.scroll-to-item", "u", static_cast<guint>(rows.front()));
}

void BookmarksPane::selectRow(long long row) {
  if (row >= 0 && row < rowCount()) selectRows({row});
}

// Opens the ancestors from the outermost inwards, because an inner one has no row until its parent
// is open. For C under B under A, A is opened first, then B can be found, then C. The bookmark
// then becomes the only one selected.
void BookmarksPane::reveal(const BookmarkRef& node) {
  std::vector<BookmarkRef> above;
  for (auto p = node->parent.lock(); p; p = p->parent.lock()) above.insert(above.begin(), p);
  for (const auto& a : above)
    if (auto row = rowOf(a)) model_->get_row(static_cast<guint>(*row))->set_expanded(true);
  if (auto row = rowOf(node)) selectRows({*row});
}

// A null node is ignored, which lets callers pass on a lookup that found nothing.
void BookmarksPane::follow(const BookmarkRef& node) {
  if (node && onFollow) onFollow(node->row());
}

void BookmarksPane::beep() {
  if (auto* display = gdk_display_get_default()) gdk_display_beep(display);
}

// --- Cells -----------------------------------------------------------------------------------------

std::string BookmarksPane::sheetText(long long page) const {
  // Pages count from 0 and the fallback text from 1, so page 0 reads "Sheet 1".
  return sheetLabel ? sheetLabel(page) : "Sheet " + std::to_string(page + 1);
}

// Writes the node's texts into its cell. A cell being renamed is left alone, so endRename must
// clear editing_ before it calls this.
void BookmarksPane::fill(Cell& cell) {
  if (!cell.node || (editing_ && editing_->cell == &cell)) return;
  const auto row = cell.node->row();
  // The title goes in as markup, where a plain "R&D" would be a syntax error.
  const std::string escaped = Glib::Markup::escape_text(row.title).raw();
  cell.title.set_markup(row.depth == 0 ? "<span weight=\"medium\">" + escaped + "</span>" : escaped);
  setTooltipText(cell.title, row.title);
  // A bookmark with neither a page nor a link leads nowhere and is dimmed. The class must also be
  // taken off again, as the cell may have shown such a bookmark before.
  const bool navigable = row.page || row.url;
  if (navigable) cell.title.remove_css_class("dim-label");
  else cell.title.add_css_class("dim-label");
  cell.sheet.set_text(row.page ? sheetText(*row.page) : row.url ? "link" : "");
  axLabel(cell, row.title + (cell.sheet.get_text().empty() ? "" : ", " + std::string(cell.sheet.get_text())));
}

// Reaches only bound cells; other rows get the current label when fill runs on binding.
void BookmarksPane::refreshSheetLabels() {
  for (auto* cell : cells_)
    if (cell->node && cell->node->page()) cell->sheet.set_text(sheetText(*cell->node->page()));
}

// Gives null for a row that is scrolled away, even though the row itself exists.
Gtk::Widget* BookmarksPane::cell(long long row) const {
  for (auto* c : cells_)
    if (c->position == row && c->node) return c;
  return nullptr;
}

std::optional<std::pair<std::string, std::string>> BookmarksPane::cellText(long long row) const {
  auto* c = dynamic_cast<Cell*>(cell(row));
  if (!c) return std::nullopt;
  return std::make_pair(std::string(c->title.get_text()), std::string(c->sheet.get_text()));
}

// A count of 2 renames whatever keys are held. A single press with Ctrl or Shift is left to change
// the selection without following.
void BookmarksPane::clicked(Cell& cell, int presses, Gdk::ModifierType state) {
  if (editing_) return;
  if (presses == 2) {
    beginRename(cell.position);
    return;
  }
  if (presses != 1 || held(state, Gdk::ModifierType::CONTROL_MASK) || held(state, Gdk::ModifierType::SHIFT_MASK)) return;
  follow(cell.node);
}

// --- Edits -----------------------------------------------------------------------------------------

void BookmarksPane::addBookmark(bool child) {
  if (onAdd) onAdd(child);
}

void BookmarksPane::insert(const Json& record, bool child) {
  // The new row needs its place in the tree, which the filter's flat list does not show.
  if (tree_.filtering()) filter("");
  auto nodes = selectedNodes();
  // With several bookmarks selected, the lowest one is the reference; with none, null is passed.
  auto node = tree_.insert(record, nodes.empty() ? nullptr : nodes.back(), child);
  if (!node) return beep();
  commit();
  reloadTree();
  reveal(node);
  // The rename starts on a later turn of the loop; a list just shown makes its rows' cells a moment
  // later, so it waits for the row's cell (two seconds at most).
  auto attempt = std::make_shared<std::function<void(int)>>();
  *attempt = [this, weak = std::weak_ptr<BookmarkNode>(node), attempt = std::weak_ptr<std::function<void(int)>>(attempt)](int tries) {
    // The node is held weakly and looked up on every try. If it has been deleted or its row hidden
    // meanwhile, the tries end quietly.
    auto n = weak.lock();
    auto row = n ? rowOf(n) : std::nullopt;
    if (!row) return;
    if (!cell(*row) && tries > 0) {
      // The function knows itself only weakly, since a strong reference inside its own capture
      // would never be released. The callback waiting in the main loop holds the strong one.
      if (auto again = attempt.lock())
        Glib::signal_timeout().connect_once(lifetime_.guard([again, tries] { (*again)(tries - 1); }), 50);
      return;
    }
    beginRename(*row);
  };
  // 40 tries 50 ms apart make the 2000 ms. When they run out, beginRename is called once more and
  // returns without opening the field if there is still no cell.
  Glib::signal_idle().connect_once(lifetime_.guard([attempt] { (*attempt)(40); }));
}

void BookmarksPane::setAll(const Json& records, bool replace) {
  if (tree_.filtering()) filter("");
  if (!tree_.setAll(records, replace)) return beep();
  commit();
  reloadTree();
}

// Selects the row that moves up into the place of the topmost deleted one, or the last row if none
// is left there. Deleting rows 3 and 4 of five leaves three rows, and min(3, 2) selects row 2. The
// row must be noted before the removal, as the rebuild drops the selection.
void BookmarksPane::deleteSelected() {
  const auto rows = selectedRows();
  const long long lowest = rows.empty() ? 0 : rows.front();
  if (!tree_.remove(selectedNodes())) return;
  commit();
  reloadTree();
  if (rowCount() > 0) {
    const long long next = std::min(lowest, rowCount() - 1);
    selectRows({next});
    if (keyMoved_) follow(nodeAt(next));
  }
}

// A rename already open is committed first. The row number is looked up again after reveal,
// because opening parents can shift it.
void BookmarksPane::beginRename(long long row) {
  endRename(true, false);
  auto node = nodeAt(row);
  if (!node) return;
  reveal(node);
  auto now = rowOf(node);
  if (!now) return;
  auto* c = dynamic_cast<Cell*>(cell(*now));
  // The field lives in the cell, so a row without one cannot be renamed.
  if (!c) return;
  editing_ = Editing{node, c, node->title()};
  c->field.set_text(editing_->original);
  c->title.set_visible(false);
  c->field.set_visible(true);
  Glib::signal_idle().connect_once(lifetime_.guard([this, c] {
    // By the time this runs the rename may have ended or moved to another cell. The pointer is
    // compared before it is used, as the cell itself may be gone.
    if (!editing_ || editing_->cell != c) return;
    c->field.grab_focus();
    c->field.select_region(0, -1);
  }));
}

// Closes the field and, when committing, gives the typed title to the tree. editing_ is copied and
// cleared first, so that a call arriving while the field is being hidden returns at once and fill
// does not skip the cell. Only the cell is refreshed, since a new title moves no rows.
void BookmarksPane::endRename(bool commitIt, bool refocus) {
  if (!editing_) return;
  const Editing was = *editing_;
  editing_.reset();
  const std::string typed = was.cell ? std::string(was.cell->field.get_text()) : was.original;
  const bool changed = commitIt && tree_.rename(was.node, typed);
  if (was.cell) {
    was.cell->field.set_visible(false);
    was.cell->title.set_visible(true);
    fill(*was.cell);
  }
  if (changed) commit();
  // Cancelling gives the focus back to the list; a commit leaves it where it is unless asked.
  if (!commitIt || refocus) list_.grab_focus();
}

Gtk::Entry* BookmarksPane::renameField() const { return editing_ && editing_->cell ? &editing_->cell->field : nullptr; }

// --- Drag and drop ---------------------------------------------------------------------------------

BookmarksPane::DropPlace BookmarksPane::placeAt(Cell& cell, double y) const {
  // The upper and lower quarters mean beside the row, the middle half means onto it. For a cell 24
  // high, under 6 is before, over 18 is after, and 6 to 18 is onto. The minimum of 1 covers a cell
  // that has no height yet.
  const double h = std::max(1, cell.get_height());
  if (y < h * 0.25) return DropPlace::before;
  if (y > h * 0.75) return DropPlace::after;
  return DropPlace::onto;
}

// Moves the bookmarks of the drag under way or, when called without one, the selected ones. An
// index of -1 is passed for a drop onto a bookmark or below the rows.
bool BookmarksPane::dropSelected(long long row, DropPlace place) {
  if (tree_.filtering() || editing_) return false;
  auto dragged = dragged_.empty() ? BookmarkTree::outermost(selectedNodes()) : dragged_;
  BookmarkRef target;
  long long index = -1;
  if (row >= 0) {
    auto node = nodeAt(row);
    if (!node) return false;
    if (place == DropPlace::onto) {
      target = node;
    } else {
      target = node->parent.lock();
      const auto& list = target ? target->children : tree_.roots();
      // The index is counted while the dragged bookmarks are still in the list. Among A, B and C,
      // before B gives 1 and after B gives 2.
      index = std::find(list.begin(), list.end(), node) - list.begin() + (place == DropPlace::after ? 1 : 0);
    }
  }
  auto moved = tree_.drop(dragged, target, index);
  dragged_.clear();
  if (moved.empty()) return false;
  commit();
  reloadTree();
  // Each reveal may open parents and shift rows, and it selects just one bookmark. So the row
  // numbers are collected only when all are revealed, and then selected together.
  for (const auto& m : moved) reveal(m);
  std::vector<long long> rows;
  for (const auto& m : moved)
    if (auto r = rowOf(m)) rows.push_back(*r);
  selectRows(rows);
  return true;
}

// --- Menus -----------------------------------------------------------------------------------------

// The menu's entries in order, each with its action and whether it is enabled; an empty title is a
// separator.
namespace {
struct Entry {
  std::string title;
  std::string action;
  bool enabled = true;
};
}  // namespace

// Besides building the menu, this sets which actions are enabled and refills menuEntries_. Both
// menus share the actions, so it has to run before either one opens.
Glib::RefPtr<Gio::Menu> BookmarksPane::menuModel(bool withGo) {
  const auto selected = selectedNodes().size();
  std::vector<Entry> entries;
  if (withGo) entries.insert(entries.end(), {{"Go to Bookmark", "go"}, {"", ""}});
  entries.insert(entries.end(), {{"Add Bookmark", "add"},
                                 {"Add Child Bookmark", "addChild", selected > 0},
                                 {"Rename Bookmark", "rename", selected > 0 && !tree_.filtering()},
                                 {selected >= 2 ? "Delete Bookmarks" : "Delete Bookmark", "delete", selected > 0},
                                 {"", ""},
                                 {"Bookmarks from Sheet Labels\u2026", "fromLabels"}});
  auto menu = Gio::Menu::create();
  auto section = Gio::Menu::create();
  menuEntries_.clear();
  for (const auto& e : entries) {
    // A separator closes the current section and starts the next. With "go" this gives three: the
    // go entry, the four edits, and the sheet labels.
    if (e.title.empty()) {
      menu->append_section(section);
      section = Gio::Menu::create();
      continue;
    }
    if (auto a = std::dynamic_pointer_cast<Gio::SimpleAction>(actions_->lookup_action(e.action))) a->set_enabled(e.enabled);
    section->append(e.title, "bookmarks." + e.action);
    menuEntries_.emplace_back(e.title, e.enabled);
  }
  menu->append_section(section);
  return menu;
}

// A row inside the selection keeps the whole selection, while a row outside it becomes the only
// one selected. menuNode_ is the row clicked, even if others above it are selected; below the rows
// it is the first selected bookmark, or null.
std::vector<std::pair<std::string, bool>> BookmarksPane::prepareMenu(long long row) {
  if (row >= 0 && row < rowCount()) {
    const auto rows = selectedRows();
    if (std::find(rows.begin(), rows.end(), row) == rows.end()) selectRows({row});
    menuNode_ = nodeAt(row);
  } else {
    auto nodes = selectedNodes();
    menuNode_ = nodes.empty() ? nullptr : nodes.front();
  }
  // Called for menuEntries_ alone; openMenu builds the model it shows with a second call.
  menuModel(menuNode_ != nullptr);
  return menuEntries_;
}

void BookmarksPane::openMenu(long long row, double x, double y) {
  prepareMenu(row);
  menu_.set_menu_model(menuModel(menuNode_ != nullptr));
  menu_.set_pointing_to(Gdk::Rectangle(static_cast<int>(x), static_cast<int>(y), 1, 1));
  menu_.popup();
}

void BookmarksPane::showMore() {
  moreMenu_.set_menu_model(menuModel(false));
  moreMenu_.popup();
}

// Both menus and their actions end here. Only "go" uses the bookmark the menu was opened on;
// rename takes the first selected one and delete takes them all.
void BookmarksPane::runMenu(const std::string& action) {
  const auto nodes = selectedNodes();
  if (action == "go") {
    follow(menuNode_ ? menuNode_ : nodes.empty() ? nullptr : nodes.front());
  } else if (action == "add") {
    addBookmark(false);
  } else if (action == "addChild") {
    if (nodes.empty()) return beep();
    addBookmark(true);
  } else if (action == "rename") {
    if (!nodes.empty())
      if (auto row = rowOf(nodes.front())) beginRename(*row);
  } else if (action == "delete") {
    if (nodes.empty()) return beep();
    deleteSelected();
  } else if (action == "fromLabels") {
    if (onFromLabels) onFromLabels();
  }
}

}  // namespace quova
