#pragma once
// The Print sheet on a document window: which sheets, markups, scale and tiles, paper, colour, print as
// image and copies, with a preview of the composed copy's first page and two lines of status under it.
// The form's logic is PrintSheetForm's; this copies its values into the widgets and back. Every change
// re-reads the form and asks for a new preview after a short delay, so that quick changes compose one
// preview. Print… composes the copy and hands it to the print dialog; Print as PDF… writes it to a file.
// In set mode the sheet prints the files of the window's set instead: all of them or those selected in
// the Set list, the same sheets of each, with a transmittal cover or one job per file; its buttons close
// the sheet and hand the set to the window's set print job.
//
// Main thread only. Kept by the window's printing while shown; the composer's answers hold it weakly.
#include <gtkmm.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/foundation/Json.hpp"
#include "core/print/PrintChoices.hpp"
#include "core/print/PrintSheetForm.hpp"

namespace quova {

class Doc;
class FormGrid;
class PrintPreviewView;
class Sheet;

class PrintSheet : public std::enable_shared_from_this<PrintSheet> {
 public:
  // `preset`: choices (and "printer") to open with instead of those remembered for the printer.
  PrintSheet(Doc& doc, const std::optional<Json>& preset, bool set = false);
  ~PrintSheet();
  PrintSheet(const PrintSheet&) = delete;
  PrintSheet& operator=(const PrintSheet&) = delete;

  // Shows the sheet and asks for the first preview at once; `onClose` is called once when it closes.
  void begin(std::function<void()> onClose);
  void close();

  const PrintChoices& choices() const { return choices_; }
  const std::string& printer() const { return printer_; }
  std::string statusText() const;
  std::string noteText() const;
  // Asks for a preview after `seconds`, replacing one still waiting.
  void schedulePreview(double seconds);
  // Previews composed since the sheet opened (each one the composer's, not each one asked for).
  int previewsComposed() const { return previewsComposed_; }
  // Called whenever a preview has been shown or has failed (for tests).
  std::function<void()> onPreview;

  Sheet& window() { return *sheet_; }
  Gtk::DropDown& printerChoice() { return *printerPopup_; }
  Gtk::CheckButton& currentButton() { return *rCurrent_; }
  Gtk::CheckButton& allButton() { return *rAll_; }
  Gtk::CheckButton& rangeButton() { return *rRange_; }
  Gtk::CheckButton& selectedButton() { return *rSelected_; }
  Gtk::Entry& rangeField() { return *rangeField_; }
  Gtk::CheckButton& markupsBox() { return *markupsBox_; }
  Gtk::CheckButton& summaryBox() { return *summaryBox_; }
  Gtk::CheckButton& formsBox() { return *formsBox_; }
  Gtk::DropDown& scaleChoice() { return *scalePopup_; }
  Gtk::Entry& percentField() { return *percentField_; }
  Gtk::Label& percentLabel() { return *percentLabel_; }
  Gtk::CheckButton& tileBox() { return *tileBox_; }
  Gtk::CheckButton& rotateBox() { return *rotateBox_; }
  Gtk::DropDown& paperChoice() { return *paperPopup_; }
  Gtk::DropDown& colourChoice() { return *colourPopup_; }
  Gtk::CheckButton& rasterBox() { return *rasterBox_; }
  Gtk::DropDown& resolutionChoice() { return *rasterDpiPopup_; }
  Gtk::SpinButton& copiesField() { return *copies_; }
  PrintPreviewView& preview() { return *preview_; }
  Gtk::Button& printButton() { return *printButton_; }
  Gtk::Button& pdfButton() { return *pdfButton_; }
  Gtk::Button& cancelButton() { return *cancelButton_; }
  Gtk::CheckButton& coverBox() { return *coverBox_; }
  Gtk::CheckButton& eachBox() { return *eachBox_; }
  Gtk::Entry& eachRange() { return *eachRange_; }
  bool isSet() const { return isSet_; }
  // Set mode: the files to print (all of the set, or those selected in the Set list) and the sheets of
  // each (none: every sheet; empty: the text names none).
  std::vector<std::filesystem::path> setFiles() const;
  std::optional<std::vector<long long>> perFileSheets() const;
  // The paper list's rows as the sheet shows them.
  const std::vector<PrintSheetForm::PaperItem>& papers() const { return controls_.papers; }

 private:
  void build();
  void load();
  void show(const PrintSheetForm::Controls& controls);
  void read();
  void enable();
  void setNote(const std::string& text);
  // A control changed: read, enable, and a preview after `delay` (none when negative).
  void changed(double delay);
  void sheetsChanged(Gtk::CheckButton& sender);
  void printerChanged();
  void refreshPreview();
  void print(bool toFile);
  void composeAndPrint(const std::optional<std::string>& saveTo);
  void loadSet(const PrinterPapers* papers);
  void printSet(const std::optional<std::filesystem::path>& pdf);

  std::weak_ptr<Doc> doc_;
  bool isSet_ = false;
  PrintChoices choices_;
  std::string printer_;
  std::vector<std::string> printerNames_;
  PrintSheetForm::Controls controls_;
  std::function<void()> onClose_;
  sigc::connection previewWork_;
  sigc::connection progressWork_;  // reads the engine's progress while the copy is composed
  bool composing_ = false;
  bool closed_ = false;  // closed (or cancelled): a copy composed meanwhile is dropped
  bool loading_ = false;
  int previewsComposed_ = 0;
  int previewRequest_ = 0;

  std::unique_ptr<FormGrid> grid_;
  std::unique_ptr<Sheet> sheet_;
  Gtk::DropDown* printerPopup_ = nullptr;
  Gtk::CheckButton* rCurrent_ = nullptr;
  Gtk::CheckButton* rAll_ = nullptr;
  Gtk::CheckButton* rRange_ = nullptr;
  Gtk::CheckButton* rSelected_ = nullptr;
  Gtk::Entry* rangeField_ = nullptr;
  Gtk::CheckButton* markupsBox_ = nullptr;
  Gtk::CheckButton* summaryBox_ = nullptr;
  Gtk::CheckButton* formsBox_ = nullptr;
  Gtk::DropDown* scalePopup_ = nullptr;
  Gtk::Entry* percentField_ = nullptr;
  Gtk::Label* percentLabel_ = nullptr;
  Gtk::CheckButton* tileBox_ = nullptr;
  Gtk::CheckButton* rotateBox_ = nullptr;
  Gtk::DropDown* paperPopup_ = nullptr;
  Glib::RefPtr<Gtk::StringList> paperItems_;
  Gtk::DropDown* colourPopup_ = nullptr;
  Gtk::CheckButton* rasterBox_ = nullptr;
  Gtk::DropDown* rasterDpiPopup_ = nullptr;
  Gtk::SpinButton* copies_ = nullptr;
  PrintPreviewView* preview_ = nullptr;
  Gtk::Label* status_ = nullptr;
  Gtk::Label* note_ = nullptr;
  Gtk::CheckButton* coverBox_ = nullptr;
  Gtk::CheckButton* eachBox_ = nullptr;
  Gtk::Entry* eachRange_ = nullptr;
  Gtk::Button* printButton_ = nullptr;
  Gtk::Button* pdfButton_ = nullptr;
  Gtk::Button* cancelButton_ = nullptr;
  Gtk::Spinner* spinner_ = nullptr;
  Glib::RefPtr<Gtk::FileChooserNative> chooser_;
};

}  // namespace quova
