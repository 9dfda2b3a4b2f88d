#include "app/markups/ListAlert.hpp"

#include "app/commands/AlertStack.hpp"
#include "app/foundation/FormKit.hpp"

namespace quova {

ListAlert::ListAlert(Gtk::Window* parent, const std::string& title, const std::string& text, Gtk::Widget* accessory,
                     const std::vector<std::string>& buttons, std::optional<std::size_t> cancel)
    : title_(title), text_(text) {
  const FormStyle style = FormStyle::sheet();
  for (std::size_t i = 0; i < buttons.size(); ++i)
    buttons_.push_back(FormKit::button(style, buttons[i], [this, i] { sheet_->end(first + static_cast<int>(i)); }));
  // The default button sits at the right end, the others before it in reverse order, as alerts place them.
  std::vector<Gtk::Button*> trailing(buttons_.rbegin(), buttons_.rend());
  Gtk::Button* cancelButton = cancel && *cancel < buttons_.size() ? buttons_[*cancel] : nullptr;
  auto* row = FormKit::buttonRow(style, {}, trailing, cancelButton, buttons_.empty() ? nullptr : buttons_.front());
  Gtk::Widget* extra = accessory ? accessory : Gtk::make_managed<Gtk::Box>();
  auto* stack = alertStack(style, title, text, *extra, *row);
  // Without a message the form follows the title directly.
  if (text.empty())
    if (auto* note = stack->get_first_child() ? stack->get_first_child()->get_next_sibling() : nullptr) note->set_visible(false);
  sheet_ = std::make_unique<Sheet>(parent, title, *stack);
  sheet_->onEnd = [this](int response) {
    if (auto done = std::move(onEnd)) done(response);
  };
}

ListAlert::~ListAlert() {
  if (sheet_) {
    sheet_->onEnd = nullptr;
    sheet_->destroy();
  }
}

}  // namespace quova
