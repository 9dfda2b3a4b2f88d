/*
 * Shows the PDF/A dialog and carries its copy from check to file. A check has the engine make the
 * copy and report on it; checked() shows the report and setReady() opens the way to Save As, which
 * asks the engine to write the copy it holds. Changing the attachments option withdraws that
 * readiness, so a new check has to come first. Callbacks hold the dialog weakly and do nothing to
 * it once it has gone. The capture aid goes the same way with a scratch file in place of the save
 * dialog.
 */
#include "app/doctools/PdfASheet.hpp"

#include <gdk/gdkkeysyms.h>

#include <unistd.h>

#include <cstdio>
#include <utility>

#include "app/doctools/ChoicesSaveDialog.hpp"
#include "app/doctools/DocToolsFrame.hpp"
#include "app/doctools/DocToolsReveal.hpp"
#include "app/devtools/QAShots.hpp"
#include "app/document/Doc.hpp"
#include "app/foundation/Tooltip.hpp"
#include "app/foundation/WidgetCapture.hpp"
#include "app/shell/ScreenshotRun.hpp"
#include "app/foundation/FormGrid.hpp"
#include "app/foundation/FormKit.hpp"
#include "core/foundation/WhileAlive.hpp"
#include "platform/files/PrivateTemp.hpp"

namespace quova {

namespace fs = std::filesystem;

namespace {

constexpr const char* kPdfANote =
    "An archive copy for record sets: markups flattened into the sheets, every font embedded, an sRGB colour profile and archive "
    "metadata. The open document is not changed. Check first; nothing is written until you save.";
constexpr const char* kPdfAKeepTip =
    "Attached files stay in the copy as associated files; the copy is then PDF/A-3b rather than PDF/A-2b";

// Line breaks go only between lines: "a" and "b" give "a\nb", and an empty list gives an empty
// string.
std::string pdfaJoinedLines(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += (out.empty() ? "" : "\n") + l;
  return out;
}

}  // namespace

// build() is a separate step because weak_from_this() yields nothing until a shared_ptr owns the
// object, so the constructor couldn't wire the handlers.
std::shared_ptr<PdfASheet> PdfASheet::make(Doc& doc) {
  std::shared_ptr<PdfASheet> sheet(new PdfASheet(doc));
  sheet->build();
  return sheet;
}

std::shared_ptr<PdfASheet> PdfASheet::open(Doc& doc) {
  auto sheet = make(doc);
  sheet->show();
  sheet->check();
  return sheet;
}

PdfASheet::PdfASheet(Doc& doc) : PageToolSheet(doc, "Export PDF/A-2b Copy", 500) {}

PdfASheet::~PdfASheet() = default;

void PdfASheet::build() {
  const FormStyle style = FormStyle::sheet();
  std::weak_ptr<PageToolSheet> weak = weak_from_this();
  // Turns a member function into a handler that runs only while the dialog exists. A strong
  // pointer here would let the dialog's own widgets keep it alive.
  auto again = [weak](void (PdfASheet::*step)()) {
    return [weak, step] {
      if (auto self = std::static_pointer_cast<PdfASheet>(weak.lock())) ((*self).*step)();
    };
  };
  setTooltipText(keep_, kPdfAKeepTip);
  keep_.signal_toggled().connect(again(&PdfASheet::changed));

  grid_ = std::make_unique<FormGrid>(style, 2);
  grid_->row("Attachments:", keep_, FormWidth::natural());

  auto attrs = Pango::AttrList();
  auto size = Pango::Attribute::create_attr_size(static_cast<int>(style.fontSize * PANGO_SCALE));
  auto weight = Pango::Attribute::create_attr_weight(Pango::Weight::SEMIBOLD);
  attrs.insert(size);
  attrs.insert(weight);
  result_.set_attributes(attrs);
  result_.set_xalign(0);
  result_.set_text("Not checked yet");
  auto small = Pango::AttrList();
  auto smallSize = Pango::Attribute::create_attr_size(static_cast<int>((style.fontSize - 2) * PANGO_SCALE));
  small.insert(smallSize);
  detail_.set_attributes(small);
  detail_.add_css_class("dim-label");
  detail_.set_wrap(true);
  detail_.set_xalign(0);
  detail_.set_selectable(true);

  auto* cancel = FormKit::button(style, "Cancel", again(&PdfASheet::cancel));
  check_ = FormKit::button(style, "Check", again(&PdfASheet::check));
  saveAs_ = FormKit::button(style, "Save As\u2026", again(&PdfASheet::saveAs));
  auto* buttons = FormKit::buttonRow(style, {check_}, {cancel, saveAs_}, cancel, nullptr);
  // Return presses Check until a check is ready, then Save As….
  auto keys = Gtk::ShortcutController::create();
  // Global scope makes Return work wherever the focus is in the window, and the capture phase
  // takes it before the focused widget can.
  keys->set_scope(Gtk::ShortcutScope::GLOBAL);
  keys->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
  for (guint key : {GDK_KEY_Return, GDK_KEY_KP_Enter})
    keys->add_shortcut(Gtk::Shortcut::create(Gtk::KeyvalTrigger::create(key), Gtk::CallbackAction::create([weak](Gtk::Widget&, const Glib::VariantBase&) {
                                               auto self = std::static_pointer_cast<PdfASheet>(weak.lock());
                                               if (!self) return false;
                                               // Chosen at each key press, so the same shortcut
                                               // follows ready_ without being rebuilt.
                                               Gtk::Button* b = self->ready_ ? self->saveAs_ : self->check_;
                                               // Returning false leaves the key to other handlers,
                                               // for instance while the first check runs and Check
                                               // is greyed out.
                                               if (!b->is_sensitive() || !b->get_mapped()) return false;
                                               // Emitting the signal takes the same path as a mouse
                                               // click, so key and button can't drift apart.
                                               g_signal_emit_by_name(b->gobj(), "clicked");
                                               return true;
                                             })));
  buttons->add_controller(keys);
  auto* title = FormKit::title(style, "Export PDF/A-2b Copy");
  auto* note = FormKit::note(style, kPdfANote);
  auto* stack = FormKit::sheetStack(style, {title, note, &grid_->sized(), &result_, &detail_, buttons}, {note, &detail_, buttons});
  FormKit::header(style, *stack, *title);
  present(*stack, 500);
  // Comes last because it uses both buttons and makes one of them the window's default.
  setReady(false);
}

// Keeps four things in step: the flag, whether Save As can be pressed, the accent colour and the
// window's default button. Change readiness here rather than by setting ready_ alone.
void PdfASheet::setReady(bool ready) {
  ready_ = ready;
  saveAs_->set_sensitive(ready);
  Gtk::Button* byDefault = ready ? saveAs_ : check_;
  Gtk::Button* other = ready ? check_ : saveAs_;
  byDefault->add_css_class("suggested-action");
  other->remove_css_class("suggested-action");
  window().set_default_widget(*byDefault);
}

// A report holds only for the attachments choice it was made with, so a toggle clears it and
// blocks saving until the next check.
void PdfASheet::changed() {
  setReady(false);
  result_.set_text("Not checked yet");
  detail_.set_text("");
}

void PdfASheet::check() {
  auto doc = document();
  if (!doc) return;
  result_.set_text("Checking\u2026");
  // Stops a second run from starting while this one is under way; checked() enables the button
  // again on success and on error.
  check_->set_sensitive(false);
  checking_ = true;
  std::weak_ptr<PageToolSheet> weak = weak_from_this();
  DocTools::withProgress(*doc, "Making the PDF/A copy", "window.quova.pdfa.cancel()", "return await window.quova.pdfa.run(options)",
                         Json{{"options", Json{{"attachments", keep_.get_active()}}}},
                         [weak](std::optional<Json> value, std::optional<std::string> error) {
                           if (auto self = std::static_pointer_cast<PdfASheet>(weak.lock())) self->checked(value, error);
                         });
}

void PdfASheet::checked(const std::optional<Json>& value, const std::optional<std::string>& error) {
  checking_ = false;
  check_->set_sensitive(true);
  if (error) {
    result_.set_text("Couldn't make a PDF/A copy");
    detail_.set_text(*error);
    return;
  }
  const PdfAReport::Shown shown = PdfAReport::fromEngine(value);
  result_.set_text(shown.title);
  detail_.set_text(pdfaJoinedLines(shown.body));
  setReady(shown.ready);
  std::fprintf(stderr, "%s\n", PdfAReport::logLine(shown).c_str());
  std::fflush(stderr);
  // The step is taken out of the member before it is called, so it runs once and may itself set
  // another.
  if (auto next = std::exchange(onChecked_, nullptr)) next();
}

void PdfASheet::saveAs() {
  auto doc = document();
  // Tested here as well as through the button's state, so no other caller can save without a
  // finished check.
  if (!doc || !ready_) return;
  ChoicesSaveDialog::Options o;
  o.title = "Save PDF/A Copy";
  o.name = PdfAReport::proposedName(doc->url());
  o.filterName = "PDF documents (.pdf)";
  o.suffix = "pdf";
  if (doc->url()) o.folder = doc->url()->parent_path();
  std::weak_ptr<PageToolSheet> weak = weak_from_this();
  ChoicesSaveDialog::show(window(), std::move(o), [weak](std::optional<ChoicesSaveDialog::Result> chosen) {
    auto self = std::static_pointer_cast<PdfASheet>(weak.lock());
    if (!self || !chosen || chosen->file.empty()) return;
    // The save dialog answers later, so the document is looked up again rather than carried over
    // from the call above.
    auto doc = self->document();
    if (!doc) return;
    fs::path file = chosen->file;
    // The suffix is appended, not swapped in: "A-101.rev2" becomes "A-101.rev2.pdf" and keeps its
    // "rev2".
    if (file.extension() != ".pdf") file += ".pdf";
    // The dialog stays open after this refusal, so the user can press Save As again without a new
    // check.
    if (PdfAReport::isOwnFile(file, doc->url()))
      return DocTools::alert(*doc, "Choose another name", "The PDF/A copy can't replace the open document.");
    self->writeTo(file);
  });
}

void PdfASheet::writeTo(const fs::path& file) {
  auto doc = document();
  if (!doc) return;
  std::weak_ptr<PageToolSheet> weak = weak_from_this();
  doc->pageAsync("return await window.quova.pdfa.write(url)", Json{{"url", DocTools::docURL(*doc, file)}},
                 whileAlive(doc->weak_from_this(), [weak, file](Doc& d, std::optional<Json>, std::optional<std::string> error) {
                   // Closes on failure too, and before the alert, which is shown for the document
                   // and not for this dialog.
                   if (auto self = weak.lock()) self->close();
                   if (error) return DocTools::alert(d, "Couldn't write the PDF/A copy", *error);
                   std::fprintf(stderr, "[pdfa] wrote %s\n", file.c_str());
                   std::fflush(stderr);
                   DocTools::reveal(file);
                 }));
}

bool PdfASheet::captureAid(const std::shared_ptr<Doc>& doc, const std::string& id, const std::string& out) {
  if (id != "pdfa" || !doc || !doc->url()) return false;
  auto sheet = open(*doc);
  // Shared by the quit hold and the callbacks below: the screenshot run can't quit until one of
  // them sets it to false.
  auto busy = std::make_shared<bool>(true);
  ScreenshotRun::holdQuitWhile([busy] { return *busy; });
  std::weak_ptr<PageToolSheet> weak = sheet;
  // The function is stored in the dialog itself, so it holds the dialog weakly; a strong pointer
  // would form a cycle.
  sheet->onChecked_ = [weak, busy, out] {
    auto self = std::static_pointer_cast<PdfASheet>(weak.lock());
    auto d = self ? self->document() : nullptr;
    const auto base = PrivateTemp::folder();
    if (!d || !base) {
      *busy = false;
      return;
    }
    // The process id keeps two runs at the same time out of each other's folder.
    const fs::path scratch = *base / ("pdfa-capture-" + std::to_string(::getpid()));
    std::error_code ec;
    fs::create_directories(scratch, ec);
    // Not wrapped in whileAlive: an answer that arrives after the document has gone must still
    // remove the folder and release the quit hold.
    d->pageAsync("return await window.quova.pdfa.write(url)", Json{{"url", DocTools::docURL(*d, scratch / "copy PDF-A.pdf")}},
                 [weak, busy, out, scratch](std::optional<Json>, std::optional<std::string> error) {
                   std::fprintf(stderr, "[pdfa] scratch copy %s\n", error ? error->c_str() : "written");
                   std::error_code ignored;
                   fs::remove_all(scratch, ignored);
                   if (auto held = std::static_pointer_cast<PdfASheet>(weak.lock())) {
                     const std::string path = QAShots::picturePath(out, "pdfa");
                     if (WidgetCapture::savePng(held->window(), path))
                       std::fprintf(stderr, "[screenshot] %s %dx%d\n", path.c_str(), held->window().get_width(), held->window().get_height());
                     else
                       std::fprintf(stderr, "[screenshot] pdfa: capture failed\n");
                     held->close();
                   }
                   std::fflush(stderr);
                   *busy = false;
                 });
  };
  return true;
}

void PdfASheet::cancel() {
  // Sent whether or not a check is running, and before close(), while the dialog can still reach
  // its document.
  if (auto doc = document()) doc->call("window.quova.pdfa.cancel()");
  close();
}

}  // namespace quova
