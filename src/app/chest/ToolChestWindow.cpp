/*
 * Runs the Tool Chest sheet: an outline of sets and tools, a detail pane for the selected row, and
 * command buttons. Commands and drops ask the model to make a change and hand its outcome to
 * showOutcome, which rebuilds the outline or just refreshes its labels. Changing rows ends in
 * updateDetail, which fills the fields and records in shown_ the row they belong to, so that
 * applyFields writes typed text back to that row. Two flags tell the code's own updates from the
 * user's: reloading_ silences the selection handler, and updating_ stops field changes from
 * counting as edits. A single slot owns the window, which is destroyed on an idle turn after its
 * sheet ends.
 */
#include "app/chest/ToolChestWindow.hpp"

#include <algorithm>

#include "app/chest/ToolPreviewView.hpp"
#include "app/document/Doc.hpp"
#include "app/foundation/Accessibility.hpp"
#include "app/foundation/AppCss.hpp"
#include "app/foundation/FormGrid.hpp"
#include "app/foundation/FormKit.hpp"
#include "app/foundation/Symbols.hpp"
#include "app/foundation/Tooltip.hpp"
#include "core/chest/ToolChestDetail.hpp"
#include "core/foundation/Settings.hpp"

namespace quova {

namespace {

// Holds at most one window. A window whose sheet has ended can stay here until the idle turn that
// removes it, so a filled slot doesn't by itself mean an open sheet; show also checks closed_.
std::unique_ptr<ToolChestWindow>& chestWindowSlot() {
  static std::unique_ptr<ToolChestWindow> slot;
  return slot;
}

// The engine function that makes the demo window's tools from the document's markups.
constexpr const char* kChestDemoFill =
    "const out = [], seen = new Set(); for (const m of window.quova.model.all()) { if (m.type === 'unknown' || "
    "m.type === 'legend') continue; const k = m.group || m.id; if (seen.has(k)) continue; seen.add(k); const p = "
    "window.quova.presetFrom(m.id); if (p) out.push({ ...JSON.parse(p), set: m.group ? 'Punch Keys' : "
    "(/^measure/.test(m.type) ? 'Takeoff' : '') }); } return JSON.stringify(out);";

// The demo fill's answer as tool entries: a list of objects, else nothing.
std::vector<Json> chestDemoEntries(const std::optional<Json>& value) {
  if (!value) return {};
  std::optional<Json> list = *value;
  // The demo function answers with JSON.stringify text, so a string is parsed a second time. An
  // answer that is already an array goes through as it is.
  if (value->is_string()) list = json::parse(value->get<std::string>());
  if (!list || !list->is_array()) return {};
  std::vector<Json> out;
  for (const auto& e : *list) {
    // One entry that is not an object rejects the whole list: two objects followed by a number
    // give no tools, not two.
    if (!e.is_object()) return {};
    out.push_back(e);
  }
  return out;
}

// A tool row's swatch: the tool's stroke and fill colours in a small rounded square.
void chestSwatchDraw(const Cairo::RefPtr<Cairo::Context>& cr, int w, int h, const Json& entry) {
  const Json* style = json::object(entry, "style");
  // Gives nothing when the entry has no style, the key holds no text or the text is not a readable
  // colour, so the drawing below needs just one kind of "missing".
  auto colourOf = [&](const char* key) -> std::optional<Colour> {
    auto text = style ? json::str(*style, key) : std::nullopt;
    return text ? Colour::fromHex(*text) : std::nullopt;
  };
  const auto stroke = colourOf("stroke"), fill = colourOf("fill");
  // For the 16 by 16 swatch, s is 11 and the square runs from 2.5 to 13.5. The margin leaves room
  // for the stroke: at width 2 it reaches 1 beyond the path, to 1.5 and 14.5.
  const double x = 2.5, y = 2.5, s = std::min(w, h) - 5.0, r = 3;
  // Starts without a current point, so no stray line leads to the first arc. The four arcs go
  // clockwise from the top right corner, and Cairo joins them with the straight sides.
  cr->begin_new_sub_path();
  cr->arc(x + s - r, y + r, r, -M_PI / 2, 0);
  cr->arc(x + s - r, y + s - r, r, 0, M_PI / 2);
  cr->arc(x + r, y + s - r, r, M_PI / 2, M_PI);
  cr->arc(x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cr->close_path();
  if (fill) {
    cr->set_source_rgba(fill->red, fill->green, fill->blue, 1);
    // Keeps the path, which the stroke at the end still needs.
    cr->fill_preserve();
  }
  // The outline takes the stroke colour, else the fill colour, else mid grey, so a tool without
  // colours still shows a square.
  const Colour line = stroke.value_or(fill.value_or(Colour{0.5, 0.5, 0.5, 1}));
  cr->set_source_rgba(line.red, line.green, line.blue, 1);
  cr->set_line_width(stroke ? 2 : 1);
  // A tool with a stroke but no fill gets a wash of the stroke colour at a quarter opacity. The
  // opaque source has to be set again afterwards, or the outline would be drawn just as faint.
  if (!fill && stroke) {
    cr->set_source_rgba(line.red, line.green, line.blue, 0.25);
    cr->fill_preserve();
    cr->set_source_rgba(line.red, line.green, line.blue, 1);
  }
  cr->stroke();
}

// The marks that show where a dragged row would land.
void chestDropStyle() {
  // The provider is added to the display, not to one widget, and would pile up if added on each
  // drag. showCue calls this every time it has a cue to show, and the flag makes later calls
  // return at once.
  static bool installed = false;
  if (installed) return;
  installed = true;
  auto css = Gtk::CssProvider::create();
  css->load_from_data(
      ".chest-drop-on { background-color: alpha(@theme_selected_bg_color, 0.3); border-radius: 4px; }"
      ".chest-drop-before { box-shadow: inset 0 2px 0 0 @theme_selected_bg_color; }"
      ".chest-drop-after { box-shadow: inset 0 -2px 0 0 @theme_selected_bg_color; }");
  Gtk::StyleContext::add_provider_for_display(Gdk::Display::get_default(), css,
                                              GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
}

}  // namespace

// The outline's item: one set or one tool.
class ToolChestWindow::Item : public Glib::Object {
 public:
  // The new object already carries its first reference; make_refptr_for_instance takes that one
  // over without adding another, so the item is freed when the last RefPtr goes.
  static Glib::RefPtr<Item> create(Selection node) {
    return Glib::make_refptr_for_instance<Item>(new Item(std::move(node)));
  }
  // A set's row has no tool here, while a tool's row carries both the tool and the set it was
  // listed under when the outline was built. Code that needs the present set asks the model again.
  Selection node;

 protected:
  // Passing the typeid to ObjectBase gives the class its own GType, which the list stores and the
  // dynamic casts work with.
  explicit Item(Selection n) : Glib::ObjectBase(typeid(Item)), node(std::move(n)) {}
};

// One row: the disclosure, the set's symbol or the tool's swatch, and the label. Cells are reused as
// the outline changes.
class ToolChestWindow::Cell : public Gtk::Box {
 public:
  // Builds the widgets once; fill() later puts a row's content in them. Both the icon and the
  // swatch are there from the start, and fill() shows one of the two, so that a cell can change
  // from a set to a tool without being rebuilt.
  explicit Cell(ToolChestWindow& owner) : Gtk::Box(Gtk::Orientation::HORIZONTAL, 0), owner_(owner) {
    auto* content = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 6);
    icon.set_size_request(16, 16);
    icon.set_margin_start(2);
    icon.set_valign(Gtk::Align::CENTER);
    swatch.set_content_width(16);
    swatch.set_content_height(16);
    swatch.set_margin_start(2);
    swatch.set_valign(Gtk::Align::CENTER);
    // Reads node when it draws, not when it is connected, so rebinding the cell needs no new draw
    // function, just a queue_draw.
    swatch.set_draw_func([this](const Cairo::RefPtr<Cairo::Context>& cr, int w, int h) {
      if (node.tool) chestSwatchDraw(cr, w, h, node.tool->entry);
    });
    label.set_xalign(0);
    label.set_hexpand(true);
    label.set_ellipsize(Pango::EllipsizeMode::END);
    label.set_margin_end(2);
    content->append(icon);
    content->append(swatch);
    content->append(label);
    expander.set_child(*content);
    expander.set_hexpand(true);
    append(expander);
    set_size_request(-1, 24);

    auto drag = Gtk::DragSource::create();
    drag->set_actions(Gdk::DragAction::MOVE);
    drag->signal_prepare().connect(
        [this](double, double) -> Glib::RefPtr<Gdk::ContentProvider> {
          // Returning no provider keeps GTK from starting a drag for a row that can't be written
          // as a reference.
          auto text = ToolChestDrag::write(owner_.model_, node);
          if (!text) return {};
          // Kept beside the provider because the drop target has to judge each pointer motion at
          // once, whereas the drop's own data can only be read asynchronously.
          owner_.dragText_ = *text;
          return Gdk::ContentProvider::create(std::string(ToolChestDrag::type), Glib::Bytes::create(text->data(), text->size()));
        },
        false);
    // Remembering the drag lets the drop target recognise it as this outline's own.
    drag->signal_drag_begin().connect([this](const Glib::RefPtr<Gdk::Drag>& d) { owner_.drag_ = d; });
    // Runs after a completed and a cancelled drag alike. Without it the old drag and its text
    // would stay behind after the drag is over.
    drag->signal_drag_end().connect([this](const Glib::RefPtr<Gdk::Drag>&, bool) {
      owner_.drag_.reset();
      owner_.dragText_.clear();
    });
    add_controller(drag);
    // The owner finds its live rows through cells_, for hit testing, drop marks and relabelling.
    // The destructor takes the cell out again, so the owner and its cells_ must outlive every
    // cell.
    owner_.cells_.insert(this);
  }
  ~Cell() override { owner_.cells_.erase(this); }

  // Shows whatever node holds, after a bind and again from relabel(). Each branch sets the label,
  // its weight and the visibility of both icon and swatch, because the cell may have shown the
  // other kind of row before.
  void fill() {
    if (node.tool) {
      label.set_text(ToolChestModel::title(*node.tool));
      Pango::AttrList plain;
      // An empty attribute list removes the semibold weight left from an earlier use as a set's
      // row.
      label.set_attributes(plain);
      icon.set_visible(false);
      swatch.set_visible(true);
      swatch.queue_draw();
    } else if (node.set) {
      label.set_text(ToolChestModel::rowText(*node.set));
      Pango::AttrList attrs;
      auto weight = Pango::Attribute::create_attr_weight(Pango::Weight::SEMIBOLD);
      attrs.insert(weight);
      label.set_attributes(attrs);
      // A set with an empty name gets the tray symbol, any other set the folder.
      icon.set(Symbols::image(node.set->name.empty() ? "tray" : "folder", node.set->name.empty() ? "\u25A4" : "\u25A1", 16));
      icon.set_visible(true);
      swatch.set_visible(false);
      // The disclosure triangle says what it does.
      for (auto* part = expander.get_first_child(); part; part = part->get_next_sibling())
        if (std::string_view(gtk_widget_get_css_name(part->gobj())) == "expander")
          axLabel(*part, std::string(kDisclosureLabel));
    }
  }

  static constexpr std::string_view kDisclosureLabel = "Show or hide the set's tools";

  // The row's place in the flattened outline, or -1 while the cell is not bound. Loops over cells_
  // must leave out unbound cells, whose node is empty.
  long long position = -1;
  Selection node;
  Gtk::TreeExpander expander;
  Gtk::Image icon;
  Gtk::DrawingArea swatch;
  Gtk::Label label;

 private:
  ToolChestWindow& owner_;
};

// --- Opening and closing ------------------------------------------------------------------------------

ToolChestWindow* ToolChestWindow::open() { return chestWindowSlot().get(); }

// Brings an open sheet forward, in which case neither doc nor demo has any effect; otherwise it
// builds a new window for doc. A demo window's model is created with persist off.
void ToolChestWindow::show(Doc& doc, bool demo) {
  auto& slot = chestWindowSlot();
  if (slot && !slot->closed_) {
    slot->sheet_->present();
    return;
  }
  // An ended window may still be waiting for its idle turn; it is destroyed here, before its
  // successor is built.
  slot.reset();
  static std::uint64_t serials = 0;
  slot.reset(new ToolChestWindow(doc, !demo));
  auto* window = slot.get();
  // The serial ties the idle removal to one window. If window 1 ends and window 2 opens before the
  // idle turn runs, the turn finds serial 2 in the slot, not 1, and leaves it alone.
  window->serial_ = ++serials;
  // The sheet ends inside one of its own handlers, or goes with its document's window: the Tool Chest
  // goes on a later turn (unless a new one has taken its place), and the next request opens a new one.
  auto release = [window, serial = window->serial_] {
    // Set at once, while the removal waits, so that a show() in between builds a new window
    // instead of presenting an ended sheet.
    window->closed_ = true;
    Glib::signal_idle().connect_once([serial] {
      if (chestWindowSlot() && chestWindowSlot()->serial_ == serial) chestWindowSlot().reset();
    });
  };
  // An ended sheet and a destroyed one both lead to release. Should both happen, the second idle
  // turn finds the slot empty or holding another serial and does nothing.
  window->sheet_->onEnd = [release](int) { release(); };
  window->sheetDestroyed_ = window->sheet_->signal_destroy().connect(release);
  window->sheet_->begin();
  // The demo tools fill only a Tool Chest with nothing saved; saved tools have already been loaded
  // by the constructor.
  if (demo && Settings::toolChest().empty()) window->demoFill(doc);
}

// Keeps the document by weak reference, so the window doesn't hold it alive. The order below
// matters: build() makes the selection model that reloadOutline() fills, and the model has to be
// loaded before its sets can be listed and its first tool selected.
ToolChestWindow::ToolChestWindow(Doc& doc, bool persist)
    : doc_(doc.weak_from_this()),
      model_(persist, [] { return Settings::toolChest(); },
             [](const std::vector<Json>& entries) { Settings::setToolChest(entries); }) {
  sheet_ = std::make_unique<Sheet>(&doc.window(), "Tool Chest", content_);
  sheet_->set_resizable(true);
  // The sheet goes when its document's window goes away (its last tab closed).
  parentHidden_ = doc.window().signal_hide().connect(lifetime_.guard([this] { sheet_->end(-1); }));
  sheet_->set_default_size(780, 500);
  content_.set_size_request(680, 420);
  build();
  model_.load(Settings::toolChest());
  reloadOutline();
  select(model_.firstTool());
  list_.grab_focus();
  // Rebuilds only when the model says the settings were changed elsewhere. The earlier selection
  // is not kept: the first tool is selected again.
  settings_ = NotificationCenter::defaultCenter().observe(
      std::string(Settings::didChange), lifetime_.guard([this](const Notification&) {
        if (!model_.changedElsewhere()) return;
        reloadOutline();
        select(model_.firstTool());
      }));
  // Escape does what Done does. Return in a one-line field ends its editing (the fields are applied)
  // and leaves the window open; elsewhere, but in the comment, it presses Done.
  auto keys = Gtk::EventControllerKey::create();
  // In the capture phase the sheet sees keys before the focused widget does, so it can decide
  // about Return before an entry or a button acts on it.
  keys->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
  keys->signal_key_pressed().connect(
      [this](guint keyval, guint, Gdk::ModifierType) {
        if (keyval == GDK_KEY_Escape) {
          close();
          return true;
        }
        if (keyval != GDK_KEY_Return && keyval != GDK_KEY_KP_Enter) return false;
        auto* focus = sheet_->get_focus();
        // An entry's focus sits on an inner text widget, so comparing with the entry alone would
        // miss it; the ancestor test covers that.
        auto within = [focus](Gtk::Widget& w) { return focus && (focus == &w || focus->is_ancestor(w)); };
        // Leaves the key unhandled, so Return starts a new line in the comment.
        if (within(comment_)) return false;
        if (within(name_) || within(subject_)) {
          edited_ = false;
          applyFields();
          return true;
        }
        close();
        return true;
      },
      false);
  sheet_->add_controller(keys);
}

// Ends the guarded callbacks first, so none runs on a half-destroyed window, and then cuts the
// connections that hold a bare pointer to it.
ToolChestWindow::~ToolChestWindow() {
  lifetime_.end();
  parentHidden_.disconnect();
  sheetDestroyed_.disconnect();
  // Otherwise taking the sheet down could call release, which writes to this window and schedules
  // another removal.
  if (sheet_) sheet_->onEnd = nullptr;
  settings_.reset();
  // Makes the list let go of its rows while the members are still there, since each Cell erases
  // itself from cells_ as it is destroyed.
  list_.set_factory(nullptr);
  // A sheet that has ended needs no hiding; this is for a window destroyed while its sheet is
  // still up.
  if (sheet_ && !closed_) sheet_->hide();
}

void ToolChestWindow::close() {
  // Ending the edit in progress applies it; then the fields are applied once more.
  applyIfEdited();
  // Taking the focus away triggers the leave handlers that build() puts on the fields.
  sheet_->unset_focus();
  applyFields();
  // Comes last, because it starts the closing. The window object itself survives until a later
  // idle turn, so returning through its handlers is still fine.
  sheet_->end(0);
}

void ToolChestWindow::beep() const {
  if (auto* display = gdk_display_get_default()) gdk_display_beep(display);
}

// --- Building -----------------------------------------------------------------------------------------

void ToolChestWindow::build() {
  const FormStyle style = FormStyle::sheet();

  // The outline.
  selection_ = Gtk::SingleSelection::create();
  // With autoselect on, giving the selection a new model would pick a row by itself. Here nothing
  // is selected until the code or the user chooses, and can_unselect allows no row at all.
  selection_->set_autoselect(false);
  selection_->set_can_unselect(true);
  selection_->signal_selection_changed().connect([this](guint, guint) {
    if (reloading_) return;
    // The selection has already moved, but shown_ still names the row before it, so pending text
    // goes to the row it was typed for. In the other order updateDetail would overwrite the fields
    // and clear edited_, and the text would be lost.
    applyIfEdited();
    updateDetail();
  });
  auto factory = Gtk::SignalListItemFactory::create();
  factory->signal_setup().connect([this](const Glib::RefPtr<Gtk::ListItem>& item) {
    item->set_child(*Gtk::make_managed<Cell>(*this));
  });
  // Connects a reused cell to its row. The list hands over a TreeListRow, which wraps the Item;
  // the expander needs the wrapper for indent and triangle, the cell needs the node inside. The
  // node must be set before fill() reads it.
  factory->signal_bind().connect([](const Glib::RefPtr<Gtk::ListItem>& listItem) {
    auto* cell = dynamic_cast<Cell*>(listItem->get_child());
    auto row = std::dynamic_pointer_cast<Gtk::TreeListRow>(listItem->get_item());
    if (!cell || !row) return;
    auto item = std::dynamic_pointer_cast<Item>(row->get_item());
    cell->position = static_cast<long long>(listItem->get_position());
    cell->node = item ? item->node : Selection{};
    cell->expander.set_list_row(row);
    cell->fill();
  });
  // Undoes the bind, so a spare cell neither matches a position nor keeps its set or tool
  // referenced.
  factory->signal_unbind().connect([](const Glib::RefPtr<Gtk::ListItem>& listItem) {
    if (auto* cell = dynamic_cast<Cell*>(listItem->get_child())) {
      cell->position = -1;
      cell->node = {};
      cell->expander.set_list_row(nullptr);
    }
  });
  list_.set_model(selection_);
  list_.set_factory(factory);
  list_.add_css_class("navigation-sidebar");
  axLabel(list_, std::string("Tool Chest"));

  // Drops of this outline's own rows only, read as the private type.
  auto drop = Gtk::DropTargetAsync::create(Gdk::ContentFormats::create(std::string(ToolChestDrag::type)),
                                           Gdk::DragAction::MOVE);
  // Turns a pointer height into a proposed landing: the row under it and how far down that row it
  // is, from 0 at the top to nearly 1 at the bottom.
  auto proposal = [this](double y) {
    auto [row, fraction] = rowAt(y);
    return ToolChestDrag::proposalAt(model_, row, fraction);
  };
  // A drop from another application has no Gdk::Drag here, and one from elsewhere in this
  // application has a different one. Testing for null first keeps an absent drag from matching an
  // empty drag_.
  drop->signal_accept().connect(
      [this](const Glib::RefPtr<Gdk::Drop>& d) { return d->get_drag() && d->get_drag() == drag_; }, false);
  drop->signal_drag_motion().connect(
      [this, proposal](const Glib::RefPtr<Gdk::Drop>&, double, double y) {
        // Judges dragText_, the copy taken when the drag was prepared. A place that can't take the
        // row clears the marks and offers no action.
        auto landing = ToolChestDrag::judge(model_, dragText_, proposal(y));
        showCue(landing ? std::optional(ToolChestDrag::cue(model_, *landing)) : std::nullopt);
        return landing ? Gdk::DragAction::MOVE : Gdk::DragAction(0);
      },
      false);
  drop->signal_drag_leave().connect([this](const Glib::RefPtr<Gdk::Drop>&) { showCue(std::nullopt); }, false);
  drop->signal_drop().connect(
      [this, proposal](const Glib::RefPtr<Gdk::Drop>& d, double, double y) {
        showCue(std::nullopt);
        // Fixed now, because the text arrives later and the pointer's height would by then mean
        // nothing.
        const auto where = proposal(y);
        auto text = std::make_shared<std::string>();
        // Lets the read callbacks find out whether the window still exists before they touch it.
        auto guard = lifetime_.witness();
        d->read_async({std::string(ToolChestDrag::type)}, G_PRIORITY_DEFAULT,
                      [this, d, where, text, guard](const Glib::RefPtr<Gio::AsyncResult>& result) {
                        if (!guard) return;
                        Glib::ustring type;
                        Glib::RefPtr<Gio::InputStream> stream;
                        try {
                          stream = d->read_finish(result, type);
                        } catch (const Glib::Error&) {
                        }
                        if (!stream) {
                          // A drop whose data can't be opened is still finished, with no action,
                          // so the drag's source learns that nothing was moved.
                          d->finish(Gdk::DragAction(0));
                          return;
                        }
                        // The reference is short; read it to its end.
                        auto step = std::make_shared<std::function<void()>>();
                        *step = [this, d, where, text, guard, stream, step] {
                          stream->read_bytes_async(4096, [this, d, where, text, guard, stream, step](
                                                             const Glib::RefPtr<Gio::AsyncResult>& r) {
                            Glib::RefPtr<Glib::Bytes> bytes;
                            try {
                              bytes = stream->read_bytes_finish(r);
                            } catch (const Glib::Error&) {
                            }
                            gsize size = 0;
                            const auto* data = bytes ? static_cast<const char*>(bytes->get_data(size)) : nullptr;
                            // Reads on while chunks arrive and fewer than 1 << 20 (1,048,576)
                            // bytes are held. The size is tested before the append, so the text
                            // can end slightly above that: 1,048,575 bytes plus a full chunk of
                            // 4,096 make 1,052,671. An empty chunk means the end of the stream.
                            if (guard && data && size > 0 && text->size() < 1 << 20) {
                              text->append(data, size);
                              (*step)();
                              return;
                            }
                            auto keep = std::move(*step);  // ends the cycle the step holds on itself
                            if (!guard) return;
                            finishDrop(d, where, *text);
                          });
                        };
                        (*step)();
                      });
        // Says that the drop is taken; its result follows through finish() when the text has been
        // read.
        return true;
      },
      false);
  list_.add_controller(drop);

  scroller_.set_child(list_);
  scroller_.set_policy(Gtk::PolicyType::NEVER, Gtk::PolicyType::AUTOMATIC);
  scroller_.set_has_frame(true);
  scroller_.set_size_request(300, 300);
  scroller_.set_vexpand(true);

  duplicate_ = FormKit::button(style, "Duplicate", [this] { duplicate(); });
  delete_ = FormKit::button(style, "Delete", [this] { deleteSelected(); });
  move_.set_label("Move to Set");
  FormKit::fit(style, move_);
  // Fills the menu each time it opens, so it follows the current sets and selection.
  move_.set_create_popup_func([this] { fillMoveMenu(); });
  actions_ = Gio::SimpleActionGroup::create();
  auto moveAction = Gio::SimpleAction::create("move", Glib::VARIANT_TYPE_INT32);
  moveAction->signal_activate().connect([this](const Glib::VariantBase& v) {
    // The action's number is an index into moveTargets_, which fillMoveMenu writes together with
    // the menu. The range test ignores a number that no longer has a target.
    const int i = Glib::VariantBase::cast_dynamic<Glib::Variant<int>>(v).get();
    if (i >= 0 && static_cast<std::size_t>(i) < moveTargets_.size()) moveTo(moveTargets_[static_cast<std::size_t>(i)]);
  });
  actions_->add_action(moveAction);
  actions_->add_action("newSet", [this] { newSet(); });
  // The group's name is the prefix in the menu's action names, "chest.move" and "chest.newSet";
  // the two have to agree.
  content_.insert_action_group("chest", actions_);
  auto* buttons = FormKit::line(style, {duplicate_, delete_, &move_}, style.buttonSpacing * 0.5);
  auto* hint = Gtk::make_managed<Gtk::Label>("Drag tools to reorder them or onto another set.");
  hint->set_xalign(0);
  AppCss::addFont(*hint, style.fontSize - 2);
  AppCss::addColour(*hint, Theme::Token::textMuted);
  auto* left = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, static_cast<int>(style.rowSpacing));
  left->set_halign(Gtk::Align::START);
  left->append(scroller_);
  left->append(*buttons);
  left->append(*hint);

  // The detail pane.
  title_ = FormKit::title(style, "");
  title_->set_xalign(0);
  title_->set_ellipsize(Pango::EllipsizeMode::END);
  preview_ = Gtk::make_managed<ToolPreviewView>(160, 96);
  name_.set_placeholder_text("Tool name");
  subject_.set_placeholder_text("Subject in the Markups List");
  comment_.set_wrap_mode(Gtk::WrapMode::WORD_CHAR);
  comment_.set_accepts_tab(false);
  comment_.add_css_class("chest-comment");
  commentScroller_.set_child(comment_);
  commentScroller_.set_has_frame(true);
  commentScroller_.set_policy(Gtk::PolicyType::NEVER, Gtk::PolicyType::NEVER);
  // As tall as two one-line fields with the gap between them, so the comment keeps to the grid's
  // rhythm.
  commentScroller_.set_size_request(-1, static_cast<int>(2 * style.fieldHeight + style.rowSpacing));
  setTooltipText(comment_, "Text each new markup starts with");
  axLabel(comment_, std::string("Comment"));
  AppCss::addColour(type_, Theme::Token::textMuted);
  AppCss::addColour(setName_, Theme::Token::textMuted);
  type_.set_xalign(0);
  setName_.set_xalign(0);
  grid_ = std::make_unique<FormGrid>(style);
  auto* grid = grid_.get();
  grid->row("Name:", name_, FormWidth::wide());
  auto subjectRow = grid->row("Subject:", subject_, FormWidth::wide());
  auto commentRow = grid->tallRow("Comment:", commentScroller_, style.fontSize + 4);
  if (commentRow.first) setTooltipText(*commentRow.first, "Default comment: the text each new markup starts with");
  auto typeRow = grid->row("Type:", type_);
  auto setRow = grid->row("Set:", setName_);
  // Collects the cells and labels that make sense for a tool only; updateDetail hides them for a
  // set. The Name row is left out because sets have names too.
  for (auto* row : {subjectRow.second, commentRow.second, typeRow.second, setRow.second})
    for (auto* cell : row->cells()) toolRows_.push_back(cell);
  for (auto* label : {subjectRow.first, commentRow.first, typeRow.first, setRow.first})
    if (label) toolRows_.push_back(label);
  grid->view().set_vexpand(false);
  exportSet_ = FormKit::button(style, "Export Tool Set\u2026", [this] { exportSet(); });
  auto* spacer = Gtk::make_managed<Gtk::Box>();
  spacer->set_vexpand(true);
  auto* right = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, static_cast<int>(style.sectionSpacing - 4));
  right->set_hexpand(true);
  for (Gtk::Widget* w : std::initializer_list<Gtk::Widget*>{title_, preview_, &grid->view(), exportSet_, spacer}) {
    // The title and the grid take the pane's full width; the others keep their natural width at
    // the left.
    w->set_halign(w == &grid->view() || w == title_ ? Gtk::Align::FILL : Gtk::Align::START);
    right->append(*w);
  }
  auto* columns = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL,
                                              static_cast<int>(style.gutter + style.sectionSpacing));
  columns->set_valign(Gtk::Align::FILL);
  columns->set_vexpand(true);
  columns->append(*left);
  columns->append(*right);

  // The bottom row: the exchange commands, the project's tools and Done.
  import_ = FormKit::button(style, "Import\u2026", [this] { importChest(); });
  setTooltipText(*import_, "Bring in tools from a Tool Chest file, a Revu tool set or a Revu profile");
  exportAll_ = FormKit::button(style, "Export All Sets\u2026", [this] { exportAllSets(); });
  setTooltipText(*exportAll_, "Write every set with tools as its own Revu tool set (.btx) into a folder");
  exportChest_ = FormKit::button(style, "Export Tool Chest\u2026", [this] { exportChestFile(); });
  setTooltipText(*exportChest_, "Write the whole Tool Chest to one file");
  project_.set_label("Project Tools");
  FormKit::fit(style, project_);
  setTooltipText(project_, "Tools shared with the document's sync project");
  axLabel(project_, std::string("Project Tools"));
  projectBox_.set_margin(4);
  projectPopover_.set_child(projectBox_);
  project_.set_popover(projectPopover_);
  project_.set_create_popup_func([this] { fillProjectMenu(); });
  done_ = FormKit::button(style, "Done", [this] { close(); });
  // Done is the default button; Return reaches it through the window's keys (above), so that Return in
  // the Name field renames without closing.
  auto* bottom = FormKit::buttonRow(style, {import_, exportAll_, exportChest_, &project_}, {done_}, nullptr, nullptr);
  done_->add_css_class("suggested-action");
  auto* stack = FormKit::sheetStack(style, {FormKit::title(style, "Tool Chest"), columns, bottom}, {columns, bottom});
  stack->set_vexpand(true);
  content_.append(*stack);

  // Editing the fields: Return in a one-line field or leaving a field applies them.
  auto edited = [this] {
    // Text that updateDetail puts in the fields also fires these signals; without the test, just
    // selecting a row would count as an edit.
    if (!updating_) edited_ = true;
  };
  name_.signal_changed().connect(edited);
  subject_.signal_changed().connect(edited);
  comment_.get_buffer()->signal_changed().connect(edited);
  // Leaving a field writes its text at once, so a command or another row finds the model up to
  // date.
  for (Gtk::Widget* field : std::initializer_list<Gtk::Widget*>{&name_, &subject_, &comment_}) {
    auto focus = Gtk::EventControllerFocus::create();
    focus->signal_leave().connect([this] { applyIfEdited(); });
    field->add_controller(focus);
  }
}

// --- The outline --------------------------------------------------------------------------------------

void ToolChestWindow::reloadOutline() {
  // Swapping the model changes the selection, and the handler must not take that for a choice by
  // the user. The outline is left with nothing selected, so each caller goes on to select a row
  // and refresh the detail pane.
  reloading_ = true;
  auto root = Gio::ListStore<Item>::create();
  for (const auto& set : model_.sets()) root->append(Item::create(ToolChestModel::ofSet(set)));
  tree_ = Gtk::TreeListModel::create(
      root,
      [](const Glib::RefPtr<Glib::ObjectBase>& object) -> Glib::RefPtr<Gio::ListModel> {
        auto item = std::dynamic_pointer_cast<Item>(object);
        // No list means a leaf: a tool can't be expanded. A set without tools returns an empty
        // list instead, which still makes it a parent.
        if (!item || item->node.tool) return {};
        auto store = Gio::ListStore<Item>::create();
        for (const auto& tool : item->node.set->tools) store->append(Item::create({item->node.set, tool}));
        return store;
      },
      false, true);  // every set expanded
  selection_->set_model(tree_);
  selection_->set_selected(GTK_INVALID_LIST_POSITION);
  reloading_ = false;
}

// Positions count the visible rows of the flattened tree, so tools in a collapsed set have none. A
// position past the end, such as GTK_INVALID_LIST_POSITION, gives an empty node.
ToolChestWindow::Selection ToolChestWindow::nodeAt(guint position) const {
  if (!tree_ || position >= tree_->get_n_items()) return {};
  auto row = tree_->get_row(position);
  auto item = row ? std::dynamic_pointer_cast<Item>(row->get_item()) : nullptr;
  return item ? item->node : Selection{};
}

// With set A holding two tools and then set B, the rows are A 0, its tools 1 and 2, and B 3; with
// A collapsed, B is 1 and A's tools give nothing.
std::optional<guint> ToolChestWindow::positionOf(const Selection& node) const {
  if (!tree_ || node.empty()) return std::nullopt;
  for (guint i = 0; i < tree_->get_n_items(); ++i) {
    auto n = nodeAt(i);
    // A tool matches by itself, whatever set the node names. A set must match a row without a
    // tool, since the rows of its tools carry the same set.
    if (node.tool ? n.tool == node.tool : (!n.tool && n.set == node.set)) return i;
  }
  return std::nullopt;
}

ToolChestWindow::Selection ToolChestWindow::selected() const {
  const guint at = selection_->get_selected();
  if (at == GTK_INVALID_LIST_POSITION) return {};
  auto node = nodeAt(at);
  // The row remembers the set from the last rebuild; the model knows where the tool is now.
  if (node.tool) node.set = model_.setOf(node.tool);
  return node;
}

// Selects without going through the selection handler, then refreshes the detail pane directly, so
// the pane is updated even if the position stays the same. A node that has no visible row clears
// the selection. Pending edits are not applied here.
void ToolChestWindow::select(const Selection& node) {
  auto at = positionOf(node);
  reloading_ = true;
  selection_->set_selected(at ? *at : GTK_INVALID_LIST_POSITION);
  reloading_ = false;
  updateDetail();
}

// Null also when the row exists but has no mapped cell, as the list makes widgets only for rows in
// or near view.
Gtk::Widget* ToolChestWindow::rowWidget(const Selection& node) const {
  auto at = positionOf(node);
  if (!at) return nullptr;
  for (auto* cell : cells_)
    if (cell->position == static_cast<long long>(*at) && cell->get_mapped()) return cell;
  return nullptr;
}

// The visible rows as text, from top to bottom, with tools indented by two spaces.
std::vector<std::string> ToolChestWindow::rows() const {
  std::vector<std::string> out;
  for (guint i = 0; tree_ && i < tree_->get_n_items(); ++i) {
    auto n = nodeAt(i);
    out.push_back(n.tool ? "  " + ToolChestModel::title(*n.tool) : ToolChestModel::rowText(*n.set));
  }
  return out;
}

// Goes through the cells, not the model, because only they know where they are on screen. The
// height is in the list's own coordinates, as the drop controller gives it.
std::pair<ToolChestWindow::Selection, double> ToolChestWindow::rowAt(double y) const {
  for (auto* cell : cells_) {
    if (cell->position < 0 || !cell->get_mapped()) continue;
    double x0 = 0, y0 = 0;
    if (!cell->translate_coordinates(const_cast<Gtk::ListView&>(list_), 0, 0, x0, y0)) continue;
    const double h = std::max(1, cell->get_height());
    // The range leaves out its lower edge, so a border belongs to one row only. A cell at 48 that
    // is 24 high takes 48 up to, but not including, 72; a pointer at 54 gives (54 - 48) / 24 =
    // 0.25.
    if (y >= y0 && y < y0 + h) {
      auto node = cell->node;
      if (node.tool) node.set = model_.setOf(node.tool);
      return {node, (y - y0) / h};
    }
  }
  // Not over any row, for example below the last one: an empty node with a neutral fraction.
  return {{}, 0.5};
}

// Clears every mark first, so at most the newest cue shows; nullopt just clears. The same pass
// finds the lowest row that has a cell, which the cue after the last row needs.
void ToolChestWindow::showCue(const std::optional<ToolChestDrag::Cue>& cue) {
  Cell* last = nullptr;
  for (auto* cell : cells_) {
    for (const char* mark : {"chest-drop-on", "chest-drop-before", "chest-drop-after"}) cell->remove_css_class(mark);
    if (cell->position >= 0 && cell->get_mapped() && (!last || cell->position > last->position)) last = cell;
  }
  if (!cue) return;
  chestDropStyle();
  if (cue->place == ToolChestDrag::Cue::Place::afterLast) {
    // The lowest cell on screen need not be the outline's end. Of 10 rows, only the cell at
    // position 9 passes (9 + 1 == 10); when the list is scrolled up, no mark is drawn.
    if (last && static_cast<guint>(last->position) + 1 == tree_->get_n_items()) last->add_css_class("chest-drop-after");
    return;
  }
  for (auto* cell : cells_) {
    // The same matching as in positionOf: a tool by itself, a set only on its own row.
    const bool same = cue->row.tool ? cell->node.tool == cue->row.tool : (!cell->node.tool && cell->node.set == cue->row.set);
    if (cell->position >= 0 && same)
      cell->add_css_class(cue->place == ToolChestDrag::Cue::Place::on ? "chest-drop-on" : "chest-drop-before");
  }
}

bool ToolChestWindow::showsCue(const std::string& mark, const Selection& node) const {
  auto* row = rowWidget(node);
  return row && row->has_css_class(mark);
}

void ToolChestWindow::finishDrop(const Glib::RefPtr<Gdk::Drop>& drop, const ToolChestDrag::Proposal& proposal,
                                 std::string text) {
  auto outcome = ToolChestDrag::accept(model_, text, proposal);
  // Reports the result to the drag before the outline is rebuilt, since the rebuild replaces the
  // rows, the dragged one among them. A drop that changes nothing leaves the outline as it is.
  drop->finish(outcome.changed ? Gdk::DragAction::MOVE : Gdk::DragAction(0));
  if (outcome.changed) showOutcome(outcome);
}

// Refreshes text and swatches in place, for changes that leave the rows themselves alone; the
// selection and the expanded sets stay untouched.
void ToolChestWindow::relabel() {
  for (auto* cell : cells_)
    if (cell->position >= 0) cell->fill();
}

// Puts a model outcome on screen. A changed outline is rebuilt, and that covers new labels as
// well, so relabel counts only when nothing else changed. The beep is independent of both.
void ToolChestWindow::showOutcome(const ToolChestModel::Outcome& outcome) {
  if (outcome.beep) beep();
  if (outcome.changed) {
    // The row that was selected stays selected by its place when nothing else is chosen.
    const guint before = selection_->get_selected();
    reloadOutline();
    if (outcome.select) {
      select(*outcome.select);
    } else {
      const guint count = tree_->get_n_items();
      reloading_ = true;
      // Keeps the place, not the row, and stays inside the shorter list: if the last of 5 rows
      // (position 4) goes, min(4, 3) selects position 3. An emptied outline keeps no selection.
      if (before != GTK_INVALID_LIST_POSITION && count > 0) selection_->set_selected(std::min(before, count - 1));
      reloading_ = false;
      updateDetail();
    }
  } else if (outcome.relabel) {
    relabel();
    updateDetail();
  }
}

// --- The detail pane ----------------------------------------------------------------------------------

void ToolChestWindow::updateDetail() {
  const auto sel = selected();
  // From here on the fields belong to this row, and applyFields writes to it even after the
  // selection has moved.
  shown_ = sel;
  const auto v = ToolChestDetail::of(sel);
  // Covers every change to the fields below, so that none of them sets edited_.
  updating_ = true;
  title_->set_text(v.title);
  FormKit::setText(name_, v.name);
  name_.set_placeholder_text(v.placeholder);
  name_.set_sensitive(v.nameField.enabled);
  if (v.nameField.tip.empty())
    name_.set_has_tooltip(false);
  else
    setTooltipText(name_, v.nameField.tip);
  for (auto* w : toolRows_) w->set_visible(v.toolRows);
  preview_->set_visible(v.toolRows);
  if (v.toolRows) {
    FormKit::setText(subject_, v.subject);
    // Setting the buffer's text, even to the same text, would move the cursor, so it is left alone
    // when nothing differs.
    if (std::string(comment_.get_buffer()->get_text()) != v.comment) comment_.get_buffer()->set_text(v.comment);
    type_.set_text(v.type);
    setName_.set_text(v.set);
    preview_->setEntry(sel.tool->entry);
  } else {
    // Clears what the previous tool left in the hidden fields, because fields() reads them whether
    // they are visible or not.
    FormKit::setText(subject_, "");
    comment_.get_buffer()->set_text("");
  }
  auto control = [](Gtk::Widget& w, const ToolChestDetail::Control& c) {
    w.set_sensitive(c.enabled);
    setTooltipText(w, c.tip);
  };
  control(*duplicate_, v.duplicate);
  control(*delete_, v.remove);
  control(move_, v.move);
  control(*exportSet_, v.exportSet);
  exportSet_->set_label(v.exportTitle);
  updating_ = false;
  // The fields now show what the model holds, so nothing is pending.
  edited_ = false;
}

ToolChestModel::Fields ToolChestWindow::fields() const {
  return {name_.get_text(), subject_.get_text(), const_cast<Gtk::TextView&>(comment_).get_buffer()->get_text()};
}

// Writes all three fields to the row in shown_, not to the current selection, and shows the
// outcome, which may rebuild the outline.
void ToolChestWindow::applyFields() {
  // Cleared before the model is called: the rebuild that may follow can move the focus, and a
  // leave handler would otherwise apply the same text again.
  edited_ = false;
  if (shown_.empty()) return;
  auto outcome = model_.applyFields(shown_, fields());
  showOutcome(outcome);
}

void ToolChestWindow::applyIfEdited() {
  if (edited_ && !updating_) applyFields();
}

// --- Commands -----------------------------------------------------------------------------------------

void ToolChestWindow::duplicate() {
  // Applied first so that the copy carries the text just typed. The selection is read afterwards,
  // since applying may rebuild the outline.
  applyFields();
  showOutcome(model_.duplicate(selected()));
}

void ToolChestWindow::deleteSelected() {
  applyIfEdited();
  const auto sel = selected();
  if (sel.empty()) return;
  // A single tool goes without a question; only a whole set asks first.
  if (sel.tool) {
    showOutcome(model_.deleteSelected(sel));
    return;
  }
  const auto count = sel.set->tools.size();
  auto dialog = std::make_shared<Gtk::MessageDialog>(*sheet_, "Delete \u201C" + ToolChestModel::title(*sel.set) + "\u201D?",
                                                     false, Gtk::MessageType::WARNING, Gtk::ButtonsType::NONE, true);
  // One tool reads "Its 1 tool will be removed", three read "Its 3 tools"; an empty set gets its
  // own sentence.
  dialog->set_secondary_text(count == 0 ? std::string("The set is empty.")
                                        : "Its " + std::to_string(count) + " tool" + (count > 1 ? "s" : "") +
                                              " will be removed from the Tool Chest.");
  dialog->add_button("Cancel", Gtk::ResponseType::CANCEL);
  dialog->add_button("Delete", Gtk::ResponseType::ACCEPT);
  dialog->set_default_response(Gtk::ResponseType::ACCEPT);
  // The handler below owns the dialog through this holder, which keeps it alive after the function
  // returns. Moving the pointer out on the first response breaks that cycle, and a second response
  // finds it empty and stops.
  auto held = std::make_shared<std::shared_ptr<Gtk::MessageDialog>>(dialog);
  dialog->signal_response().connect(lifetime_.guard([this, held, set = sel.set](int response) {
    auto self = std::move(*held);
    if (!self) return;
    self->hide();
    // Deletes the set the question named, whatever is selected by the time the answer comes.
    if (response == Gtk::ResponseType::ACCEPT) showOutcome(model_.deleteSelected(ToolChestModel::ofSet(set)));
  }));
  dialog->present();
  if (alertShown) alertShown(*dialog);
}

void ToolChestWindow::moveTo(const ToolChestModel::SetRef& set) {
  applyIfEdited();
  const auto sel = selected();
  // Only tools move between sets; with a set or nothing selected the command does nothing.
  if (!sel.tool) return;
  showOutcome(model_.moveTo(sel.tool, set));
}

void ToolChestWindow::newSet() {
  applyIfEdited();
  const auto sel = selected();
  if (!sel.tool) return;
  auto name = json::str(sel.tool->entry, "name");
  auto dialog = std::make_shared<Gtk::MessageDialog>(*sheet_, "New Set", false, Gtk::MessageType::QUESTION,
                                                     Gtk::ButtonsType::NONE, true);
  dialog->set_secondary_text("Move " + (name ? "\u201C" + *name + "\u201D" : std::string("the tool")) +
                             " to a new set named:");
  auto* field = Gtk::make_managed<Gtk::Entry>();
  field->set_size_request(240, 24);
  // Return in the field then presses Move, the dialog's default button.
  field->set_activates_default(true);
  dialog->get_message_area()->append(*field);
  dialog->add_button("Cancel", Gtk::ResponseType::CANCEL);
  dialog->add_button("Move", Gtk::ResponseType::ACCEPT);
  dialog->set_default_response(Gtk::ResponseType::ACCEPT);
  auto held = std::make_shared<std::shared_ptr<Gtk::MessageDialog>>(dialog);
  // The tool is captured when the dialog opens, so the answer applies to the one named in the
  // question.
  dialog->signal_response().connect(lifetime_.guard([this, held, field, tool = sel.tool](int response) {
    auto self = std::move(*held);
    if (!self) return;
    // Read while the dialog, which owns the field, is certain to exist. The text goes to the model
    // as typed, even when empty.
    const std::string text = field->get_text();
    self->hide();
    if (response == Gtk::ResponseType::ACCEPT) showOutcome(model_.moveToNewSet(tool, text));
  }));
  dialog->present();
  field->grab_focus();
  if (alertShown) alertShown(*dialog);
}

// Rebuilds the menu and moveTargets_ together, so that each item's number matches its entry in the
// list.
void ToolChestWindow::fillMoveMenu() {
  const auto sel = selected();
  moveTargets_.clear();
  auto menu = Gio::Menu::create();
  auto sets = Gio::Menu::create();
  for (const auto& set : model_.sets()) {
    // The tool's own set is no target, so an item's number is not the set's place in the model.
    // With sets A, B and C and a tool in B, A gets 0 and C gets 1.
    if (sel.set == set) continue;
    auto item = Gio::MenuItem::create(ToolChestModel::title(*set), "");
    // The size before the push_back below is the index the set is about to get.
    item->set_action_and_target("chest.move", Glib::Variant<int>::create(static_cast<int>(moveTargets_.size())));
    moveTargets_.push_back(set);
    sets->append_item(item);
  }
  menu->append_section(sets);
  auto more = Gio::Menu::create();
  more->append("New Set\u2026", "chest.newSet");
  menu->append_section(more);
  move_.set_menu_model(menu);
}

// --- Demo mode ----------------------------------------------------------------------------------------

void ToolChestWindow::demoFill(Doc& doc) {
  // The answer comes later, so the callback is guarded against the window having gone. A missing
  // or unusable answer loads an empty list.
  doc.pageAsync(kChestDemoFill, Json::object(),
                lifetime_.guard([this](std::optional<Json> value, std::optional<std::string>) {
                  model_.load(chestDemoEntries(value));
                  reloadOutline();
                  auto first = model_.firstTool();
                  // The developer capture may ask for a tool by its name.
                  if (const char* wanted = g_getenv("QUOVA_SCREENSHOT_CHEST"); wanted && std::string(wanted) != "1")
                    if (auto named = model_.toolNamed(wanted)) first = *named;
                  select(first);
                  // Called after the selection is made, so a listener finds the outline and the
                  // detail pane already filled.
                  if (onDemoFilled) onDemoFilled();
                }));
}

}  // namespace quova
