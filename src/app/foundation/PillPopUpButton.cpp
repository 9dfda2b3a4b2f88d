/*
 * Shows a title and a chevron in a pill and opens a popover list by mouse or keyboard through
 * open(). In pop-up mode a chosen row becomes the selection and the title; in pull-down mode the
 * title stays the first item and choosing only reports the index. The items, their kinds and the
 * list rows share one index, so setItems rebuilds all three and setRowKind must come after it.
 * Drawing, hit areas and the truncation check all rest on titleRect and chevronRect.
 */
#include "app/foundation/PillPopUpButton.hpp"

#include <cmath>

#include "app/foundation/Accessibility.hpp"
#include "app/foundation/FormRules.hpp"
#include "app/foundation/Glyphs.hpp"
#include "app/foundation/Painter.hpp"
#include "core/foundation/Theme.hpp"
#include "core/ui/Pill.hpp"

namespace quova {

PillPopUpButton::PillPopUpButton(bool pullsDown)
    : Glib::ObjectBase("QuovaPillPopUpButton"), pullsDown_(pullsDown) {
  font_ = Painter::systemFont(11);
  chevron_ = Glyphs::chevronUpDown(8);
  set_focusable(true);
  // A click leaves the keyboard focus where it was, while the keyboard can still reach the button.
  set_focus_on_click(false);
  axRole(*this, Gtk::Accessible::Role::COMBO_BOX);

  list_ = Gtk::make_managed<Gtk::ListBox>();
  list_->set_selection_mode(Gtk::SelectionMode::NONE);
  list_->signal_row_activated().connect([this](Gtk::ListBoxRow* row) {
    popover_->popdown();
    // The selection is stored before changed_ goes out, so a handler that reads title() gets the
    // new one. Choosing the current row again still emits.
    if (!pullsDown_) selectIndex(row->get_index());
    changed_.emit(row->get_index());
  });
  popover_ = new Gtk::Popover();
  // Long lists (every font family) scroll inside a popover no taller than a screenful.
  auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
  scroller->set_policy(Gtk::PolicyType::NEVER, Gtk::PolicyType::AUTOMATIC);
  scroller->set_propagate_natural_height(true);
  // Caps the height that the line above lets grow with the content: a short list keeps its own
  // height, a long one scrolls.
  scroller->set_max_content_height(480);
  scroller->set_child(*list_);
  popover_->set_child(*scroller);
  popover_->set_has_arrow(false);
  popover_->set_parent(*this);

  auto click = Gtk::GestureClick::create();
  click->set_button(GDK_BUTTON_PRIMARY);
  click->signal_pressed().connect([this](int, double, double) {
    if (!is_sensitive()) return;
    highlighted_ = true;
    queue_draw();
  });
  // highlighted_ doubles as the mark of a live press: the list opens only if the mark is still set
  // and the pointer is released inside. A stopped gesture clears it, so a later release opens
  // nothing.
  click->signal_released().connect([this](int, double x, double y) {
    bool was = highlighted_;
    highlighted_ = false;
    queue_draw();
    if (was && contains(x, y)) open();
  });
  click->signal_stopped().connect([this] {
    highlighted_ = false;
    queue_draw();
  });
  add_controller(click);
  auto keys = Gtk::EventControllerKey::create();
  // Returning true ends the key's handling here, so Down opens the list instead of moving the
  // focus; other keys pass on.
  keys->signal_key_pressed().connect(
      [this](guint key, guint, Gdk::ModifierType) {
        if (key == GDK_KEY_space || key == GDK_KEY_Return || key == GDK_KEY_KP_Enter || key == GDK_KEY_Down) {
          open();
          return true;
        }
        return false;
      },
      false);
  add_controller(keys);
  signal_destroy().connect([this] { detach(); });
}

PillPopUpButton::~PillPopUpButton() { detach(); }

// Safe to reach twice, from the destroy signal and the destructor. list_ belongs to the popover's
// content and dies with it, so it is nulled too, and the methods that use it check for that.
void PillPopUpButton::detach() {
  if (popover_) {
    popover_->unparent();
    delete popover_;
    popover_ = nullptr;
    list_ = nullptr;
  }
}

void PillPopUpButton::setItems(std::vector<std::string> items) {
  items_ = std::move(items);
  // Every row starts as a plain item, so kinds set earlier are lost.
  kinds_.assign(items_.size(), RowKind::item);
  if (!list_) return;
  while (auto* row = list_->get_row_at_index(0)) list_->remove(*row);
  for (const auto& item : items_) {
    auto* label = Gtk::make_managed<Gtk::Label>();
    label->set_text(item);
    label->set_xalign(0);
    list_->append(*label);
  }
  // A selection still in range is kept by index, not by text. With index 4 and three new items it
  // drops to -1, and the next line then picks 0. An unlisted state of -1 also becomes 0, so a
  // caller that wants it must call selectIndex(-1) afterwards.
  if (selected_ >= static_cast<int>(items_.size())) selected_ = -1;
  if (selected_ < 0 && !items_.empty()) selected_ = 0;
  queue_resize();
}

void PillPopUpButton::setRowKind(int index, RowKind kind) {
  if (index < 0 || index >= static_cast<int>(items_.size())) return;
  kinds_[static_cast<size_t>(index)] = kind;
  auto* row = list_ ? list_->get_row_at_index(index) : nullptr;
  if (!row) return;
  // Other kinds cannot be activated, so they never reach the handler that emits changed_.
  const bool choosable = kind == RowKind::item || kind == RowKind::indented;
  row->set_activatable(choosable);
  row->set_selectable(false);
  row->set_sensitive(choosable);
  if (kind == RowKind::separator) {
    // The line takes the label's place in the row, while items_ keeps the text.
    row->set_child(*Gtk::make_managed<Gtk::Separator>(Gtk::Orientation::HORIZONTAL));
  } else if (auto* label = dynamic_cast<Gtk::Label*>(row->get_child())) {
    label->set_margin_start(kind == RowKind::indented ? 12 : 0);
  }
}

PillPopUpButton::RowKind PillPopUpButton::rowKind(int index) const {
  if (index < 0 || index >= static_cast<int>(kinds_.size())) return RowKind::item;
  return kinds_[static_cast<size_t>(index)];
}

void PillPopUpButton::setUnlistedTitle(std::string title) {
  unlistedTitle_ = std::move(title);
  queue_draw();
}

// An index out of range, such as -1, means that no listed item is selected, and title() then gives
// unlistedTitle_. Nothing is emitted, so code can set the selection without setting off its own
// changed_ handler.
void PillPopUpButton::selectIndex(int index) {
  selected_ = (index >= 0 && index < static_cast<int>(items_.size())) ? index : -1;
  queue_draw();
}

// The order of the cases matters: an empty list gives an empty title even when unlistedTitle_ is
// set, and a pull-down never looks at the selection.
std::string PillPopUpButton::title() const {
  if (items_.empty()) return "";
  if (pullsDown_) return items_.front();
  return selected_ >= 0 ? items_[static_cast<size_t>(selected_)] : unlistedTitle_;
}

void PillPopUpButton::setFont(const Pango::FontDescription& font) {
  font_ = font;
  queue_resize();
}

// The mouse and the keys both come through here, so one check covers a disabled button, an empty
// list and a popover already torn down.
void PillPopUpButton::open() {
  if (!is_sensitive() || items_.empty() || !popover_) return;
  popover_->popup();
}

Glib::RefPtr<Pango::Layout> PillPopUpButton::titleLayout() const {
  auto layout = const_cast<PillPopUpButton*>(this)->create_pango_layout("");
  layout->set_text(title());
  layout->set_font_description(font_);
  layout->set_ellipsize(Pango::EllipsizeMode::END);
  // Keeps a title with line breaks on one line, so its height stays that of a single line.
  layout->set_single_paragraph_mode(true);
  return layout;
}

// In a button 120 wide, a glyph 8 wide sits at x = 104.
Rect PillPopUpButton::chevronRect() const {
  double w = chevron_ ? chevron_->get_intrinsic_width() : 0;
  double h = chevron_ ? chevron_->get_intrinsic_height() : 0;
  double trailing = get_width() - 8.0;
  return {std::round(trailing - w), std::round((get_height() - h) * 0.5), w, h};
}

// Runs from 8 to 4 short of the chevron: with the chevron at 104 the title gets 92. The width
// never goes below zero, however narrow the button.
Rect PillPopUpButton::titleRect() const {
  double trailing = chevron_ ? chevronRect().x - 4 : get_width() - 8.0;
  auto layout = titleLayout();
  int tw = 0, th = 0;
  layout->get_pixel_size(tw, th);
  double height = std::ceil(th);
  return {8, std::floor((get_height() - height) * 0.5), std::max(0.0, trailing - 8), height};
}

// Uses the same layout and width as the drawing, so the answer matches what is on screen. The
// layout can only ellipsize once it has a width.
bool PillPopUpButton::titleIsTruncated() const {
  auto layout = titleLayout();
  layout->set_width(static_cast<int>(titleRect().width * PANGO_SCALE));
  return layout->is_ellipsized();
}

void PillPopUpButton::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) {
  Rect bounds{0, 0, static_cast<double>(get_width()), static_cast<double>(get_height())};
  bool enabled = is_sensitive();
  Painter::paint(snapshot, Pill::fillOp(bounds, highlighted_ ? Theme::border() : Theme::surface()));
  Painter::paint(snapshot, Pill::strokeOp(bounds));
  Colour textColour = enabled ? Theme::text() : Theme::textFaint();
  Colour chevronColour = enabled ? Theme::textMuted() : Theme::textFaint();
  if (chevron_) Painter::tinted(snapshot, chevron_, chevronRect(), chevronColour);
  Rect r = titleRect();
  auto layout = titleLayout();
  layout->set_width(static_cast<int>(r.width * PANGO_SCALE));
  snapshot->save();
  graphene_point_t at = GRAPHENE_POINT_INIT(static_cast<float>(r.x), static_cast<float>(r.y));
  gtk_snapshot_translate(snapshot->gobj(), &at);
  snapshot->append_layout(layout, Painter::rgba(textColour));
  snapshot->restore();
  if (has_focus()) {
    // The negative inset puts the focus ring outside the pill, clear of its own outline.
    auto s = Pill::shape(bounds.inset(-2, -2));
    Painter::stroke(snapshot, s.rect, s.radius, Theme::accent().withAlpha(0.6), 2);
  }
}

void PillPopUpButton::measure_vfunc(Gtk::Orientation o, int, int& min, int& nat, int& mb, int& nb) const {
  mb = nb = -1;
  if (o == Gtk::Orientation::VERTICAL) {
    min = nat = static_cast<int>(Pill::height);
    return;
  }
  // A pinned width settles the matter without measuring the items.
  if (auto pinned = FormRules::width(*this)) {
    min = nat = static_cast<int>(*pinned);
    return;
  }
  // Measures every item, not just the selected one, so the button keeps its width when the
  // selection changes. unlistedTitle_ is not counted and may end in an ellipsis.
  int widest = 0;
  for (const auto& item : items_) {
    auto layout = const_cast<PillPopUpButton*>(this)->create_pango_layout("");
    layout->set_text(item);
    layout->set_font_description(font_);
    int w = 0, h = 0;
    layout->get_pixel_size(w, h);
    widest = std::max(widest, w);
  }
  int chevron = chevron_ ? chevron_->get_intrinsic_width() : 0;
  // Margins, the gap and the chevron are added to the widest title: 70 with a chevron of 8 gives
  // 98, unless minimumWidth is larger. The minimum stays at minimumWidth, so a tight form can
  // shrink the button and the title is then cut.
  nat = std::max(minimumWidth, 8 + widest + 4 + chevron + 8);
  min = minimumWidth;
  FormRules::clamp(*this, o, min, nat);
  if (auto pinned = FormRules::width(*this)) min = nat = static_cast<int>(*pinned);
}

void PillPopUpButton::size_allocate_vfunc(int width, int, int) {
  if (!popover_) return;
  // The list is at least as wide as the button and at least 120; this has to be set before
  // present() works out the popover's size.
  popover_->set_size_request(std::max(width, 120), -1);
  popover_->present();
}

}  // namespace quova
