/*
 * Builds and fits the widgets that forms are made of, taking sizes, fonts and spacing from a
 * FormStyle. fit() is the centre: it settles font, height and width by the widget's actual type,
 * and button() and buttonRow() pass their buttons through it. The label builders share plain() or
 * set their text themselves, then add font and colour classes. buttonRow() also wires the window's
 * Escape and Return keys, and sheetStack() piles finished views up with margins that header() may
 * adjust afterwards. New widgets are managed, so the container they are put into owns them.
 */
#include "app/foundation/FormKit.hpp"

#include "app/foundation/Accessibility.hpp"
#include "app/foundation/AppCss.hpp"
#include "app/foundation/ColourPill.hpp"
#include "app/foundation/FormRules.hpp"
#include "app/foundation/Painter.hpp"
#include "app/foundation/PillButton.hpp"
#include "app/foundation/PillComboBox.hpp"
#include "app/foundation/PillField.hpp"
#include "app/foundation/PillPopUpButton.hpp"
#include "app/foundation/ThemeText.hpp"
#include "app/foundation/Tooltip.hpp"
#include "app/foundation/WrapLabel.hpp"

namespace quova {

// An empty text leaves sub null, and the control then gets no name from here. Only pointers are
// kept, so the control must outlive the pair.
FormPair::FormPair(const std::string& text, Gtk::Widget& c, FormWidth w) : control(&c), width(w) {
  if (!text.empty()) {
    auto* l = Gtk::make_managed<Gtk::Label>();
    l->set_text(text);
    sub = l;
    // The small label names its control for assistive technologies.
    axTitleElement(c, *l);
  }
}

// Unlike the constructor, this does not link sub to the control for assistive technologies; a
// caller that wants the link makes it.
FormPair FormPair::view(Gtk::Widget* sub, Gtk::Widget& control, FormWidth width) {
  FormPair p;
  p.sub = sub;
  p.control = &control;
  p.width = width;
  return p;
}

namespace FormKit {

const FormStyle& paneStyle() {
  static const FormStyle style = FormStyle::pane();
  return style;
}

void setText(Gtk::Editable& field, const std::string& text) {
  // Skipping an equal text also avoids a changed signal, so a handler that writes the same value
  // back does not trigger itself.
  if (std::string(field.get_text()) != text) field.set_text(text);
}

namespace {

void applyLabelColour(const FormStyle& style, Gtk::Widget& w) {
  if (style.labelColor) AppCss::addColour(w, *style.labelColor);
}

// Markup is off, so characters such as & and < in the text show as they are.
Gtk::Label* plain(const std::string& text) {
  auto* l = Gtk::make_managed<Gtk::Label>();
  l->set_use_markup(false);
  l->set_text(text);
  return l;
}

bool isPopUp(const Gtk::Widget& v) {
  return dynamic_cast<const PillPopUpButton*>(&v) || dynamic_cast<const Gtk::DropDown*>(&v);
}
bool isCombo(const Gtk::Widget& v) {
  return dynamic_cast<const PillComboBox*>(&v) || dynamic_cast<const Gtk::ComboBox*>(&v);
}

}  // namespace

Pango::FontDescription font(const FormStyle& style, Pango::Weight weight) {
  return Painter::systemFont(style.fontSize, weight);
}

// A toggle button derives from Gtk::Button and must be ruled out by name; a button without a frame
// does not count either.
bool isPush(const Gtk::Widget& view) {
  auto* b = dynamic_cast<const Gtk::Button*>(&view);
  return b && b->get_has_frame() && !dynamic_cast<const Gtk::ToggleButton*>(&view);
}

bool isPlainLabel(const Gtk::Widget& view) { return dynamic_cast<const Gtk::Label*>(&view) != nullptr; }

void pinHeight(Gtk::Widget& view, double height) { FormRules::pinHeight(view, height); }
void pinWidth(Gtk::Widget& view, double width) { FormRules::pinWidth(view, width); }

// May run again on the same view, for example when a button made by button() is later passed to
// buttonRow(). Plain labels skip the font step, so their size has to come from the label builders.
Gtk::Widget& fit(const FormStyle& style, Gtk::Widget& view, FormWidth width) {
  AppCss::install();
  // 1. Font and control size.
  if (!isPlainLabel(view)) {
    // Removed first so that a view fitted earlier to a small style loses the class under a larger
    // one.
    view.remove_css_class("quova-small");
    if (style.controlSize == ControlSize::small) view.add_css_class("quova-small");
    // The pill types take their font through their own methods; only the remaining widgets get a
    // font class.
    if (auto* pill = dynamic_cast<PillField*>(&view)) {
      pill->pill(style.fontSize, Pango::Weight::NORMAL);
    } else if (auto* popup = dynamic_cast<PillPopUpButton*>(&view)) {
      popup->setFont(font(style));
    } else if (auto* combo = dynamic_cast<PillComboBox*>(&view)) {
      combo->setFont(font(style));
    } else if (auto* pillButton = dynamic_cast<PillButton*>(&view)) {
      pillButton->setFont(font(style));
    } else {
      AppCss::addFont(view, style.fontSize);
      view.add_css_class("quova-form-control");
    }
  }
  // 2. Height.
  auto* entry = dynamic_cast<Gtk::Entry*>(&view);
  // An entry without a frame is not treated as a field and keeps its own height. A spin button is
  // tested separately because in GTK 4 it is not a Gtk::Entry.
  bool field = (entry && entry->get_has_frame()) || dynamic_cast<Gtk::SpinButton*>(&view);
  if (field || dynamic_cast<PillField*>(&view) || dynamic_cast<ColourPill*>(&view) || isPopUp(view) ||
      isCombo(view)) {
    pinHeight(view, style.fieldHeight);
    view.set_valign(Gtk::Align::CENTER);
  } else if (isPush(view)) {
    pinHeight(view, style.buttonHeight);
    view.set_valign(Gtk::Align::CENTER);
  }
  // Return in an entry activates the window's default widget, which buttonRow() sets.
  if (entry) entry->set_activates_default(true);
  // 3. Width.
  if (width.kind == FormWidth::Kind::full) {
    view.set_hexpand(true);
    view.set_halign(Gtk::Align::FILL);
  } else if (auto w = style.width(width)) {
    pinWidth(view, *w);
    view.set_hexpand(false);
    view.set_halign(Gtk::Align::START);
  }
  return view;
}

// The cut text remains readable in the tooltip, which is left out for an empty label.
Gtk::Label* label(const FormStyle& style, const std::string& text) {
  auto* l = plain(text);
  AppCss::addFont(*l, style.fontSize);
  applyLabelColour(style, *l);
  l->set_xalign(1);
  l->set_ellipsize(Pango::EllipsizeMode::END);
  l->set_single_line_mode(true);
  // Keeps a long text from asking for a wide column; the real width comes from the size request
  // that FormGrid::row sets.
  l->set_max_width_chars(1);
  if (!text.empty()) setTooltipText(*l, text);
  return l;
}

// Right alignment matters once a size group widens a short sub-label to match a longer one: the
// text then stays next to its control. Without ellipsis the full text counts as the minimum width.
void styleSublabel(const FormStyle& style, Gtk::Label& l) {
  AppCss::addFont(l, style.fontSize);
  applyLabelColour(style, l);
  l.set_xalign(1);
  l.set_ellipsize(Pango::EllipsizeMode::NONE);
}

Gtk::Label* sublabel(const FormStyle& style, const std::string& text) {
  auto* l = plain(text);
  styleSublabel(style, *l);
  return l;
}

Gtk::Label* caption(const FormStyle&, const std::string& text) {
  auto* l = Gtk::make_managed<Gtk::Label>();
  ThemeText::setCaption(*l, text);
  l->set_xalign(0);
  return l;
}

Gtk::Label* title(const FormStyle& style, const std::string& text) {
  auto* l = plain(text);
  AppCss::addFont(*l, style.fontSize, 700);
  l->set_xalign(0);
  return l;
}

Gtk::Label* note(const FormStyle& style, const std::string& text) {
  auto* l = WrapLabel::make(text);
  AppCss::addFont(*l, style.fontSize - 2);
  AppCss::addColour(*l, Theme::Token::textMuted);
  return l;
}

Gtk::Button* button(const FormStyle& style, const std::string& title, std::function<void()> action) {
  auto* b = Gtk::make_managed<Gtk::Button>();
  b->set_label(title);
  // The inner label exists only after set_label(), so markup can be switched off only here.
  if (auto* child = dynamic_cast<Gtk::Label*>(b->get_child())) child->set_use_markup(false);
  // Connecting an empty function would throw at the first click, so a button without an action
  // gets no handler.
  if (action) b->signal_clicked().connect(std::move(action));
  fit(style, *b);
  return b;
}

// Fits the buttons first, then wires the keys, then sets minimum widths and fills the row. A null
// cancel or defaultButton simply gets no key. Leading views that are not buttons are not fitted.
// The callbacks keep raw button pointers, which works because both buttons belong to the same row
// as the shortcut controller.
Gtk::Box* buttonRow(const FormStyle& style, const std::vector<Gtk::Widget*>& leading,
                    const std::vector<Gtk::Button*>& trailing, Gtk::Button* cancel, Gtk::Button* defaultButton) {
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, static_cast<int>(style.buttonSpacing));
  row->set_homogeneous(false);
  for (auto* b : trailing) fit(style, *b);
  for (auto* v : leading) {
    if (dynamic_cast<Gtk::Button*>(v)) fit(style, *v);
  }
  // Window-wide keys, looked at before the focused control: Return reaches the default button even
  // from another button or a text field (a multi-line text keeps its Return).
  auto shortcuts = Gtk::ShortcutController::create();
  shortcuts->set_scope(Gtk::ShortcutScope::GLOBAL);
  shortcuts->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
  auto press = [](Gtk::Button* b, bool yieldsToText) {
    return Gtk::CallbackAction::create([b, yieldsToText](Gtk::Widget&, const Glib::VariantBase&) {
      // Returning false passes the key on, so a disabled or hidden button does not swallow it.
      if (!b->is_sensitive() || !b->get_mapped()) return false;
      if (yieldsToText) {
        auto* window = dynamic_cast<Gtk::Window*>(b->get_root());
        // A focused multi-line text gets Return as a line break. Escape is created with
        // yieldsToText false and therefore works from there too.
        if (window && dynamic_cast<Gtk::TextView*>(window->get_focus())) return false;
      }
      g_signal_emit_by_name(b->gobj(), "clicked");
      return true;
    });
  };
  if (cancel) {
    shortcuts->add_shortcut(Gtk::Shortcut::create(Gtk::KeyvalTrigger::create(GDK_KEY_Escape), press(cancel, false)));
    // Any non-null value serves as the mark that answersEscape() looks for.
    g_object_set_data(G_OBJECT(cancel->gobj()), "quova-answers-escape", GINT_TO_POINTER(1));
  }
  if (defaultButton) {
    defaultButton->add_css_class("suggested-action");
    // The keypad's Enter has a key value of its own and needs a separate shortcut.
    for (guint key : {GDK_KEY_Return, GDK_KEY_KP_Enter}) {
      shortcuts->add_shortcut(Gtk::Shortcut::create(Gtk::KeyvalTrigger::create(key), press(defaultButton, true)));
    }
    // Text fields that activate the default widget reach the default button too.
    defaultButton->signal_realize().connect([defaultButton] {
      if (auto* window = dynamic_cast<Gtk::Window*>(defaultButton->get_root())) {
        window->set_default_widget(*defaultButton);
      }
    });
  }
  row->add_controller(shortcuts);
  // Runs after fit() so that it sees any width requested there: an unset width of -1 becomes 80,
  // while 120 stays. The height is read and written back because set_size_request() replaces both.
  // A button without a label, such as an icon button, keeps its width.
  for (auto* b : trailing) {
    if (!b->get_label().empty()) {
      int w = -1, h = -1;
      b->get_size_request(w, h);
      b->set_size_request(std::max(w, 80), h);
    }
  }
  for (auto* v : leading) {
    v->set_hexpand(false);
    row->append(*v);
  }
  // This empty box is the only child told to expand, so it takes up the spare width and pushes the
  // trailing buttons to the right edge.
  auto* spacer = Gtk::make_managed<Gtk::Box>();
  spacer->set_hexpand(true);
  row->append(*spacer);
  for (auto* b : trailing) {
    b->set_hexpand(false);
    row->append(*b);
  }
  row->set_hexpand(true);
  return row;
}

bool answersEscape(const Gtk::Widget& button) {
  return g_object_get_data(G_OBJECT(const_cast<GtkWidget*>(button.gobj())), "quova-answers-escape") != nullptr;
}

// Only a negative spacing selects subGap; 0 really puts the views edge to edge. With fill, the
// homogeneous box gives each view an equal share, whatever its natural width.
Gtk::Box* line(const FormStyle& style, const std::vector<Gtk::Widget*>& views, double spacing, bool fill) {
  auto* box = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL,
                                          static_cast<int>(spacing < 0 ? style.subGap : spacing));
  box->set_homogeneous(fill);
  if (fill) box->set_hexpand(true);
  for (auto* v : views) {
    v->set_valign(Gtk::Align::CENTER);
    if (fill) v->set_hexpand(true);
    box->append(*v);
  }
  if (!fill) box->set_halign(Gtk::Align::START);
  return box;
}

// Gaps are top margins on the views while the box's own spacing is 0, which lets header() change a
// single gap. The first view gets no margin from here. Entries in fill are matched by pointer and
// have an effect only if they are also in views.
Gtk::Box* sheetStack(const FormStyle& style, const std::vector<Gtk::Widget*>& views,
                     const std::vector<Gtk::Widget*>& fill) {
  auto* stack = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 0);
  stack->add_css_class("quova-form-sheet");
  stack->set_margin_top(static_cast<int>(style.margins.top));
  stack->set_margin_start(static_cast<int>(style.margins.left));
  stack->set_margin_bottom(static_cast<int>(style.margins.bottom));
  stack->set_margin_end(static_cast<int>(style.margins.right));
  bool first = true;
  for (auto* v : views) {
    bool fills = std::find(fill.begin(), fill.end(), v) != fill.end();
    v->set_halign(fills ? Gtk::Align::FILL : Gtk::Align::START);
    if (!first) v->set_margin_top(static_cast<int>(style.sectionSpacing));
    first = false;
    stack->append(*v);
  }
  return stack;
}

// Overwrites the top margin that sheetStack() gave to the view after the header, so it must be
// called once the stack is built. If the header is the last view, nothing happens.
void header(const FormStyle& style, Gtk::Box&, Gtk::Widget& after) {
  if (auto* next = after.get_next_sibling()) next->set_margin_top(static_cast<int>(style.headerSpacing()));
}

}  // namespace FormKit
}  // namespace quova
