#pragma once
// Document ▸ Sign Digitally…: the certificate, how the signature shows on the sheet, the reason,
// location and contact, and whether it locks the document. Sign remembers the choices, closes the sheet
// and asks the engine to sign and save; the window then opens the signed file again. A failure is an
// alert on the document; the file on disk is left as it was.
//
// Main thread. Holds its document weakly; the shown dialog is kept by PageToolSheet::current alone.
#include <gtkmm.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/foundation/Sheet.hpp"
#include "app/pagetools/PageToolSheet.hpp"
#include "core/foundation/Json.hpp"
#include "core/signatures/SigningCertificate.hpp"

namespace quova {

class Doc;
class FormGrid;
class PopUpChoice;

class SignDigitallySheet : public PageToolSheet {
 public:
  // `selectedPicture`: the engine's description of the signature picture selected in the drawing, or
  // null; `alreadySigned`: the document carries a digital signature.
  static std::shared_ptr<SignDigitallySheet> make(Doc& doc, Json selectedPicture, bool alreadySigned);
  ~SignDigitallySheet() override;

  // The dialog shown now, if it is this kind.
  static SignDigitallySheet* shown();
  // Asks the engine whether the focused document can be signed and opens the dialog, else alerts.
  static void run(Doc& doc);

  PopUpChoice& identity() { return *identity_; }
  PopUpChoice& placement() { return *placement_; }
  PopUpChoice& picture() { return *picture_; }
  Gtk::Entry& reason() { return *reason_; }
  Gtk::Entry& location() { return *location_; }
  Gtk::Entry& contact() { return *contact_; }
  Gtk::CheckButton& lock() { return *lock_; }
  Gtk::Button& signButton() { return *sign_; }
  // Import… once the file is chosen: the password sheet for `file`.
  void importIdentity(const std::filesystem::path& file) { askPassword(file, std::nullopt); }
  // The password sheet of an import, while it is shown.
  Sheet* passwordSheet() { return password_.get(); }
  Gtk::PasswordEntry* passwordEntry() { return password_ ? passwordEntry_ : nullptr; }
  Gtk::Label* passwordNote() { return password_ ? passwordNote_ : nullptr; }
  // The options Sign would send now.
  Json options() const;

 private:
  SignDigitallySheet(Doc& doc, Json selectedPicture);
  void build(Doc& doc, bool alreadySigned);
  void changed();
  // The identities of the folder, the one named `wanted` selected, else the first; Sign follows.
  void fillIdentities(const std::optional<std::string>& wanted);
  // Import…: a file chooser, then the password sheet; the imported identity is selected.
  void chooseIdentityFile();
  void askPassword(const std::filesystem::path& file, const std::optional<std::string>& problem);
  void sign();

  Json selectedPicture_;
  std::vector<signatures::Identity> ids_;
  std::vector<std::string> placements_;
  std::vector<Json> pictures_;  // the saved pictures, in the picture pop-up's order after "None"
  PopUpChoice* identity_ = nullptr;
  PopUpChoice* placement_ = nullptr;
  PopUpChoice* picture_ = nullptr;
  Gtk::Entry* reason_ = nullptr;
  Gtk::Entry* location_ = nullptr;
  Gtk::Entry* contact_ = nullptr;
  Gtk::CheckButton* lock_ = nullptr;
  Gtk::Button* sign_ = nullptr;
  std::unique_ptr<FormGrid> grid_;
  std::unique_ptr<FormGrid> passwordGrid_;
  std::unique_ptr<Sheet> password_;
  Glib::RefPtr<Gtk::FileChooserNative> chooser_;
  Gtk::PasswordEntry* passwordEntry_ = nullptr;
  Gtk::Label* passwordNote_ = nullptr;
};

}  // namespace quova
