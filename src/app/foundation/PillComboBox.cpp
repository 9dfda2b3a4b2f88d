/*
 * Lets the user type a value or pick one from a popover list. The editor always holds the text,
 * but at rest it has zero opacity and the snapshot paints an ellipsized copy in its place; gaining
 * or losing the focus swaps the two. Picking a row and pressing Return both end in chosen_, while
 * changes to the text emit changed_. The editor and the popover are parented by hand, so this
 * class also allocates, presents and unparents them.
 */
#include "app/foundation/PillComboBox.hpp"

#include <cmath>

#include "app/foundation/FormRules.hpp"
#include "app/foundation/Glyphs.hpp"
#include "app/foundation/Painter.hpp"
#include "core/foundation/Theme.hpp"
#include "core/ui/Pill.hpp"

namespace quova {

PillComboBox::PillComboBox() : Glib::ObjectBase("QuovaPillComboBox") {
  font_ = Painter::systemFont(11);
  chevron_ = Glyphs::chevronDown(8);
  text_ = new Gtk::Text();
  text_->set_parent(*this);
  // Transparent rather than hidden, because a hidden widget could not take the click or the focus
  // that starts editing.
  text_->set_opacity(0);
  auto focus = Gtk::EventControllerFocus::create();
  focus->signal_enter().connect([this] {
    editing_ = true;
    text_->set_opacity(1);
    queue_draw();
  });
  focus->signal_leave().connect([this] {
    editing_ = false;
    text_->set_opacity(0);
    queue_draw();
  });
  text_->add_controller(focus);
  // Fires for a setText that alters the text as well as for typing, so a pick from the list
  // reports changed_ before chosen_.
  text_->signal_changed().connect([this] {
    queue_draw();
    changed_.emit();
  });
  g_signal_connect(text_->gobj(), "activate",
                   G_CALLBACK(+[](GtkText*, gpointer self) { static_cast<PillComboBox*>(self)->chosen_.emit(); }), this);

  list_ = Gtk::make_managed<Gtk::ListBox>();
  list_->set_selection_mode(Gtk::SelectionMode::NONE);
  // The row's index can be used on items_ directly, as setItems appends one row per item in the
  // same order.
  list_->signal_row_activated().connect([this](Gtk::ListBoxRow* row) {
    popover_->popdown();
    setText(items_[static_cast<size_t>(row->get_index())]);
    chosen_.emit();
  });
  popover_ = new Gtk::Popover();
  popover_->set_child(*list_);
  popover_->set_has_arrow(false);
  popover_->set_parent(*this);

  auto click = Gtk::GestureClick::create();
  // In the capture phase the combo box sees the click before its child editor does.
  click->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
  click->signal_released().connect([this](int, double x, double) {
    // The last 22 pixels open the list; in a box 120 wide that is from x = 98, just where
    // editorRect ends.
    if (is_sensitive() && x >= get_width() - 22 && !items_.empty()) popover_->popup();
  });
  add_controller(click);
  signal_destroy().connect([this] { detach(); });
}

PillComboBox::~PillComboBox() { detach(); }

// Runs from both the destroy signal and the destructor; the null checks make the second run do
// nothing. Each child is unparented before it is deleted, and list_ goes with the popover that
// holds it.
void PillComboBox::detach() {
  if (popover_) {
    popover_->unparent();
    delete popover_;
    popover_ = nullptr;
  }
  if (text_) {
    text_->unparent();
    delete text_;
    text_ = nullptr;
  }
}

// Replaces the rows but leaves the text alone, even when it is not among the new items.
void PillComboBox::setItems(std::vector<std::string> items) {
  items_ = std::move(items);
  while (auto* row = list_->get_row_at_index(0)) list_->remove(*row);
  for (const auto& item : items_) {
    auto* label = Gtk::make_managed<Gtk::Label>();
    label->set_text(item);
    label->set_xalign(0);
    list_->append(*label);
  }
}

std::string PillComboBox::text() const { return text_ ? std::string(text_->get_text()) : std::string(); }

void PillComboBox::setText(const std::string& text) {
  text_->set_text(text);
  queue_draw();
}

// The font is kept twice: font_ serves the painted copy and the line height, the attribute serves
// the editor.
void PillComboBox::setFont(const Pango::FontDescription& font) {
  font_ = font;
  auto attrs = Pango::AttrList();
  auto attr = Pango::Attribute::create_attr_font_desc(font);
  attrs.insert(attr);
  text_->set_attributes(attrs);
  queue_resize();
}

// Measures a fixed sample, so the height does not depend on the current text, even when that is
// empty.
double PillComboBox::lineHeight() const {
  auto layout = const_cast<PillComboBox*>(this)->create_pango_layout("Xg");
  layout->set_font_description(font_);
  int w = 0, h = 0;
  layout->get_pixel_size(w, h);
  return std::ceil(h);
}

// A width of 120 gives x = 6 and a width of 92, so the editor stops at 98, clear of the chevron.
Rect PillComboBox::editorRect() const {
  double h = lineHeight();
  return {8 - 2, std::floor((get_height() - h) * 0.5), std::max(0.0, get_width() - 8.0 - 20), h};
}

void PillComboBox::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) {
  Rect bounds{0, 0, static_cast<double>(get_width()), static_cast<double>(get_height())};
  bool enabled = is_sensitive();
  Painter::paint(snapshot, Pill::fillOp(bounds, Theme::surface()));
  Painter::paint(snapshot, Pill::strokeOp(bounds, editing_));
  if (chevron_) {
    double w = chevron_->get_intrinsic_width();
    double h = chevron_->get_intrinsic_height();
    Painter::tinted(snapshot, chevron_, {std::round(get_width() - 8 - w), std::round((get_height() - h) * 0.5), w, h},
                    enabled ? Theme::textMuted() : Theme::textFaint());
  }
  // Painting this copy while editing would show the text twice.
  if (!editing_) {
    auto layout = create_pango_layout("");
    layout->set_text(text());
    layout->set_font_description(font_);
    layout->set_ellipsize(Pango::EllipsizeMode::END);
    double h = lineHeight();
    // Pango takes its width in units of 1/PANGO_SCALE; a box 120 wide leaves 94 pixels before the
    // ellipsis.
    layout->set_width(static_cast<int>(std::max(0.0, get_width() - 16.0 - 10) * PANGO_SCALE));
    snapshot->save();
    graphene_point_t at = GRAPHENE_POINT_INIT(8, static_cast<float>(std::floor((get_height() - h) * 0.5)));
    gtk_snapshot_translate(snapshot->gobj(), &at);
    snapshot->append_layout(layout, Painter::rgba(enabled ? Theme::text() : Theme::textFaint()));
    snapshot->restore();
  }
  if (text_) snapshot_child(*text_, snapshot);
}

void PillComboBox::measure_vfunc(Gtk::Orientation o, int forSize, int& min, int& nat, int& mb, int& nb) const {
  mb = nb = -1;
  if (o == Gtk::Orientation::VERTICAL) {
    min = nat = static_cast<int>(Pill::height);
    return;
  }
  int tmb = -1, tnb = -1;
  min = nat = 0;
  if (text_) text_->measure(o, -1, min, nat, tmb, tnb);
  // The same 28 that editorRect takes off the width, so the editor gets back the width it asked
  // for.
  min += 28;
  nat += 28;
  FormRules::clamp(*this, o, min, nat);
}

void PillComboBox::size_allocate_vfunc(int, int, int) {
  if (!text_ || !popover_) return;
  Rect r = editorRect();
  int tmin = 0, tnat = 0, mb = -1, nb = -1;
  text_->measure(Gtk::Orientation::VERTICAL, static_cast<int>(r.width), tmin, tnat, mb, nb);
  // The editor may need more than one line height, so its minimum wins and it is centred again: in
  // a height of 24, a minimum of 17 puts it at y = 3.
  int h = std::max(static_cast<int>(r.height), tmin);
  text_->size_allocate(Gtk::Allocation(static_cast<int>(r.x), static_cast<int>(std::floor((get_height() - h) * 0.5)),
                                       static_cast<int>(r.width), h),
                       -1);
  // GTK needs a popover's parent to present it from its own allocation, or the popover is not
  // placed and sized.
  popover_->present();
}

}  // namespace quova
