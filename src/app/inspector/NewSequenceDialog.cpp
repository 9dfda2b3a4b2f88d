/*
 * Builds the sheet's form, keeps the dialog alive while it is up, and turns its answer into a tool
 * entry for the document. A shown dialog owns itself through self_, while the file-wide list holds
 * weak references by which shownOn() finds it. The alert's onEnd leads to ended(), which gives up
 * self_ and, for Start with the document still there, reads values(), builds the entry and passes
 * it to usePreset().
 */
#include "app/inspector/NewSequenceDialog.hpp"

#include <glibmm/main.h>

#include <algorithm>
#include <vector>

#include "app/commands/DocCommands.hpp"
#include "app/commands/PopUpChoice.hpp"
#include "app/document/Doc.hpp"
#include "app/foundation/FormGrid.hpp"
#include "app/markups/ListAlert.hpp"
#include "core/foundation/Settings.hpp"

namespace quova {

namespace {

// The dialogs shown now, one at most per window.
std::vector<std::weak_ptr<NewSequenceDialog>>& shown() {
  static std::vector<std::weak_ptr<NewSequenceDialog>> dialogs;
  return dialogs;
}

const char* const informative =
    "Each click places the next value: D-01, D-02, D-03 \u2026 The document remembers where each sequence is, and "
    "Properties \u25B8 Renumber puts them back in order.";

}  // namespace

void NewSequenceDialog::open(Doc& doc) {
  if (doc.showsSheet() || shownOn(doc)) return;
  std::shared_ptr<NewSequenceDialog> dialog(new NewSequenceDialog(doc));
  // Without this cycle the local pointer would be the last owner, and the dialog would be
  // destroyed as soon as open() returns.
  dialog->self_ = dialog;
  auto& list = shown();
  // Ended dialogs leave expired entries behind until the next opening, so readers of the list must
  // lock each one.
  std::erase_if(list, [](const auto& weak) { return weak.expired(); });
  list.push_back(dialog);
  dialog->alert_->window().set_focus(dialog->name_);
  dialog->alert_->begin();
}

NewSequenceDialog* NewSequenceDialog::shownOn(const Doc& doc) {
  // After ended() the object lives on until an idle turn, but with self_ empty it no longer counts
  // as shown. A document that has gone locks to null and matches nothing.
  for (const auto& weak : shown())
    if (auto dialog = weak.lock(); dialog && dialog->self_ && dialog->doc_.lock().get() == &doc) return dialog.get();
  return nullptr;
}

NewSequenceDialog::NewSequenceDialog(Doc& doc) : doc_(doc.weak_from_this()), grid_(std::make_unique<FormGrid>(FormStyle::sheet(), 2)) {
  const inspector::NewSequence defaults;
  auto field = [](Gtk::Entry& entry, const std::string& text) {
    entry.set_text(text);
    entry.set_activates_default(true);
  };
  field(name_, defaults.name);
  field(prefix_, defaults.prefix);
  field(start_, defaults.start);
  field(step_, defaults.step);
  field(padding_, defaults.padding);
  std::vector<PopUpChoice::Item> formats;
  for (const auto& option : inspector::sequenceFormats()) formats.push_back({option.title, option.value.get<std::string>()});
  format_ = Gtk::make_managed<PopUpChoice>(std::move(formats), defaults.format);
  format_->setAccessibleLabel("Format");
  // The order matters: the default is picked by index, 1 for a callout, while values() reads the
  // choice back by its value.
  box_ = Gtk::make_managed<PopUpChoice>(std::vector<PopUpChoice::Item>{{"Text box", "text"}, {"Callout", "callout"}},
                                        defaults.callout ? 1 : 0);
  box_->setAccessibleLabel("Box");
  keep_.set_active(defaults.keep);

  grid_->row("Name:", name_, FormWidth::wide());
  grid_->row("Prefix:", prefix_, FormWidth::shortWidth());
  grid_->row("Start:", start_, FormWidth::number());
  grid_->inlineRow("Step:", {FormPair("", step_, FormWidth::number()), FormPair("Padding", padding_, FormWidth::number())},
                   std::nullopt, true);
  grid_->row("Format:", *format_, FormWidth::natural());
  grid_->row("Box:", *box_, FormWidth::natural());
  grid_->value(keep_, FormWidth::natural());

  auto* parent = &doc.window();
  alert_ = std::make_unique<ListAlert>(parent, "Sequence", informative, &grid_->sized(),
                                       std::vector<std::string>{"Start", "Cancel"}, 1);
  alert_->onEnd = [this](int response) { ended(response); };
}

NewSequenceDialog::~NewSequenceDialog() = default;

inspector::NewSequence NewSequenceDialog::values() const {
  inspector::NewSequence v;
  v.name = name_.get_text();
  v.prefix = prefix_.get_text();
  v.start = start_.get_text();
  v.step = step_.get_text();
  v.padding = padding_.get_text();
  // An index into sequenceFormats(), whose order the pop-up copies; no selection counts as the
  // first format.
  v.format = format_->selectedIndex().value_or(0);
  v.callout = box_->selectedValue() == "callout";
  v.keep = keep_.get_active();
  return v;
}

void NewSequenceDialog::ended(int response) {
  // The sheet goes on a later turn; nothing of it is used after this.
  auto keep = std::move(self_);
  // This runs inside a callback of the alert that the dialog owns, so the last reference is handed
  // to the idle slot and the alert isn't destroyed during its own call.
  Glib::signal_idle().connect_once([keep] {});
  auto doc = doc_.lock();
  if (response != ListAlert::first || !doc) return;
  const inspector::NewSequence chosen = values();
  const std::string type = chosen.callout ? "callout" : "text";
  const Json& styles = doc->commands().styles().toolStyles();
  // The entry starts from the tool's current style for the chosen type, or from an empty object
  // when there is none.
  const Json entry = inspector::sequenceToolEntry(chosen, styles.is_object() ? styles.value(type, Json::object()) : Json::object());
  if (chosen.keep) {
    // The whole list is read, extended and written back; nothing here looks for an equal entry, so
    // keeping the same sequence twice adds it twice.
    auto chest = Settings::toolChest();
    chest.push_back(entry);
    Settings::setToolChest(chest);
  }
  doc->commands().usePreset(entry);
}

}  // namespace quova
