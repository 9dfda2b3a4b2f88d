// The engine's messages to a document window: each body is read with typed look-ups and routed by its
// type to the document itself, to the feature that owns it, or to a developer launch hook.
#include <gdk/gdk.h>

#include <cstdio>
#include <string_view>
#include <unordered_map>

#include "app/document/Doc.hpp"
#include "app/document/LaunchHooks.hpp"
#include "app/shell/AppDelegate.hpp"

namespace quova {

namespace {
// A value in its default textual form: text as it stands, numbers and containers as JSON.
std::string textForm(const Json* v, const char* absent = "") {
  if (!v) return absent;
  if (v->is_string()) return v->get<std::string>();
  return v->dump();
}

void beep(Doc& doc) {
  if (auto display = doc.window().get_display()) display->beep();
}

using Handler = void (*)(Doc&, const Json&, const std::string&);

// Features that are not part of this window yet take their messages here and do nothing with them.
void ignored(Doc&, const Json&, const std::string&) {}

void onOutline(Doc&, const Json&, const std::string&) {}

void onView(Doc& doc, const Json& body, const std::string&) {
  if (auto z = json::num(body, "zoom")) doc.zoom = *z;
  doc.toolbar().setZoom(doc.zoom);
  doc.updateStatus();
}

void onSelection(Doc& doc, const Json& body, const std::string&) {
  doc.mirror().selectionChanged(body);
  doc.list().select(doc.selection());
  doc.updateInspector();
  doc.updateStatus();
}

void onTextSelection(Doc& doc, const Json& body, const std::string&) {
  doc.selectedText = json::str(body, "text").value_or("");
}

void onMarkups(Doc& doc, const Json& body, const std::string&) {
  doc.setDirty(json::boolean(body, "dirty").value_or(true));
  doc.mirror().markupsChanged(body);
}

void onTool(Doc& doc, const Json& body, const std::string&) {
  doc.tool = json::str(body, "name").value_or("select");
  doc.toolbar().setTool(doc.tool);
  if (doc.selection().empty()) doc.updateInspector();
}

void onEditing(Doc& doc, const Json& body, const std::string&) {
  doc.editingText = json::boolean(body, "active").value_or(false);
}

void onTypedLength(Doc& doc, const Json& body, const std::string&) {
  if (json::boolean(body, "ok") == false) beep(doc);
}

void onCutout(Doc& doc, const Json& body, const std::string&) {
  if (json::boolean(body, "ok") != false) return;
  beep(doc);
  if (doc.showsSheet()) return;
  std::string reason = json::str(body, "reason").value_or("");
  if (!reason.empty()) {
    // Upper-case the first character (ASCII letters; other scripts are shown as they come).
    if (reason[0] >= 'a' && reason[0] <= 'z') reason[0] = static_cast<char>(reason[0] - 'a' + 'A');
  }
  doc.alert("Couldn't cut out", reason + ".");
}

void onMeasure(Doc& doc, const Json&, const std::string&) { doc.mirror().modelTouched(); }

void onSheetLabels(Doc& doc, const Json& body, const std::string&) { doc.mirror().sheetLabelsChanged(body); }

void onLayers(Doc& doc, const Json& body, const std::string&) { doc.mirror().layersChanged(body); }

void onPages(Doc& doc, const Json&, const std::string&) {
  doc.scalePrompted.clear();
  doc.mirror().modelTouched();
}

void onPageopsFailed(Doc&, const Json&, const std::string&) { LaunchHooks::pageopsFailed(); }

void onSlipSheet(Doc& doc, const Json&, const std::string&) {
  doc.setDirty(true);
  doc.mirror().modelTouched();
  doc.slipFromSync = false;
}

void onCompare(Doc& doc, const Json& body, const std::string&) {
  if (json::boolean(body, "active") == true) doc.compareState = body;
  else doc.compareState.reset();
  doc.updateStatus();
}

void onContext(Doc& doc, const Json& body, const std::string&) {
  if (auto text = json::str(body, "text")) doc.selectedText = *text;
}

void onBatchStep(Doc&, const Json& body, const std::string&) {
  if (auto error = json::str(body, "error")) std::fprintf(stderr, "[batch] %s\n", error->c_str());
}

void onExported(Doc&, const Json& body, const std::string&) {
  std::fprintf(stderr, "[export] %s bytes\n", textForm(json::member(body, "bytes"), "0").c_str());
  LaunchHooks::exported();
}

void onAutosaved(Doc&, const Json& body, const std::string&) {
  std::fprintf(stderr, "[autosave] wrote %s bytes in %s ms\n", textForm(json::member(body, "bytes"), "0").c_str(),
               textForm(json::member(body, "ms"), "0").c_str());
}

void onAutosaveFailed(Doc&, const Json& body, const std::string&) {
  const Json* message = json::member(body, "message");
  std::fprintf(stderr, "[autosave] failed: %s\n", textForm(message ? message : json::member(body, "status")).c_str());
}

void onProtected(Doc& doc, const Json& body, const std::string&) {
  std::fprintf(stderr, "[protected] %s\n", textForm(json::member(body, "message")).c_str());
  LaunchHooks::openFailed();
  if (AppDelegate::shared().devMode() || doc.showsSheet()) return;
  std::string name = doc.url ? doc.url->filename().string() : std::string("This PDF");
  doc.alert("\u201C" + name + "\u201D is protected", json::str(body, "message").value_or(""));
}

void onOpenFailed(Doc& doc, const Json& body, const std::string&) {
  std::string message = json::str(body, "message").value_or("");
  std::fprintf(stderr, "[openFailed] %s\n", message.c_str());
  LaunchHooks::openFailed();
  if (AppDelegate::shared().devMode() || doc.showsSheet()) return;
  std::string name = doc.url ? doc.url->filename().string() : std::string("this document");
  doc.alert("Couldn't open \u201C" + name + "\u201D",
            "Quova PDF could not read this PDF" + (message.empty() ? std::string(".") : ": " + message) +
                "\n\nThe file has not been changed.");
}

void onLog(Doc&, const Json& body, const std::string&) {
  std::fprintf(stderr, "[page] %s\n", textForm(json::member(body, "text")).c_str());
}

void onBench(Doc&, const Json& body, const std::string&) {
  std::fprintf(stderr, "[bench] %s\n", body.dump().c_str());
  LaunchHooks::bench();
}

void onAutoLinked(Doc& doc, const Json&, const std::string&) {
  doc.setDirty(true);
  doc.mirror().modelTouched();
}

const std::unordered_map<std::string_view, Handler>& handlers() {
  static const std::unordered_map<std::string_view, Handler> table = {
      {"outline", onOutline},
      {"sequenceGap", ignored},
      {"form", ignored},
      {"formField", ignored},
      {"formAlert", ignored},
      {"view", onView},
      {"selection", onSelection},
      {"textSelection", onTextSelection},
      {"markups", onMarkups},
      {"tool", onTool},
      {"editing", onEditing},
      {"editText", ignored},
      {"viewport", ignored},
      {"cropDrawn", ignored},
      {"cropCancelled", ignored},
      {"typedLength", onTypedLength},
      {"calibrate", ignored},
      {"cutout", onCutout},
      {"measure", onMeasure},
      {"sheetLabels", onSheetLabels},
      {"thumbnail", ignored},
      {"layers", onLayers},
      {"pages", onPages},
      {"pageopsFailed", onPageopsFailed},
      {"devSheetCommand", ignored},
      {"devSync", ignored},
      {"slipSheet", onSlipSheet},
      {"compare", onCompare},
      {"compareProgress", ignored},
      {"spacesFromRoomsProgress", ignored},
      {"overlayProgress", ignored},
      {"syncStatus", ignored},
      {"syncPersist", ignored},
      {"syncVersion", ignored},
      {"syncNotice", ignored},
      {"projectTools", ignored},
      {"presence", ignored},
      {"searchResults", ignored},
      {"searchProgress", ignored},
      {"visualSearchPicked", ignored},
      {"visualSearchProgress", ignored},
      {"searchIndex", ignored},
      {"ocrWanted", ignored},
      {"ocrEdited", ignored},
      {"context", onContext},
      {"batchProgress", ignored},
      {"docToolsProgress", ignored},
      {"batchStep", onBatchStep},
      {"exported", onExported},
      {"autosaved", onAutosaved},
      {"autosaveFailed", onAutosaveFailed},
      {"protected", onProtected},
      {"openFailed", onOpenFailed},
      {"log", onLog},
      {"bench", onBench},
      {"autoLinked", onAutoLinked},
      {"openLink", ignored},
      {"perf", ignored},
      {"links", ignored},
      {"linkSelection", ignored},
      {"linkHover", ignored},
      {"linkDrawn", ignored},
      {"linkEdit", ignored},
      {"linkTarget", ignored},
      {"spaces", ignored},
      {"spaceAdded", ignored},
      {"markupsImported", ignored},
  };
  return table;
}
}  // namespace

void Doc::receive(const Json& body) {
  auto type = json::str(body, "type");
  if (!type) return;
  const std::string& t = *type;
  if (t == "ready") return onReady();
  if (t == "page") return onPage(body);
  if (t == "saved") return onSaved(body);
  if (t == "saveFailed") return onSaveFailed(body);
  auto it = handlers().find(t);
  if (it == handlers().end()) {
    std::fprintf(stderr, "[page] %s\n", t.c_str());
    return;
  }
  it->second(*this, body, t);
}

void Doc::onPage(const Json& body) {
  pageIndex = json::integer(body, "index").value_or(0);
  pageCount = json::integer(body, "count").value_or(0);
  panes_->markCurrentSheet();
  updateTitle();
  updateStatus();
  mirror_->pageShown();
  if (awaitingFirstPage) {
    awaitingFirstPage = false;
    if (afterOpen) {
      std::weak_ptr<Doc> weak = weak_from_this();
      mirror_->refreshModel(false, [weak] {
        auto doc = weak.lock();
        if (!doc || !doc->afterOpen) return;
        auto work = std::move(*doc->afterOpen);
        doc->afterOpen.reset();
        work();
      });
    }
  }
  LaunchHooks::firstPage(*this);
}

void Doc::onSaved(const Json& body) {
  setDirty(json::boolean(body, "dirty").value_or(false));
  finishSaveAs(true);
  if (closeAfterSave) {
    closeAfterSave = false;
    if (!dirty_) close();
  }
  if (afterSave) {
    auto work = std::move(*afterSave);
    afterSave.reset();
    work();
  }
  std::string line = "[saved] " + textForm(json::member(body, "bytes"), "0") + " bytes in " +
                     textForm(json::member(body, "ms"), "0") + " ms";
  if (auto mode = json::str(body, "mode")) line += " (" + *mode + ")";
  std::fprintf(stderr, "%s\n", line.c_str());
  LaunchHooks::saved(*this);
}

void Doc::onSaveFailed(const Json& body) {
  if (json::object(body, "certified") || json::boolean(body, "signed") == true) {
    // Rewriting a signed or certified file is the signatures feature's question; until it is there
    // the save stays refused, as when the user cancels that question.
    std::fprintf(stderr, "[saveFailed] %s\n", json::object(body, "certified") ? "certified document" : "signed document");
    closeAfterSave = false;
    afterSave.reset();
    finishSaveAs(false);
    if (!showsSheet()) {
      std::string name = url ? url->filename().string() : std::string("this document");
      alert("Couldn't save \u201C" + name + "\u201D",
            "This document carries digital signatures, and saving it here would invalidate them. The file on disk "
            "has not been changed.");
    }
    LaunchHooks::saveFailed();
    return;
  }
  closeAfterSave = false;
  afterSave.reset();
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
  if (!showsSheet()) {
    std::string name = url ? url->filename().string() : std::string("this document");
    alert("Couldn't save \u201C" + name + "\u201D",
          text + "\n\nThe file on disk has not been changed, and your markups are still open here. Try File \u25B8 "
                 "Save As\u2026 to save a copy somewhere else.");
  }
  LaunchHooks::saveFailed();
}

void Doc::alert(const std::string& message, const std::string& detail) {
  if (AppDelegate::shared().devMode()) {
    std::fprintf(stderr, "[alert] %s: %s\n", message.c_str(), detail.c_str());
    return;
  }
  auto dialog = std::make_shared<Gtk::MessageDialog>(*window_, message, false, Gtk::MessageType::WARNING,
                                                     Gtk::ButtonsType::OK, true);
  dialog->set_secondary_text(detail);
  std::weak_ptr<Doc> weak = weak_from_this();
  dialog->signal_response().connect([weak, dialog](int) {
    dialog->hide();
    if (auto doc = weak.lock()) doc->sheet_.reset();
  });
  sheet_ = dialog;
  dialog->present();
}

}  // namespace quova
