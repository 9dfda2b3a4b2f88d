#include "app/commands/AlertStack.hpp"

#include "app/foundation/FormKit.hpp"

namespace quova {

Gtk::Box* alertStack(const FormStyle& style, const std::string& title, const std::string& text, Gtk::Widget& accessory,
                     Gtk::Widget& buttons) {
  auto* heading = FormKit::title(style, title);
  auto* note = FormKit::note(style, text);
  note->set_max_width_chars(52);
  return FormKit::sheetStack(style, {heading, note, &accessory, &buttons}, {&buttons});
}

}  // namespace quova
