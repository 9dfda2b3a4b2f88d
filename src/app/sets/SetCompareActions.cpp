/*
 * Leads from a folder panel to an options question and then to a compare job on the window's set.
 * Each step starts the next from an idle callback, after the panel or dialog has been dismissed,
 * and finds the document again through a weak pointer. The question and its two pop-ups are kept
 * together in one static record, which is emptied when the question is answered.
 */
#include "app/sets/SetCompareActions.hpp"

#include <memory>

#include "app/commands/PopUpChoice.hpp"
#include "app/document/Doc.hpp"
#include "app/shell/AppServices.hpp"
#include "core/compare/CompareDocs.hpp"
#include "core/sets/SetCompare.hpp"
#include "core/sets/WindowSet.hpp"

namespace fs = std::filesystem;

namespace quova::SetCompareActions {

namespace {
// Only the dialog is owned here. The pop-ups are managed widgets inside it, so their pointers are
// good only as long as it lives.
struct SetCompareShown {
  std::shared_ptr<Gtk::MessageDialog> dialog;
  PopUpChoice* newer = nullptr;
  PopUpChoice* sensitivity = nullptr;
};
SetCompareShown& setCompareShown() {
  static SetCompareShown shown;
  return shown;
}

std::vector<PopUpChoice::Item> setCompareItems(const std::vector<std::string>& titles, const std::vector<std::string>& keys) {
  std::vector<PopUpChoice::Item> items;
  // Titles and keys are paired by position and stop at the shorter list: three titles with two
  // keys give two items.
  for (std::size_t i = 0; i < titles.size() && i < keys.size(); ++i) items.push_back({titles[i], keys[i]});
  return items;
}
}  // namespace

Gtk::MessageDialog* optionsQuestion() { return setCompareShown().dialog.get(); }
PopUpChoice* newerChoice() { return setCompareShown().dialog ? setCompareShown().newer : nullptr; }
PopUpChoice* sensitivityChoice() { return setCompareShown().dialog ? setCompareShown().sensitivity : nullptr; }

void compareWithFolder(Doc& doc) {
  const auto& folder = doc.set().folder();
  if (!folder) return;
  auto panel = Gtk::FileChooserNative::create(std::string(SetCompare::chooseMessage), doc.window(),
                                              Gtk::FileChooser::Action::SELECT_FOLDER,
                                              std::string(SetCompare::choosePrompt), "Cancel");
  panel->set_modal(true);
  // For a set in /jobs/tower/issue2 the panel starts in /jobs/tower, where a sibling folder can be
  // picked.
  panel->set_current_folder(Gio::File::create_for_path(folder->parent_path().string()));
  // No window owns a native chooser, so the response handler keeps it alive. The extra holder lets
  // the handler drop that reference when it runs; a plain captured reference would be a cycle of
  // the panel holding itself.
  auto keep = std::make_shared<Glib::RefPtr<Gtk::FileChooserNative>>(panel);
  panel->signal_response().connect([keep, weak = doc.weak_from_this()](int response) {
    // A local reference carries the chooser through the rest of the handler after the holder is
    // emptied.
    auto chooser = *keep;
    keep->reset();
    if (response != Gtk::ResponseType::ACCEPT) return;
    auto file = chooser->get_file();
    // A location without a local path gives an empty one and ends here.
    if (!file || file->get_path().empty()) return;
    // The question comes on the next turn, once the panel has gone.
    Glib::signal_idle().connect_once([weak, other = fs::path(file->get_path())] {
      if (auto d = weak.lock()) askOptions(*d, other);
    });
  });
  panel->show();
}

void askOptions(Doc& doc, const fs::path& other) {
  const auto start = SetCompare::starting(CompareDocs::lastOptions(doc.app().defaults()));
  auto& shown = setCompareShown();
  if (shown.dialog) shown.dialog->hide();
  auto dialog = std::make_shared<Gtk::MessageDialog>(doc.window(), SetCompare::optionsMessage(other), false,
                                                     Gtk::MessageType::QUESTION, Gtk::ButtonsType::NONE, true);
  dialog->set_secondary_text(std::string(SetCompare::optionsDetail));
  auto* stack = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 8);
  stack->set_halign(Gtk::Align::START);
  auto* newer = Gtk::make_managed<PopUpChoice>(setCompareItems(SetCompare::newerTitles(), SetCompare::newerKeys()), start.newer);
  auto* sensitivity = Gtk::make_managed<PopUpChoice>(
      setCompareItems(SetCompare::sensitivityTitles(), SetCompare::sensitivityKeys()), start.sensitivity);
  newer->setAccessibleLabel("Which issue this set is");
  sensitivity->setAccessibleLabel("Sensitivity");
  stack->append(*newer);
  stack->append(*sensitivity);
  dialog->get_message_area()->append(*stack);
  dialog->add_button(std::string(SetCompare::compareButton), 0);
  dialog->add_button("Cancel", 1);
  dialog->set_default_response(0);
  Gtk::MessageDialog* raw = dialog.get();
  dialog->signal_response().connect([weak = doc.weak_from_this(), raw, newer, sensitivity, other](int response) {
    // Both keys are copied out before the dialog is let go, because the pop-ups are destroyed with
    // it.
    const std::string newerKey = newer->selectedValue();
    const std::string sensitivityKey = sensitivity->selectedValue();
    raw->hide();
    // Released on a later turn: the dialog's own signal is still running.
    if (setCompareShown().dialog.get() == raw) {
      // The dialog is moved out before the record is cleared, so clearing it does not destroy the
      // dialog. The idle slot's copy then holds it until the signal has returned.
      auto held = std::move(setCompareShown().dialog);
      setCompareShown() = {};
      Glib::signal_idle().connect_once([held] {});
    }
    if (response != 0 || newerKey.empty() || sensitivityKey.empty()) return;
    Glib::signal_idle().connect_once([weak, other, newerKey, sensitivityKey] {
      if (auto d = weak.lock()) d->set().compareWith(other, newerKey, sensitivityKey);
    });
  });
  // Replacing the record also drops the reference to an earlier question, hidden above.
  shown = {dialog, newer, sensitivity};
  dialog->present();
}

}  // namespace quova::SetCompareActions
