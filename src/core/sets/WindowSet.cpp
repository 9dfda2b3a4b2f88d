#include "core/sets/WindowSet.hpp"

#include <algorithm>
#include <cstdio>

#include "core/document/Autosave.hpp"
#include "core/sets/BatchSlipText.hpp"
#include "core/sets/SetListing.hpp"

namespace fs = std::filesystem;

namespace quova {

namespace {
void line(const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); }
}  // namespace

WindowSet::WindowSet(SetsDocument& doc, MessageRouter& messages) : doc_(doc) {
  messages_.push_back(messages.add({"batchStep"}, [this](const Json& body, const std::string&) {
    if (auto error = json::str(body, "error")) line("[batch] " + *error);
    stepDone(json::integer(body, "replaced").value_or(0));
  }));
  messages_.push_back(messages.add({"slipSheet"}, [this](const Json&, const std::string&) { doc_.engineEdited(); }));
  messages_.push_back(messages.add({"saved"}, [this](const Json&, const std::string&) { saved(); }));
  messages_.push_back(messages.add({"saveFailed"}, [this](const Json& body, const std::string&) { saveFailed(body); }));
}

void WindowSet::open(const fs::path& folder) {
  const fs::path base = Autosave::standardized(folder);
  folder_ = base;
  files_ = SetListing::ordered(SetListing::list(base), base);
  doc_.setOpened(files_, base);
  std::optional<fs::path> current;
  if (auto file = doc_.file()) current = Autosave::standardized(*file);
  bool showsOne = current && std::any_of(files_.begin(), files_.end(), [&](const fs::path& f) {
                    return Autosave::standardized(f) == *current;
                  });
  if (!showsOne && !files_.empty()) doc_.open(files_.front());
}

void WindowSet::launch(const fs::path& folder, const std::optional<fs::path>& batchFrom) {
  open(folder);
  if (batchFrom) doc_.later(3000, [this, newer = *batchFrom] { startUnattended(newer); });
}

void WindowSet::startBatch(const fs::path& folder) {
  if (!folder_ || files_.empty()) return;
  auto plan = BatchSlipPlan::plan(files_, BatchSlipPlan::newerIssue(folder));
  if (plan.pairs.empty()) {
    doc_.alert(BatchSlipText::noMatchTitle, BatchSlipText::noMatchDetail(plan.distinctKeys, folder));
    return;
  }
  std::size_t unpaired = files_.size() - plan.pairs.size();
  doc_.ask(BatchSlipText::confirmTitle(plan.pairs.size(), files_.size()),
           BatchSlipText::confirmDetail(unpaired, plan.ambiguities, folder), {"Slip-Sheet", "Cancel"},
           [this, pairs = plan.pairs](std::size_t choice) {
             if (choice == 0) runBatch(pairs);
           });
}

void WindowSet::startUnattended(const fs::path& folder) {
  auto plan = BatchSlipPlan::plan(files_, BatchSlipPlan::newerIssue(folder));
  line(BatchSlipText::pairsLine(plan.pairs.size()));
  // Without a question, the choice among several newer issues of a sheet is reported here.
  for (const auto& a : plan.ambiguities) {
    std::string passed;
    for (const auto& p : a.passedOver) passed += (passed.empty() ? "" : ", ") + p.filename().string();
    line("[batch] " + a.key + ": " + a.chosen.filename().string() + " over " + passed);
  }
  runBatch(plan.pairs);
}

void WindowSet::runBatch(std::vector<SlipPair> pairs) {
  batch_ = std::make_shared<BatchSlipRun>(std::move(pairs));
  step();
}

void WindowSet::step() {
  auto batch = batch_;
  if (!batch) return;
  if (auto file = batch->next()) {
    doc_.open(*file);
    return;
  }
  batch_.reset();
  doc_.alert(BatchSlipText::finishedTitle, BatchSlipText::finishedDetail(batch->replaced, batch->skipped));
  if (doc_.unattended()) {
    line(BatchSlipText::reportLine(batch->replaced, batch->skipped));
    doc_.endRun(0);
  }
}

void WindowSet::documentReady() {
  if (!batch_) return;
  auto newer = batch_->documentReady(doc_.file());
  if (!newer) return;
  doc_.call(BatchSlipRun::engineScript(doc_.documentURL(*newer)));
}

void WindowSet::stepDone(long long replaced) {
  auto batch = batch_;
  if (!batch) return;
  if (!batch->stepDone(replaced)) return step();
  if (doc_.save()) return;
  // Nothing could be saved: the run cannot go on.
  batch_.reset();
  line("[batch] abandoned: the document could not be saved");
  if (doc_.unattended()) {
    line(BatchSlipText::reportLine(batch->replaced - 1, batch->skipped));
    doc_.endRun(1);
  }
}

void WindowSet::saved() {
  auto batch = batch_;
  if (batch && batch->saved()) step();
}

void WindowSet::saveFailed(const Json& body) {
  auto message = json::str(body, "message").value_or("");
  if (message == "export" || message == "summary" || message == "extract") return;
  auto batch = batch_;
  if (!batch) return;
  batch_.reset();
  if (doc_.unattended()) {
    // The file being saved did not count: it is on disk as it was.
    line("[batch] abandoned: the save failed");
    line(BatchSlipText::reportLine(batch->replaced - (batch->awaitingSave ? 1 : 0), batch->skipped));
    doc_.endRun(1);
  }
}

}  // namespace quova
