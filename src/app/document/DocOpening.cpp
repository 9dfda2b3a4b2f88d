// Opening a file in a document window: park it until the engine is ready, offer to recover autosaved
// changes, then register the file and hand its document URL to the engine.
#include <glib.h>

#include <chrono>
#include <cstdio>

#include "app/devtools/PerfBenchRun.hpp"
#include "app/document/FirstSheetPaint.hpp"
#include "app/document/Doc.hpp"
#include "app/ocr/Ocr.hpp"
#include "app/shell/AppServices.hpp"
#include "app/sync/DocSync.hpp"
#include "core/document/Autosave.hpp"
#include "core/document/EngineText.hpp"
#include "platform/files/DisplayName.hpp"
#include "platform/files/PrivateTemp.hpp"
#include "platform/glib/GLibPtr.hpp"

namespace fs = std::filesystem;

namespace quova {

namespace {
fs::path standardized(const fs::path& p) { return Autosave::standardized(p); }

// "Today at 14:05", "Yesterday at 09:12", else "14 Dec 2026 at 14:05", in local time.
std::string relativeDate(fs::file_time_type when) {
  // File times count from the file clock's own epoch, so they are moved to the system clock before
  // being read as Unix seconds.
  auto sys = std::chrono::file_clock::to_sys(when);
  auto secs = std::chrono::duration_cast<std::chrono::seconds>(sys.time_since_epoch()).count();
  GDateTimePtr at(g_date_time_new_from_unix_local(secs));
  GDateTimePtr now(g_date_time_new_now_local());
  // GLib returns null for a time it can't represent; this wording still fits the question
  // offerRecovery builds: "Recover unsaved changes from an earlier session?"
  if (!at || !now) return "an earlier session";
  auto dayOf = [](const GDateTimePtr& t) {
    return g_date_time_get_year(t.get()) * 400 + g_date_time_get_day_of_year(t.get());
  };
  GCharPtr time(g_date_time_format(at.get(), "%H:%M"));
  GCharPtr date(g_date_time_format(at.get(), "%e %b %Y"));
  int diff = dayOf(now) - dayOf(at);
  // %e pads a one-digit day with a space, so " 4 Dec 2026" is stripped to "4 Dec 2026".
  std::string day = diff == 0 ? "Today" : diff == 1 ? "Yesterday" : std::string(g_strstrip(date.get()));
  return day + " at " + time.get();
}
}  // namespace

firstsheet::Insets Doc::firstSheetInsets() {
  const auto covered = layout::stageInsets(layout().state(), layout::PaneSettings::current());
  firstsheet::Insets insets;
  insets.left = covered.left;
  insets.right = covered.right;
  return insets;
}

// Parks the file, asks about unsaved changes, or goes straight to openChecked. Calling it again
// before the engine is ready replaces the parked file, as there is one pendingURL_.
void Doc::open(const fs::path& file) {
  if (!ready_) {
    pendingURL_ = file;
    updateTitle();
    // The file is read ahead while the engine loads, and its first sheet painted natively meanwhile.
    schemes_->prefetch(file);
    // The insets are worked out when the painter asks, not now. The weak pointer keeps the
    // callback from prolonging the window's life; once the window is gone it gets default insets.
    if (firstSheet_)
      firstSheet_->start(file, [weak = std::weak_ptr<Doc>(weak_from_this())] {
        auto doc = weak.lock();
        return doc ? doc->firstSheetInsets() : firstsheet::Insets{};
      });
    return;
  }
  // Another file replaces one with unsaved changes only after the user was asked, as on closing.
  if (url_ && standardized(*url_) != standardized(file) && dirty_ && !app_.devMode()) {
    std::weak_ptr<Doc> weak = weak_from_this();
    // Any response other than 0 or 2 leaves the current document open with its changes. The window
    // may close while the question is up, so each step locks the weak pointer again.
    askToSave("Your markups will be lost if you don't save them.", [weak, file](int response) {
      auto doc = weak.lock();
      if (!doc) return;
      if (response == 0) {  // Save
        doc->saveThen([weak, file] {
          if (auto d = weak.lock()) d->openChecked(file);
        });
      } else if (response == 2) {  // Don't Save
        Autosave::remove(*doc->url_);
        // Cleared before openChecked, which treats a dirty document as one whose autosave must
        // stay.
        doc->setDirty(false);
        doc->openChecked(file);
      }
    });
    return;
  }
  openChecked(file);
}

void Doc::openChecked(const fs::path& file) {
  // Leaving a clean document for another file drops its autosave. Reopening the same file keeps
  // it, so the next line can still offer it.
  if (url_ && standardized(*url_) != standardized(file) && !dirty_) Autosave::remove(*url_);
  if (auto copy = Autosave::recoverable(file)) offerRecovery(file, copy->url, copy->date);
  else load(file, std::nullopt);
}

void Doc::offerRecovery(const fs::path& file, const fs::path& autosave, fs::file_time_type date) {
  // QUOVA_RECOVER answers the question without a dialog. With any other value, developer mode
  // opens the file as on disk and leaves the autosave alone.
  const char* answer = g_getenv("QUOVA_RECOVER");
  std::string recover = answer ? answer : "";
  if (recover == "recover") return load(file, autosave);
  if (recover == "discard") {
    Autosave::remove(file);
    return load(file, std::nullopt);
  }
  if (app_.devMode()) return load(file, std::nullopt);

  // Set before the answer so that the title already names the file being asked about; load sets it
  // again.
  url_ = file;
  updateTitle();
  auto dialog = std::make_shared<Gtk::MessageDialog>(*window_, "Recover unsaved changes from " + relativeDate(date) + "?",
                                                     false, Gtk::MessageType::QUESTION, Gtk::ButtonsType::NONE, true);
  dialog->set_secondary_text("\u201C" + displayName(file) +
                             "\u201D has changes that were never saved: Quova PDF kept them when it last closed "
                             "unexpectedly.\n\nRecover opens them as unsaved changes to this file; save to keep "
                             "them. Discard deletes them and opens the file as it is on disk.");
  dialog->add_button("Recover", 1000);
  auto* discard = dialog->add_button("Discard", 1001);
  discard->add_css_class("destructive-action");
  dialog->set_default_response(1000);
  std::weak_ptr<Doc> weak = weak_from_this();
  showSheet(dialog, [weak, file, autosave](int response) {
    auto doc = weak.lock();
    if (!doc) return;
    if (response == 1000) {
      doc->load(file, autosave);
    } else if (response == 1001) {
      Autosave::remove(file);
      doc->load(file, std::nullopt);
    } else {
      // Closed without an answer: the file opens as it is on disk and the changes stay for the next time.
      doc->load(file, std::nullopt);
    }
  });
}

// Resets what belonged to the previous file, registers the new one and tells the engine to open
// it. The temporary copy from an earlier recovery goes first, because recoveryCopy_ holds just one
// path.
void Doc::load(const fs::path& file, std::optional<fs::path> recoveredFrom) {
  forgetRecoveryCopy();
  if (sync_) sync_->fileChanged();
  url_ = file;
  // The "protected" message may have set this for the previous file.
  readOnly_ = false;
  recoveredFromAutosave_ = recoveredFrom.has_value();
  sidebar_->clearThumbnails();
  sidebar_->setCurrentFile(file);
  filmstrip_->clearThumbnails();
  sidebar_->forgetOutline();
  mirror_->resetForNewFile();
  PerfBenchRun::loadStarted();

  // `chosen` is what the engine reads, while `file` stays the document's identity for the title,
  // the name and saving. They differ only when a recovery copy was made; if copying fails, the
  // file on disk is opened.
  fs::path chosen = file;
  if (recoveredFrom) {
    std::error_code ec;
    auto copy = PrivateTemp::uniquePath("Quova recovered ", file.filename().string());
    if (copy && fs::copy_file(*recoveredFrom, *copy, fs::copy_options::overwrite_existing, ec)) {
      chosen = *copy;
      recoveryCopy_ = *copy;
    } else {
      std::fprintf(stderr, "[autosave] could not read %s\n", recoveredFrom->c_str());
    }
  }
  docID_ = schemes_->registerFile(chosen);
  // Without this target, saving recovered changes would not be directed at the user's own file.
  if (chosen != file) schemes_->saveTargets[*docID_] = file;
  // Makes onPage treat the next "page" message as the first, which is what releases the work held
  // in afterOpen_.
  awaitingFirstPage_ = true;
  // Comes after the recovery target so that --out wins when both apply.
  if (auto out = app_.args().after("--out")) schemes_->saveTargets[*docID_] = fs::absolute(*out);
  updateTitle();
  if (chosen != file) std::fprintf(stderr, "[autosave] recovering %s\n", file.filename().c_str());

  std::string js = Ocr::preloadCall(file);
  // Serialising a one-element array and taking [0] yields an escaped script string, so quotes in a
  // file name can't end it early.
  js += "window.quova.setDocumentName(" + json(Json::array({displayName(file)})) + "[0]); ";
  js += "window.quova.open('" + DocumentSchemeHandler::url(*docID_) + "'";
  if (chosen != file) js += ", { recovered: true }";
  js += ")";
  call(js);
}

// Holds one piece of work: a second call before the open finishes replaces the first. onPage runs
// it once, after the model has loaded.
void Doc::afterNextOpen(Work work) { afterOpen_ = std::move(work); }

void Doc::forgetRecoveryCopy() {
  if (!recoveryCopy_) return;
  // With an error code, a failed removal doesn't throw; the path is forgotten either way.
  std::error_code ec;
  fs::remove(*recoveryCopy_, ec);
  recoveryCopy_.reset();
}

}  // namespace quova
