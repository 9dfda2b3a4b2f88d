/*
 * Stands in for a document window by storing what it is asked to do, so a test can play the
 * engine's part one step at a time. An engine call is queued with its completion, and deferred
 * work is queued beside it. The test looks at the oldest call, passes its result to answer(), and
 * that runs the completion and then the deferred work, which may queue the next call. Alerts and
 * output paths pile up in order for the test to compare, and most other requests do nothing or
 * return a fixed value.
 */
#pragma once
// A document window made of records for the set's reports and print: its engine calls wait for their
// answers, its alerts, outputs and print copies are kept.
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/sets/SetsDocument.hpp"

namespace quova::test {

namespace fs = std::filesystem;

// Holds everything needed to finish one engine call later. The completion is moved in and moved
// out again, so it is run once.
struct SetReportsCall {
  std::string body;
  Json arguments;
  SetsDocument::AsyncDone done;
};

// A window whose engine calls wait for their answers and whose reports are kept.
class SetReportsWindow : public SetsDocument {
 public:
  std::optional<fs::path> shown;
  bool unsaved = false;
  std::vector<SetReportsCall> engine;
  std::vector<std::pair<std::string, std::string>> alerts;
  // Filled by later() and emptied only by answer(), so deferred work stays put until some engine
  // call is answered.
  std::vector<std::function<void()>> waiting;
  std::vector<fs::path> outputs;
  std::optional<fs::path> privateDir;
  std::function<void(const fs::path&)> printCopies;

  std::optional<fs::path> file() const override { return shown; }
  void open(const fs::path& f) override { shown = f; }
  void setOpened(const std::vector<fs::path>&, const fs::path&) override {}
  bool save() override { return true; }
  void engineEdited() override {}
  void call(const std::string&) override {}
  void pageAsync(const std::string& body, const Json& arguments, AsyncDone done) override {
    engine.push_back({body, arguments, std::move(done)});
  }
  bool dirty() const override { return unsaved; }
  bool loaded() const override { return true; }
  std::optional<std::string> screenshotSetAid() const override { return std::nullopt; }
  void afterNextOpen(std::function<void()>) override {}
  void showAndSelect(long long, const std::vector<std::string>&) override {}
  long long pageIndex() const override { return 0; }
  void reopenAt(long long) override {}
  void writeSaveLog(const fs::path&, const std::string&) override {}
  // Only the file name goes into the address, so files of the same name in different folders share
  // one.
  std::string documentURL(const fs::path& f) override { return "quova-doc://doc/" + f.filename().string(); }
  std::string outputURL(const fs::path& f) override {
    // The path is stored before it is counted, so the first address ends in 1. Asking twice for
    // one path gives two numbers.
    outputs.push_back(f);
    return "quova-doc://doc/out-" + std::to_string(outputs.size());
  }
  void collectPrintCopies(std::function<void(const fs::path&)> receiver) override { printCopies = std::move(receiver); }
  std::optional<fs::path> privateFolder() const override { return privateDir; }
  void alert(const std::string& title, const std::string& detail) override { alerts.emplace_back(title, detail); }
  bool quietReports() const override { return false; }
  std::unique_ptr<SetProgressSheet> showProgress(const SetProgressState&, std::function<void()>) override { return nullptr; }
  void fileCounts(const std::map<std::string, long long>&) override {}
  void noteSetMarkups(const fs::path&, long long) override {}
  bool listShowsSet() const override { return false; }
  void showSetData(SetListData) override {}
  void listWholeSet(std::function<void()>) override {}
  void listSort(const std::string&) override {}
  void listWriteCSV(const std::string&, ListWritten) override {}
  void listWriteXlsx(const std::string&, bool, std::optional<std::string>, ListWritten) override {}
  Json listGroupReport() const override { return Json::array(); }
  void ask(const std::string&, const std::string&, const std::vector<std::string>&, std::function<void(std::size_t)>) override {}
  // The delay is ignored, and only the order of the work is kept.
  void later(unsigned, std::function<void()> work) override { waiting.push_back(std::move(work)); }
  std::optional<SetRun> setRun() const override { return std::nullopt; }
  bool unattended() const override { return false; }
  void endRun(int) override {}

  // Answers the oldest engine call still waiting, then runs the work of the later turns.
  void answer(std::optional<Json> value, std::optional<std::string> error = std::nullopt) {
    ASSERT_FALSE(engine.empty());
    // The call is taken out of the queue before its completion runs. The completion may queue
    // another call, which could move the vector's storage, and tests expect that new call at the
    // front.
    auto call = std::move(engine.front());
    engine.erase(engine.begin());
    call.done(std::move(value), std::move(error));
    // Work may queue more work, so this loops until nothing is left, again removing each item
    // before running it.
    while (!waiting.empty()) {
      auto work = std::move(waiting.front());
      waiting.erase(waiting.begin());
      work();
    }
  }
};

}  // namespace quova::test
