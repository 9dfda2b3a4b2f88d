/*
 * Puts two set-wide changes behind a question and, on a yes, hands them to the window's set on a
 * later main-loop turn. The status question is a dialog built here and kept in a function static,
 * so it outlives the call that shows it and the two accessors can reach it. The columns question
 * goes through SheetQuestion instead. Both hold the document weakly, so a window closed before the
 * answer or the queued turn drops the change.
 */
#include "app/sets/SetChangeActions.hpp"

#include <cstdio>

#include "app/document/Doc.hpp"
#include "app/markups/MarkupsListController.hpp"
#include "app/sets/SheetQuestion.hpp"
#include "app/shell/AppServices.hpp"
#include "core/commands/ContextMenuModel.hpp"
#include "core/foundation/Settings.hpp"
#include "core/foundation/SettingsKey.hpp"
#include "core/sets/SetChange.hpp"
#include "core/sets/WindowSet.hpp"
#include "core/standards/Standards.hpp"

namespace quova::SetChangeActions {

namespace {
// The status question on screen and its choice.
std::shared_ptr<Gtk::MessageDialog>& setChangeStatusDialog() {
  static std::shared_ptr<Gtk::MessageDialog> dialog;
  return dialog;
}
Gtk::DropDown* setChangeStatusChoice = nullptr;
}  // namespace

Gtk::MessageDialog* statusQuestion() { return setChangeStatusDialog().get(); }
// The drop-down belongs to the dialog's message area, so its pointer is handed out only while the
// dialog is held.
Gtk::DropDown* statusChoice() { return setChangeStatusDialog() ? setChangeStatusChoice : nullptr; }

void statusForSelection(Doc& doc) {
  const auto selection = SetChange::reduced(doc.list().selectionByFile());
  if (selection.empty()) {
    doc.alert(std::string(SetChange::noSelectionTitle), std::string(SetChange::noSelectionDetail));
    return;
  }
  // The statuses the inspector offers, "Accepted" chosen.
  const auto statuses = ContextMenuModel::statusChoices(
      Standards::statusValues(), Settings::store().stringArray(SettingsKey::profileStatuses).value_or(std::vector<std::string>{}));
  // The developer run prints the question and returns before a dialog exists, so no status is set
  // on this path.
  if (doc.app().devMode()) {
    std::fprintf(stderr, "[alert] %s: %s\n", SetChange::statusQuestion(selection).c_str(), SetChange::statusDetail.data());
    return;
  }
  if (auto& shown = setChangeStatusDialog()) shown->hide();
  auto dialog = std::make_shared<Gtk::MessageDialog>(doc.window(), SetChange::statusQuestion(selection), false,
                                                     Gtk::MessageType::QUESTION, Gtk::ButtonsType::NONE, true);
  dialog->set_secondary_text(std::string(SetChange::statusDetail));
  std::vector<Glib::ustring> names(statuses.begin(), statuses.end());
  auto* choice = Gtk::make_managed<Gtk::DropDown>(names);
  choice->set_halign(Gtk::Align::CENTER);
  // Without an "Accepted" entry the drop-down keeps its own starting selection.
  for (std::size_t i = 0; i < statuses.size(); ++i)
    if (statuses[i] == "Accepted") choice->set_selected(static_cast<guint>(i));
  dialog->get_message_area()->append(*choice);
  dialog->add_button("Set Status", 0);
  dialog->add_button("Cancel", 1);
  dialog->set_default_response(0);
  setChangeStatusChoice = choice;
  std::weak_ptr<Doc> weak = doc.weak_from_this();
  Gtk::MessageDialog* raw = dialog.get();
  dialog->signal_response().connect([weak, raw, choice, statuses, selection](int response) {
    // Read first, since the drop-down goes away with its dialog.
    const guint picked = choice->get_selected();
    raw->hide();
    // Released on a later turn: the dialog's own signal is still running.
    if (setChangeStatusDialog().get() == raw) {
      auto keep = std::move(setChangeStatusDialog());
      setChangeStatusChoice = nullptr;
      Glib::signal_idle().connect_once([keep] {});
    }
    // Cancel answers 1 and closing the window gives a negative response, so only 0 passes. With an
    // empty list GTK reports an invalid position far above the size, which the range check stops
    // before the index is used.
    if (response != 0 || picked >= statuses.size()) return;
    const std::string status = statuses[picked];
    Glib::signal_idle().connect_once([weak, status, selection] {
      if (auto d = weak.lock()) d->set().setStatus(status, selection);
    });
  });
  setChangeStatusDialog() = dialog;
  dialog->present();
}

void applyColumns(Doc& doc) {
  const auto& columns = doc.mirror().columnDefs();
  const auto question = SetChange::columnsQuestion(columns, doc.set().files().size(), doc.url());
  std::weak_ptr<Doc> weak = doc.weak_from_this();
  SheetQuestion::ask(doc, question.title, question.detail, {"Apply", "Cancel"}, [weak](std::size_t choice) {
    // The answer is the button's index: 0 is Apply, 1 is Cancel.
    if (choice != 0) return;
    Glib::signal_idle().connect_once([weak] {
      if (auto d = weak.lock()) d->set().applyColumns();
    });
  });
}

}  // namespace quova::SetChangeActions
