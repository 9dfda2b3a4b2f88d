#include "app/commands/AlertStack.hpp"

#include "app/foundation/FormKit.hpp"
#include "app/foundation/WrapLabel.hpp"

namespace quova {

Gtk::Box* alertStack(const FormStyle& style, const std::string& title, const std::string& text, Gtk::Widget& accessory,
                     Gtk::Widget& buttons) {
  auto* heading = FormKit::title(style, title);
  auto* note = FormKit::note(style, text);
  // The text wraps across the form's width: the label column and a wide control.
  if (auto* wrap = dynamic_cast<WrapLabel*>(note)) wrap->setPreferredMaxLayoutWidth(style.labelWidth + style.gutter + style.wide);
  auto* stack = FormKit::sheetStack(style, {heading, note, &accessory, &buttons}, {note, &buttons});
  FormKit::header(style, *stack, *heading);
  return stack;
}

}  // namespace quova
