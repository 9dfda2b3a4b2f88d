
/*
 * Puts up a sheet asking whether to renumber after a gap in a sequence, and on Renumber has the
 * engine number the question's ids again in order. In developer mode the question goes to stderr
 * as one line instead.
 */
#include <cstdio>

#include "app/document/Doc.hpp"
#include "app/shell/AppServices.hpp"
#include "core/inspector/SequenceCount.hpp"

namespace quova {

void Doc::sequenceGap(const Json& message) {
  Doc& doc = *this;
  auto question = inspector::gapQuestion(message);
  if (!question) return;
  if (doc.app().devMode()) {
    std::fprintf(stderr, "%s\n", question->devLine().c_str());
    return;
  }
  auto dialog = std::make_shared<Gtk::MessageDialog>(*window_, question->message(), false,
                                                     Gtk::MessageType::QUESTION, Gtk::ButtonsType::NONE, true);
  dialog->set_secondary_text(question->informative());
  dialog->add_button("Renumber", 0);
  dialog->add_button("Leave the Gap", 1);
  dialog->set_default_response(0);
  // The answer comes later, so the callback holds the document weakly; any response but 0, closing
  // the sheet included, changes nothing.
  std::weak_ptr<Doc> weak = doc.weak_from_this();
  showSheet(dialog, [weak, ids = question->ids](int response) {
    auto doc = weak.lock();
    if (!doc || response != 0) return;
    doc->call("window.quova.renumber(" + Doc::json(Json(ids)) + ", 'order')");
  });
}

}  // namespace quova
