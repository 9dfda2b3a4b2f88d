/*
 * Shows the Reduce File Size dialog, where a dry run has to come before anything is written.
 * runDry() remembers the options and sends them to the engine, checked() shows the new size, and
 * setReady() then enables Save As and Replace, which ask the engine to write the result. Any
 * change to the controls goes through changed() and takes readiness away, so the size shown and
 * the file written belong to the same options. Save As onto the open document's own file turns
 * into Replace, which asks first and then reopens the file. Answers that arrive after the dialog
 * has closed leave it alone.
 */
#include "app/doctools/ReduceSheet.hpp"

#include <gdk/gdkkeysyms.h>
#include <glibmm/main.h>

#include <cstdio>

#include "app/commands/PopUpChoice.hpp"
#include "app/doctools/ChoicesSaveDialog.hpp"
#include "app/doctools/DocToolsFrame.hpp"
#include "app/doctools/DocToolsReveal.hpp"
#include "app/document/Doc.hpp"
#include "app/document/DocWindow.hpp"
#include "app/foundation/Accessibility.hpp"
#include "app/foundation/FormGrid.hpp"
#include "app/foundation/FormKit.hpp"
#include "app/foundation/Tooltip.hpp"
#include "app/markups/ListAlert.hpp"
#include "app/shell/AppServices.hpp"
#include "core/foundation/WhileAlive.hpp"
#include "core/pagetools/PageTools.hpp"
#include "core/shell/ProductName.hpp"

namespace quova {

namespace fs = std::filesystem;
namespace RC = ReduceChoices;

namespace {

constexpr const char* kReduceNote =
    "Markups, links, bookmarks, page labels and measurements stay exactly as they are. Check the size first; nothing is "
    "written until you save.";
constexpr const char* kReducePicturesTip =
    "Scans and photos drawn finer than this are averaged down and stored as JPEG; gray stays gray. Black-and-white scans are "
    "stored as fax (CCITT G4), never under 200 dpi. Line work, pictures with transparency and pictures under 150 KB are left "
    "as they are";
constexpr const char* kReduceReplaceText =
    "The file on disk is replaced (a copy of it is kept in the .quova folder beside it) and opened again. Unsaved markups "
    "are part of the smaller file.";

// Keeps the order of RC::presets, since controls() reads the position in the pop-up back as the
// preset's index.
std::vector<PopUpChoice::Item> reducePresetItems() {
  std::vector<PopUpChoice::Item> items;
  for (const auto& p : RC::presets) items.push_back({std::string(p.title), std::string(p.key)});
  return items;
}

// Each number becomes a title for the eye and its decimal text as the key: 150 would get
// title(150) and "150". The order of the array is kept, because the chosen position is used as an
// index into it.
template <std::size_t N>
std::vector<PopUpChoice::Item> reduceValueItems(const std::array<int, N>& values, std::string (*title)(int)) {
  std::vector<PopUpChoice::Item> items;
  for (int v : values) items.push_back({title(v), std::to_string(v)});
  return items;
}

}  // namespace

// Building waits until the shared_ptr exists; before that weak_from_this() would be empty and
// every handler would do nothing.
std::shared_ptr<ReduceSheet> ReduceSheet::make(Doc& doc) {
  std::shared_ptr<ReduceSheet> sheet(new ReduceSheet(doc));
  sheet->build(doc);
  return sheet;
}

ReduceSheet::ReduceSheet(Doc& doc) : PageToolSheet(doc, "Reduce File Size", 480) {}

ReduceSheet::~ReduceSheet() = default;

// Gives 0 both without a file and when the size can't be read; the error_code form keeps a file
// deleted meanwhile from throwing.
std::int64_t ReduceSheet::fileSize(const Doc& doc) {
  if (!doc.url()) return 0;
  std::error_code ec;
  const auto size = fs::file_size(*doc.url(), ec);
  return ec ? 0 : static_cast<std::int64_t>(size);
}

void ReduceSheet::build(Doc& doc) {
  const FormStyle style = FormStyle::sheet();
  // The remembered options are turned back into pop-up positions and box states, the same form
  // that controls() returns.
  const RC::Controls c = RC::fromRemembered(PageTools::remembered(doc.app().defaults(), RC::optionsKey));
  pictures_ = Gtk::make_managed<PopUpChoice>(reducePresetItems(), c.preset);
  customDpi_ = Gtk::make_managed<PopUpChoice>(reduceValueItems(RC::customDpis, &RC::dpiTitle), c.dpi);
  customQuality_ = Gtk::make_managed<PopUpChoice>(reduceValueItems(RC::customQualities, &RC::qualityTitle), c.quality);
  // The boxes are filled before their signals are connected further down. A toggle that reached
  // changed() now would use check_ and saveAs_ while they are still null.
  dedupe_.set_active(c.dedupe);
  flatten_.set_active(c.flatten);
  thumbs_.set_active(c.thumbnails);
  embedded_.set_active(c.embedded);
  privateData_.set_active(c.privateData);

  std::weak_ptr<PageToolSheet> weak = weak_from_this();
  auto again = [weak](void (ReduceSheet::*step)()) {
    // Holds the dialog weakly, since these handlers are stored in widgets that the dialog itself
    // owns.
    return [weak, step] {
      if (auto self = std::static_pointer_cast<ReduceSheet>(weak.lock())) ((*self).*step)();
    };
  };
  for (auto* popup : {pictures_, customDpi_, customQuality_}) popup->onChoose = again(&ReduceSheet::changed);
  for (auto* box : {&dedupe_, &flatten_, &thumbs_, &embedded_, &privateData_}) box->signal_toggled().connect(again(&ReduceSheet::changed));

  pictures_->setAccessibleLabel("Pictures");
  customDpi_->setAccessibleLabel("Custom resolution");
  customQuality_->setAccessibleLabel("Custom JPEG quality");
  setTooltipText(*pictures_, kReducePicturesTip);
  setTooltipText(privateData_, "Data other programs keep for themselves (Illustrator's /PieceInfo); " + std::string(ProductName::display) +
                                "'s own data stays");

  grid_ = std::make_unique<FormGrid>(style, 2);
  grid_->row("Pictures:", *pictures_, FormWidth::natural());
  grid_->row("", *FormKit::line(style, {customDpi_, customQuality_}, style.pairGap, false), FormWidth::natural());
  grid_->section();
  grid_->row("Clean up:", dedupe_, FormWidth::natural());
  grid_->row("", flatten_, FormWidth::natural());
  grid_->section();
  grid_->row("Discard:", thumbs_, FormWidth::natural());
  grid_->row("", embedded_, FormWidth::natural());
  grid_->row("", privateData_, FormWidth::natural());

  auto attrs = Pango::AttrList();
  auto size = Pango::Attribute::create_attr_size(15 * PANGO_SCALE);
  auto weight = Pango::Attribute::create_attr_weight(Pango::Weight::SEMIBOLD);
  // Digits of equal width keep the size figures from shifting as the text changes.
  auto digits = Pango::Attribute::create_attr_font_features("tnum");
  attrs.insert(size);
  attrs.insert(weight);
  attrs.insert(digits);
  result_.set_attributes(attrs);
  result_.set_xalign(0);
  result_.set_text(RC::beforeText(fileSize(doc)));
  auto small = Pango::AttrList();
  auto smallSize = Pango::Attribute::create_attr_size(static_cast<int>((style.fontSize - 2) * PANGO_SCALE));
  small.insert(smallSize);
  detail_.set_attributes(small);
  detail_.add_css_class("dim-label");
  detail_.set_wrap(true);
  detail_.set_xalign(0);
  detail_.set_selectable(true);

  auto* cancel = FormKit::button(style, "Cancel", again(&ReduceSheet::cancel));
  check_ = FormKit::button(style, "Check Size", again(&ReduceSheet::runDry));
  replace_ = FormKit::button(style, "Replace", again(&ReduceSheet::replace));
  saveAs_ = FormKit::button(style, "Save As\u2026", again(&ReduceSheet::saveAs));
  setTooltipText(*replace_, "Write the smaller file over \u201c" + (doc.url() ? doc.url()->filename().string() : std::string()) +
                             "\u201d (the original is kept in .quova/ as a backup)");
  // Return presses Check Size until a check is ready, then Save As… (setReady marks which).
  auto* buttons = FormKit::buttonRow(style, {}, {cancel, check_, replace_, saveAs_}, cancel, nullptr);
  auto keys = Gtk::ShortcutController::create();
  keys->set_scope(Gtk::ShortcutScope::GLOBAL);
  // Return is caught before the focused widget sees it, so it presses the marked button even when
  // the focus is on a box or pop-up.
  keys->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
  for (guint key : {GDK_KEY_Return, GDK_KEY_KP_Enter})
    keys->add_shortcut(Gtk::Shortcut::create(Gtk::KeyvalTrigger::create(key), Gtk::CallbackAction::create([weak](Gtk::Widget&, const Glib::VariantBase&) {
                                               auto self = std::static_pointer_cast<ReduceSheet>(weak.lock());
                                               if (!self) return false;
                                               Gtk::Button* b = self->ready_ ? self->saveAs_ : self->check_;
                                               // An insensitive or hidden button lets the key pass
                                               // on, so Return can't start a second check while the
                                               // first one runs.
                                               if (!b->is_sensitive() || !b->get_mapped()) return false;
                                               g_signal_emit_by_name(b->gobj(), "clicked");
                                               return true;
                                             })));
  buttons->add_controller(keys);
  auto* title = FormKit::title(style, "Reduce File Size");
  auto* note = FormKit::note(style, kReduceNote);
  auto* stack = FormKit::sheetStack(style, {title, note, &grid_->sized(), &result_, &detail_, buttons}, {note, &detail_, buttons});
  FormKit::header(style, *stack, *title);
  present(*stack, 480);
  // Must follow the creation of the buttons and pop-ups: it sets their state, including whether
  // the custom resolution and quality can be used with the remembered preset.
  setReady(false);
}

// Resolution and quality are positions, not values: a dpi of 1 means the second entry of
// RC::customDpis. A pop-up with nothing selected counts as its first entry.
RC::Controls ReduceSheet::controls() const {
  RC::Controls c;
  c.preset = pictures_->selectedIndex().value_or(0);
  c.dpi = customDpi_->selectedIndex().value_or(0);
  c.quality = customQuality_->selectedIndex().value_or(0);
  c.dedupe = dedupe_.get_active();
  c.flatten = flatten_.get_active();
  c.thumbnails = thumbs_.get_active();
  c.embedded = embedded_.get_active();
  c.privateData = privateData_.get_active();
  return c;
}

// Brings the whole dialog in line with the flag and the current controls. It also runs after each
// change of preset, which is how the custom pop-ups come to be enabled or greyed out.
void ReduceSheet::setReady(bool ready) {
  ready_ = ready;
  auto doc = document();
  saveAs_->set_sensitive(ready);
  // Replace needs a file on disk besides a finished check; Save As needs only the check.
  replace_->set_sensitive(ready && doc && doc->url());
  Gtk::Button* byDefault = ready ? saveAs_ : check_;
  Gtk::Button* other = ready ? check_ : saveAs_;
  byDefault->add_css_class("suggested-action");
  other->remove_css_class("suggested-action");
  window().set_default_widget(*byDefault);
  const RC::Controls c = controls();
  const bool custom = RC::customEnabled(c);
  customDpi_->set_sensitive(custom);
  customQuality_->set_sensitive(custom);
  // For the chosen preset this gives the positions the two custom pop-ups should show, so they
  // follow the preset; only those that differ are moved.
  const RC::Controls shown = RC::showPreset(c);
  // Moving a pop-up can report a choice as if the user had made it. The flag makes changed()
  // ignore that; otherwise it would call setReady(false) from inside setReady and undo a readiness
  // just given.
  settingUp_ = true;
  if (shown.dpi != c.dpi) customDpi_->choose(shown.dpi);
  if (shown.quality != c.quality) customQuality_->choose(shown.quality);
  settingUp_ = false;
}

// Besides taking readiness away, puts back the plain size of the file, because the reduced size
// was worked out for the earlier options.
void ReduceSheet::changed() {
  if (settingUp_) return;
  setReady(false);
  detail_.set_text("");
  if (auto doc = document()) result_.set_text(RC::beforeText(fileSize(*doc)));
}

void ReduceSheet::runDry() {
  auto doc = document();
  if (!doc) return;
  // Read once, so the options remembered and the options the engine runs with are the same.
  const Json options = RC::options(controls());
  // Stored at the check and not at the save, so the choices are kept even if the dialog is then
  // cancelled.
  PageTools::remember(doc->app().defaults(), RC::optionsKey, options, doc->app().devMode());
  result_.set_text("Checking\u2026");
  // Enabled again in checked(), on both outcomes.
  check_->set_sensitive(false);
  auto panel = DocTools::start(*doc, "Reducing", "window.quova.optimize.cancel()");
  std::weak_ptr<PageToolSheet> weak = weak_from_this();
  std::weak_ptr<Doc> weakDoc = doc->weak_from_this();
  doc->pageAsync("return await window.quova.optimize.run(options)", Json{{"options", options}},
                 [weak, weakDoc, panel](std::optional<Json> value, std::optional<std::string> error) {
                   // The panel has to go away whatever has closed meanwhile, so this callback
                   // isn't tied to the document's life: a living document finishes the panel,
                   // otherwise it is closed directly.
                   if (auto held = weakDoc.lock()) DocTools::finish(held, *panel);
                   else panel->close();
                   // Reached with or without an error; a dialog closed during the run simply
                   // misses the answer.
                   if (auto self = std::static_pointer_cast<ReduceSheet>(weak.lock())) self->checked(value, error);
                 });
}

void ReduceSheet::checked(const std::optional<Json>& value, const std::optional<std::string>& error) {
  check_->set_sensitive(true);
  if (error) {
    result_.set_text("Couldn't reduce this file");
    detail_.set_text(*error);
    return;
  }
  auto doc = document();
  // The size on disk is read afresh, so the comparison uses the file as it is now and not as it
  // was when the dialog opened. Without a document it is 0.
  const RC::Shown shown = RC::report(DocTools::parse(value), doc ? fileSize(*doc) : 0);
  result_.set_text(shown.result);
  detail_.set_text(shown.detail);
  // The report decides: a run that ended without an error can still leave Save As and Replace
  // disabled.
  setReady(shown.ready);
  std::fprintf(stderr, "[reduce] dry run %s: %s\n", shown.result.c_str(), shown.detail.c_str());
  std::fflush(stderr);
}

void ReduceSheet::saveAs() {
  auto doc = document();
  if (!doc || !ready_) return;
  ChoicesSaveDialog::Options o;
  o.title = "Save Reduced File";
  o.name = RC::proposedName(doc->url());
  o.filterName = "PDF documents (.pdf)";
  o.suffix = "pdf";
  if (doc->url()) o.folder = doc->url()->parent_path();
  std::weak_ptr<PageToolSheet> weak = weak_from_this();
  ChoicesSaveDialog::show(window(), std::move(o), [weak](std::optional<ChoicesSaveDialog::Result> chosen) {
    auto self = std::static_pointer_cast<ReduceSheet>(weak.lock());
    if (!self || !chosen || chosen->file.empty()) return;
    auto doc = self->document();
    if (!doc) return;
    fs::path file = chosen->file;
    // Appended so that a dot in the name survives: "plan.v2" becomes "plan.v2.pdf", not
    // "plan.pdf".
    if (file.extension() != ".pdf") file += ".pdf";
    std::error_code ec;
    // Both paths are resolved first, so "/a/../a/x.pdf" or a symbolic link to the open file counts
    // as that file. The weak form also accepts a target that doesn't exist yet, the usual case for
    // a new name.
    if (doc->url() && fs::weakly_canonical(file, ec) == fs::weakly_canonical(*doc->url(), ec)) return self->replace();
    self->writeTo(file);
  });
}

// Has the engine write the result of the last dry run; no options are passed here, which is why
// callers must make sure a check is ready.
void ReduceSheet::writeTo(const fs::path& file) {
  auto doc = document();
  if (!doc) return;
  std::weak_ptr<PageToolSheet> weak = weak_from_this();
  doc->pageAsync("return await window.quova.optimize.write(url)", Json{{"url", DocTools::docURL(*doc, file)}},
                 whileAlive(doc->weak_from_this(), [weak, file](Doc& d, std::optional<Json>, std::optional<std::string> error) {
                   // Closed whether the write worked or not, so trying again means opening the
                   // dialog and checking anew.
                   if (auto self = weak.lock()) self->close();
                   if (error) return DocTools::alert(d, "Couldn't write the reduced file", *error);
                   std::fprintf(stderr, "[reduce] wrote %s\n", file.c_str());
                   std::fflush(stderr);
                   DocTools::reveal(file);
                 }));
}

void ReduceSheet::replace() {
  auto doc = document();
  if (!doc || !ready_ || !doc->url()) return;
  // Copied now, because the alert and the engine both answer later and the reopening must use the
  // path the user was asked about.
  const fs::path file = *doc->url();
  auto alert = std::make_shared<ListAlert>(&window(), "Replace \u201c" + file.filename().string() + "\u201d with the smaller file?",
                                           kReduceReplaceText, nullptr, std::vector<std::string>{"Replace", "Cancel"}, 1);
  std::weak_ptr<PageToolSheet> weak = weak_from_this();
  // The handler owns the alert it is stored in; this cycle keeps the alert alive until the user
  // answers.
  alert->onEnd = [alert, weak, file](int response) mutable {
    // Breaks that cycle: the pointer moves into an idle callback and is released on a later turn,
    // not while the alert is still running this handler. `mutable` is what allows the move.
    Glib::signal_idle().connect_once([held = std::move(alert)] {});
    auto self = std::static_pointer_cast<ReduceSheet>(weak.lock());
    auto doc = self ? self->document() : nullptr;
    // Any response but the first button, or a dialog that has closed meanwhile, leaves the file as
    // it is.
    if (response != ListAlert::first || !doc) return;
    // Null in place of a URL asks for the document's own file to be written, where writeTo() names
    // a target.
    doc->pageAsync("return await window.quova.optimize.write(null)", Json::object(),
                   whileAlive(doc->weak_from_this(), [weak, file](Doc& d, std::optional<Json>, std::optional<std::string> error) {
                     if (auto again = weak.lock()) again->close();
                     if (error) return DocTools::alert(d, "Couldn't replace the file", *error);
                     // The unsaved markups went into the written file.
                     d.setDirty(false);
                     // Reached only after a write without an error, so a failed replacement leaves
                     // the document open with its unsaved state.
                     d.open(file);
                   }));
  };
  alert->begin();
}

void ReduceSheet::cancel() {
  // Tells the engine to stop before the dialog goes; it is sent even when no run is under way.
  if (auto doc = document()) doc->call("window.quova.optimize.cancel()");
  close();
}

}  // namespace quova
