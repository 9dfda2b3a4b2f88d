#pragma once
// The progress panel of a tool-set import: a small modal window on the document window with a label,
// a bar and a Cancel button. It appears only when the work lasts longer than a quarter second.
#include <gtkmm.h>

#include <functional>
#include <string>

#include "platform/loop/MainLoop.hpp"

namespace quova {

class ImportProgress {
 public:
  static constexpr unsigned kShowAfterMs = 250;

  ImportProgress(Gtk::Window& parent, std::function<void()> onCancel);
  ~ImportProgress();
  ImportProgress(const ImportProgress&) = delete;
  ImportProgress& operator=(const ImportProgress&) = delete;

  // What is being done and how much of the work is done (0 to 1).
  void update(const std::string& what, double done);
  // Hides the panel (or keeps it from appearing).
  void finish();

  Gtk::Window& window() { return window_; }
  const Gtk::Label& label() const { return label_; }
  const Gtk::ProgressBar& bar() const { return bar_; }

 private:
  Gtk::Window window_;
  Gtk::Box box_{Gtk::Orientation::VERTICAL, 10};
  Gtk::Label label_;
  Gtk::ProgressBar bar_;
  Gtk::Button cancel_{"Cancel"};
  WorkItem show_;
};

}  // namespace quova
