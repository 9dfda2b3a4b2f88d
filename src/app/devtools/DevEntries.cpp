/*
 * Fills the lists through which developer runs get hold of a launch. The constructor makes one
 * list for each launch step, and built() then adds named lambdas that pass the application, the
 * document or the capture path on to a feature's function. The list an entry goes into decides
 * when it is asked and what it is given; its place within that list comes from the order handed to
 * the list's constructor, not from the order of the lines here. The lambdas capture nothing, so an
 * entry carries no state of its own.
 */
#include "app/devtools/DevEntries.hpp"

#include "app/chest/ToolChestWindow.hpp"
#include "app/doctools/PdfASheet.hpp"
#include "app/doctools/HeaderFooterRun.hpp"
#include "app/help/HelpWindow.hpp"
#include "app/shell/AppDelegate.hpp"
#include "app/chest/ToolChestCapture.hpp"
#include "app/commands/DocHistory.hpp"
#include "app/commands/EditText.hpp"
#include "app/commands/LegendSheet.hpp"
#include "app/compare/CompareDocuments.hpp"
#include "app/compare/CompareSetsRun.hpp"
#include "app/devtools/AXAudit.hpp"
#include "app/devtools/ColumnsCapture.hpp"
#include "app/devtools/FolderRunner.hpp"
#include "app/devtools/ListCaptureAid.hpp"
#include "app/devtools/PropertiesCapture.hpp"
#include "app/devtools/QAShots.hpp"
#include "app/devtools/SplitRun.hpp"
#include "app/devtools/OcrSelfTestRun.hpp"
#include "app/devtools/OverlaySelfTestRun.hpp"
#include "app/devtools/OverlayCaptureAid.hpp"
#include "app/search/SearchLaunch.hpp"
#include "app/document/Doc.hpp"
#include "app/keyboard/KeyboardNavigation.hpp"
#include "app/keyboard/ShortcutsSheet.hpp"
#include "app/layout/SplitScreenshot.hpp"
#include "app/palette/PaletteCapture.hpp"
#include "app/pagetools/PageToolsRun.hpp"
#include "app/revisions/DetectRevisionsRun.hpp"
#include "app/redaction/RedactionApplyFlow.hpp"
#include "app/sheetindex/SheetIndexFlow.hpp"
#include "app/sheetindex/SheetIndexSheet.hpp"
#include "app/revisions/DocRevisions.hpp"
#include "app/print/DocPrint.hpp"
#include "app/profiles/FirmProfileWatch.hpp"
#include "app/profiles/ProfileRunsLaunch.hpp"
#include "app/profiles/ProfilesScreenshotAid.hpp"
#include "app/shell/ScreenshotRun.hpp"
#include "app/signatures/SignatureCapture.hpp"
#include "app/signatures/SignatureVaultRun.hpp"
#include "app/support/BugReportRun.hpp"
#include "app/foundation/InvertDrawingBand.hpp"
#include "app/foundation/SnapBand.hpp"
#include "app/navigation/FilmstripCaptureAid.hpp"
#include "app/welcome/Welcome.hpp"

namespace quova {

// A step that launch() or document() may be asked for has to be made here, since neither adds a
// list on demand. OfferCrashReport and SetHooks get one although built() adds nothing to them, so
// looking them up finds a list without entries instead of throwing.
DevEntries::DevEntries() {
  for (LaunchStep step : {LaunchStep::Profiles, LaunchStep::SignatureVault, LaunchStep::SampleDry,
                          LaunchStep::WelcomeForDevelopment, LaunchStep::Corpus, LaunchStep::DocToolsLaunch,
                          LaunchStep::OfferCrashReport, LaunchStep::AfterLaunchAids})
    launch_.emplace(step, LaunchEntries(entryOrder(step)));
  for (LaunchStep step : {LaunchStep::SetHooks, LaunchStep::DocumentHooks, LaunchStep::CommonHooks})
    document_.emplace(step, DocumentHooks(entryOrder(step)));
}

// at() throws std::out_of_range for a step of the other map: launch(LaunchStep::CommonHooks)
// throws, because the constructor puts that step in document_. A new step therefore has to join
// the loop whose entries take the right argument.
DevEntries::LaunchEntries& DevEntries::launch(LaunchStep step) { return launch_.at(step); }
DevEntries::DocumentHooks& DevEntries::document(LaunchStep step) { return document_.at(step); }

DevEntries DevEntries::built() {
  DevEntries e;
  // The callee's bool is handed on unchanged, here and in the other launch and document entries. A
  // constant in its place would hide the feature's answer from the launch.
  e.launch(LaunchStep::Profiles).add("Profiles.launch", [](AppDelegate& app) { return ProfileRunsLaunch::launch(app); });
  e.launch(LaunchStep::SignatureVault).add("SignatureVault.launch", [](AppDelegate& app) { return SignatureVaultRun::launch(app); });
  e.launch(LaunchStep::SampleDry).add("SampleSet.launchDry", [](AppDelegate& app) { return Welcome::launchSampleDry(app); });
  e.launch(LaunchStep::WelcomeForDevelopment).add("Welcome.launchForDevelopment", [](AppDelegate& app) { return Welcome::launchForDevelopment(app); });
  // The string is the entry's name in the order list, not a C++ symbol: it says Corpus while
  // FolderRunner does the work. Renaming the class leaves the string as it is.
  e.launch(LaunchStep::Corpus).add("Corpus.launch", [](AppDelegate& app) { return FolderRunner::launch(app); });
  e.launch(LaunchStep::DocToolsLaunch).add("DocTools.launch", [](AppDelegate& app) { return DocToolsRuns::launch(app); });
  // The document tools register twice because the two moments differ: launch() is asked with the
  // application alone, before a document opens, while devLaunch() needs the opened document.
  e.document(LaunchStep::CommonHooks).add("DocTools.devLaunch", [](Doc& doc) { return DocToolsRuns::devLaunch(doc); });
  // Answers false even with "--axdump": the audit waits until 4.5 s after the document has loaded,
  // so the launch has to go on for it to run at all.
  e.launch(LaunchStep::AfterLaunchAids).add("AXAudit.afterLaunch", [](AppDelegate& app) { return AXAudit::afterLaunch(app); });
  e.document(LaunchStep::CommonHooks).add("SplitMenu.devLaunch", [](Doc& doc) { return SplitRun::run(doc); });
  e.document(LaunchStep::CommonHooks).add("OverlayMenu.devLaunch", [](Doc& doc) { return OverlaySelfTestRun::devLaunch(doc); });
  e.document(LaunchStep::CommonHooks).add("SearchController.devLaunch", [](Doc& doc) { return SearchLaunch::devLaunch(doc); });
  e.document(LaunchStep::CommonHooks).add("OCR.devLaunch", [](Doc& doc) { return OcrSelfTestRun::devLaunch(doc); });
  // The page tools' flag runs start on the first sheet (LaunchHooks); the launch starts the page-ops
  // script of a capture.
  e.document(LaunchStep::CommonHooks).add("PageTools.devLaunch", [](Doc& doc) { return PageToolsRun::screenshotPageOps(doc); });
  e.document(LaunchStep::CommonHooks).add("BugReport.devLaunch", [](Doc& doc) { return BugReportRun::devLaunch(doc); });
  e.document(LaunchStep::CommonHooks).add("BatchCompare.devLaunch", [](Doc& doc) { return CompareSetsRun::devLaunch(doc); });
  // This entry and the next two go into DocumentHooks, a separate list from CommonHooks, so they
  // are asked at that step's turn and not after the entries above.
  e.document(LaunchStep::DocumentHooks).add("DetectRevisionsMenu.devLaunch", [](Doc& doc) { return DetectRevisionsRun::devLaunch(doc); });
  e.document(LaunchStep::DocumentHooks).add("SheetIndexUI.devLaunch", [](Doc& doc) { return SheetIndexFlow::devLaunch(doc); });
  e.document(LaunchStep::DocumentHooks).add("Redaction.devLaunch", [](Doc& doc) { return RedactionApplyFlow::devLaunch(doc); });
  // The aid's function gives no answer that is used here, so the entry answers a fixed false. The
  // aids that can answer true are those that return their callee's result.
  e.captureAids().add("Redaction.screenshotAid", [](AppDelegate&, const std::shared_ptr<Doc>& doc, const std::string& out) {
    RedactionApplyFlow::screenshotAid(doc, out);
    return false;
  });
  e.captureAids().add("SheetIndexSheet.screenshotAid", [](AppDelegate&, const std::shared_ptr<Doc>& doc, const std::string& out) {
    SheetIndexSheet::screenshotAid(doc, out);
    return false;
  });

  // The same list the two entries above went into, under a shorter name. It refers to a member of
  // the local e, so it must not be kept beyond this function.
  auto& aids = e.captureAids();
  // Two aids share this entry. The comparison aid goes first and has no say in the answer, which
  // is the script aid's alone. The document is dereferenced without a check, here and in several
  // aids below, so the list must be run with a document that is not null.
  aids.add("Doc.screenshotAid", [](AppDelegate&, const std::shared_ptr<Doc>& doc, const std::string& out) {
    CompareDocuments::screenshotAid(*doc, out);
    return ScreenshotRun::scriptAid(doc);
  });
  aids.add("InvertDrawing.screenshotAid", [](AppDelegate&, const std::shared_ptr<Doc>&, const std::string&) {
    InvertDrawingBand::screenshotAid();
    return false;
  });
  aids.add("FilmstripController.screenshotAid", [](AppDelegate&, const std::shared_ptr<Doc>& doc, const std::string&) {
    FilmstripCaptureAid::screenshotAid(doc);
    return false;
  });
  aids.add("Doc.printScreenshotAid", [](AppDelegate&, const std::shared_ptr<Doc>& doc, const std::string& out) {
    doc->print().screenshotAid(out);
    return false;
  });
  // The tabs' aid is the window's set-up rather than a timed aid: its tabs open with the window, so
  // that they draw beside a sheet still drawing (ScreenshotRun::start).
  aids.add("SplitMenu.screenshotAid", [](AppDelegate&, const std::shared_ptr<Doc>& doc, const std::string&) {
    SplitScreenshot::arm(doc);
    return false;
  });
  aids.add("OverlayMenu.screenshotAid", [](AppDelegate&, const std::shared_ptr<Doc>& doc, const std::string& out) {
    OverlayCaptureAid::arm(doc, out);
    return false;
  });
  aids.add("Doc.revisionScreenshotAid", [](AppDelegate&, const std::shared_ptr<Doc>& doc, const std::string& out) {
    DocRevisions::screenshotAid(doc, out);
    return false;
  });
  // The callee gets a plain reference, good for the length of the call. An aid that works later
  // has to take its own weak pointer from it, as ColumnsCapture does for its timer.
  aids.add("Doc.historyScreenshotAid", [](AppDelegate&, const std::shared_ptr<Doc>& doc, const std::string&) {
    DocHistory::screenshotAid(*doc);
    return false;
  });
  aids.add("InspectorSections.screenshotAid", [](AppDelegate&, const std::shared_ptr<Doc>& doc, const std::string&) {
    PropertiesCapture::start(*doc);
    return false;
  });
  aids.add("QAShots.screenshotAid", [](AppDelegate& app, const std::shared_ptr<Doc>& doc, const std::string& out) {
    // The shortcut editor pictures itself; every other dialog goes through the capture table.
    const char* dialog = g_getenv("QUOVA_SCREENSHOT_DIALOG");
    // Without the variable, dialog is null and the test stops before captureAid, so QAShots is
    // asked directly. When the shortcut editor answers true, QAShots is not asked, and one dialog
    // is not handled by both.
    if (dialog && ShortcutsSheet::captureAid(doc, dialog, out)) return true;
    return QAShots::screenshotAid(app, doc, out);
  });
  // Needs the application's defaults and no document, which is why that parameter is left unnamed.
  aids.add("Help.screenshotAid", [](AppDelegate& app, const std::shared_ptr<Doc>&, const std::string& out) {
    return HelpWindow::screenshotAid(app.defaults(), out);
  });
  aids.add("BugReport.screenshotAid", [](AppDelegate&, const std::shared_ptr<Doc>& doc, const std::string& out) {
    return BugReportRun::screenshotAid(doc, out);
  });
  // Both aids are started one after the other. ColumnsCapture does nothing without
  // QUOVA_SCREENSHOT_COLUMNS and reads the "--screenshot" path from the arguments itself, so the
  // path given here goes unused.
  aids.add("MarkupsList.screenshotAid", [](AppDelegate&, const std::shared_ptr<Doc>& doc, const std::string&) {
    ListCaptureAid::start(*doc);
    ColumnsCapture::start(*doc);
    return false;
  });
  aids.add("CommandPalette.screenshotAid", [](AppDelegate&, const std::shared_ptr<Doc>& doc, const std::string&) {
    PaletteCapture::start(doc);
    return false;
  });
  aids.add("Doc.signatureScreenshotAid", [](AppDelegate&, const std::shared_ptr<Doc>& doc, const std::string& out) {
    SignatureCapture::screenshotAid(doc, out);
    return false;
  });
  aids.add("Legend.screenshotAid", [](AppDelegate&, const std::shared_ptr<Doc>& doc, const std::string&) {
    LegendSheet::screenshotAid(*doc);
    return false;
  });
  aids.add("Profiles.screenshotAid", [](AppDelegate&, const std::shared_ptr<Doc>& doc, const std::string& out) {
    ProfilesScreenshotAid::run(doc, out);
    return false;
  });
  // Gets the shared pointer rather than a reference, so the callee can choose whether to hold the
  // document strongly or weakly.
  aids.add("KeyboardAids.screenshotAid", [](AppDelegate&, const std::shared_ptr<Doc>& doc, const std::string&) {
    KeyboardNavigation::captureAid(doc);
    return false;
  });
  return e;
}

}  // namespace quova
