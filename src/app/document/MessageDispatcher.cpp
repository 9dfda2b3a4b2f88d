// The engine's messages to a document window: each body is read with typed look-ups and routed by its
// type to the document itself, to the feature that owns it, or to a developer launch hook.
#include <gdk/gdk.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <unordered_map>

#include "app/document/Doc.hpp"
#include "app/commands/DocCommands.hpp"
#include "app/document/LaunchHooks.hpp"
#include "app/sets/BatchSlip.hpp"
#include "app/sets/FeatureMessages.hpp"
#include "app/shell/AppDelegate.hpp"
#include "app/shell/ScreenshotRun.hpp"
#include "platform/files/DisplayName.hpp"

namespace quova {

namespace {
// A value in its default textual form: text as it stands, numbers and containers as JSON.
std::string textForm(const Json* v, const char* absent = "") {
  // The fallback is used only for a missing member: callers that print sizes pass "0", so a body
  // without "bytes" is logged as "0 bytes".
  if (!v) return absent;
  if (v->is_string()) return v->get<std::string>();
  // Reached by everything but strings, which dump() would wrap in quotes: 1024 gives "1024".
  return v->dump();
}


using Handler = void (*)(Doc&, const Json&, const std::string&);

// Features that are not part of this window yet take their messages here and do nothing with them.
void ignored(Doc&, const Json&, const std::string&) {}

// Does nothing, but its entry in the table keeps "outline" from being logged as an unknown type.
void onOutline(Doc&, const Json&, const std::string&) {}

void onView(Doc& doc, const Json& body, const std::string&) {
  // Without a number in "zoom" the last known zoom stays, and the toolbar and status are refreshed
  // with it.
  if (auto z = json::num(body, "zoom")) doc.zoom = *z;
  doc.toolbar().setZoom(doc.zoom);
  doc.updateStatus();
}

void onSelection(Doc& doc, const Json& body, const std::string&) {
  // The mirror takes in the message before doc.selection() is read for the list and before the
  // inspector and status are refreshed.
  doc.mirror().selectionChanged(body);
  doc.list().select(doc.selection());
  doc.updateInspector();
  doc.updateStatus();
}

void onTextSelection(Doc& doc, const Json& body, const std::string&) {
  // A message without text clears the stored selection, so old text does not linger.
  doc.selectedText = json::str(body, "text").value_or("");
}

void onMarkups(Doc& doc, const Json& body, const std::string&) {
  // A missing "dirty" counts as changed here, whereas onSaved() reads a missing one as unchanged.
  // Each default follows from what the message reports.
  doc.setDirty(json::boolean(body, "dirty").value_or(true));
  doc.mirror().markupsChanged(body);
}

void onTool(Doc& doc, const Json& body, const std::string&) {
  // A message without a name falls back to the "select" tool.
  doc.tool = json::str(body, "name").value_or("select");
  doc.toolbar().setTool(doc.tool);
  DocCommands::of(doc).toolMessage();
  // The inspector is refreshed for a tool change only while nothing is selected; with a selection
  // it is left as it is.
  if (doc.selection().empty()) doc.updateInspector();
}

void onEditing(Doc& doc, const Json& body, const std::string&) {
  doc.editingText = json::boolean(body, "active").value_or(false);
}



// The body is not read: the mirror is only told that the model has changed.
void onMeasure(Doc& doc, const Json&, const std::string&) { doc.mirror().modelTouched(); }

void onSheetLabels(Doc& doc, const Json& body, const std::string&) { doc.mirror().sheetLabelsChanged(body); }

void onLayers(Doc& doc, const Json& body, const std::string&) { doc.mirror().layersChanged(body); }

void onPages(Doc& doc, const Json&, const std::string&) {
  // The record of scale prompts is emptied when the pages change, before the mirror is told.
  doc.scalePrompted.clear();
  doc.mirror().modelTouched();
}

void onPageopsFailed(Doc&, const Json&, const std::string&) { LaunchHooks::pageopsFailed(); }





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
  // The message text is preferred; "status" stands in when there is none, and with neither the
  // reason is printed empty.
  std::fprintf(stderr, "[autosave] failed: %s\n", textForm(message ? message : json::member(body, "status")).c_str());
}

void onProtected(Doc& doc, const Json& body, const std::string&) {
  std::fprintf(stderr, "[protected] %s\n", textForm(json::member(body, "message")).c_str());
  // A file encrypted without a user password is shown: only its markups are out of reach.
  if (json::boolean(body, "viewable") != true) {
    ScreenshotRun::openFailed(doc);
    LaunchHooks::openFailed();
  }
  // This test comes after the log line and the run's bookkeeping, so unattended runs still learn
  // of the failure while no dialog is raised. A viewable file gets past it too, so the user is
  // told about the protection in that case as well.
  if (AppDelegate::shared().devMode() || doc.showsSheet()) return;
  std::string name = doc.url ? displayName(*doc.url) : std::string("This PDF");
  doc.alert("\u201C" + name + "\u201D is protected", json::str(body, "message").value_or(""));
}

void onOpenFailed(Doc& doc, const Json& body, const std::string&) {
  std::string message = json::str(body, "message").value_or("");
  std::fprintf(stderr, "[openFailed] %s\n", message.c_str());
  // The screenshot run is told before the early return below, so it hears of the failure in
  // developer mode too.
  ScreenshotRun::openFailed(doc);
  LaunchHooks::openFailed();
  if (AppDelegate::shared().devMode() || doc.showsSheet()) return;
  std::string name = doc.url ? displayName(*doc.url) : std::string("this document");
  // With an empty message the detail ends in "this PDF."; with "no trailer" it ends in "this PDF:
  // no trailer".
  doc.alert("Couldn't open \u201C" + name + "\u201D",
            "Quova PDF could not read this PDF" + (message.empty() ? std::string(".") : ": " + message) +
                "\n\nThe file has not been changed.");
}

void onSheetDrawn(Doc& doc, const Json& body, const std::string&) {
  auto index = json::integer(body, "index");
  // Without an index the whole message is dropped, including any "failed" text.
  if (!index) return;
  // Reported before "failed" is looked at, so a sheet that could not be drawn counts for the
  // screenshot run as well.
  ScreenshotRun::sheetDrawn(doc, *index);
  // Sheets are numbered from zero in messages and from one in the log: index 4 is printed as sheet
  // 5.
  if (auto failed = json::str(body, "failed"))
    std::fprintf(stderr, "[sheet] %lld could not be drawn: %s\n", static_cast<long long>(*index + 1), failed->c_str());
}

// Unlike onOpenFailed(), this does not tell the screenshot run of a failed open, because the rest
// of the document is shown.
void onSheetsUnreadable(Doc& doc, const Json& body, const std::string&) {
  std::string message = json::str(body, "message").value_or("");
  std::fprintf(stderr, "[unreadable] %s\n", message.c_str());
  if (AppDelegate::shared().devMode() || doc.showsSheet()) return;
  std::string name = doc.url ? displayName(*doc.url) : std::string("this document");
  doc.alert("Some sheets of \u201C" + name + "\u201D could not be read",
            message + "\n\nThe other sheets are shown. The file has not been changed.");
}

void onLog(Doc&, const Json& body, const std::string&) {
  // "text" need not be a string: an object or number is printed as JSON.
  std::fprintf(stderr, "[page] %s\n", textForm(json::member(body, "text")).c_str());
}

void onBench(Doc&, const Json& body, const std::string&) {
  // The whole body is printed as JSON, so every figure the engine sent reaches the log.
  std::fprintf(stderr, "[bench] %s\n", body.dump().c_str());
  LaunchHooks::bench();
}


// Maps a message type to its handler. Handlers are plain function pointers, so a lambda in the
// table cannot capture anything; it gets the document as an argument. "ready", "page", "saved" and
// "saveFailed" are absent because receive() sends them straight to members of Doc. A type to be
// taken silently needs an entry with `ignored`, or it is logged as unknown.
const std::unordered_map<std::string_view, Handler>& handlers() {
  // Built on the first call and kept for the life of the process. The string_view keys point at
  // string literals, which last as long; a key made from a temporary string would dangle.
  static const std::unordered_map<std::string_view, Handler> table = {
      {"outline", onOutline},
      {"sequenceGap", FeatureMessages::sequenceGap},
      {"form", FeatureMessages::form},
      {"formField", FeatureMessages::form},
      {"formAlert", FeatureMessages::form},
      {"view", onView},
      {"selection", onSelection},
      {"textSelection", onTextSelection},
      {"markups", onMarkups},
      {"tool", onTool},
      {"editing", onEditing},
      {"editText", FeatureMessages::editText},
      {"viewport", [](Doc& d, const Json& b, const std::string&) { DocCommands::of(d).viewportMessage(b); }},
      {"cropDrawn", FeatureMessages::cropDrawn},
      {"cropCancelled", FeatureMessages::cropCancelled},
      {"typedLength", FeatureMessages::typedLength},
      {"calibrate", [](Doc& d, const Json& b, const std::string&) { DocCommands::of(d).calibrateMessage(b); }},
      {"cutout", FeatureMessages::cutout},
      {"measure", onMeasure},
      {"sheetLabels", onSheetLabels},
      {"thumbnail", ignored},
      {"layers", onLayers},
      {"pages", onPages},
      {"pageopsFailed", onPageopsFailed},
      {"devSheetCommand", FeatureMessages::devSheetCommand},
      {"devSync", FeatureMessages::devSync},
      {"slipSheet", FeatureMessages::slipSheet},
      {"compare", FeatureMessages::compare},
      {"compareProgress", FeatureMessages::compareProgress},
      {"spacesFromRoomsProgress", FeatureMessages::spacesFromRoomsProgress},
      {"overlayProgress", FeatureMessages::overlayProgress},
      {"syncStatus", FeatureMessages::sync},
      {"syncPersist", FeatureMessages::sync},
      {"syncVersion", FeatureMessages::sync},
      {"syncNotice", FeatureMessages::sync},
      {"projectTools", FeatureMessages::sync},
      {"presence", FeatureMessages::presence},
      {"searchResults", FeatureMessages::searchResults},
      {"searchProgress", FeatureMessages::searchProgress},
      {"visualSearchPicked", FeatureMessages::visualSearch},
      {"visualSearchProgress", FeatureMessages::visualSearch},
      {"searchIndex", FeatureMessages::searchIndex},
      {"ocrWanted", FeatureMessages::ocrWanted},
      {"ocrEdited", FeatureMessages::ocrEdited},
      {"context", [](Doc& d, const Json& b, const std::string&) { DocCommands::of(d).contextMessage(b); }},
      {"batchProgress", FeatureMessages::batchProgress},
      {"docToolsProgress", FeatureMessages::docToolsProgress},
      {"batchStep", FeatureMessages::batchStep},
      {"exported", onExported},
      {"autosaved", onAutosaved},
      {"autosaveFailed", onAutosaveFailed},
      {"protected", onProtected},
      {"openFailed", onOpenFailed},
      {"sheetDrawn", onSheetDrawn},
      {"sheetsUnreadable", onSheetsUnreadable},
      {"log", onLog},
      {"bench", onBench},
      {"autoLinked", FeatureMessages::autoLinked},
      {"openLink", FeatureMessages::openLink},
      {"perf", ignored},
      {"links", FeatureMessages::links},
      {"linkSelection", FeatureMessages::links},
      {"linkHover", FeatureMessages::links},
      {"linkDrawn", FeatureMessages::links},
      {"linkEdit", FeatureMessages::links},
      {"linkTarget", FeatureMessages::links},
      {"spaces", FeatureMessages::links},
      {"spaceAdded", FeatureMessages::links},
      {"markupsImported", FeatureMessages::markupsImported},
  };
  return table;
}
}  // namespace

// Entry point for a message body that has already been parsed. A body without a string "type" is
// dropped without a log line.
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
    // An unknown type is logged by name only and is otherwise harmless to the document: nothing in
    // it changes.
    std::fprintf(stderr, "[page] %s\n", t.c_str());
    return;
  }
  // The type is passed along because several types share one handler, such as "links" and
  // "linkHover", and the argument lets it tell them apart.
  it->second(*this, body, t);
}

// Runs for each "page" message. The index and count are stored first, so the sheet marker, title
// and status are refreshed after both are up to date.
void Doc::onPage(const Json& body) {
  pageIndex = json::integer(body, "index").value_or(0);
  pageCount = json::integer(body, "count").value_or(0);
  panes_->markCurrentSheet();
  updateTitle();
  updateStatus();
  mirror_->pageShown();
  if (awaitingFirstPage) {
    // Cleared at once, so later "page" messages skip the opening work below.
    awaitingFirstPage = false;
    // QUOVA_TIMING: the benchmarks time the start-up by this line.
    if (std::getenv("QUOVA_TIMING")) std::fprintf(stderr, "[timing] first sheet of %lld\n", pageCount);
    if (afterOpen) {
      // The model refresh answers through a callback that may come after the window has closed; a
      // weak pointer avoids keeping the document alive for it.
      std::weak_ptr<Doc> weak = weak_from_this();
      mirror_->refreshModel(false, [weak] {
        auto doc = weak.lock();
        // afterOpen is tested again because it may have been taken or cleared while the refresh
        // was under way.
        if (!doc || !doc->afterOpen) return;
        // The work is moved out and the member reset before the call, so it runs once, and new
        // work it stores in afterOpen is not wiped afterwards.
        auto work = std::move(*doc->afterOpen);
        doc->afterOpen.reset();
        work();
      });
    }
  }
  LaunchHooks::firstPage(*this);
}

void Doc::onSaved(const Json& body) {
  // Must come before the close test below, which reads dirty_. The engine can report "dirty": true
  // after a save, when there are still unsaved changes.
  setDirty(json::boolean(body, "dirty").value_or(false));
  finishSaveAs(true);
  if (closeAfterSave) {
    // The request to close is used up even when the document is still dirty; the window then stays
    // open and needs a new request.
    closeAfterSave = false;
    if (!dirty_) close();
  }
  if (afterSave) {
    // Moved out and reset before it runs, as with afterOpen, so the work may itself ask for
    // another save with its own follow-up.
    auto work = std::move(*afterSave);
    afterSave.reset();
    work();
  }
  BatchSlip::saved(*this);
  std::string line = "[saved] " + textForm(json::member(body, "bytes"), "0") + " bytes in " +
                     textForm(json::member(body, "ms"), "0") + " ms";
  // The mode is optional: without it the line ends after the milliseconds, as in "[saved] 1024
  // bytes in 12 ms".
  if (auto mode = json::str(body, "mode")) line += " (" + *mode + ")";
  std::fprintf(stderr, "%s\n", line.c_str());
  LaunchHooks::saved(*this);
}

void Doc::onSaveFailed(const Json& body) {
  // "certified" is expected as an object and "signed" as a boolean; either one makes this a
  // refusal, not a failed write.
  if (json::object(body, "certified") || json::boolean(body, "signed") == true) {
    // Rewriting a signed or certified file is the signatures feature's question; until it is there
    // the save stays refused, as when the user cancels that question.
    std::fprintf(stderr, "[saveFailed] %s\n", json::object(body, "certified") ? "certified document" : "signed document");
    // A refused save must not close the window or run the work that waited for it, so both are
    // dropped before anything is reported.
    closeAfterSave = false;
    afterSave.reset();
    finishSaveAs(false);
    BatchSlip::saveFailed(*this, body);
    if (!showsSheet()) {
      std::string name = url ? displayName(*url) : std::string("this document");
      alert("Couldn't save \u201C" + name + "\u201D",
            "This document carries digital signatures, and saving it here would invalidate them. The file on disk "
            "has not been changed.");
    }
    LaunchHooks::saveFailed();
    return;
  }
  // The same clean-up as for a refusal: a request left in place would be carried out by some
  // later, unrelated save.
  closeAfterSave = false;
  afterSave.reset();
  finishSaveAs(false);
  BatchSlip::saveFailed(*this, body);
  std::string message = json::str(body, "message").value_or("");
  std::string status = textForm(json::member(body, "status"), "0");
  std::string text;
  // "export", "summary" and "extract" are codes for the copy being written, not text for the user.
  // "export" with status 28 gives "The copy could not be written (status 28)."; an empty message
  // gives the wording for the file itself, and anything else is shown as received.
  if (message == "export" || message == "summary" || message == "extract")
    text = "The copy could not be written (status " + status + ").";
  else if (message.empty())
    text = "The file could not be written (status " + status + ").";
  else
    text = message;
  std::fprintf(stderr, "[saveFailed] %s %s\n", status.c_str(), text.c_str());
  if (!showsSheet()) {
    std::string name = url ? displayName(*url) : std::string("this document");
    alert("Couldn't save \u201C" + name + "\u201D",
          text + "\n\nThe file on disk has not been changed, and your markups are still open here. Try File \u25B8 "
                 "Save As\u2026 to save a copy somewhere else.");
  }
  LaunchHooks::saveFailed();
}

void Doc::alert(const std::string& message, const std::string& detail) {
  // Developer runs have nobody to dismiss a dialog, so the text goes to stderr and the run can go
  // on.
  if (AppDelegate::shared().devMode()) {
    std::fprintf(stderr, "[alert] %s: %s\n", message.c_str(), detail.c_str());
    return;
  }
  // The `false` turns markup off, so a file name containing "&" or "<" is shown literally. The
  // dialog is held by a shared pointer that is passed on to showSheet().
  auto dialog = std::make_shared<Gtk::MessageDialog>(*window_, message, false, Gtk::MessageType::WARNING,
                                                     Gtk::ButtonsType::OK, true);
  dialog->set_secondary_text(detail);
  showSheet(dialog, nullptr);
}

}  // namespace quova
