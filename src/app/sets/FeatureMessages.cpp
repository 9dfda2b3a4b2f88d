/*
 * Handles the engine's feature messages for a window. Many handlers pass the body straight to the
 * matching FeatureRoutes entry through hand, which skips entries that no subsystem has filled. The
 * others act on the Doc themselves: they mark it dirty, keep the compare state, show alerts, or
 * drive BatchSlip when the engine has finished a file. Link messages are resolved first and may
 * ask the user before anything opens. Values missing from a body are tolerated, so the handlers
 * compare against an explicit true or false.
 */
#include "app/sets/FeatureMessages.hpp"

#include <cstdio>

#include "app/document/Doc.hpp"
#include "app/sets/BatchSlip.hpp"
#include "app/sets/FeatureRoutes.hpp"
#include "app/sets/SheetQuestion.hpp"
#include "core/sets/FeatureBodies.hpp"
#include "core/sets/LinkTarget.hpp"

namespace fs = std::filesystem;

namespace quova::FeatureMessages {

namespace {
FeatureRoutes& routes() { return FeatureRoutes::shared(); }

// The check matters because calling an empty std::function throws std::bad_function_call.
void hand(const FeatureRoutes::Body& to, Doc& doc, const Json& body) {
  if (to) to(doc, body);
}
void hand(const FeatureRoutes::Typed& to, Doc& doc, const std::string& type, const Json& body) {
  if (to) to(doc, type, body);
}
void beep(Doc& doc) {
  if (routes().beep) routes().beep(doc);
}

// Saves the open file, then opens the linked one in this window; the engine then goes to its sheet.
void follow(Doc& doc, const fs::path& target, std::optional<long long> page) {
  // Saving may finish after the window has closed, so both callbacks look the window up again
  // instead of keeping a reference.
  std::weak_ptr<Doc> weak = doc.weak_from_this();
  doc.saveThen([weak, target, page] {
    auto d = weak.lock();
    if (!d) return;
    if (page) {
      // Set after the save and just before the open, so it applies to the linked file. Without a
      // page in the link, no goTo is sent.
      d->afterOpen = [weak, page] {
        if (auto again = weak.lock()) again->call("window.quova.goTo(" + std::to_string(*page) + ")");
      };
    }
    d->open(target);
  });
}
}  // namespace

void sequenceGap(Doc& doc, const Json& body, const std::string&) { hand(routes().sequenceGap, doc, body); }
void form(Doc& doc, const Json& body, const std::string& type) { hand(routes().formMessage, doc, type, body); }
void editText(Doc& doc, const Json& body, const std::string&) { hand(routes().editText, doc, body); }
void cropDrawn(Doc& doc, const Json& body, const std::string&) { hand(routes().cropDrawn, doc, body); }
void cropCancelled(Doc& doc, const Json&, const std::string&) {
  if (routes().cropCancelled) routes().cropCancelled(doc);
}
void devSheetCommand(Doc& doc, const Json& body, const std::string&) { hand(routes().devSheetCommand, doc, body); }
void devSync(Doc& doc, const Json& body, const std::string&) { hand(routes().devSync, doc, body); }
void compareProgress(Doc& doc, const Json& body, const std::string&) { hand(routes().compareProgress, doc, body); }
void spacesFromRoomsProgress(Doc& doc, const Json& body, const std::string&) {
  hand(routes().spacesFromRoomsProgress, doc, body);
}
void overlayProgress(Doc& doc, const Json& body, const std::string&) { hand(routes().overlayProgress, doc, body); }
void sync(Doc& doc, const Json& body, const std::string& type) { hand(routes().syncMessage, doc, type, body); }
void presence(Doc& doc, const Json& body, const std::string&) { hand(routes().presence, doc, body); }
void searchResults(Doc& doc, const Json& body, const std::string&) { hand(routes().searchResults, doc, body); }
void searchProgress(Doc& doc, const Json& body, const std::string&) { hand(routes().searchProgress, doc, body); }
void visualSearch(Doc& doc, const Json& body, const std::string& type) {
  hand(routes().visualSearchProgress, doc, type, body);
}
void searchIndex(Doc& doc, const Json& body, const std::string&) { hand(routes().searchIndex, doc, body); }
void ocrWanted(Doc& doc, const Json& body, const std::string&) { hand(routes().ocrWanted, doc, body); }
void ocrEdited(Doc& doc, const Json& body, const std::string&) { hand(routes().ocrEdited, doc, body); }
void batchProgress(Doc& doc, const Json& body, const std::string&) { hand(routes().batchProgress, doc, body); }
void docToolsProgress(Doc& doc, const Json& body, const std::string&) { hand(routes().docToolsProgress, doc, body); }
void links(Doc& doc, const Json& body, const std::string& type) { hand(routes().linkMessage, doc, type, body); }
void markupsImported(Doc& doc, const Json& body, const std::string&) { hand(routes().markupsImported, doc, body); }

void typedLength(Doc& doc, const Json& body, const std::string&) {
  // Only an explicit false beeps. A body without "ok" gives an empty optional, which does not
  // equal false.
  if (json::boolean(body, "ok") == false) beep(doc);
}

void cutout(Doc& doc, const Json& body, const std::string&) {
  // Anything but an explicit false counts as success, a missing "ok" included.
  if (json::boolean(body, "ok") != false) return;
  beep(doc);
  // With a sheet already up, the beep is the only sign, and no alert is put on top of it.
  if (doc.showsSheet()) return;
  doc.alert("Couldn't cut out", FeatureBodies::cutoutDetail(json::str(body, "reason")));
}

void slipSheet(Doc& doc, const Json&, const std::string&) {
  doc.setDirty(true);
  doc.scheduleRefresh();
  auto& r = routes();
  // The upload is offered for a linked document when the change came neither from a running batch
  // nor from sync itself. A batch would otherwise raise the offer for file after file.
  if (r.syncLinked && r.syncLinked(doc) && !BatchSlip::running(doc) && !doc.slipFromSync && r.syncOfferUpload)
    r.syncOfferUpload(doc);
  // Cleared after the test above, so the mark covers one slip-sheet and the next one made by hand
  // can raise the offer again.
  doc.slipFromSync = false;
}

void compare(Doc& doc, const Json& body, const std::string&) {
  // A missing "active" is treated like false and clears the stored state.
  if (json::boolean(body, "active") == true)
    doc.compareState = body;
  else
    doc.compareState.reset();
  doc.updateStatus();
}

void batchStep(Doc& doc, const Json& body, const std::string&) {
  if (auto error = json::str(body, "error")) std::fprintf(stderr, "[batch] %s\n", error->c_str());
  // An error is logged but still ends the step. Without a "replaced" value the count is 0, so the
  // batch hears back from the engine and is not left waiting.
  BatchSlip::stepDone(doc, json::integer(body, "replaced").value_or(0));
}

void autoLinked(Doc& doc, const Json&, const std::string&) {
  doc.setDirty(true);
  doc.scheduleRefresh();
}

// The link is resolved against the document's own location. A file inside the folder opens at
// once, one outside it needs a yes, and a missing file or one that is not a PDF gives an alert. A
// result matching none of the four cases is ignored.
void openLink(Doc& doc, const Json& body, const std::string&) {
  auto action = LinkTarget::resolve(body, doc.url);
  if (auto* open = std::get_if<LinkTarget::OpenFile>(&action)) {
    if (!open->outsideFolder) return follow(doc, open->file, open->page);
    // File and page are copied into the answer's callback, since action is local to this call and
    // the answer may come after it has returned.
    SheetQuestion::ask(doc, "Open \u201C" + open->file.filename().string() + "\u201D?",
                       "The link leads outside this document's folder, to " + open->file.string() + ".",
                       {"Open", "Cancel"}, [file = open->file, page = open->page](Doc& d, std::size_t choice) {
                         if (choice == 0) follow(d, file, page);
                       });
  } else if (auto* missing = std::get_if<LinkTarget::Missing>(&action)) {
    doc.alert("Sheet not found", missing->name + " is not next to this document.");
  } else if (auto* notPdf = std::get_if<LinkTarget::NotPdf>(&action)) {
    doc.alert("Sheet not found", notPdf->name + " is not a PDF document.");
  } else if (auto* web = std::get_if<LinkTarget::WebAddress>(&action)) {
    // Web addresses are shown in full and opened only after the user agrees.
    SheetQuestion::ask(doc, "Open link?", web->href, {"Open", "Cancel"}, [href = web->href](Doc&, std::size_t choice) {
      if (choice == 0 && FeatureRoutes::shared().openURI) FeatureRoutes::shared().openURI(href);
    });
  }
}

}  // namespace quova::FeatureMessages
