// The engine's messages that the document window handles itself: the handshake, the sheet shown, the
// model and selection, the tool and view, saving, autosaving, failures to open, diagnostics. Features
// register their own types; a type nobody registered is logged unless it belongs to a feature that is
// not part of this build yet.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "app/ocr/Ocr.hpp"
#include "app/commands/DocCommands.hpp"
#include "app/commands/EditText.hpp"
#include "app/doctools/MarkupsExchangeDialog.hpp"
#include "app/document/Doc.hpp"
#include "app/layout/SplitView.hpp"
#include "app/pagetools/CropSheet.hpp"
#include "app/shell/AppServices.hpp"
#include "app/shell/ScreenshotRun.hpp"
#include "core/devtools/FolderRun.hpp"
#include "core/document/SaveNotice.hpp"
#include "core/foundation/WhileAlive.hpp"
#include "platform/files/DisplayName.hpp"
#include "platform/process/StartupTiming.hpp"

namespace quova {

namespace {
// A value in its default textual form: text as it stands, numbers and containers as JSON.
std::string textForm(const Json* v, const char* absent = "") {
  if (!v) return absent;
  if (v->is_string()) return v->get<std::string>();
  return v->dump();
}

// Messages the page posts whether or not anyone listens at that moment: the progress of runs that
// listen only while they run, the outline after a change (heard once the bookmarks pane exists), and
// the link layer's messages (heard while the link tools are in use). Taken without a word.
constexpr auto kHeardWhenListened = std::to_array<std::string_view>({
    "outline",     "batchProgress", "docToolsProgress", "links",
    "linkSelection", "linkHover",   "linkDrawn",        "linkTarget",
});

bool heardWhenListened(std::string_view type) {
  return std::find(kHeardWhenListened.begin(), kHeardWhenListened.end(), type) != kHeardWhenListened.end();
}
}  // namespace

void Doc::receive(const Json& body) {
  auto type = json::str(body, "type");
  if (!type) return;
  if (split_ && split_->interceptFirst(body)) return;
  if (!messages_.route(*type, body) && !heardWhenListened(*type)) std::fprintf(stderr, "[page] %s\n", type->c_str());
}

void Doc::handleCoreMessages() {
  using Handle = std::function<void(const Json& body)>;
  const std::pair<std::vector<std::string>, Handle> handlers[] = {
      {{"ready"}, [this](const Json&) { onReady(); }},
      {{"page"}, [this](const Json& body) { onPage(body); }},
      {{"saved"}, [this](const Json& body) { onSaved(body); }},
      // The recognised words are kept beside the file after every save and every correction.
      {{"saved", "ocrEdited"}, [this](const Json&) { Ocr::storeSidecar(*this); }},
      {{"ocrWanted"}, [this](const Json& body) { Ocr::wanted(*this, body); }},
      {{"sequenceGap"}, [this](const Json& body) { sequenceGap(body); }},
      {{"markupsImported"}, [this](const Json& body) { MarkupsExchangeDialog::dropped(*this, body); }},
      {{"editText"}, [this](const Json& body) { EditText::message(*this, body); }},
      {{"cropDrawn"}, [this](const Json& body) { CropSheet::drawn(*this, body); }},
      {{"cropCancelled"}, [this](const Json&) { CropSheet::cancelled(*this); }},
      {{"saveFailed"}, [this](const Json& body) { onSaveFailed(body); }},
      {{"view"},
       [this](const Json& body) {
         if (auto z = json::num(body, "zoom")) {
           zoom_ = *z;
           zoomFromEngine_ = true;
         }
         toolbar_->setZoom(zoom_);
         updateStatus();
       }},
      {{"selection"},
       [this](const Json& body) {
         mirror_->selectionChanged(body);
         list_->select(selection());
         updateInspector();
         updateStatus();
       }},
      {{"markups"},
       [this](const Json& body) {
         setDirty(json::boolean(body, "dirty").value_or(true));
         mirror_->markupsChanged(body);
       }},
      {{"tool"},
       [this](const Json& body) {
         tool_ = json::str(body, "name").value_or("select");
         toolbar_->setTool(tool_);
         commands_->updateOptionsBar();
         if (selection().empty()) updateInspector();
       }},
      {{"editing"}, [this](const Json& body) { editingText_ = json::boolean(body, "active").value_or(false); }},
      {{"measure", "pages"}, [this](const Json&) { mirror_->modelTouched(); }},
      {{"sheetLabels"}, [this](const Json& body) { mirror_->sheetLabelsChanged(body); }},
      {{"layers"}, [this](const Json& body) { mirror_->layersChanged(body); }},
      {{"exported"},
       [](const Json& body) {
         std::fprintf(stderr, "[export] %s bytes\n", textForm(json::member(body, "bytes"), "0").c_str());
       }},
      {{"autosaved"},
       [](const Json& body) {
         std::fprintf(stderr, "[autosave] wrote %s bytes in %s ms\n", textForm(json::member(body, "bytes"), "0").c_str(),
                      textForm(json::member(body, "ms"), "0").c_str());
       }},
      {{"autosaveFailed"},
       [](const Json& body) {
         const Json* message = json::member(body, "message");
         std::fprintf(stderr, "[autosave] failed: %s\n",
                      textForm(message ? message : json::member(body, "status")).c_str());
       }},
      {{"fileChanged"},
       [this](const Json& body) {
         // The file as read is gone: the engine refuses to save into another file, and says why.
         const std::string message = json::str(body, "message").value_or("");
         std::fprintf(stderr, "[fileChanged] %s\n", message.c_str());
         std::string name = url_ ? displayName(*url_) : std::string("This PDF");
         alert("\u201C" + name + "\u201D was changed by another program", message);
       }},
      {{"protected"},
       [this](const Json& body) {
         std::fprintf(stderr, "[protected] %s\n", textForm(json::member(body, "message")).c_str());
         // A file encrypted without a user password is shown: only its markups are out of reach, so the
         // panes that edit them show it read-only.
         if (json::boolean(body, "viewable") != true) ScreenshotRun::openFailed(*this);
         else if (!readOnly_) {
           readOnly_ = true;
           updateInspector();
         }
         if (app_.devMode() || showsSheet()) return;
         std::string name = url_ ? displayName(*url_) : std::string("This PDF");
         alert("\u201C" + name + "\u201D is protected", json::str(body, "message").value_or(""));
       }},
      {{"openFailed"},
       [this](const Json& body) {
         std::string message = json::str(body, "message").value_or("");
         std::fprintf(stderr, "[openFailed] %s\n", message.c_str());
         ScreenshotRun::openFailed(*this);
         if (app_.devMode() || showsSheet()) return;
         std::string name = url_ ? displayName(*url_) : std::string("this document");
         alert("Couldn't open \u201C" + name + "\u201D",
               "Quova PDF could not read this PDF" + (message.empty() ? std::string(".") : ": " + message) +
                   "\n\nThe file has not been changed.");
       }},
      {{"sheetDrawn"},
       [this](const Json& body) {
         auto index = json::integer(body, "index");
         if (!index) return;
         ScreenshotRun::sheetDrawn(*this, *index);
         if (auto failed = json::str(body, "failed"))
           std::fprintf(stderr, "[sheet] %lld could not be drawn: %s\n", static_cast<long long>(*index + 1),
                        failed->c_str());
       }},
      {{"sheetsUnreadable"},
       [this](const Json& body) {
         std::string message = json::str(body, "message").value_or("");
         std::fprintf(stderr, "[unreadable] %s\n", message.c_str());
         if (app_.devMode() || showsSheet()) return;
         std::string name = url_ ? displayName(*url_) : std::string("this document");
         alert("Some sheets of \u201C" + name + "\u201D could not be read",
               message + "\n\nThe other sheets are shown. The file has not been changed.");
       }},
      {{"log"},
       [](const Json& body) { std::fprintf(stderr, "[page] %s\n", textForm(json::member(body, "text")).c_str()); }},
      {{"bench"}, [](const Json& body) { std::fprintf(stderr, "[bench] %s\n", body.dump().c_str()); }},
      {{"timing"},
       [this](const Json& body) {
         // Once a document is open its moments name it: a window of several tabs prints each tab's.
         std::string moment = "engine: " + json::str(body, "moment").value_or("");
         if (url_) moment += " \u00B7 " + displayName(*url_);
         if (auto at = json::num(body, "at")) StartupTiming::markAt(*at, moment);
       }},
  };
  for (const auto& [types, handle] : handlers)
    coreMessages_.push_back(messages_.add(types, [handle](const Json& body, const std::string&) { handle(body); }));
}

void Doc::onPage(const Json& body) {
  pageIndex_ = json::integer(body, "index").value_or(0);
  pageCount_ = json::integer(body, "count").value_or(0);
  panes_->markCurrentSheet();
  updateTitle();
  updateStatus();
  mirror_->pageShown();
  if (awaitingFirstPage_) {
    awaitingFirstPage_ = false;
    // QUOVA_TIMING: the benchmarks time the start-up by this line.
    StartupTiming::mark("first \"page\" message");
    if (std::getenv("QUOVA_TIMING")) std::fprintf(stderr, "[timing] first sheet of %lld\n", static_cast<long long>(pageCount_));
    if (afterOpen_) {
      // The first "page" comes before the file's markups are all read: the work waits for the whole model,
      // so that what it selects or reveals is there.
      mirror_->refreshModel(false, whileAlive(weak_from_this(), [](Doc& doc) {
                              doc.mirror_->whenModelLoaded(whileAlive(doc.weak_from_this(), [](Doc& d) {
                                if (!d.afterOpen_) return;
                                auto work = std::move(*d.afterOpen_);
                                d.afterOpen_.reset();
                                work();
                              }));
                            }));
    }
  }
}

void Doc::sheetsChanged(std::optional<long long> count, std::optional<long long> current) {
  if (count) pageCount_ = *count;
  if (current) pageIndex_ = *current;
  if (!count && !current) return;
  panes_->markCurrentSheet();
  updateTitle();
  updateStatus();
}

void Doc::onSaved(const Json& body) {
  setDirty(json::boolean(body, "dirty").value_or(false));
  finishSaveAs(true);
  if (closeAfterSave_) {
    if (dirty_) {
      abandonClose();
    } else {
      closeAfterSave_ = false;
      close();
    }
  }
  afterSaveFailed_ = nullptr;
  if (afterSave_) {
    auto work = std::move(*afterSave_);
    afterSave_.reset();
    work();
  }
  std::string line = "[saved] " + textForm(json::member(body, "bytes"), "0") + " bytes in " +
                     textForm(json::member(body, "ms"), "0") + " ms";
  if (auto mode = json::str(body, "mode")) line += " (" + *mode + ")";
  std::fprintf(stderr, "%s\n", line.c_str());
  if (auto note = savenotice::text(body)) EditText::showNote(*this, *note);
}

void Doc::onSaveFailed(const Json& body) {
  if (json::object(body, "certified") || json::boolean(body, "signed") == true) {
    // The engine refused to break a certification or a signature: the same questions as before a save.
    std::weak_ptr<Doc> weak = weak_from_this();
    Work onCancel = [weak] {
      if (auto doc = weak.lock()) {
        doc->abandonClose();
        doc->saveNotDone();
        doc->finishSaveAs(false);
      }
    };
    if (const Json* certified = json::object(body, "certified")) askCertified(*certified, std::move(onCancel));
    else askSignedRewrite(json::strings(body, "reasons").value_or(std::vector<std::string>{}), std::move(onCancel));
    return;
  }
  abandonClose();
  saveNotDone();
  finishSaveAs(false);
  std::string message = json::str(body, "message").value_or("");
  std::string status = textForm(json::member(body, "status"), "0");
  std::string text;
  if (message == "export" || message == "summary" || message == "extract")
    text = "The copy could not be written (status " + status + ").";
  else if (message.empty())
    text = "The file could not be written (status " + status + ").";
  else
    text = message;
  std::fprintf(stderr, "[saveFailed] %s %s\n", status.c_str(), text.c_str());
  if (FolderRun::isActive(app_.args())) return;  // a folder run's failed save is the line above, never an alert
  if (!showsSheet()) {
    std::string name = url_ ? displayName(*url_) : std::string("this document");
    // A file changed by another program since it was read can't be saved as a copy either: the sentence
    // says what the user can do.
    if (json::boolean(body, "fileChanged") == true) alert("Couldn't save \u201C" + name + "\u201D", text);
    else
      alert("Couldn't save \u201C" + name + "\u201D",
            text + "\n\nThe file on disk has not been changed, and your markups are still open here. Try File \u25B8 "
                   "Save As\u2026 to save a copy somewhere else.");
  }
}

void Doc::alert(const std::string& message, const std::string& detail) {
  if (app_.devMode()) {
    std::fprintf(stderr, "[alert] %s: %s\n", message.c_str(), detail.c_str());
    return;
  }
  auto dialog = std::make_shared<Gtk::MessageDialog>(*window_, message, false, Gtk::MessageType::WARNING,
                                                     Gtk::ButtonsType::OK, true);
  dialog->set_secondary_text(detail);
  showSheet(dialog, nullptr);
}

}  // namespace quova
