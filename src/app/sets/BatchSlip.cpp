/*
 * Runs a set's slip-sheeting as a chain of events, one file at a time. begin stores the batch on
 * the window's DocSets and calls step, which opens a file; documentReady then hands the engine the
 * newer file, stepDone saves, and saved calls step again until no file is left. The stored batch
 * pointer marks a run under way: the event handlers return at once when it is null, so ordinary
 * opens and saves pass through them without effect. Clearing the pointer ends the run.
 */
#include "app/sets/BatchSlip.hpp"

#include <cstdio>

#include "app/document/Doc.hpp"
#include "app/sets/DocSets.hpp"
#include "app/sets/SheetQuestion.hpp"
#include "app/shell/AppDelegate.hpp"
#include "core/sets/BatchSlipText.hpp"

namespace fs = std::filesystem;

namespace quova {

namespace {
void line(const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); }

bool unattended() { return AppDelegate::shared().args().has("--batchslip"); }

void begin(Doc& doc, std::vector<SlipPair> pairs) {
  DocSets::of(doc).batch = std::make_shared<BatchSlip>(std::move(pairs));
  BatchSlip::step(doc);
}
}  // namespace

bool BatchSlip::running(Doc& doc) { return DocSets::of(doc).batch != nullptr; }

void BatchSlip::start(Doc& doc, const fs::path& folder) {
  auto& sets = DocSets::of(doc);
  if (!sets.setFolder || sets.setFiles.empty()) return;
  auto plan = BatchSlipPlan::plan(sets.setFiles, BatchSlipPlan::newerIssue(folder));
  if (plan.pairs.empty()) {
    doc.alert(BatchSlipText::noMatchTitle, BatchSlipText::noMatchDetail(plan.distinctKeys, folder));
    return;
  }
  // With 12 files in the set and 9 pairs, 3 is passed on as the unpaired count.
  std::size_t unpaired = sets.setFiles.size() - plan.pairs.size();
  SheetQuestion::ask(doc, BatchSlipText::confirmTitle(plan.pairs.size(), sets.setFiles.size()),
                     BatchSlipText::confirmDetail(unpaired, plan.ambiguities, folder), {"Slip-Sheet", "Cancel"},
                     [pairs = plan.pairs](Doc& d, std::size_t choice) {
                       if (choice == 0) begin(d, pairs);
                     });
}

void BatchSlip::startUnattended(Doc& doc, const fs::path& folder) {
  auto plan = BatchSlipPlan::plan(DocSets::of(doc).setFiles, BatchSlipPlan::newerIssue(folder));
  line(BatchSlipText::pairsLine(plan.pairs.size()));
  // Without a question, the choice among several newer issues of a sheet is reported here.
  for (const auto& a : plan.ambiguities) {
    std::string passed;
    for (const auto& p : a.passedOver) passed += (passed.empty() ? "" : ", ") + p.filename().string();
    line("[batch] " + a.key + ": " + a.chosen.filename().string() + " over " + passed);
  }
  begin(doc, plan.pairs);
}

void BatchSlip::scheduleUnattended(const std::shared_ptr<Doc>& doc, const fs::path& folder, unsigned delayMs) {
  // Held weakly, so the waiting timer does not keep a closed window's document alive.
  std::weak_ptr<Doc> weak = doc;
  Glib::signal_timeout().connect_once(
      [weak, folder] {
        if (auto d = weak.lock()) startUnattended(*d, folder);
      },
      delayMs);
}

void BatchSlip::step(Doc& doc) {
  auto& sets = DocSets::of(doc);
  auto batch = sets.batch;
  if (!batch) return;
  if (auto file = batch->run.next()) {
    doc.open(*file);
    return;
  }
  // The local pointer keeps the counts alive for the reports below, while running() is already
  // false when the alert comes up.
  sets.batch.reset();
  doc.alert(BatchSlipText::finishedTitle, BatchSlipText::finishedDetail(batch->run.replaced, batch->run.skipped));
  if (unattended()) {
    line(BatchSlipText::reportLine(batch->run.replaced, batch->run.skipped));
    AppDelegate::shared().terminate(0);
  }
}

void BatchSlip::documentReady(Doc& doc) {
  auto batch = DocSets::of(doc).batch;
  if (!batch) return;
  auto newer = batch->run.documentReady();
  if (!newer) return;
  std::string id = doc.schemes().registerFile(*newer);
  doc.call(BatchSlipRun::engineScript(DocumentSchemeHandler::url(id)));
}

void BatchSlip::stepDone(Doc& doc, long long replaced) {
  auto batch = DocSets::of(doc).batch;
  if (!batch) return;
  // False means no save is called for, so the next file is opened right away; otherwise the chain
  // resumes in saved().
  if (!batch->run.stepDone(replaced)) return step(doc);
  // A true result is not the end of the save: the next file waits for the engine's message.
  if (doc.save()) return;
  // Nothing could be saved: the run cannot go on.
  DocSets::of(doc).batch.reset();
  line("[batch] abandoned: the document could not be saved");
  if (unattended()) {
    line(BatchSlipText::reportLine(batch->run.replaced - 1, batch->run.skipped));
    AppDelegate::shared().terminate(1);
  }
}

void BatchSlip::saved(Doc& doc) {
  auto batch = DocSets::of(doc).batch;
  if (batch && batch->run.saved()) step(doc);
}

void BatchSlip::saveFailed(Doc& doc, const Json& body) {
  auto message = json::str(body, "message").value_or("");
  // These three leave the batch running. A body without a message reads as an empty string and so
  // abandons it.
  if (message == "export" || message == "summary" || message == "extract") return;
  auto batch = DocSets::of(doc).batch;
  if (!batch) return;
  DocSets::of(doc).batch.reset();
  if (unattended()) {
    // The file being saved did not count: it is on disk as it was.
    line("[batch] abandoned: the save failed");
    // With 4 files counted and a save pending, the line reports 3; with no save pending it reports
    // 4.
    line(BatchSlipText::reportLine(batch->run.replaced - (batch->run.awaitingSave ? 1 : 0), batch->run.skipped));
    AppDelegate::shared().terminate(1);
  }
}

}  // namespace quova
