#pragma once
// An alert of the Markups List and its views, shown as a sheet on the list's window (or as a modal
// window of its own when the list has none): a bold title, the message (none when empty), an optional
// accessory and the buttons. The first button is the default (Return) and answers 1000, the next 1001 and so on; the
// last one given as `cancel` answers Escape. Closing the window answers -1.
//
// Main thread. The owner keeps the alert until `onEnd` has run and releases it on a later turn.
#include <gtkmm.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/foundation/Sheet.hpp"

namespace quova {

class ListAlert {
 public:
  static constexpr int first = 1000;

  ListAlert(Gtk::Window* parent, const std::string& title, const std::string& text, Gtk::Widget* accessory,
            const std::vector<std::string>& buttons, std::optional<std::size_t> cancel);
  ~ListAlert();
  ListAlert(const ListAlert&) = delete;
  ListAlert& operator=(const ListAlert&) = delete;

  // Called once with the answer.
  std::function<void(int response)> onEnd;
  void begin() { sheet_->begin(); }
  // Ends the alert as a click on the button of that answer would.
  void answer(int response) { sheet_->end(response); }
  Sheet& window() { return *sheet_; }
  const std::string& title() const { return title_; }
  const std::string& text() const { return text_; }
  Gtk::Button& button(std::size_t index) { return *buttons_.at(index); }
  std::size_t buttonCount() const { return buttons_.size(); }

 private:
  std::string title_;
  std::string text_;
  std::vector<Gtk::Button*> buttons_;
  std::unique_ptr<Sheet> sheet_;
};

}  // namespace quova
