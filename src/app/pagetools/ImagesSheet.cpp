/*
 * Exports sheets as picture files, from the dialog's choices to the written result. While the
 * dialog is open, each change of sheets, format or resolution asks the engine for a plan, and
 * planned shows the names or the reason they can't be used. Export closes the dialog and asks for
 * a fresh plan, which goes through imagesSheetExport for the name check and the question about
 * replacing files. exportImages then registers one output for each picture and runs the engine
 * under a progress display. From the close onwards everything works on copies and on the document,
 * not on the dialog.
 */
#include "app/pagetools/ImagesSheet.hpp"

#include <glib.h>
#include <glibmm/main.h>

#include <cstdio>

#include "app/commands/PopUpChoice.hpp"
#include "app/doctools/DocToolsFrame.hpp"
#include "app/document/Doc.hpp"
#include "app/document/DocWindow.hpp"
#include "app/foundation/Accessibility.hpp"
#include "app/foundation/FormGrid.hpp"
#include "app/foundation/FormKit.hpp"
#include "app/foundation/Tooltip.hpp"
#include "app/markups/ListAlert.hpp"
#include "app/navigation/SidebarController.hpp"
#include "app/pagetools/PageToolsActions.hpp"
#include "app/shell/AppServices.hpp"
#include "core/foundation/WhileAlive.hpp"
#include "core/document/DocumentRequest.hpp"
#include "core/pagetools/SheetImages.hpp"
#include "core/pagetools/SplitPlan.hpp"
#include "platform/support/ReportDelivery.hpp"
#include "platform/web/DocumentSchemeHandler.hpp"

namespace quova {

namespace fs = std::filesystem;

namespace {
constexpr const char* kImagesSheetFailed = "Couldn\u2019t export the sheets";
constexpr const char* kImagesSheetNote =
    "One picture per sheet, as it reads on screen, named after the file and the sheet. This document stays as it is.";

// The export once the names are known again: stopped on a name that can't be written, the question
// before pictures in the folder are replaced, then the run.
void imagesSheetExport(Doc& doc, const std::vector<Json>& entries, const fs::path& folder, const Json& options) {
  // The names are checked before the folder is looked at, so a refused plan asks no question about
  // replacing and writes nothing.
  const auto names = SheetImages::names(entries);
  if (auto refused = SheetImages::refusal(names)) return DocTools::alert(doc, kImagesSheetFailed, *refused);
  std::vector<std::string> existing;
  for (const auto& name : names) {
    std::error_code ec;
    // Names that give no path inside the folder are passed over here. The error_code form of
    // exists doesn't throw: a file whose state can't be read counts as not there and isn't listed
    // in the question.
    if (auto target = DocumentRequest::inFolder(folder, name); target && fs::exists(*target, ec)) existing.push_back(name);
  }
  // Captures everything by value, since the question may be answered long after this function has
  // returned. It takes the document as an argument so that the caller decides how it is kept
  // alive.
  auto go = [entries, folder, options](Doc& d) {
    ImagesSheet::exportImages(d, entries, folder, options, [entries, folder](Doc& again, const Json& answer, const std::optional<std::string>& error) {
      if (error) return DocTools::alert(again, kImagesSheetFailed, *error);
      // A missing "cancelled" compares unequal to true and so counts as a finished run. A
      // cancelled one ends quietly, with no result line and nothing revealed.
      if (json::boolean(answer, "cancelled") == true) return;
      const auto shown = SplitPlan::written(entries, folder);
      const std::string line = SheetImages::resultLine(shown.size(), folder);
      std::fputs(line.c_str(), stderr);
      std::fflush(stderr);
      ReportDelivery::reveal(shown);
    });
  };
  auto question = SheetImages::replaceQuestion(existing, folder);
  // With nothing to replace there is no question, and the export starts at once.
  if (!question) return go(doc);
  auto alert = std::make_shared<ListAlert>(&doc.window(), question->message, question->detail, nullptr,
                                           std::vector<std::string>{"Replace", "Cancel"}, 0);
  ListAlert* raw = alert.get();
  // The alert is captured by its own handler, and that cycle keeps it alive while it is open. The
  // handler moves the pointer into an idle callback, which breaks the cycle and lets the alert be
  // destroyed only after this handler has returned. Destroying it here would free the function
  // that is still running. `mutable` is what allows the move.
  raw->onEnd = [alert, weak = doc.weak_from_this(), go](int response) mutable {
    auto d = weak.lock();
    // The first button is Replace; any other response, Cancel included, leaves the files as they
    // are.
    if (d && response == ListAlert::first) go(*d);
    Glib::signal_idle().connect_once([held = std::move(alert)] {});
  };
  raw->begin();
}
}  // namespace

// The dialog needs an owning shared_ptr before build takes weak pointers to it, so construction
// and build are separate steps.
std::shared_ptr<ImagesSheet> ImagesSheet::make(Doc& doc, std::vector<PageTools::Frame> frames) {
  std::shared_ptr<ImagesSheet> sheet(new ImagesSheet(doc, std::move(frames)));
  sheet->build(doc);
  return sheet;
}

ImagesSheet::ImagesSheet(Doc& doc, std::vector<PageTools::Frame> frames)
    : PageToolSheet(doc, "Export Sheets as Images", 480), frames_(std::move(frames)) {}

ImagesSheet::~ImagesSheet() = default;

void ImagesSheet::build(Doc& doc) {
  const FormStyle style = FormStyle::sheet();
  const Json remembered = PageTools::remembered(doc.app().defaults(), SheetImages::kOptionsKey);
  std::weak_ptr<PageToolSheet> weak = weak_from_this();
  auto again = [weak](void (ImagesSheet::*step)()) {
    return [weak, step] {
      if (auto self = std::static_pointer_cast<ImagesSheet>(weak.lock())) ((*self).*step)();
    };
  };

  // ScopeInput holds only the address of the list, so it needs a named variable that lives past
  // the sheetScope call; a temporary would leave the pointer dangling.
  const Json pages(doc.pages());
  PageTools::ScopeInput in;
  in.pages = &pages;
  in.count = doc.pageCount();
  in.currentSheet = doc.pageIndex();
  in.selection = doc.sidebar().selectedSheets();
  in.all = true;
  in.remembered = json::str(remembered, "scope");
  sheets_ = PageTools::sheetScope(in);
  scope_ = PageToolsActions::scopeChoice(sheets_, "Sheets");
  format_ = Gtk::make_managed<PopUpChoice>(std::vector<PopUpChoice::Item>{{"PNG", "png"}, {"JPEG", "jpeg"}},
                                           SheetImages::formatIndex(remembered));
  format_->setAccessibleLabel("Format");
  std::vector<PopUpChoice::Item> dpis;
  for (int d : SheetImages::dpis()) dpis.push_back({std::to_string(d) + " dpi", std::to_string(d)});
  dpi_ = Gtk::make_managed<PopUpChoice>(std::move(dpis), SheetImages::dpiIndex(remembered));
  dpi_->setAccessibleLabel("Resolution");
  markups_.set_active(SheetImages::markupsOn(remembered));
  axLabel(markups_, std::string("Include markups"));
  // Switching the markups does not change the names or sizes: it asks for no plan.
  for (auto* popup : {scope_, format_, dpi_}) popup->onChoose = again(&ImagesSheet::changed);

  // A document without a file starts with no folder and an empty base name, and run does nothing
  // until a folder is chosen. stem() takes off just the last extension: "Plan.2.pdf" gives
  // "Plan.2".
  if (doc.url()) {
    folder_ = doc.url()->parent_path();
    base_ = doc.url()->stem().string();
  }
  folderLabel_.set_ellipsize(Pango::EllipsizeMode::MIDDLE);
  folderLabel_.set_xalign(0);
  folderLabel_.set_hexpand(true);
  folderLabel_.add_css_class("dim-label");
  auto* choose = FormKit::button(style, "Choose\u2026", again(&ImagesSheet::chooseFolder));
  names_.set_wrap(true);
  names_.set_xalign(0);
  names_.add_css_class("dim-label");
  names_.set_max_width_chars(60);

  grid_ = std::make_unique<FormGrid>(style, 2);
  grid_->row("Sheets:", *scope_, FormWidth::natural());
  grid_->section();
  grid_->row("Format:", *format_, FormWidth::natural());
  grid_->row("Resolution:", *dpi_, FormWidth::natural());
  grid_->value(markups_, FormWidth::natural());
  grid_->section();
  grid_->row("Folder:", *FormKit::line(style, {&folderLabel_, choose}), FormWidth::full());
  grid_->value(names_, FormWidth::full());

  auto* cancel = FormKit::button(style, "Cancel", [weak] {
    if (auto self = weak.lock()) self->close();
  });
  export_ = FormKit::button(style, "Export", again(&ImagesSheet::run));
  auto* buttons = FormKit::buttonRow(style, {}, {cancel, export_}, cancel, export_);
  auto* title = FormKit::title(style, "Export Sheets as Images");
  auto* note = FormKit::note(style, kImagesSheetNote);
  auto* stack = FormKit::sheetStack(style, {title, note, &grid_->sized(), buttons}, {note, &grid_->sized(), buttons});
  FormKit::header(style, *stack, *title);
  present(*stack, 520);
  // These fill the labels and ask for the first plan, so names_, folderLabel_ and export_ must
  // exist by now.
  refreshFolder();
  changed();
}

// Works on a copy, so the scope found at opening stays as it was. The popup's values are tags
// written as numbers; when nothing is selected the copy keeps the tag that sheetScope gave it.
PageTools::SheetScope ImagesSheet::chosenScope() const {
  PageTools::SheetScope scope = sheets_;
  if (auto tag = scope_->selectedValue(); !tag.empty()) scope.tag = std::stoi(tag);
  return scope;
}

Json ImagesSheet::options() const {
  return SheetImages::options(format_->selectedIndex(), dpi_->selectedIndex(), markups_.get_active(), chosenScope().indexes(), base_);
}

// Asks the engine what the current choices would write; the answer comes later through planned.
// The first sheet and the number of sheets are taken from the same options as the request, so the
// line shown describes what was asked and not what the fields say by then. With no sheets, both
// are 0.
void ImagesSheet::changed() {
  auto doc = document();
  if (!doc) return;
  const Json o = options();
  const auto& pages = o["pages"];
  const long long first = pages.empty() ? 0 : pages[0].get<long long>();
  const std::size_t count = pages.size();
  ++plansAsked_;
  std::weak_ptr<PageToolSheet> weak = weak_from_this();
  doc->pageAsync("return await window.quova.sheetImages.plan(o)", Json{{"o", o}},
                 [weak, first, count](std::optional<Json> value, std::optional<std::string>) {
                   if (auto self = std::static_pointer_cast<ImagesSheet>(weak.lock())) self->planned(value, first, count);
                 });
}

void ImagesSheet::planned(const std::optional<Json>& value, long long first, std::size_t count) {
  const auto names = SheetImages::names(SheetImages::readPlan(value));
  // The resolution is read from the popup when the answer arrives, with the first entry as the
  // fallback.
  const int dpi = SheetImages::dpis()[dpi_->selectedIndex().value_or(0)];
  const auto refused = SheetImages::refusal(names);
  names_.set_text(refused ? *refused : SheetImages::namesLine(names, first, count, frames_, dpi));
  // Each branch removes the other's class, so the label returns to its dim look as soon as a later
  // plan can be used. Export follows the same result and is disabled while a name is refused.
  if (refused) {
    names_.remove_css_class("dim-label");
    names_.add_css_class("error");
  } else {
    names_.remove_css_class("error");
    names_.add_css_class("dim-label");
  }
  export_->set_sensitive(!refused);
}

void ImagesSheet::refreshFolder() {
  folderLabel_.set_text(SplitPlan::folderText(folder_, fs::path(g_get_home_dir())));
  if (folder_) setTooltipText(folderLabel_, folder_->string());
  else folderLabel_.set_has_tooltip(false);
}

void ImagesSheet::setFolder(const fs::path& folder) {
  folder_ = folder;
  refreshFolder();
}

// Starts from the current folder. A new one changes only the label, since the names don't depend
// on it; files already there are looked for at export.
void ImagesSheet::chooseFolder() {
  chooseOutputFolder(folder_, [this](const fs::path& folder) { setFolder(folder); });
}

void ImagesSheet::run() {
  auto doc = document();
  if (!doc || !folder_) return;
  const Json o = options();
  // Saved before the export starts, so the choices are kept even when it fails or is cancelled.
  // The key of the scope is stored rather than the sheet numbers alone, and build reads it back as
  // "scope".
  PageTools::remember(doc->app().defaults(), SheetImages::kOptionsKey,
                      SheetImages::rememberedOptions(o, chosenScope().key()),
                      doc->app().devMode());
  // The folder is copied and the options are already a local value, so the callback needs nothing
  // from the closed dialog.
  const fs::path folder = *folder_;
  close();
  doc->pageAsync("return await window.quova.sheetImages.plan(o)", Json{{"o", o}},
                 whileAlive(doc->weak_from_this(), [folder, o](Doc& d, std::optional<Json> value, std::optional<std::string> error) {
                   if (error) return DocTools::alert(d, kImagesSheetFailed, *error);
                   imagesSheetExport(d, SheetImages::readPlan(value), folder, o);
                 }));
}

// `then` runs at once, before this returns, when an output can't be registered; otherwise it runs
// after the engine has answered. Callers must be ready for both orders.
void ImagesSheet::exportImages(Doc& doc, const std::vector<Json>& entries, const fs::path& folder, Json options,
                               std::function<void(Doc&, const Json&, const std::optional<std::string>&)> then) {
  // Pictures are no PDFs: each is registered as an output the engine writes whole ("file"), not
  // through the safe replace of a document.
  auto run = SheetImages::runEntries(entries, folder, [&doc](const fs::path& in, const std::string& name) -> std::optional<std::string> {
    // Each picture gets an id from the document's scheme handler, and the engine is given the URL
    // made from it rather than a path. No id means that this output was refused.
    auto id = doc.schemes().registerOutput(in, name);
    if (!id) return std::nullopt;
    return DocumentSchemeHandler::url(*id);
  });
  if (!run) {
    // The names are examined again to give the reason; when they are all acceptable in themselves,
    // the general sentence stands in.
    const auto names = SheetImages::names(entries);
    return then(doc, Json::object(), SheetImages::refusal(names).value_or("A picture\u2019s name can\u2019t be written into the folder."));
  }
  // The sheet indexes that the plan was asked with give way to the entries with their output URLs,
  // which is the form the run takes.
  options["pages"] = *run;
  DocTools::withProgress(doc, "Exporting", "window.quova.sheetImages.cancel()", "return await window.quova.sheetImages.run(o)",
                         Json{{"o", options}},
                         whileAlive(doc.weak_from_this(), [then = std::move(then)](Doc& d, std::optional<Json> value,
                                                                                  std::optional<std::string> error) {
                           then(d, DocTools::parse(value), error);
                         }));
}

}  // namespace quova
