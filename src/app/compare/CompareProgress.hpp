#pragma once
// The progress panels of a document comparison and of an overlay render: a 360 × 110 sheet on the
// document window with a one-line label, a 320-point bar and Cancel (Escape presses it). The run that
// makes a panel schedules show() a quarter of a second after its start; a panel whose run has ended by
// then (close()) is never shown. The engine's "compareProgress" and "overlayProgress" messages feed
// update(); Cancel shows its stopping text and asks the engine to stop, and the panel stays up until
// the run's answer closes it.
//
// Main thread only. A panel holds its document weakly; the run's registry entry and its completion
// hold the panel.
#include <gtkmm.h>

#include <memory>
#include <string>

#include "app/foundation/Sheet.hpp"
#include "core/foundation/Json.hpp"
#include "platform/loop/MainLoop.hpp"

namespace quova {

class Doc;

// What the two panels share: the sheet, its label, bar and Cancel, and when they show.
class RunProgressPanel {
 public:
  static constexpr unsigned kShowAfterMs = 250;

  virtual ~RunProgressPanel();
  RunProgressPanel(const RunProgressPanel&) = delete;
  RunProgressPanel& operator=(const RunProgressPanel&) = delete;

  // Schedules show() a quarter of a second from now.
  void showLater();
  // Puts the panel on the document window, unless the run has ended or the document is gone.
  void show();
  // Ends the panel for good.
  void close();
  // The Cancel button: the stopping text, then the engine's cancel call.
  void cancelled();

  bool isShown() const { return shown_; }
  bool isFinished() const { return finished_; }
  Sheet& panel() { return *panel_; }
  Gtk::Label& label() { return *label_; }
  Gtk::ProgressBar& bar() { return *bar_; }
  Gtk::Button& cancelButton() { return *cancel_; }

 protected:
  struct Texts {
    std::string title;
    std::string initial;
    std::string cancelLabel;  // Cancel's accessible name
    std::string stopping;
    std::string cancelCall;
  };
  RunProgressPanel(Doc& doc, Texts texts);
  // The window the panel is put on: the document window (the overlay's goes on top of a sheet shown there).
  virtual Gtk::Window& parentOf(Doc& doc);
  virtual void started() {}
  void setPulsing(bool pulsing);

  std::weak_ptr<Doc> doc_;

 private:
  Texts texts_;
  std::unique_ptr<Sheet> panel_;
  Gtk::Label* label_ = nullptr;
  Gtk::ProgressBar* bar_ = nullptr;
  Gtk::Button* cancel_ = nullptr;
  bool shown_ = false;
  bool finished_ = false;
  sigc::connection pulse_;
  WorkItem showLater_;
};

class CompareProgress : public RunProgressPanel {
 public:
  // `total`: the sheets the run expects (the bar moves to and fro below 2).
  CompareProgress(Doc& doc, long long total);
  // A "compareProgress" message.
  void update(const Json& message);
  double barMaximum() const { return maximum_; }
  double barValue() const { return value_; }
  bool indeterminate() const { return indeterminate_; }

 private:
  void started() override;
  bool indeterminate_;
  double maximum_;
  double value_ = 0;
};

class OverlayProgress : public RunProgressPanel {
 public:
  explicit OverlayProgress(Doc& doc);
  // An "overlayProgress" message.
  void update(const Json& message);
  double barValue() const { return value_; }

 private:
  Gtk::Window& parentOf(Doc& doc) override;
  double value_ = 0;
};

}  // namespace quova
