#pragma once
// The Report a Bug sheet: the report's type, title, what happened, what was expected, the steps, a reply
// address, and whether a screenshot (of the window as it was before the sheet, or of the whole screen),
// the diagnostics and the document itself go along, with the live list of what is sent and where to.
// Send writes the report on a worker thread and hands it to BugReportSend::deliver on the main loop.
//
// With a document it is a sheet on the document's window; without one, a window of its own. One at most
// exists: opening it again brings the open one to the front. Tab leaves the text areas, Escape cancels
// and Ctrl+Return sends.
//
// Main thread.
#include <gtkmm.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace quova {

class Doc;
class FormGrid;
class PopUpChoice;
class Sheet;

class BugReportSheet {
 public:
  // Opens the sheet about `doc` (none: no document) with a crash report passed in (the crash offer), or
  // brings the open sheet to the front, whatever is asked.
  static BugReportSheet& show(const std::shared_ptr<Doc>& doc, const std::optional<std::filesystem::path>& crash);
  // The open sheet, if any.
  static BugReportSheet* current();

  ~BugReportSheet();
  BugReportSheet(const BugReportSheet&) = delete;
  BugReportSheet& operator=(const BugReportSheet&) = delete;

  Sheet& window() { return *sheet_; }
  Gtk::Entry& titleField() { return title_; }
  Gtk::TextView& happenedView() { return happened_; }
  Gtk::TextView& expectedView() { return expected_; }
  Gtk::TextView& stepsView() { return steps_; }
  Gtk::Entry& emailField() { return email_; }
  PopUpChoice& kindChoice() { return *kind_; }
  PopUpChoice& shotSource() { return *shotSource_; }
  Gtk::CheckButton& shotBox() { return shotBox_; }
  Gtk::CheckButton& diagBox() { return diagBox_; }
  Gtk::CheckButton& docBox() { return docBox_; }
  Gtk::Label& docNote() { return docNote_; }
  Gtk::ToggleButton& disclose() { return disclose_; }
  Gtk::Label& sentList() { return sentList_; }
  Gtk::Label& status() { return status_; }
  Gtk::Picture& preview() { return preview_; }
  Gtk::Button& retakeButton() { return *retake_; }
  Gtk::Button& sendButton() { return *send_; }
  Gtk::Button& cancelButton() { return *cancel_; }
  const std::optional<std::filesystem::path>& crash() const { return crash_; }
  bool sending() const { return sending_; }

  // Reads the controls again: the preview, the list of what is sent, Send and the status line.
  void refresh();
  // Writes and sends the report, as Send does.
  void send();
  // Closes the sheet, as Cancel does.
  void close();
  // Takes the chosen screenshot again with the sheet out of the way.
  void retake();
  // Shows or hides the list of what is sent.
  void toggleList();
  // Fills the sheet with a sample report for a developer's capture; `open` shows the list of what is
  // sent as well.
  void fillForScreenshot(bool open);

 private:
  BugReportSheet(const std::shared_ptr<Doc>& doc, const std::optional<std::filesystem::path>& crash);
  void build();
  void configureDocument();
  std::optional<std::string> chosenPicture() const;
  Gtk::Widget& textArea(Gtk::TextView& view, int height, const std::string& name);

  std::weak_ptr<Doc> doc_;
  bool withDocument_ = false;
  Gtk::Window* parent_ = nullptr;
  std::optional<std::filesystem::path> crash_;
  std::optional<std::string> windowShot_;
  std::optional<std::string> screenShot_;
  bool docTooBig_ = false;
  bool sending_ = false;

  Gtk::Entry title_, email_;
  Gtk::TextView happened_, expected_, steps_;
  PopUpChoice* kind_ = nullptr;
  PopUpChoice* shotSource_ = nullptr;
  Gtk::CheckButton shotBox_{"Include a screenshot"};
  Gtk::CheckButton diagBox_{"Include diagnostics"};
  Gtk::CheckButton docBox_{"Include this document"};
  Gtk::Label docNote_, sentList_, status_;
  Gtk::ToggleButton disclose_;
  Gtk::Picture preview_;
  Gtk::Button* retake_ = nullptr;
  Gtk::Button* send_ = nullptr;
  Gtk::Button* cancel_ = nullptr;
  std::unique_ptr<FormGrid> grid_;
  std::unique_ptr<Sheet> sheet_;
  // The worker's write and the retake's timer hold the sheet by this; it goes with the sheet.
  std::shared_ptr<BugReportSheet*> alive_;
};

}  // namespace quova
