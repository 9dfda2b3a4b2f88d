// Save, Save As, saving before another step, following a moved file, and the save log.
#include <glib.h>

#include <cstdio>
#include <utility>

#include "app/document/Doc.hpp"
#include "app/foundation/PdfFilter.hpp"
#include "core/document/SaveLog.hpp"
#include "core/foundation/Settings.hpp"
#include "platform/sync/SyncStore.hpp"
#include "platform/files/DisplayName.hpp"

namespace fs = std::filesystem;

namespace quova {

// True means only that a save was asked for, as the engine's plan and any question come later.
// False means there is no file to save to, and then no callback runs.
bool Doc::save() {
  if (!url_) return false;
  std::weak_ptr<Doc> weak = weak_from_this();
  saveCheckingSignature(false, [weak] {
    if (auto doc = weak.lock()) {
      doc->abandonClose();
      doc->saveNotDone();
    }
  });
  return true;
}

// Takes the target from `to` or from a file chooser, then switches the document to it before the
// engine writes. finishSaveAs later keeps that switch or takes it back.
void Doc::saveAs(bool allowSignedRewrite, std::optional<fs::path> to) {
  std::weak_ptr<Doc> weak = weak_from_this();
  auto withTarget = [weak, allowSignedRewrite](const fs::path& target) {
    auto doc = weak.lock();
    if (!doc || !doc->docID_) return;
    // The window keeps naming the old file until the new one is written.
    SaveAsUndo undo{doc->url_, std::nullopt};
    // The earlier target is kept because it is about to be overwritten. If there was none,
    // undo.target stays empty, which tells finishSaveAs to erase the entry rather than restore it.
    if (auto t = doc->schemes_->saveTargets.find(*doc->docID_); t != doc->schemes_->saveTargets.end())
      undo.target = t->second;
    doc->saveAsUndo_ = undo;
    doc->schemes_->saveTargets[*doc->docID_] = target;
    doc->url_ = target;
    doc->updateTitle();
    if (allowSignedRewrite) {
      doc->call("window.quova.save({ allowSignedRewrite: true, copy: true })");
    } else {
      // A cancelled question stops a pending close, drops the work waiting for the save, and gives
      // the document its old file and target back.
      doc->saveCheckingSignature(true, [weak] {
        if (auto d = weak.lock()) {
          d->abandonClose();
          d->saveNotDone();
          d->finishSaveAs(false);
        }
      });
    }
  };
  if (to) return withTarget(*to);

  auto chooser = Gtk::FileChooserNative::create("Save As", *window_, Gtk::FileChooser::Action::SAVE, "Save", "Cancel");
  chooser->add_filter(pdfFilter());
  chooser->set_current_name(url_ ? url_->filename().string() : "Untitled.pdf");
  if (url_) chooser->set_current_folder(Gio::File::create_for_path(url_->parent_path().string()));
  // The handler holds the chooser, since the local reference ends with this function while the
  // dialog is still open.
  chooser->signal_response().connect([chooser, withTarget](int response) {
    if (response == static_cast<int>(Gtk::ResponseType::ACCEPT))
      if (auto file = chooser->get_file()) withTarget(fs::path(file->get_path()));
  });
  chooser->show();
}

// Settles a pending Save As. If A.pdf was being saved as B.pdf and nothing was written, the
// document returns to A.pdf.
void Doc::finishSaveAs(bool written) {
  if (!saveAsUndo_) return;
  auto undo = *saveAsUndo_;
  // Cleared for either outcome, so a second call, or one with no Save As pending, changes nothing.
  saveAsUndo_.reset();
  if (written || !docID_) return;
  url_ = undo.url;
  if (undo.target) schemes_->saveTargets[*docID_] = *undo.target;
  else schemes_->saveTargets.erase(*docID_);
  updateTitle();
}

// Runs `work` at once when nothing is unsaved. Otherwise both callbacks are stored before save()
// is called, and a document without a file goes straight to the failure path.
void Doc::saveThen(Work work, Work notSaved) {
  if (!dirty_) return work();
  afterSave_ = std::move(work);
  afterSaveFailed_ = std::move(notSaved);
  if (!save()) saveNotDone();
}

void Doc::saveNotDone() {
  afterSave_.reset();
  // The member is emptied before the callback runs, so the callback may start another saveThen
  // without its new callbacks being lost, and it is told only once.
  if (auto told = std::exchange(afterSaveFailed_, nullptr)) told();
}

void Doc::engineEdited() {
  setDirty(true);
  scheduleRefresh();
}

void Doc::fileMoved(const fs::path& to) {
  url_ = to;
  updateTitle();
  // The name travels as JSON, which quotes and escapes it: plan.pdf is sent as ["plan.pdf"][0],
  // which the script reads as a plain string.
  call("window.quova.setDocumentName(" + json(Json::array({displayName(to)})) + "[0])");
}

void Doc::appendSaveLog(const fs::path& written) {
  std::weak_ptr<Doc> weak = weak_from_this();
  // The model, and the mode of the last save with why it wrote the file whole, when it did.
  evaluateJSON("JSON.stringify([window.quova.getModel(), window.quova.savePlan?.().last ?? null])",
               [weak, written](std::optional<Json> result) {
                 // The first element must be the model as text; without it no log entry is
                 // written.
                 if (!result || !result->is_array() || result->empty() || !(*result)[0].is_string()) return;
                 std::optional<std::string> mode, reason;
                 if (result->size() > 1) {
                   mode = json::str((*result)[1], "mode");
                   reason = json::str((*result)[1], "reason");
                 }
                 SaveLog::Stamp stamp;
                 stamp.by = Settings::authorName();
                 stamp.client = SyncStore::clientID();
                 SaveLog::write(written, (*result)[0].get<std::string>(), mode, stamp, reason);
               });
}

}  // namespace quova
