// Slip Sheet from Newer Issue: the open panel, the engine's sheet matching and the question that
// follows it. The newer file stays readable by the engine only while the question is open.
#include <gtkmm.h>

#include "app/commands/WindowCommands.hpp"
#include "app/document/Doc.hpp"
#include "core/foundation/WhileAlive.hpp"
#include "core/sets/SlipSheetQuestion.hpp"

namespace quova {

namespace Q = SlipSheetQuestion;

void WindowCommands::slipSheetFromNewerIssue() {
  if (!doc_.url()) return;
  chooseOtherPdf(Q::panelMessage, Q::panelButton, [](CommandWindow& w, const std::string& url) {
    static_cast<WindowCommands&>(w).matchNewerIssue(url);
  });
}

void WindowCommands::slipSheetFrom(const std::filesystem::path& newer) {
  if (!doc_.url()) return;
  matchNewerIssue(DocumentSchemeHandler::url(doc_.schemes().registerFile(newer)));
}

void WindowCommands::matchNewerIssue(const std::string& url) {
  std::string file = doc_.schemes().name(url).value_or("");
  auto answered = [url, file](Doc& doc, std::optional<Json> value, std::optional<std::string> error) {
    if (error) {
      doc.schemes().forget(url);
      return doc.alert(Q::failedTitle, *error);
    }
    const auto& pages = doc.pages();
    const long long index = doc.pageIndex();
    Q::Open open{doc.pageCount(), index,
                 index >= 0 && index < static_cast<long long>(pages.size()) ? &pages[index] : nullptr};
    auto question = Q::read(value.value_or(Json::object()), file, open);
    if (auto* none = std::get_if<Q::NoMatch>(&question)) {
      doc.schemes().forget(url);
      return doc.alert(none->title, none->detail);
    }
    auto replace = std::get<Q::Replace>(std::move(question));
    auto dialog = std::make_shared<Gtk::MessageDialog>(doc.window(), replace.title, false, Gtk::MessageType::QUESTION,
                                                       Gtk::ButtonsType::NONE, true);
    dialog->set_secondary_text(replace.detail);
    dialog->add_button(Q::replaceButton, Gtk::ResponseType::OK);
    dialog->add_button("Cancel", Gtk::ResponseType::CANCEL);
    dialog->set_default_response(Gtk::ResponseType::OK);
    auto go = whileAlive(doc.weak_from_this(), [url, call = Q::replaceCall(replace.entries)](Doc& d, int response) {
      // The engine holds what it read of the newer issue: the file need not stay readable.
      if (response == Gtk::ResponseType::OK) d.call(call);
      d.schemes().forget(url);
    });
    Gtk::MessageDialog* raw = dialog.get();
    raw->signal_response().connect([dialog, go](int response) mutable {
      dialog->hide();
      // Released on a later turn: the dialog is still emitting this signal.
      Glib::signal_idle().connect_once([held = std::move(dialog)] {});
      go(response);
    });
    raw->present();
  };
  doc_.pageAsync(Q::matchBody, Json{{"url", url}}, whileAlive(doc_.weak_from_this(), std::move(answered)));
}

}  // namespace quova
