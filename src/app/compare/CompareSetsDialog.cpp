/*
 * Takes the user from choosing the previous issue to a started comparison. The chooser hands its
 * path to the options sheet on a later turn of the loop, the sheet's end code decides whether the
 * options are read, and the run starts directly or after a second chooser has named the report
 * file. One process-wide slot owns the dialog, and ending the sheet empties it, so the controls
 * have to be read before that. Between turns the document is held weakly; if it has gone by then,
 * the chain stops without a run.
 */
#include "app/compare/CompareSetsDialog.hpp"

#include <glibmm/main.h>

#include <algorithm>
#include <optional>

#include "app/commands/AlertStack.hpp"
#include "app/commands/PopUpChoice.hpp"
#include "app/compare/CompareSetsRun.hpp"
#include "app/compare/ComparePopUps.hpp"
#include "app/document/Doc.hpp"
#include "app/foundation/FormGrid.hpp"
#include "app/foundation/FormKit.hpp"
#include "app/foundation/PdfFilter.hpp"
#include "app/foundation/Sheet.hpp"
#include "app/foundation/Tooltip.hpp"
#include "app/shell/AppServices.hpp"
#include "core/compare/CompareDocs.hpp"
#include "core/compare/CompareSets.hpp"
#include "core/sets/WindowSet.hpp"

namespace fs = std::filesystem;

namespace quova {

namespace {

// The sheet's end codes. finish() tests for the Compare code alone, so any other response counts
// as Cancel.
constexpr int kCompareSetsDialogCompare = 1000;
constexpr int kCompareSetsDialogCancel = 1001;
constexpr double kCompareSetsDialogLabelWidth = 128;

// The slot that owns the one dialog: show() fills it and finish() empties it, so it may well be
// null.
std::unique_ptr<CompareSetsDialog>& compareSetsDialogCurrent() {
  static std::unique_ptr<CompareSetsDialog> dialog;
  return dialog;
}

// The report's save panel; the run starts when a file is chosen.
void compareSetsDialogAskReport(Doc& doc, const fs::path& previous, const Json& options) {
  const auto& folder = doc.set().folder();
  const auto& file = doc.url();
  auto panel = Gtk::FileChooserNative::create(std::string(CompareSets::reportMessage), doc.window(),
                                              Gtk::FileChooser::Action::SAVE, "Save", "Cancel");
  panel->set_modal(true);
  panel->add_filter(pdfFilter());
  // With a set the panel opens beside the set's folder, not in it. For the set /jobs/A it starts
  // in /jobs; for the single file /jobs/A/p.pdf it starts in /jobs/A.
  const std::optional<fs::path> start = folder ? std::optional<fs::path>(folder->parent_path())
                                        : file ? std::optional<fs::path>(file->parent_path())
                                               : std::nullopt;
  if (start) panel->set_current_folder(Gio::File::create_for_path(start->string()));
  panel->set_current_name(CompareSets::reportName(folder, file));
  // A native chooser is not kept alive by its parent window, so the handler holds a reference
  // through `keep`. The panel then owns a handler that owns the panel; the response breaks that
  // cycle by emptying the holder, and `p` keeps the panel alive until the handler returns.
  auto keep = std::make_shared<Glib::RefPtr<Gtk::FileChooserNative>>(panel);
  panel->signal_response().connect([keep, weak = doc.weak_from_this(), previous, options](int response) {
    auto p = *keep;
    keep->reset();
    if (response != Gtk::ResponseType::ACCEPT) return;
    auto chosen = p->get_file();
    // A chosen location without a local path gives an empty path here, and the response is then
    // treated like Cancel.
    if (!chosen || chosen->get_path().empty()) return;
    const fs::path report = chosen->get_path();
    Glib::signal_idle().connect_once([weak, previous, options, report] {
      if (auto d = weak.lock()) CompareSetsRun::run(*d, previous, options, report);
    });
  });
  panel->show();
}

}  // namespace

void CompareSetsDialog::choose(Doc& doc) {
  // The set's folder decides the whole panel: its message, folder or file mode, the filter and the
  // start folder. With neither a set nor a file the panel still opens, without a start folder.
  const auto& folder = doc.set().folder();
  const auto& file = doc.url();
  const std::string message = folder ? std::string(CompareSets::chooseSetMessage)
                                     : CompareSets::chooseFileMessage(file ? std::optional<std::string>(file->filename().string())
                                                                           : std::nullopt);
  auto panel = Gtk::FileChooserNative::create(
      message, doc.window(), folder ? Gtk::FileChooser::Action::SELECT_FOLDER : Gtk::FileChooser::Action::OPEN,
      std::string(CompareSets::choosePrompt), "Cancel");
  panel->set_modal(true);
  if (!folder) panel->add_filter(pdfFilter());
  if (folder)
    panel->set_current_folder(Gio::File::create_for_path(folder->parent_path().string()));
  else if (file)
    panel->set_current_folder(Gio::File::create_for_path(file->parent_path().string()));
  auto keep = std::make_shared<Glib::RefPtr<Gtk::FileChooserNative>>(panel);
  panel->signal_response().connect([keep, weak = doc.weak_from_this()](int response) {
    auto p = *keep;
    keep->reset();
    if (response != Gtk::ResponseType::ACCEPT) return;
    auto chosen = p->get_file();
    if (!chosen || chosen->get_path().empty()) return;
    // The options come on the next turn, once the panel has gone.
    Glib::signal_idle().connect_once([weak, previous = fs::path(chosen->get_path())] {
      if (auto d = weak.lock()) show(*d, previous);
    });
  });
  panel->show();
}

void CompareSetsDialog::show(Doc& doc, const fs::path& previous) {
  // A second call leaves the visible dialog as it is and drops the new `previous`.
  if (shown()) return;
  // The new dialog is complete before reset() destroys a hidden one that may still be in the slot.
  compareSetsDialogCurrent().reset(new CompareSetsDialog(doc, previous));
  compareSetsDialogCurrent()->sheet_->begin();
}

// Ownership alone is not enough: a dialog in the slot whose sheet is hidden counts as none.
CompareSetsDialog* CompareSetsDialog::shown() {
  auto& d = compareSetsDialogCurrent();
  return d && d->sheet_->get_visible() ? d.get() : nullptr;
}

// The colours are fetched once and kept, because the index read back in options() must refer to
// the same list that filled the pop-up.
CompareSetsDialog::CompareSetsDialog(Doc& doc, const fs::path& previous)
    : doc_(doc.weak_from_this()), previous_(previous), colours_(CompareDocs::cloudColours(Theme::hot())) {
  FormStyle style = FormStyle::sheet();
  // Room for the longest label, "Smallest change:".
  style.labelWidth = std::max(style.labelWidth, kCompareSetsDialogLabelWidth);
  const DefaultsAccess& defaults = doc.app().defaults();
  Json remembered = Json::object();
  // The getter may be unset and the stored value may be something other than an object; in both
  // cases starting() works from an empty object.
  if (defaults.get)
    if (auto stored = defaults.get(CompareSets::optionsKey); stored && stored->is_object()) remembered = *stored;
  const auto start = CompareSets::starting(remembered, CompareDocs::lastOptions(defaults), colours_);
  text_ = CompareSets::optionsText(previous);

  grid_ = std::make_unique<FormGrid>(style, 2);
  // The order of these rows is a contract with options(), which reads the pop-ups back by
  // position, 0 for the issue to 5 for the colour.
  popups_ = ComparePopUps::addRows(*grid_, {
      {ComparePopUps::keyed(CompareDocs::newer()), start.newer, "This issue is:", "This issue is", nullptr},
      {ComparePopUps::keyed(CompareDocs::sensitivities()), start.sensitivity, "Sensitivity:", "Sensitivity",
       "Higher finds fainter changes (and more noise)"},
      {ComparePopUps::titled(CompareDocs::sizes()), start.size, "Smallest change:", "Ignore changes smaller than",
       nullptr},
      {ComparePopUps::titled(CompareSets::resolutions()), start.resolution, "Resolution:", "Resolution",
       "Higher finds smaller changes and takes longer"},
      {ComparePopUps::titled(CompareSets::offsets()), start.offset, "Plot offset:", "Plot offset up to",
       "How far a re-plotted sheet may have moved and still line up"},
      {ComparePopUps::colours(colours_), start.colour, "Cloud colour:", "Cloud colour", nullptr},
  });
  FormGrid& grid = *grid_;
  cloud_ = Gtk::make_managed<Gtk::CheckButton>("Cloud the changes");
  cloud_->set_active(start.cloud);
  setTooltipText(*cloud_, "Draws a revision cloud round each change on layer Compare");
  grid.value(*cloud_);
  report_ = Gtk::make_managed<Gtk::CheckButton>("Save a Compare Report (PDF)");
  report_->set_active(start.report);
  setTooltipText(*report_, "Asks where to save a PDF listing every sheet pair, its changes and pictures of them");
  grid.value(*report_);

  // The buttons just end the sheet with a code; onEnd passes it to finish(), where the work is
  // done.
  compare_ = FormKit::button(style, "Compare", [this] { sheet_->end(kCompareSetsDialogCompare); });
  cancel_ = FormKit::button(style, "Cancel", [this] { sheet_->end(kCompareSetsDialogCancel); });
  auto* buttons = FormKit::buttonRow(style, {}, {cancel_, compare_}, cancel_, compare_);
  auto* stack = alertStack(style, "Compare Sets", text_, grid.sized(), *buttons);
  sheet_ = std::make_unique<Sheet>(&doc.window(), "Compare Sets", *stack);
  sheet_->onEnd = [this](int response) { finish(response); };
}

CompareSetsDialog::~CompareSetsDialog() {
  if (sheet_) {
    // Cleared first, so that destroying the sheet cannot call finish() on a dialog that is itself
    // being destroyed.
    sheet_->onEnd = nullptr;
    sheet_->destroy();
  }
}

Json CompareSetsDialog::options() const {
  CompareSets::Selection s;
  // A pop-up without a selection falls back to its first row. The colour falls back to one past
  // the end instead: with 5 colours optionsOf() gets index 5, which is none of them.
  s.newer = popups_[0]->selectedIndex().value_or(0);
  s.sensitivity = popups_[1]->selectedIndex().value_or(0);
  s.size = popups_[2]->selectedIndex().value_or(0);
  s.resolution = popups_[3]->selectedIndex().value_or(0);
  s.offset = popups_[4]->selectedIndex().value_or(0);
  s.colour = popups_[5]->selectedIndex().value_or(colours_.size());
  s.cloud = cloud_->get_active();
  s.report = report_->get_active();
  return CompareSets::optionsOf(s, colours_);
}

void CompareSetsDialog::finish(int response) {
  std::optional<Json> chosen;
  // Read now, while the slot still owns this dialog and its controls.
  if (response == kCompareSetsDialogCompare) chosen = options();
  // Copied out of the members, because the dialog is released on the idle loop and may be gone
  // before the run starts.
  auto weak = doc_;
  const fs::path previous = previous_;
  // Released on a later turn: this runs inside the sheet's own handlers.
  Glib::signal_idle().connect_once([old = std::shared_ptr<CompareSetsDialog>(std::move(compareSetsDialogCurrent()))] {});
  auto doc = weak.lock();
  if (!chosen || !doc) return;
  // Without a setter the options are not remembered, but the run starts all the same.
  if (!doc->app().devMode() && doc->app().defaults().set) doc->app().defaults().set(CompareSets::optionsKey, *chosen);
  const bool report = json::boolean(*chosen, "report").value_or(false);
  // Waits a turn, so that the sheet's handlers have returned before the next panel or the run
  // comes up on the window.
  Glib::signal_idle().connect_once([weak, previous, options = *chosen, report] {
    auto d = weak.lock();
    if (!d) return;
    if (report)
      compareSetsDialogAskReport(*d, previous, options);
    else
      CompareSetsRun::run(*d, previous, options, std::nullopt);
  });
}

}  // namespace quova
