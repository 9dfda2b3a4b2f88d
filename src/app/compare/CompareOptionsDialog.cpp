/*
 * Builds the options sheet from the remembered choices, and reads its controls back into options
 * when Compare ends it. A static pointer owns the one dialog: show fills it, the buttons end the
 * sheet with a response number, and the sheet's onEnd leads to finish, which empties the pointer
 * and calls the callback. Pop-ups are addressed by row position and colours by their index in one
 * stored list, so the constructor and options() must agree on both orders.
 */
#include "app/compare/CompareOptionsDialog.hpp"

#include <glibmm/main.h>

#include <algorithm>

#include "app/commands/AlertStack.hpp"
#include "app/commands/PopUpChoice.hpp"
#include "app/compare/ComparePopUps.hpp"
#include "app/foundation/Accessibility.hpp"
#include "app/foundation/FormGrid.hpp"
#include "app/foundation/FormKit.hpp"
#include "app/foundation/Sheet.hpp"
#include "core/compare/CompareDocs.hpp"

namespace quova {

namespace {

// finish compares with this number alone; any other response, Cancel's or one from closing the
// sheet, hands nothing on.
constexpr int kCompareOptionsCompare = 1000;
constexpr int kCompareOptionsCancel = 1001;
constexpr double kCompareOptionsLabelWidth = 128;

std::unique_ptr<CompareOptionsDialog>& compareOptionsCurrent() {
  static std::unique_ptr<CompareOptionsDialog> dialog;
  return dialog;
}

}  // namespace

void CompareOptionsDialog::show(Gtk::Window& parent, const std::optional<std::filesystem::path>& thisFile,
                                const std::filesystem::path& other, const Json& remembered, long long pageCount,
                                std::function<void(const Json&)> confirmed) {
  if (shown()) return;
  // The constructor is private, so std::make_unique could not call it. The reset also releases a
  // dialog still held here but no longer visible.
  compareOptionsCurrent().reset(new CompareOptionsDialog(parent, thisFile, other, remembered, pageCount, std::move(confirmed)));
  compareOptionsCurrent()->sheet_->begin();
}

CompareOptionsDialog* CompareOptionsDialog::shown() {
  auto& d = compareOptionsCurrent();
  // Holding a dialog is not enough: one whose sheet is not visible counts as none, so show can
  // replace it.
  return d && d->sheet_->get_visible() ? d.get() : nullptr;
}

CompareOptionsDialog::CompareOptionsDialog(Gtk::Window& parent, const std::optional<std::filesystem::path>& thisFile,
                                           const std::filesystem::path& other, const Json& remembered, long long pageCount,
                                           std::function<void(const Json&)> confirmed)
    : colours_(CompareDocs::cloudColours(Theme::hot())), confirmed_(std::move(confirmed)) {
  FormStyle style = FormStyle::sheet();
  // Room for the longest label, "This document is:".
  style.labelWidth = std::max(style.labelWidth, kCompareOptionsLabelWidth);
  const auto start = CompareDocs::starting(remembered, pageCount, colours_);
  const std::string thisName = thisFile ? thisFile->filename().string() : std::string("this document");
  text_ = "Compare \u201C" + thisName + "\u201D with \u201C" + other.filename().string() +
          "\u201D. Each pair of sheets is aligned and the regions that changed are found; clouds go on layer Compare.";

  grid_ = std::make_unique<FormGrid>(style, 2);
  // The order of these rows is the index order that options() and popup() rely on; a row moved
  // here must move there as well.
  popups_ = ComparePopUps::addRows(*grid_, {
      {ComparePopUps::keyed(CompareDocs::sheetModes()), start.sheets, "Sheets:", "Sheets to compare",
       "All Matching Sheets pairs sheets by sheet number when both files are sets, else page by page"},
      {ComparePopUps::keyed(CompareDocs::newer()), start.newer, "This document is:", "This document is", nullptr},
      {ComparePopUps::keyed(CompareDocs::sensitivities()), start.sensitivity, "Sensitivity:", "Sensitivity",
       "Higher finds fainter changes (and more noise)"},
      {ComparePopUps::titled(CompareDocs::sizes()), start.size, "Smallest change:", "Ignore changes smaller than",
       nullptr},
      {ComparePopUps::colours(colours_), start.colour, "Cloud colour:", "Cloud colour", nullptr},
  });
  FormGrid& grid = *grid_;
  cloud_ = Gtk::make_managed<Gtk::CheckButton>("Cloud the changes");
  cloud_->set_active(start.cloud);
  grid.value(*cloud_);

  compare_ = FormKit::button(style, "Compare", [this] { sheet_->end(kCompareOptionsCompare); });
  cancel_ = FormKit::button(style, "Cancel", [this] { sheet_->end(kCompareOptionsCancel); });
  auto* buttons = FormKit::buttonRow(style, {}, {cancel_, compare_}, cancel_, compare_);
  auto* stack = alertStack(style, "Compare Documents", text_, grid.sized(), *buttons);
  sheet_ = std::make_unique<Sheet>(&parent, "Compare Documents", *stack);
  sheet_->onEnd = [this](int response) { finish(response); };
}

// onEnd is cleared first, so that destroying the sheet cannot call finish on a dialog that is
// itself being destroyed.
CompareOptionsDialog::~CompareOptionsDialog() {
  if (sheet_) {
    sheet_->onEnd = nullptr;
    sheet_->destroy();
  }
}

Json CompareOptionsDialog::options() const {
  CompareDocs::Selection s;
  s.sheets = popups_[0]->selectedIndex().value_or(0);
  s.newer = popups_[1]->selectedIndex().value_or(0);
  s.sensitivity = popups_[2]->selectedIndex().value_or(0);
  s.size = popups_[3]->selectedIndex().value_or(0);
  // Without a selection this gives an index that no colour has (5 for a list of 0 to 4), which
  // keeps it distinct from the first colour. The other pop-ups fall back to their first item.
  s.colour = popups_[4]->selectedIndex().value_or(colours_.size());
  s.cloud = cloud_->get_active();
  return CompareDocs::optionsOf(s, colours_);
}

void CompareOptionsDialog::finish(int response) {
  // The callback is moved out and the options are read while the controls still exist. Only then
  // is the static pointer emptied, so by the time `confirmed` runs shown() answers null and
  // another dialog could open.
  auto confirmed = std::move(confirmed_);
  std::optional<Json> chosen;
  if (response == kCompareOptionsCompare) chosen = options();
  // Released on a later turn: this runs inside the sheet's own handlers.
  Glib::signal_idle().connect_once([old = std::shared_ptr<CompareOptionsDialog>(std::move(compareOptionsCurrent()))] {});
  if (chosen && confirmed) confirmed(*chosen);
}

}  // namespace quova
