#pragma once
// The progress sheet of a set run: the status line, a determinate bar and Cancel (Escape presses it),
// 380 by 120 points. It shows what the run's SetProgressState holds; Cancel asks the run to stop after
// the file in hand, and the sheet stays up until the run closes it. Main thread; the window's set
// jobs own it for the length of one run.
#include <gtkmm.h>

#include <functional>

#include "app/foundation/Sheet.hpp"
#include "core/sets/SetProgressState.hpp"
#include "core/sets/SetsDocument.hpp"

namespace quova {

class SetProgress : public Sheet, public SetProgressSheet {
 public:
  SetProgress(Gtk::Window& parent, const SetProgressState& state, std::function<void()> cancel);
  ~SetProgress() override;

  void refresh() override;
  void close() override;

  Gtk::Label& label() { return *label_; }
  Gtk::ProgressBar& bar() { return *bar_; }
  Gtk::Button& cancelButton() { return *cancel_; }

 private:
  SetProgress(Gtk::Window& parent, const SetProgressState& state, std::function<void()> cancel, Gtk::Box* content);

  const SetProgressState& state_;
  Gtk::Label* label_ = nullptr;
  Gtk::ProgressBar* bar_ = nullptr;
  Gtk::Button* cancel_ = nullptr;
};

}  // namespace quova
