/*
 * Asks the page to make a tool entry from the first selected markup, lets the user name it in a
 * dialog, and hands the renamed entry to ToolSetImporter. Control passes through two callbacks,
 * the page's answer and then the dialog's response, so addSelection returns before either has run.
 */
#include "app/chest/AddToToolChest.hpp"

#include "app/chest/ToolSetImporter.hpp"
#include "app/document/Doc.hpp"
#include "core/chest/ToolSetImport.hpp"
#include "core/document/EngineText.hpp"
#include "core/foundation/WhileAlive.hpp"

namespace quova::AddToToolChest {

void addSelection(Doc& doc, std::function<void(std::shared_ptr<Gtk::MessageDialog>)> shown) {
  if (doc.selection().empty()) return;
  // The id travels as a JSON value, so no character of it can end the call early.
  doc.evaluateJSON("window.quova.presetFrom(" + engine::single(doc.selection().front()) + ")",
                   whileAlive(doc.weak_from_this(), [shown = std::move(shown)](Doc& doc, std::optional<Json> entry) {
                     // Without a JSON object there is nothing to name, so no dialog opens and
                     // shown isn't called.
                     if (!entry || !entry->is_object()) return;
                     auto dialog = std::make_shared<Gtk::MessageDialog>(
                         doc.window(), "Add to Tool Chest", false, Gtk::MessageType::QUESTION,
                         Gtk::ButtonsType::NONE, true);
                     dialog->set_secondary_text(ToolSetImport::addToolPrompt(*entry));
                     auto* field = Gtk::make_managed<Gtk::Entry>();
                     field->set_size_request(240, 24);
                     field->set_text(json::str(*entry, "name").value_or(""));
                     field->set_activates_default(true);
                     dialog->get_message_area()->append(*field);
                     dialog->add_button("Cancel", Gtk::ResponseType::CANCEL);
                     dialog->add_button("Add", Gtk::ResponseType::ACCEPT);
                     dialog->set_default_response(Gtk::ResponseType::ACCEPT);
                     // The dialog holds this handler and the handler holds the dialog, which keeps
                     // it open after the callback returns.
                     auto held = std::make_shared<std::shared_ptr<Gtk::MessageDialog>>(dialog);
                     dialog->signal_response().connect([held, field, entry = *entry](int response) {
                       // Moving the pointer out ends that cycle. A second response finds it null
                       // and returns, so one dialog can't add two tools.
                       auto self = std::move(*held);
                       if (!self) return;
                       // The field is a child of the dialog, so it is read while self still holds
                       // the dialog.
                       std::string text = field->get_text();
                       self->hide();
                       if (response == Gtk::ResponseType::ACCEPT)
                         ToolSetImporter::addToChest({ToolSetImport::namedTool(entry, text)});
                     });
                     dialog->present();
                     field->grab_focus();
                     if (shown) shown(dialog);
                   }));
}

}  // namespace quova::AddToToolChest
