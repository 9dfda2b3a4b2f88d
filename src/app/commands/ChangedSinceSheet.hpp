#pragma once
// The Changed Since question, one for the Markups List ("List Markups Changed Since") and the drawing
// ("Show Changes Since"): a pop-up between a date and time and the time of the drawing's last revision
// tag (asked of the engine before the sheet opens), the year, month, day, hours and minutes, and the
// buttons Show and Cancel. Show with a date that does not exist (31 February) keeps the sheet open and
// says why under the fields; Cancel and closing the window change nothing.
//
// Main thread. One question at a time in the process: asking while one is shown does nothing. The sheet
// is released on a later turn of the main loop after it ends.
#include <gtkmm.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/foundation/Json.hpp"
#include "core/commands/ChangedSince.hpp"

namespace quova {

class PopUpChoice;
class Sheet;

class ChangedSinceSheet {
 public:
  // Runs an asynchronous function body in the document's engine; `done` runs once on the main loop.
  using PageAsync = std::function<void(const std::string& body, const Json& arguments,
                                       std::function<void(std::optional<Json> value, std::optional<std::string> error)> done)>;

  // Asks the engine (when there is one) for the last revision tag's time, then shows the question on
  // the window that `window` gives at that moment (none, or a window that already shows a sheet:
  // nothing is shown). It starts at `current`, else the revision tag's time, else the start of today;
  // `done` gets the chosen moment (milliseconds since 1970, UTC) on Show.
  static void ask(std::function<Gtk::Window*()> window, const PageAsync& pageAsync, const std::string& title,
                  std::optional<double> current, std::function<void(double)> done);
  // The question shown now, if any.
  static ChangedSinceSheet* shown();

  ~ChangedSinceSheet();
  ChangedSinceSheet(const ChangedSinceSheet&) = delete;
  ChangedSinceSheet& operator=(const ChangedSinceSheet&) = delete;

  Sheet& window() { return *sheet_; }
  const std::string& title() const { return title_; }
  PopUpChoice& basis() { return *basis_; }
  // Year, month, day, hours, minutes.
  Gtk::SpinButton& field(std::size_t index) { return *fields_.at(index); }
  void setFields(const ChangedSince::Fields& fields);
  // The sentence under the fields after a refused Show (empty and hidden otherwise).
  Gtk::Label& message() { return *message_; }
  Gtk::Button& showButton() { return *show_; }
  Gtk::Button& cancelButton() { return *cancel_; }

 private:
  ChangedSinceSheet(Gtk::Window& parent, const std::string& title, std::optional<double> current,
                    std::optional<double> lastRevision, std::function<void(double)> done);
  ChangedSince::Fields typed() const;
  void show();
  void finish(int response);

  std::string title_;
  std::optional<double> lastRevision_;
  std::function<void(double)> done_;
  std::optional<double> chosen_;
  PopUpChoice* basis_ = nullptr;
  std::vector<Gtk::SpinButton*> fields_;
  Gtk::Label* message_ = nullptr;
  Gtk::Button* show_ = nullptr;
  Gtk::Button* cancel_ = nullptr;
  std::unique_ptr<Sheet> sheet_;
};

}  // namespace quova
