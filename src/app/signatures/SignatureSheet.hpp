#pragma once
// The Add Signature sheet: a signature made by drawing it on a pad, typing it in a script face or taking
// it from a scan on white paper, optionally with initials, previewed while it is edited and saved to the
// tool chest's set "Signatures"; saving arms the drawing's picture tool with it. One sheet at most is
// open in the application.
#include <gtkmm.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/foundation/Json.hpp"
#include "core/signatures/SignatureSheetRules.hpp"

namespace quova {

class Doc;
class FormGrid;
class Sheet;
class SignaturePad;
class SigSheetPaper;

class SignatureSheet {
 public:
  using Mode = SignatureSheetRules::Mode;

  // Opens the sheet on the document's window in that mode; when one is open already, brings it forward
  // and answers it unchanged.
  static SignatureSheet& show(const std::shared_ptr<Doc>& doc, Mode mode);
  // The sheet shown now, if any.
  static SignatureSheet* shown();

  ~SignatureSheet();
  SignatureSheet(const SignatureSheet&) = delete;
  SignatureSheet& operator=(const SignatureSheet&) = delete;

  Mode mode() const;
  void setMode(Mode mode);
  // Takes a scan or photo as the source (PNG or JPEG); a file that cannot be read, or one too large,
  // beeps and changes nothing. Whether it was taken.
  bool loadImage(const std::string& path);
  // The entries that saving stores: the signature, then its initials when asked; empty when nothing
  // can be saved.
  std::vector<Json> entries() const;
  void refreshPreviews();

  Gtk::Window& window();
  Gtk::Entry& name() { return *name_; }
  SignaturePad& pad() { return *pad_; }
  SignaturePad& initialsPad() { return *initialsPad_; }
  Gtk::Button& saveButton() { return *save_; }
  Gtk::CheckButton& withInitials() { return *withInitials_; }
  Gtk::ToggleButton& inkButton(std::size_t index) { return *inks_[index]; }
  Gtk::Scale& threshold() { return *threshold_; }
  Gtk::Label& thresholdValue() { return *thresholdValue_; }
  Gtk::DropDown& face() { return *face_; }

 private:
  explicit SignatureSheet(const std::shared_ptr<Doc>& doc);
  void modeChanged();
  void inkChanged();
  void validate();
  void pickImage();
  void save();
  void finish();
  std::size_t inkIndex() const;
  std::string faceName() const;

  std::weak_ptr<Doc> doc_;
  std::vector<std::unique_ptr<FormGrid>> grids_;
  std::unique_ptr<Sheet> sheet_;
  Gtk::ToggleButton* modes_[3] = {};
  Gtk::Entry* name_ = nullptr;
  SignaturePad* pad_ = nullptr;
  SignaturePad* initialsPad_ = nullptr;
  Gtk::DropDown* face_ = nullptr;
  std::vector<std::string> faces_;
  SigSheetPaper* typedPreview_ = nullptr;
  SigSheetPaper* initialsPreview_ = nullptr;
  SigSheetPaper* imagePreview_ = nullptr;
  Gtk::Scale* threshold_ = nullptr;
  Gtk::Label* thresholdValue_ = nullptr;
  Gtk::ToggleButton* inks_[2] = {};
  Gtk::CheckButton* withInitials_ = nullptr;
  Gtk::Button* save_ = nullptr;
  Gtk::Box* drawBox_ = nullptr;
  Gtk::Box* typeBox_ = nullptr;
  Gtk::Box* imageBox_ = nullptr;
  Glib::RefPtr<Gdk::Pixbuf> source_;
  Glib::RefPtr<Gtk::FileChooserNative> chooser_;
  bool building_ = true;
};

}  // namespace quova
