/*
 * Implements containers that parent their children by hand and therefore measure, place, draw and
 * release them themselves: a pane with an optional tinted layer, a band with a gradient, and a
 * selectable list row. They let go of their children both on GTK's destroy signal and in the
 * destructor, so each detach clears its pointers and may run twice. The rest reads the text of a
 * cell for assistive technologies and gives a single widget theme colours that follow the
 * appearance.
 */
#include "app/foundation/PaneView.hpp"

#include <cmath>
#include <vector>

#include "app/foundation/Accessibility.hpp"
#include "app/foundation/MotionLoop.hpp"
#include "app/foundation/Painter.hpp"

namespace quova {

namespace {

Rect boundsOf(const Gtk::Widget& w) { return {0, 0, static_cast<double>(w.get_width()), static_cast<double>(w.get_height())}; }

void measureChild(const Gtk::Widget* child, Gtk::Orientation o, int forSize, int& min, int& nat) {
  // A missing or hidden child asks for no room, and the outputs are set in that case too.
  min = nat = 0;
  if (child && child->get_visible()) {
    int mb = -1, nb = -1;
    child->measure(o, forSize, min, nat, mb, nb);
  }
}

// The tint inside a pane's material: the overlay colour at 0.72; clicks pass through it.
class MaterialTint : public Gtk::Widget {
 public:
  // Not being a target keeps the tint out of pointer picking.
  MaterialTint() : Glib::ObjectBase("QuovaMaterialTint") { set_can_target(false); }

 protected:
  void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override {
    Painter::fill(snapshot, boundsOf(*this), 0, Theme::overlay().withAlpha(0.72));
  }
};

}  // namespace

PaneView::PaneView(std::optional<PaneEdge> e) : Glib::ObjectBase("QuovaPaneView"), edge(e) {
  // A shared handle to this pane: callbacks that may outlive it hold a weak pointer to the handle,
  // not a bare this.
  self_ = std::make_shared<PaneView*>(this);
  signal_destroy().connect([this] { detach(); });
}

PaneView::~PaneView() {
  // Dropped first, so a pending animation step finds nothing to lock from here on.
  self_.reset();
  detach();
}

void PaneView::detach() {
  if (material_) {
    material_->unparent();
    // The pane made the tint with new and deletes it; the child below belongs to someone else and
    // is just unparented.
    delete material_;
    material_ = nullptr;
  }
  if (child_) {
    child_->unparent();
    child_ = nullptr;
  }
}

void PaneView::setChild(Gtk::Widget* child) {
  // The old child has to be released by hand, since GTK does not do it for a parent that manages
  // its own children. Passing null leaves the pane empty.
  if (child_) child_->unparent();
  child_ = child;
  if (child_) child_->set_parent(*this);
  queue_resize();
}

void PaneView::setTransparent(bool transparent) {
  if (transparent == transparent_) return;
  transparent_ = transparent;
  queue_draw();
}

void PaneView::setTranslucent(bool translucent) {
  // The layer's existence is the state, so asking for what already holds does nothing and cannot
  // create a second layer.
  if (translucent == (material_ != nullptr)) return;
  if (!translucent) {
    material_->unparent();
    delete material_;
    material_ = nullptr;
  } else {
    material_ = new MaterialTint();
    // Behind every other child, so the pane's controls stay on top of it and receive the clicks.
    gtk_widget_insert_after(material_->gobj(), gobj(), nullptr);
    // The new layer has no size until size_allocate_vfunc gives it one.
    queue_allocate();
  }
  queue_draw();
}

void PaneView::fadeInMaterial() {
  if (!material_) return;
  // Starts from nothing before the first step arrives. The opacity then follows the eased progress
  // up to 1.
  material_->set_opacity(0);
  std::weak_ptr<PaneView*> weak = self_;
  Motion::animate(Theme::Duration::slow, Theme::Easing::standard, [weak](double t) {
    auto strong = weak.lock();
    // Both can go while the animation runs: the pane may be destroyed, or its layer removed by
    // setTranslucent(false).
    if (strong && (*strong)->material_) (*strong)->material_->set_opacity(t);
  });
}

void PaneView::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) {
  // The order here is the stacking order: background, tint, edge line, then the child on top. A
  // child that paints over the edge hides the line.
  if (isOpaque()) Painter::fill(snapshot, boundsOf(*this), 0, fill.resolve());
  if (material_) snapshot_child(*material_, snapshot);
  if (auto line = PaneGeometry::edgeLine(edge, get_width(), get_height())) {
    Painter::fill(snapshot, *line, 0, Theme::border());
  }
  if (child_) snapshot_child(*child_, snapshot);
}

void PaneView::measure_vfunc(Gtk::Orientation o, int forSize, int& min, int& nat, int& mb, int& nb) const {
  measureChild(child_, o, forSize, min, nat);
  // No baseline is reported, even if the child has one.
  mb = nb = -1;
}

void PaneView::size_allocate_vfunc(int width, int height, int baseline) {
  if (material_) {
    // The layer's frame comes from the pane's edge, whereas the child below always gets the whole
    // area. Fractions are cut off, as GTK allocates whole pixels.
    Rect frame = PaneGeometry::materialFrame(edge, width, height);
    material_->size_allocate(Gtk::Allocation(static_cast<int>(frame.x), static_cast<int>(frame.y),
                                             static_cast<int>(frame.width), static_cast<int>(frame.height)),
                             -1);
  }
  // GTK expects hidden widgets to be left without an allocation.
  if (child_ && child_->get_visible()) child_->size_allocate(Gtk::Allocation(0, 0, width, height), baseline);
}

BandView::BandView() : Glib::ObjectBase("QuovaBandView") {
  signal_destroy().connect([this] { detach(); });
}

BandView::~BandView() { detach(); }

void BandView::detach() {
  if (child_) {
    child_->unparent();
    child_ = nullptr;
  }
}

void BandView::setChild(Gtk::Widget* child) {
  if (child_) child_->unparent();
  child_ = child;
  if (child_) child_->set_parent(*this);
  queue_resize();
}

void BandView::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) {
  Rect b = boundsOf(*this);
  Colour start = Theme::bar();
  // A slight shift, 0.14 of the way towards the muted bar colour, gives the band its gradient.
  Colour end = start.blended(Theme::barMuted(), 0.14);
  // From the bar colour at the bottom to the blend at the top.
  auto bounds = Painter::rect(b);
  graphene_point_t from = GRAPHENE_POINT_INIT(0, static_cast<float>(b.height));
  graphene_point_t to = GRAPHENE_POINT_INIT(0, 0);
  // Offset 0 belongs to the bottom point and 1 to the top. The colours are copied out of the
  // temporaries, which last until the end of this statement.
  GskColorStop stops[2] = {{0, *Painter::rgba(start).gobj()}, {1, *Painter::rgba(end).gobj()}};
  gtk_snapshot_append_linear_gradient(snapshot->gobj(), &bounds, &from, &to, stops, 2);
  // A faint line one pixel high along the top, drawn over the gradient and under the row.
  Painter::fill(snapshot, {0, 0, b.width, 1}, 0, Theme::barForeground().withAlpha(0.14));
  if (child_) snapshot_child(*child_, snapshot);
}

void BandView::measure_vfunc(Gtk::Orientation o, int forSize, int& min, int& nat, int& mb, int& nb) const {
  measureChild(child_, o, forSize, min, nat);
  mb = nb = -1;
}

void BandView::size_allocate_vfunc(int width, int height, int baseline) {
  // The owner fits the row's controls to the band's new width first: what it shows or hides asks for a
  // new layout of the row, and one asked for after the row was laid out in this pass is never done (the
  // row stays undrawn until something else lays out the band).
  if (onLayout) onLayout();
  if (child_ && child_->get_visible()) child_->size_allocate(Gtk::Allocation(0, 0, width, height), baseline);
}

AccentRowView::AccentRowView() : Glib::ObjectBase("QuovaAccentRowView") {
  // The row owns this box and deletes it in detach; cells are laid out in it with 4 pixels between
  // them.
  box_ = new Gtk::Box(Gtk::Orientation::HORIZONTAL, 4);
  box_->set_parent(*this);
  axRole(*this, Gtk::Accessible::Role::ROW);
  signal_destroy().connect([this] { detach(); });
}

AccentRowView::~AccentRowView() { detach(); }

void AccentRowView::detach() {
  if (box_) {
    box_->unparent();
    delete box_;
    box_ = nullptr;
  }
}

void AccentRowView::append(Gtk::Widget& cell) { box_->append(cell); }

void AccentRowView::setSelected(bool selected) {
  bool previous = selected_;
  selected_ = selected;
  // Runs even when the state has not changed, so a cell appended since the last call catches up
  // with the row. Just the direct children of the box are looked at; those that are not an
  // AccentCell are passed over.
  for (auto* child = box_ ? box_->get_first_child() : nullptr; child; child = child->get_next_sibling()) {
    if (auto* cell = dynamic_cast<AccentCell*>(child)) cell->setSelected(selected);
  }
  // The accessible state, by contrast, is sent on a real change alone. The -1 ends GTK's variable
  // argument list.
  if (previous != selected) {
    gtk_accessible_update_state(GTK_ACCESSIBLE(gobj()), GTK_ACCESSIBLE_STATE_SELECTED, selected ? TRUE : FALSE, -1);
  }
  queue_draw();
}

void AccentRowView::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) {
  if (selected_ && !highlightNone) {
    Rect tint = boundsOf(*this).inset(tintInset, 1);
    Painter::fill(snapshot, tint, Theme::Radius::md, Theme::accentTint());
    // The accent bar is 2 wide and 3 shorter than the tint at both ends: in a row 24 high the tint
    // runs from 1 to 23 and the bar from 4 to 20.
    Painter::fill(snapshot, {tint.x, tint.y + 3, 2, tint.height - 6}, 1, Theme::accent());
  }
  if (box_) snapshot_child(*box_, snapshot);
}

void AccentRowView::measure_vfunc(Gtk::Orientation o, int forSize, int& min, int& nat, int& mb, int& nb) const {
  measureChild(box_, o, forSize, min, nat);  // box_ may be gone after destroy
  mb = nb = -1;
}

void AccentRowView::size_allocate_vfunc(int width, int height, int baseline) {
  if (box_) box_->size_allocate(Gtk::Allocation(0, 0, width, height), baseline);
}

OverlayScrollView::OverlayScrollView() {
  set_overlay_scrolling(true);
  property_overlay_scrolling().signal_changed().connect([this] {
    // Turns overlay scrolling back on whenever something switches it off. Setting it raises the
    // signal once more, but the value is then true, so this ends after one extra round.
    if (!get_overlay_scrolling()) set_overlay_scrolling(true);
  });
}

namespace {

// Walks the tree depth first and adds texts in the order of the children, which is the order they
// are spoken in.
void collectSpoken(Gtk::Widget& widget, std::vector<std::string>& texts) {
  for (auto* child = widget.get_first_child(); child; child = child->get_next_sibling()) {
    // Skips the whole subtree of a hidden child, so what is not shown is not read out.
    if (!child->get_visible()) continue;
    std::optional<std::string> text;
    if (auto* label = dynamic_cast<Gtk::Label*>(child)) {
      text = label->get_text();
    } else if (auto* entry = dynamic_cast<Gtk::Entry*>(child)) {
      text = entry->get_text();
    } else if (auto* editable = dynamic_cast<Gtk::Text*>(child)) {
      text = editable->get_text();
    }
    // A widget with text of its own is not searched further. An entry holds an inner text widget,
    // and going into it would read the same text twice.
    if (text) {
      for (auto& c : *text) {
        // Line breaks become spaces so that a text of several lines is read as one phrase. In
        // UTF-8 this byte is never part of another character, so replacing it in place is sound.
        if (c == '\n') c = ' ';
      }
      if (!text->empty()) texts.push_back(*text);
    } else {
      collectSpoken(*child, texts);
    }
  }
}

// Lives as long as its widget: it is stored as the widget's data, and the appearance observer
// points to it.
struct ThemeLayerData {
  Glib::RefPtr<Gtk::CssProvider> provider;
  std::optional<Theme::Token> background;
  std::optional<Theme::Token> border;
  int observer = 0;
};

void applyThemeLayer(ThemeLayerData& data) {
  // Rebuilds the whole rule, and loading replaces what the provider held before. A token that is
  // not set adds nothing, so an earlier colour for it disappears.
  std::string css = "* {";
  if (data.background) css += " background-color: " + Theme::colour(*data.background).hex() + ";";
  if (data.border) css += " border-color: " + Theme::colour(*data.border).hex() + ";";
  css += " }";
  data.provider->load_from_data(css);
}

}  // namespace

std::optional<std::string> spokenText(Gtk::Widget& cell) {
  std::vector<std::string> texts;
  collectSpoken(cell, texts);
  if (texts.empty()) return std::nullopt;
  std::string out;
  for (size_t i = 0; i < texts.size(); ++i) {
    // Separates the parts but does not lead with a comma: "Layer 1" and "Visible" give "Layer 1,
    // Visible".
    if (i) out += ", ";
    out += texts[i];
  }
  return out;
}

void themeLayer(Gtk::Widget& widget, std::optional<Theme::Token> background, std::optional<Theme::Token> border) {
  auto* data = static_cast<ThemeLayerData*>(g_object_get_data(G_OBJECT(widget.gobj()), "quova-theme-layer"));
  // Provider and observer are set up on the first call alone; later calls for the same widget
  // change the tokens and reload.
  if (!data) {
    data = new ThemeLayerData();
    // The provider is added to this widget's own style context, one step above application
    // priority, so its colours win over the application's style sheet at that priority.
    data->provider = Gtk::CssProvider::create();
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    widget.get_style_context()->add_provider(data->provider, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION + 1);
    G_GNUC_END_IGNORE_DEPRECATIONS
    data->observer = Theme::addAppearanceObserver([data] { applyThemeLayer(*data); });
    // The data goes with the widget. The observer has to be removed before the delete, or the next
    // change of appearance would call it with a dangling pointer.
    g_object_set_data_full(G_OBJECT(widget.gobj()), "quova-theme-layer", data, [](gpointer p) {
      auto* d = static_cast<ThemeLayerData*>(p);
      Theme::removeAppearanceObserver(d->observer);
      delete d;
    });
  }
  data->background = background;
  data->border = border;
  // Applies the colours at once, since the observer runs just when the appearance changes.
  applyThemeLayer(*data);
}

}  // namespace quova
