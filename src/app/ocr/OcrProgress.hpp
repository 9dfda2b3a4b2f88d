#pragma once
// The panel of a text recognition run on its document window: "Reading <sheet> (k of n)…" over a bar,
// and Cancel, which asks the run to stop after the part of the sheet being read; the panel stays until
// the run closes it.
#include <gtkmm.h>

#include <functional>
#include <memory>
#include <string>

namespace quova {

class Doc;
class Sheet;

class OcrProgress {
 public:
  explicit OcrProgress(Doc& doc);
  ~OcrProgress();
  OcrProgress(const OcrProgress&) = delete;
  OcrProgress& operator=(const OcrProgress&) = delete;

  void show();
  // The bar at `done` of `total` (a maximum of 1 below 2) and the label's text.
  void update(long long done, long long total, const std::string& text);
  void setText(const std::string& text);
  void close();
  std::function<void()> onCancel;

  Gtk::Label& label() { return *label_; }
  Gtk::ProgressBar& bar() { return *bar_; }
  Gtk::Button& cancelButton() { return *cancel_; }
  Gtk::Window& window();
  bool shown() const { return shown_; }

 private:
  void cancelled();
  std::weak_ptr<Doc> doc_;
  Gtk::Label* label_ = nullptr;
  Gtk::ProgressBar* bar_ = nullptr;
  Gtk::Button* cancel_ = nullptr;
  std::unique_ptr<Sheet> sheet_;
  bool shown_ = false;
  unsigned pulse_ = 0;
};

}  // namespace quova
