#pragma once
// The question before a text recognition run: which sheets (those without text, this sheet, or all),
// whether to write the words into the file as invisible text, and whether to keep the user's
// corrections. Nothing is remembered between dialogs.
#include <gtkmm.h>

#include <functional>
#include <memory>
#include <vector>

#include "core/foundation/Json.hpp"
#include "core/search/OcrRun.hpp"

namespace quova {

class Doc;
class Sheet;

class OcrDialog {
 public:
  struct Choice {
    OcrRun::Scope scope = OcrRun::Scope::untexted;
    bool embed = false;
    bool keep = true;
  };
  // A dialog for the document with the engine's sheets without text; `chosen` runs when it is confirmed.
  OcrDialog(Doc& doc, const std::vector<Json>& untexted, std::function<void(const Choice&)> chosen);
  ~OcrDialog();
  OcrDialog(const OcrDialog&) = delete;
  OcrDialog& operator=(const OcrDialog&) = delete;

  void show();
  // Ends the dialog as Cancel does.
  void cancel();

  Gtk::Window& window();
  Gtk::CheckButton& untextedButton() { return *untexted_; }
  Gtk::CheckButton& thisSheetButton() { return *thisSheet_; }
  Gtk::CheckButton& allButton() { return *all_; }
  Gtk::CheckButton& embedBox() { return *embed_; }
  Gtk::CheckButton& keepBox() { return *keep_; }
  Gtk::Button& recognizeButton() { return *recognize_; }
  Gtk::Button& cancelButton() { return *cancel_; }

  // The dialog shown now on the document's window, if any.
  static OcrDialog* shownOn(const Doc& doc);

 private:
  std::weak_ptr<Doc> doc_;
  std::function<void(const Choice&)> chosen_;
  Gtk::CheckButton* untexted_ = nullptr;
  Gtk::CheckButton* thisSheet_ = nullptr;
  Gtk::CheckButton* all_ = nullptr;
  Gtk::CheckButton* embed_ = nullptr;
  Gtk::CheckButton* keep_ = nullptr;
  Gtk::Button* recognize_ = nullptr;
  Gtk::Button* cancel_ = nullptr;
  std::unique_ptr<Sheet> sheet_;
};

}  // namespace quova
