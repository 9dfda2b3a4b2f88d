#pragma once
// The progress panel of a long engine operation on a document (combining, reducing, headers and
// footers, PDF/A copies, the page tools): a 380 × 110 sheet with a label, a bar and Cancel. It is put
// up 0.25 s after it is made unless the operation has ended by then, on the sheet the document window
// already shows (so that it hangs from the dialog that started it) or else on the window, and never
// under the document tools' command-line flags. The engine's "docToolsProgress" messages feed it;
// Cancel (or Escape) shows "Stopping…" and runs the operation's cancel script; the engine's answer to
// the operation ends it for good. See DocToolsFrame.hpp for how operations go through it.
//
// Main thread only. It holds its document weakly; whoever waits for the engine's answer holds it.
#include <gtkmm.h>

#include <memory>
#include <string>

#include "app/foundation/Sheet.hpp"
#include "core/foundation/Json.hpp"
#include "platform/loop/MainLoop.hpp"

namespace quova {

class Doc;

class DocToolsProgress {
 public:
  static constexpr unsigned kShowAfterMs = 250;

  // Builds the panel, hidden, and schedules show().
  DocToolsProgress(Doc& doc, std::string title, std::string cancelJS);
  ~DocToolsProgress();
  DocToolsProgress(const DocToolsProgress&) = delete;
  DocToolsProgress& operator=(const DocToolsProgress&) = delete;

  // Puts the panel on screen, unless the operation has ended, the document is gone or a document
  // tools' command-line run is on.
  void show();
  // Shows a "docToolsProgress" message on the label and the bar.
  void update(const Json& message);
  // Ends the panel for good: it goes from the screen and never comes back.
  void close();
  // The Cancel button: "Stopping…", and the cancel script to the engine; the panel stays up.
  void cancelled();

  const std::string& title() const { return title_; }
  bool isShown() const { return shown_; }
  bool isFinished() const { return finished_; }
  Gtk::Window& panel() { return *panel_; }
  const Gtk::Label& label() const { return *label_; }
  const Gtk::ProgressBar& bar() const { return *bar_; }
  Gtk::Button& cancelButton() { return *cancel_; }

 private:
  void setIndeterminate(bool pulsing);

  std::unique_ptr<Sheet> panel_;
  Gtk::Label* label_ = nullptr;
  Gtk::ProgressBar* bar_ = nullptr;
  Gtk::Button* cancel_ = nullptr;
  bool shown_ = false;
  bool finished_ = false;
  bool indeterminate_ = true;
  std::weak_ptr<Doc> doc_;
  std::string cancelJS_;
  std::string title_;
  sigc::connection pulse_;
  WorkItem showLater_;
};

}  // namespace quova
