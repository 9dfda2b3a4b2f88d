// The end of a document window, its unsaved-changes flag and its title.
#include <cstdio>

#include "app/document/Doc.hpp"
#include "app/document/EnginePageStart.hpp"
#include "app/layout/PanelWiring.hpp"
#include "app/layout/SplitView.hpp"
#include "app/shell/AppServices.hpp"
#include "core/document/Autosave.hpp"
#include "core/shell/WindowTitleText.hpp"
#include "platform/files/DisplayName.hpp"

namespace fs = std::filesystem;

namespace quova {

void Doc::setDirty(bool value) {
  dirty_ = value;
  updateTitle();
}

void Doc::updateTitle() {
  // A file waiting for the engine is named already: its first sheet shows meanwhile.
  const auto& file = url_ ? url_ : pendingURL_;
  std::string name = file ? displayName(*file) : std::string("Quova PDF");
  // The edited mark the platform shows in the close button goes before the name here.
  title_ = WindowTitleText::title(name, pageIndex_, pageCount_, dirty_);
  window_->tabs().titleChanged(*this);
}

void Doc::askToSave(const std::string& detail, std::function<void(int response)> done) {
  std::string name = url_ ? displayName(*url_) : std::string("this document");
  auto dialog = std::make_shared<Gtk::MessageDialog>(*window_, "Save changes to \u201C" + name + "\u201D?", false,
                                                     Gtk::MessageType::WARNING, Gtk::ButtonsType::NONE, true);
  dialog->set_secondary_text(detail);
  // Return saves, Escape cancels.
  dialog->add_button("Save", 0);
  dialog->add_button("Cancel", 1);
  dialog->add_button("Don't Save", 2);
  dialog->set_default_response(0);
  // Escape and the window's close button answer as Cancel.
  showSheet(dialog, [done](int response) { done(response == 0 || response == 2 ? response : 1); });
}

bool Doc::shouldClose() {
  if (!dirty_ || app_.devMode()) return true;
  if (showsSheet()) return false;
  std::weak_ptr<Doc> weak = weak_from_this();
  askToSave("Your markups will be lost if you don't save them.", [weak](int response) {
    auto doc = weak.lock();
    if (!doc) return;
    if (response == 2) {
      doc->setDirty(false);
      doc->close();
    } else if (response == 0) {
      if (doc->save()) doc->closeAfterSave_ = true;
      else if (doc->onCloseCancelled_) doc->onCloseCancelled_(*doc);
    } else {
      doc->window().tabs().closeCancelled();
      if (doc->onCloseCancelled_) doc->onCloseCancelled_(*doc);
    }
  });
  return false;
}

void Doc::abandonClose() {
  bool wasClosing = closeAfterSave_;
  closeAfterSave_ = false;
  if (wasClosing && onCloseCancelled_) onCloseCancelled_(*this);
}

void Doc::close() {
  closing_ = true;
  closeTab();
}

bool Doc::closeTab() {
  if (closed_) return true;
  if (!closing_ && !shouldClose()) return false;
  windowWillClose();
  window_->tabs().remove(*this);
  return true;
}

void Doc::showSheet(const std::shared_ptr<Gtk::Dialog>& dialog, std::function<void(int)> answered) {
  std::weak_ptr<Doc> weak = weak_from_this();
  Gtk::Dialog* raw = dialog.get();
  raw->signal_response().connect([weak, raw, answered](int response) {
    raw->hide();
    if (auto doc = weak.lock(); doc && doc->sheet_.get() == raw) {
      // Released on a later turn: the dialog is still emitting this signal.
      auto done = std::move(doc->sheet_);
      Glib::signal_idle().connect_once([done] {});
    }
    if (answered) answered(response);
  });
  sheet_ = dialog;
  dialog->present();
}

void Doc::windowWillClose() {
  closed_ = true;
  if (sheet_) {
    sheet_->hide();
    auto done = std::move(sheet_);
    Glib::signal_idle().connect_once([done] {});
  }
  if (web_) {
    WebKitUserContentManager* manager = webkit_web_view_get_user_content_manager(web_);
    webkit_user_content_manager_unregister_script_message_handler(manager, "quova", nullptr);
  }
  // The spare engine page goes with the last document, and with the last one whose process it shares;
  // while others stay, the next one's is made for them.
  {
    std::vector<WebKitWebView*> staying;
    std::shared_ptr<Doc> other;
    for (const auto& d : app_.docs())
      if (d.get() != this) {
        if (d->web()) staying.push_back(d->web());
        other = d;
      }
    SpareEngine::shared().viewClosing(staying);
    EnginePageStart::prepareSpare(other);
  }
  split_->tearDown();
  PanelWiring::closing(*this);
  if (url_ && !dirty_) Autosave::remove(*url_);
  forgetRecoveryCopy();
  releaseAfterClose();
  if (onClosed_) onClosed_(*this);
}

void Doc::releaseAfterClose() {
  afterOpen_.reset();
  afterSave_.reset();
  afterSaveFailed_ = nullptr;
}

}  // namespace quova
