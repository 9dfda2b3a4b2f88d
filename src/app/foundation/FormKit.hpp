#pragma once
// The builders every form uses, on the metrics of a FormStyle: fitting a control to the form, labels,
// sub-labels, captions, titles, notes, push buttons, the bottom button row, lines of controls and the
// stack that holds a whole sheet.
#include <gtkmm.h>

#include <functional>
#include <string>
#include <vector>

#include "core/foundation/FormStyle.hpp"

namespace quova {

// One element of an inline row: a control with an optional small label before it, and its width.
struct FormPair {
  Gtk::Widget* sub = nullptr;
  Gtk::Widget* control = nullptr;
  FormWidth width = FormWidth::natural();

  // The sub-label is a plain label made from `text`, or none when the text is empty.
  FormPair(const std::string& text, Gtk::Widget& control, FormWidth width = FormWidth::natural());
  // From an already made sub-label view (or none).
  static FormPair view(Gtk::Widget* sub, Gtk::Widget& control, FormWidth width = FormWidth::natural());

 private:
  FormPair() = default;
};

namespace FormKit {

// The style of the forms in panes (the Properties pane and its rows), made once.
const FormStyle& paneStyle();
// Sets the field's text only when it differs, so that an unchanged field keeps its caret and selection.
void setText(Gtk::Editable& field, const std::string& text);

// Sizes a control for the form and returns it: font and control size (plain labels keep theirs), the
// field or button height, and the width of `width` (the last call wins).
Gtk::Widget& fit(const FormStyle& style, Gtk::Widget& view, FormWidth width = FormWidth::natural());
void pinHeight(Gtk::Widget& view, double height);
void pinWidth(Gtk::Widget& view, double width);

// A push button: a GTK button with a frame (check and radio buttons are not).
bool isPush(const Gtk::Widget& view);
// Whether `view` is a plain label (not editable, not a pill field).
bool isPlainLabel(const Gtk::Widget& view);

// A one-line label for the label column: right-aligned, cut at the end, its text also its tooltip.
Gtk::Label* label(const FormStyle& style, const std::string& text);
// A label placed before a control: right-aligned, never cut.
Gtk::Label* sublabel(const FormStyle& style, const std::string& text);
// Styles an existing label as a sub-label.
void styleSublabel(const FormStyle& style, Gtk::Label& label);
// The caption style in textFaint.
Gtk::Label* caption(const FormStyle& style, const std::string& text);
// A bold label.
Gtk::Label* title(const FormStyle& style, const std::string& text);
// A wrapping note, two points smaller, in textMuted.
Gtk::Label* note(const FormStyle& style, const std::string& text);
// A push button of the style's height.
Gtk::Button* button(const FormStyle& style, const std::string& title, std::function<void()> action);

// The bottom row of a sheet: leading views at the left edge, the trailing buttons at the right edge in
// the order given; titled buttons are at least 80 wide. The cancel button answers Escape and the
// default button Return, anywhere in the window. The caller lists both among the trailing buttons.
Gtk::Box* buttonRow(const FormStyle& style, const std::vector<Gtk::Widget*>& leading,
                    const std::vector<Gtk::Button*>& trailing, Gtk::Button* cancel, Gtk::Button* defaultButton);
// Whether a button row gave this button Escape (the accessibility audit reads it).
bool answersEscape(const Gtk::Widget& button);
// A horizontal line of views, centred on one another, `spacing` apart (subGap when negative); with
// `fill` they share the line's whole width.
Gtk::Box* line(const FormStyle& style, const std::vector<Gtk::Widget*>& views, double spacing = -1, bool fill = false);
// The vertical stack of a whole sheet: the views in order, leading-aligned, sectionSpacing apart, inside
// the margins; those in `fill` span from margin to margin.
Gtk::Box* sheetStack(const FormStyle& style, const std::vector<Gtk::Widget*>& views,
                     const std::vector<Gtk::Widget*>& fill = {});
// The space the stack leaves after a header view.
void header(const FormStyle& style, Gtk::Box& stack, Gtk::Widget& after);

// The font of labels and controls at the style's size.
Pango::FontDescription font(const FormStyle& style, Pango::Weight weight = Pango::Weight::NORMAL);

}  // namespace FormKit
}  // namespace quova
