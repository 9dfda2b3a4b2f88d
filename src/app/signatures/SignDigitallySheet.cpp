/*
 * Takes a document through signing by hand. run() asks the page whether it can be signed, then
 * make() builds the sheet and shows it. "Import…" leads from the file chooser through the password
 * sheet back to fillIdentities(), which refreshes the certificates. sign() reads the form, closes
 * the sheet, opens the key and requests the signature; success opens the file again and failure
 * shows an alert. The lists ids_, placements_ and pictures_ are kept in the order of their
 * pop-ups, since a choice is turned back into its entry by index.
 */
#include "app/signatures/SignDigitallySheet.hpp"

#include <cairo.h>
#include <glibmm/main.h>

#include <cstdio>
#include <ctime>

#include "app/commands/PopUpChoice.hpp"
#include "app/document/Doc.hpp"
#include "app/foundation/Accessibility.hpp"
#include "app/foundation/FormGrid.hpp"
#include "app/foundation/FormKit.hpp"
#include "app/foundation/Tooltip.hpp"
#include "app/shell/AppServices.hpp"
#include "app/signatures/SignatureRender.hpp"
#include "core/pagetools/PageTools.hpp"
#include "core/signatures/SignForms.hpp"
#include "core/signatures/SignRequest.hpp"
#include "core/signatures/SignaturePictures.hpp"
#include "platform/crypto/IdentityStore.hpp"
#include "platform/crypto/WebViewSignTarget.hpp"
#include "platform/secrets/SecretStore.hpp"

namespace quova {

namespace {

constexpr const char* kSignSheetNote =
    "Signs the file with a certificate from your keychain and saves it. Changes you haven\u2019t saved are saved with the signature; "
    "anyone can then check that nothing was changed after it.";
// Answers a pair, whether signing is possible and then the selected picture, which readCanSign()
// takes apart. The name ids is the argument run() passes with the current selection.
constexpr const char* kSignSheetCanSign =
    "return [window.quova.digitalSignatures.canSign(), window.quova.digitalSignatures.selectedPicture(ids)]";

// The keyring of the interactive commands: a locked one asks to be unlocked.
SecretStore& signSheetSecrets() {
  static SecretServiceStore secrets(true);
  return secrets;
}

// The bare name without its folder, for the messages of readCanSign() and signOutcome(); none for
// a document that has no file.
std::optional<std::string> signSheetFileName(const Doc& doc) {
  if (!doc.url()) return std::nullopt;
  return doc.url()->filename().string();
}

// A saved picture's 16-point thumbnail as a texture, or none.
Glib::RefPtr<Gdk::Paintable> signSheetThumbnail(const Json& entry) {
  auto surface = SignatureRender::thumbnail(entry);
  if (!surface) return {};
  std::string png;
  // The cairo surface becomes a texture by way of PNG data in memory. Cairo may deliver the data
  // in several pieces, so each is appended; the writer is a plain C callback and reaches the
  // string through its closure pointer.
  cairo_surface_write_to_png_stream(
      surface->get(),
      [](void* closure, const unsigned char* data, unsigned int length) {
        static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
        return CAIRO_STATUS_SUCCESS;
      },
      &png);
  if (png.empty()) return {};
  // Data that cannot be decoded throws; the picture is then listed without a thumbnail.
  // Glib::Bytes copies the data, so the local string may go when the function returns.
  try {
    return Gdk::Texture::create_from_bytes(Glib::Bytes::create(png.data(), png.size()));
  } catch (const Glib::Error&) {
    return {};
  }
}

}  // namespace

// Construction takes two steps because weak_from_this() is empty until a shared_ptr owns the
// object. Were build() called from the constructor, the handlers would hold empty pointers and do
// nothing.
std::shared_ptr<SignDigitallySheet> SignDigitallySheet::make(Doc& doc, Json selectedPicture, bool alreadySigned) {
  std::shared_ptr<SignDigitallySheet> sheet(new SignDigitallySheet(doc, std::move(selectedPicture)));
  sheet->build(doc, alreadySigned);
  return sheet;
}

SignDigitallySheet::SignDigitallySheet(Doc& doc, Json selectedPicture)
    : PageToolSheet(doc, "Sign Digitally", 520), selectedPicture_(std::move(selectedPicture)) {}

SignDigitallySheet::~SignDigitallySheet() = default;

// Null both when no page tool sheet is open and when the open one is of another kind.
SignDigitallySheet* SignDigitallySheet::shown() { return dynamic_cast<SignDigitallySheet*>(PageToolSheet::current()); }

void SignDigitallySheet::run(Doc& doc) {
  // A document without a file is passed over silently, as there is nothing on disk to sign.
  if (!doc.url()) return;
  std::weak_ptr<Doc> weak = doc.weak_from_this();
  doc.pageAsync(kSignSheetCanSign, Json{{"ids", doc.selection()}}, [weak](std::optional<Json> value, std::optional<std::string> error) {
    // The page answers later, and the document may have been closed by then. An existing signature
    // does not stop the sheet here; it changes the tooltip of the lock box.
    auto doc = weak.lock();
    if (!doc) return;
    auto answer = signatures::readCanSign(value, error, signSheetFileName(*doc));
    if (!answer.ok) return doc->alert(answer.title, answer.text);
    make(*doc, answer.selectedPicture, answer.alreadySigned)->show();
  });
}

void SignDigitallySheet::build(Doc& doc, bool alreadySigned) {
  const FormStyle style = FormStyle::sheet();
  const Json remembered = PageTools::remembered(doc.app().defaults(), signatures::kSignOptionsKey);
  // Handlers hold the sheet weakly, since a strong pointer kept in the sheet's own buttons would
  // keep it alive through them. The base class supplies the pointer, so self() casts it down; a
  // sheet that has gone gives null, and the handler does nothing.
  std::weak_ptr<PageToolSheet> weak = weak_from_this();
  auto self = [weak] { return std::static_pointer_cast<SignDigitallySheet>(weak.lock()); };

  identity_ = Gtk::make_managed<PopUpChoice>();
  identity_->setAccessibleLabel("Certificate");
  axHelp(*identity_, std::string("The keychain identity whose private key makes the signature"));
  auto* importButton = FormKit::button(style, "Import\u2026", [self] {
    if (auto s = self()) s->chooseIdentityFile();
  });
  setTooltipText(*importButton, "Add a signing certificate from a .p12 or .pfx file with its private key");
  auto* identityLine = FormKit::line(style, {identity_, importButton});
  identity_->set_hexpand(true);

  // The codes offered depend on whether a picture was selected in the document. Items are added in
  // the same order, so the chosen index leads back to its code in changed() and options().
  placements_ = signatures::signPlacements(!selectedPicture_.is_null());
  std::vector<PopUpChoice::Item> placeItems;
  for (const auto& code : placements_) placeItems.push_back({signatures::signPlacementTitle(code), code});
  placement_ = Gtk::make_managed<PopUpChoice>(std::move(placeItems), 0);
  placement_->setAccessibleLabel("Appearance");
  axHelp(*placement_, std::string("Whether the signature shows on the sheet, and how"));
  placement_->onChoose = [self] {
    if (auto s = self()) s->changed();
  };

  pictures_ = Signatures::saved();
  // "None" takes item 0, which moves every saved picture up by one: pictures_[1] is item 2, and
  // options() subtracts the one again. The titles get the same leading entry so that the
  // remembered title is found at the item's index.
  std::vector<PopUpChoice::Item> pictureItems{{"None", ""}};
  std::vector<std::string> pictureTitles{"None"};
  for (const auto& entry : pictures_) {
    std::string title = json::str(entry, "name").value_or("Signature");
    pictureItems.push_back({title, title, true, signSheetThumbnail(entry)});
    pictureTitles.push_back(title);
  }
  picture_ = Gtk::make_managed<PopUpChoice>(
      std::move(pictureItems), signatures::signRememberedIndex(pictureTitles, json::str(remembered, "picture").value_or("None")));
  picture_->setAccessibleLabel("Signature picture");

  // Makes one of the text fields, filled with what was remembered under its key. Enter in it
  // activates the window's default button.
  auto field = [&](const char* key, const char* placeholder, const char* label) {
    auto* entry = Gtk::make_managed<Gtk::Entry>();
    entry->set_text(signatures::signRememberedText(remembered, key));
    entry->set_placeholder_text(placeholder);
    axLabel(*entry, std::string(label));
    entry->set_activates_default(true);
    return entry;
  };
  reason_ = field("reason", "e.g. I approve this document", "Reason");
  location_ = field("location", "e.g. Seattle, WA", "Location");
  contact_ = field("contact", "e.g. phone or email", "Contact");

  lock_ = Gtk::make_managed<Gtk::CheckButton>("Lock the document after signing");
  // Starts off in every new sheet: sign() leaves the lock out of what it remembers, so locking is
  // chosen afresh for each signature.
  lock_->set_active(false);
  setTooltipText(*lock_, signatures::signLockTooltip(alreadySigned));

  grid_ = std::make_unique<FormGrid>(style, 2);
  grid_->row("Certificate:", *identityLine, FormWidth::full());
  grid_->row("Appearance:", *placement_, FormWidth::full());
  grid_->row("Picture:", *picture_, FormWidth::full());
  // A pop-up is as tall as the Import… button's line, not stretched over its row.
  for (Gtk::Widget* popup : {static_cast<Gtk::Widget*>(placement_), static_cast<Gtk::Widget*>(picture_)}) popup->set_valign(Gtk::Align::CENTER);
  grid_->section();
  grid_->row("Reason:", *reason_, FormWidth::full());
  grid_->row("Location:", *location_, FormWidth::full());
  grid_->row("Contact:", *contact_, FormWidth::full());
  grid_->section();
  grid_->value(*lock_, FormWidth::natural());

  auto* cancel = FormKit::button(style, "Cancel", [weak] {
    if (auto s = weak.lock()) s->close();
  });
  sign_ = FormKit::button(style, "Sign", [self] {
    if (auto s = self()) s->sign();
  });
  // Has to come after both the certificate pop-up and the Sign button are made, because it sets
  // the state of both.
  fillIdentities(json::str(remembered, "identity"));
  auto* buttons = FormKit::buttonRow(style, {}, {cancel, sign_}, cancel, sign_);
  auto* title = FormKit::title(style, "Sign Digitally");
  auto* note = FormKit::note(style, kSignSheetNote);
  auto* stack = FormKit::sheetStack(style, {title, note, &grid_->sized(), buttons}, {note, &grid_->sized(), buttons});
  FormKit::header(style, *stack, *title);
  // Called once by hand so that the picture pop-up suits the first placement before the user has
  // chosen anything.
  changed();
  present(*stack, 520);
}

// Used when the sheet is built and again after an import. The list and the pop-up's items are
// replaced together, so an index from the pop-up stays valid for ids_. The wanted identity is
// looked up by name.
void SignDigitallySheet::fillIdentities(const std::optional<std::string>& wanted) {
  ids_ = IdentityStore(signSheetSecrets()).identities(std::time(nullptr));
  std::vector<PopUpChoice::Item> items;
  std::vector<std::string> names;
  for (const auto& id : ids_) {
    items.push_back({id.title(), id.name});
    names.push_back(id.name);
  }
  // The explanation is an item with no identity behind it: ids_ stays empty, the pop-up and the
  // Sign button are disabled, and sign() returns early.
  if (ids_.empty()) items.push_back({"No signing certificate in your keychain", ""});
  identity_->setItems(std::move(items), signatures::signRememberedIndex(names, wanted));
  identity_->set_sensitive(!ids_.empty());
  if (ids_.empty())
    setTooltipText(*identity_, "Import a signing certificate (a .p12 or .pfx file with its private key) with Import\u2026 first");
  else
    identity_->set_has_tooltip(false);
  sign_->set_sensitive(!ids_.empty());
  setTooltipText(*sign_, ids_.empty() ? "There is no signing certificate in your keychain" : "Sign and save the file");
}

void SignDigitallySheet::chooseIdentityFile() {
  auto chooser = Gtk::FileChooserNative::create("Import a Signing Certificate", window(), Gtk::FileChooser::Action::OPEN, "Import",
                                                "Cancel");
  chooser->set_modal(true);
  auto filter = Gtk::FileFilter::create();
  filter->set_name("Certificates with their private key (.p12, .pfx)");
  for (const char* suffix : {"p12", "pfx"}) filter->add_suffix(suffix);
  chooser->add_filter(filter);
  std::weak_ptr<PageToolSheet> weak = weak_from_this();
  // The handler takes a bare pointer, since a counted reference held by the chooser's own signal
  // would keep the chooser alive for good.
  chooser->signal_response().connect([raw = chooser.get(), weak](int response) {
    std::optional<std::filesystem::path> file;
    // A chosen file without a local path, as on some remote locations, counts as no choice.
    if (response == static_cast<int>(Gtk::ResponseType::ACCEPT))
      if (auto f = raw->get_file(); f && !f->get_path().empty()) file = std::filesystem::path(f->get_path());
    // The chooser is let go on a later turn because it is still emitting this very signal.
    Glib::signal_idle().connect_once([weak] {
      if (auto s = std::static_pointer_cast<SignDigitallySheet>(weak.lock())) s->chooser_.reset();
    });
    auto s = std::static_pointer_cast<SignDigitallySheet>(weak.lock());
    if (s && file) s->askPassword(*file, std::nullopt);
  });
  // The local reference ends with this function, so the member has to keep the native chooser
  // alive while the user is choosing.
  chooser_ = chooser;
  chooser->show();
}

// Asks for the password of a certificate file and imports it. When the import fails, the same
// question is put again in a new sheet, with the error in place of the usual note, until it
// succeeds or the user cancels.
void SignDigitallySheet::askPassword(const std::filesystem::path& file, const std::optional<std::string>& problem) {
  const FormStyle style = FormStyle::sheet();
  auto* title = FormKit::title(style, "Password for \u201C" + file.filename().string() + "\u201D");
  auto* note = FormKit::note(style, problem.value_or("The password that protects the certificate file. It is kept in your keyring."));
  auto* entry = Gtk::make_managed<Gtk::PasswordEntry>();
  entry->set_show_peek_icon(true);
  entry->property_activates_default() = true;
  axLabel(*entry, std::string("Password"));
  passwordGrid_ = std::make_unique<FormGrid>(style, 2);
  passwordGrid_->row("Password:", *entry, FormWidth::full());
  std::weak_ptr<PageToolSheet> weak = weak_from_this();
  // Both buttons end here: Cancel passes no text, while Import passes what was typed, even if that
  // is empty. An empty password_ means the sheet has already ended, so a second click does
  // nothing.
  auto finish = [weak](std::optional<std::string> typed, std::filesystem::path chosen) {
    auto s = std::static_pointer_cast<SignDigitallySheet>(weak.lock());
    if (!s || !s->password_) return;
    s->password_->end(typed ? 1 : 0);
    // Let go on a later turn: the sheet's button is still emitting its signal.
    Glib::signal_idle().connect_once([ended = std::shared_ptr<Sheet>(std::move(s->password_)),
                                      grid = std::shared_ptr<FormGrid>(std::move(s->passwordGrid_))] {});
    if (!typed) return;
    // The password sheet has ended and its members have been moved out by now, so a failed import
    // can fill them with a new sheet without destroying the button that is still emitting.
    auto stored = IdentityStore(signSheetSecrets()).import(chosen, *typed);
    if (!stored) return s->askPassword(chosen, stored.error());
    // The import answers with the stored file, while the pop-up selects by name, so the identities
    // are read again to find the one from that file. If none matches, the name stays empty and no
    // particular certificate is asked for.
    std::optional<std::string> name;
    for (const auto& id : IdentityStore(signSheetSecrets()).identities(std::time(nullptr)))
      if (id.file == *stored) name = id.name;
    s->fillIdentities(name);
  };
  auto* cancel = FormKit::button(style, "Cancel", [finish, file] { finish(std::nullopt, file); });
  // The field belongs to the same sheet as the button, so the bare pointer is valid whenever the
  // button can be clicked. Its text is copied before finish() ends the sheet.
  auto* ok = FormKit::button(style, "Import", [finish, file, entry] { finish(std::string(entry->get_text()), file); });
  passwordEntry_ = entry;
  passwordNote_ = note;
  auto* buttons = FormKit::buttonRow(style, {}, {cancel, ok}, cancel, ok);
  auto* stack = FormKit::sheetStack(style, {title, note, &passwordGrid_->sized(), buttons}, {note, &passwordGrid_->sized(), buttons});
  FormKit::header(style, *stack, *title);
  stack->set_size_request(400, -1);
  password_ = std::make_unique<Sheet>(&window(), "Import a Signing Certificate", *stack);
  password_->begin();
  entry->grab_focus();
}

void SignDigitallySheet::changed() {
  const std::string code = signatures::signPlacementAt(placements_, placement_->selectedIndex());
  // The count includes the "None" item, so it is 1 when no pictures are saved. The rule decides
  // from it and the placement whether the pop-up is enabled, and its text serves as tooltip and as
  // accessible help.
  auto rule = signatures::signPictureRule(code, picture_->items().size());
  picture_->set_sensitive(rule.enabled);
  setTooltipText(*picture_, rule.tooltip);
  axHelp(*picture_, std::string(rule.tooltip));
}

Json SignDigitallySheet::options() const {
  auto doc = document();
  signatures::SignForm form;
  form.reason = reason_->get_text();
  form.location = location_->get_text();
  form.contact = contact_->get_text();
  form.lock = lock_->get_active();
  form.appearance = signatures::signPlacementAt(placements_, placement_->selectedIndex());
  // The signature goes with the page shown when Sign is pressed, or the first page if the document
  // has gone.
  form.page = doc ? doc->pageIndex() : 0;
  form.selectedPicture = selectedPicture_;
  // No choice and "None" both leave the picture entry unset; the upper bound keeps the index
  // inside the saved pictures.
  if (auto i = picture_->selectedIndex(); i && *i > 0 && *i <= pictures_.size()) form.pictureEntry = pictures_[*i - 1];
  return signatures::signOptions(form);
}

void SignDigitallySheet::sign() {
  auto doc = document();
  if (!doc || ids_.empty()) return;
  // No choice means the first certificate, and an index past the end means the last: with two
  // certificates, 5 becomes 1. The check for an empty list above must stay first, as size() - 1
  // would wrap around. The reference points into the sheet and is used after close(), so the
  // caller must hold the sheet, as the button's handler does.
  const auto& identity = ids_[std::min(identity_->selectedIndex().value_or(0), ids_.size() - 1)];
  // The options are read before the sheet closes, while its controls still hold the user's
  // choices.
  const Json opts = options();
  // Just the three texts are carried over, along with the certificate's name and the picture's
  // title. They are remembered before the signing starts, so they are kept even if it fails.
  signatures::SignForm kept{.reason = reason_->get_text(), .location = location_->get_text(), .contact = contact_->get_text()};
  PageTools::remember(doc->app().defaults(), signatures::kSignOptionsKey,
                      signatures::signRemembered(identity.name, kept, picture_->selectedTitle()), doc->app().devMode());
  close();

  std::weak_ptr<Doc> weak = doc->weak_from_this();
  // Takes every outcome, including a key that could not be opened, so failures are worded and
  // shown in one place. On success the document is opened again from its path, as the file has
  // been written anew. A document closed in the meantime gets neither.
  auto finish = [weak](Json result) {
    auto d = weak.lock();
    if (!d) return;
    auto outcome = signatures::signOutcome(result, signSheetFileName(*d));
    if (!outcome.ok) return d->alert(outcome.title, outcome.text);
    std::fprintf(stderr, "%s\n", outcome.line.c_str());
    if (auto file = d->url()) d->open(*file);
  };
  auto key = IdentityStore(signSheetSecrets()).open(identity);
  if (!key) return finish(Json{{"ok", false}, {"error", key.error()}});
  // Captured by the callback below, because the request is answered after this function has
  // returned and still needs the target then.
  auto target = std::make_shared<WebViewSignTarget>(doc->web(), doc->schemes(), doc->docID());
  signatures::requestSignature(*target, std::move(*key), identity.name, opts,
                               [target, finish](Json result) { finish(std::move(result)); });
}

}  // namespace quova
