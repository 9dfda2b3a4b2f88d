// The save guard: before every Save and Save As the engine's save plan is asked for, and a save that
// would break a certification or a signature stops at a question (save a copy, save anyway, cancel).
// The engine's own refusal ("saveFailed") leads to the same questions (DocMessages.cpp).
#include <glibmm/main.h>
#include <gtkmm/messagedialog.h>

#include <cstdio>

#include "app/document/Doc.hpp"
#include "app/shell/AppServices.hpp"
#include "core/signatures/SaveGuard.hpp"
#include "platform/files/DisplayName.hpp"

namespace quova {

namespace {

// After "--signed-answer cancel" the run ends a second later.
void saveGuardQuitSoon(AppServices& app) {
  // The timer keeps a plain pointer, so the services must still exist when it fires.
  Glib::signal_timeout().connect_once([app = &app] { app->terminate(0); }, 1000);
}

}  // namespace

// Returns before anything is decided: the plan arrives later, and the save, or the question,
// starts from the callback. onCancel goes only to the two questions; a save that needs none never
// calls it. If the document is gone by then, neither a save nor onCancel happens.
void Doc::saveCheckingSignature(bool copy, Work onCancel) {
  std::weak_ptr<Doc> weak = weak_from_this();
  pageAsync(saveguard::kPlanScript, Json::object(),
            [weak, copy, onCancel = std::move(onCancel)](std::optional<Json> plan, std::optional<std::string> error) {
              auto doc = weak.lock();
              if (!doc) return;
              // A failed script counts as having no plan, whatever came with the error, so
              // decide() has one case to handle for both.
              const auto decision = saveguard::decide(error ? std::nullopt : plan, copy);
              switch (decision.step) {
                case saveguard::Step::SavePlainly:
                  doc->call(saveguard::plainSave(copy));
                  break;
                case saveguard::Step::SaveCopyAtOnce:
                  doc->call(saveguard::kSaveCopyAtOnce);
                  break;
                case saveguard::Step::AskCertified:
                  doc->askCertified(decision.certified, onCancel);
                  break;
                case saveguard::Step::AskSigned:
                  doc->askSignedRewrite(decision.reasons, onCancel);
                  break;
              }
            });
}

// Both questions end here, whether answered in a dialog or on the command line.
void Doc::actOnSaveAnswer(const std::string& answer, Work onCancel) {
  const auto action = saveguard::actionOf(answer);
  switch (action.kind) {
    case saveguard::Action::SaveAnyway:
      call(saveguard::kSaveAnyway);
      break;
    case saveguard::Action::SaveCopy:
      // Passing true makes saveAs send its save directly instead of asking for the plan again,
      // which would bring back the question just answered. Without a path in the answer, saveAs
      // shows its file chooser.
      saveAs(true, action.to ? std::optional<std::filesystem::path>(*action.to) : std::nullopt);
      break;
    case saveguard::Action::Cancel:
      if (onCancel) onCancel();
      break;
  }
}

void Doc::askCertified(const Json& certified, Work onCancel) {
  const auto certification = saveguard::certificationOf(certified);
  // An answer given at launch replaces the dialog. It goes through certifiedAnswer first, and the
  // result of that is what is printed, acted on and compared with "cancel".
  if (auto given = app_.args().after("--signed-answer")) {
    const std::string answer = saveguard::certifiedAnswer(*given);
    std::fprintf(stderr, "%s\n", saveguard::certifiedLine(certification, answer).c_str());
    actOnSaveAnswer(answer, std::move(onCancel));
    if (answer == "cancel") saveGuardQuitSoon(app_);
    return;
  }
  // A second question is not stacked on a sheet already showing. It counts as cancelled, so that
  // work waiting for the save is told.
  if (showsSheet()) {
    if (onCancel) onCancel();
    return;
  }
  // A document never saved has no name to put in the title, so the title function receives
  // nullopt.
  const std::optional<std::string> name = url_ ? std::optional<std::string>(displayName(*url_)) : std::nullopt;
  auto dialog = std::make_shared<Gtk::MessageDialog>(*window_, saveguard::certifiedTitle(name), false, Gtk::MessageType::WARNING,
                                                     Gtk::ButtonsType::NONE, true);
  dialog->set_secondary_text(saveguard::certifiedText(certification));
  dialog->add_button("Save a Copy\u2026", 0);
  dialog->add_button("Cancel", 1);
  dialog->set_default_response(0);
  std::weak_ptr<Doc> weak = weak_from_this();
  showSheet(dialog, [weak, onCancel = std::move(onCancel)](int response) {
    // Only response 0 makes a copy. Everything else cancels, including the negative responses GTK
    // gives for a dialog closed without a button. This dialog has no button for saving anyway.
    if (auto doc = weak.lock()) doc->actOnSaveAnswer(response == 0 ? "copy" : "cancel", onCancel);
  });
}

void Doc::askSignedRewrite(const std::vector<std::string>& reasons, Work onCancel) {
  // Works as in askCertified, except that the given answer is used as it stands, without a mapping
  // step.
  if (auto given = app_.args().after("--signed-answer")) {
    std::fprintf(stderr, "%s\n", saveguard::signedLine(reasons, *given).c_str());
    actOnSaveAnswer(*given, std::move(onCancel));
    if (*given == "cancel") saveGuardQuitSoon(app_);
    return;
  }
  if (showsSheet()) {
    if (onCancel) onCancel();
    return;
  }
  const std::optional<std::string> name = url_ ? std::optional<std::string>(displayName(*url_)) : std::nullopt;
  auto dialog = std::make_shared<Gtk::MessageDialog>(*window_, saveguard::signedTitle(name), false, Gtk::MessageType::WARNING,
                                                     Gtk::ButtonsType::NONE, true);
  dialog->set_secondary_text(saveguard::signedText(reasons));
  dialog->add_button("Save Anyway", 0);
  dialog->add_button("Save a Copy\u2026", 1);
  dialog->add_button("Cancel", 2);
  dialog->set_default_response(0);
  std::weak_ptr<Doc> weak = weak_from_this();
  showSheet(dialog, [weak, onCancel = std::move(onCancel)](int response) {
    // Responses 0 and 1 are "save" and "copy"; 2 and a dialog closed without a button both become
    // "cancel". The document is looked up again because it may have closed while the question
    // stood.
    if (auto doc = weak.lock()) doc->actOnSaveAnswer(response == 0 ? "save" : response == 1 ? "copy" : "cancel", onCancel);
  });
}

}  // namespace quova
