// When the web process that runs a window's engine pages ends unexpectedly (it crashed, or the system
// ended it), every tab it ran goes blank at once. Each tab then loads the engine's page again in a new
// process and reopens its file: with its unsaved changes taken back from the autosave copy when it had
// some, and a note in its status band saying what happened. Other windows run in processes of their own
// and go on. A page whose process ends three times within a minute is not loaded again until the user
// asks.
#include <cstdio>

#include "app/commands/EditText.hpp"
#include "app/document/Doc.hpp"
#include "app/document/EnginePageStart.hpp"
#include "app/shell/AppServices.hpp"
#include "core/document/Autosave.hpp"
#include "platform/files/DisplayName.hpp"
#include "platform/web/EngineWebContext.hpp"

namespace fs = std::filesystem;

namespace quova {

namespace {
const char* reasonText(WebKitWebProcessTerminationReason reason) {
  switch (reason) {
    case WEBKIT_WEB_PROCESS_CRASHED:
      return "crashed";
    case WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT:
      return "exceeded its memory limit";
    case WEBKIT_WEB_PROCESS_TERMINATED_BY_API:
      return "was ended by the application";
  }
  return "ended";
}
}  // namespace

void Doc::watchEngine() {
  if (web_) g_signal_connect(web_, "web-process-terminated", G_CALLBACK(onEngineEnded), this);
}

void Doc::onEngineEnded(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer data) {
  static_cast<Doc*>(data)->engineEnded(reason);
}

void Doc::engineEnded(WebKitWebProcessTerminationReason reason) {
  // A process the application ended itself was meant to end; a closing window needs no page.
  if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API || closing_ || closed_) return;
  const auto name = url_ ? std::optional(displayName(*url_)) : std::nullopt;
  std::fprintf(stderr, "[engine] the web process %s (%s)\n", reasonText(reason), name ? name->c_str() : "no file");
  std::fflush(stderr);
  ready_ = false;
  // Nothing the page was doing will answer: a save it ran did not complete.
  abandonClose();
  afterSave_.reset();
  finishSaveAs(false);
  if (url_ && !pendingURL_) {
    pendingURL_ = url_;
    reopenAfterCrash_ = dirty_;
  }
  if (!restarts_.ended(EngineRestarts::Clock::now())) return askAfterRepeatedCrashes();
  EditText::showNote(*this, EngineRestarts::reloadingNote());
  reloadEngine();
}

void Doc::reloadEngine() {
  if (!web_) return;
  std::fprintf(stderr, "[engine] reloading the engine page\n");
  EngineWebContext::load(web_, EnginePageStart::pageUri());
}

void Doc::reopenAfterCrash(const fs::path& file) {
  const bool hadChanges = reopenAfterCrash_.value_or(false);
  reopenAfterCrash_.reset();
  auto copy = hadChanges ? Autosave::recoverable(file) : std::nullopt;
  load(file, copy ? std::optional(copy->url) : std::nullopt);
  const auto how = copy         ? EngineRestarts::Reopened::Recovered
                   : hadChanges ? EngineRestarts::Reopened::ChangesLost
                                : EngineRestarts::Reopened::Unchanged;
  const std::string note = EngineRestarts::reopenedNote(how);
  std::fprintf(stderr, "[engine] %s\n", note.c_str());
  EditText::showNote(*this, note);
}

void Doc::askAfterRepeatedCrashes() {
  const auto name = url_ ? std::optional(displayName(*url_)) : std::nullopt;
  const std::string title = EngineRestarts::gaveUpTitle(name);
  const std::string detail = EngineRestarts::gaveUpDetail(reopenAfterCrash_.value_or(false));
  std::fprintf(stderr, "[engine] not reloaded: %s\n", title.c_str());
  std::fflush(stderr);
  if (app_.devMode()) return;
  auto dialog = std::make_shared<Gtk::MessageDialog>(*window_, title, false, Gtk::MessageType::WARNING,
                                                     Gtk::ButtonsType::NONE, true);
  dialog->set_secondary_text(detail);
  dialog->add_button("Leave It", 0);
  dialog->add_button("Try Again", 1);
  dialog->set_default_response(1);
  std::weak_ptr<Doc> weak = weak_from_this();
  showSheet(dialog, [weak](int response) {
    auto doc = weak.lock();
    if (!doc || response != 1 || doc->closed_) return;
    doc->restarts_.reset();
    EditText::showNote(*doc, EngineRestarts::reloadingNote());
    doc->reloadEngine();
  });
}

}  // namespace quova
