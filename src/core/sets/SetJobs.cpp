/*
 * Runs batch work on the set's files one job at a time. run saves the open document first and then
 * queues the job; pump starts the next job when the running one calls its done function, so a job
 * that doesn't call it holds up the queue. The engine works in the page and answers later through
 * pageAsync, while its progress messages arrive separately. Files read this way are kept in
 * models_ by SetOps::key, read again when their stamp has changed, and written to the set's index
 * after each load.
 */
#include "core/sets/SetJobs.hpp"

#include <cstdio>
#include <set>

#include "core/sets/SetIndex.hpp"
#include "core/sets/SetModels.hpp"
#include "core/sets/SetOps.hpp"

namespace fs = std::filesystem;

namespace quova {

namespace {

void setLine(const std::string& text) { std::fprintf(stderr, "[set] %s\n", text.c_str()); }

// Durations use the steady clock, which is not moved when the system time is set; the index's time
// of writing needs the calendar and uses system_clock in secondsNow.
long long millisSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
}

double secondsNow() {
  return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// Keeps a log entry on one line. Each break character becomes its own space, so "\r\n" leaves two.
std::string oneLine(std::string text) {
  for (char& c : text)
    if (c == '\n' || c == '\r') c = ' ';
  return text;
}

}  // namespace

SetJobs::SetJobs(SetsDocument& doc, MessageRouter& messages, const std::optional<fs::path>& folder,
                 const std::vector<fs::path>& files)
    : doc_(doc), folder_(folder), files_(files) {
  // Both kinds of work, runs with a progress sheet and plain loads, report through this one
  // message; progressMessage tells them apart.
  messages_.push_back(
      messages.add({"batchProgress"}, [this](const Json& body, const std::string&) { progressMessage(body); }));
}

// Shows counts before the engine has read anything, by taking them from the index for files whose
// stamp still matches. A change of folder first drops the models and URLs that belong to the
// former one.
void SetJobs::opened() {
  if (modelsFolder_ != folder_) {
    models_.clear();
    ids_.clear();
    modelsFolder_ = folder_;
    // The engine holds something to forget just when it has been asked to read since the last
    // time, which is what engineRead_ records. The "?." parts make the call do nothing in a page
    // where the engine is not there.
    if (engineRead_) doc_.call("window.quova?.batch?.forget()");
    engineRead_ = false;
  }
  if (!folder_) return;
  auto entries = SetIndex::read(*folder_);
  if (entries.empty()) return;
  std::map<std::string, long long> counts;
  long long total = 0;
  for (const fs::path& file : files_) {
    // The index stores paths relative to the set folder, so the lookup must build them with the
    // same SetOps::relative.
    auto entry = entries.find(SetOps::relative(file, *folder_));
    if (entry == entries.end()) continue;
    if (auto count = SetIndex::freshCount(entry->second, SetOps::stamp(file))) {
      counts[SetOps::key(file)] = *count;
      total += *count;
    }
  }
  if (!counts.empty()) doc_.fileCounts(counts);
  // A total is passed on when every file has a fresh count. With 9 of 10 known, the nine counts
  // are shown but no total, since it would be too low.
  if (!counts.empty() && counts.size() == files_.size()) doc_.noteSetMarkups(*folder_, total);
}

void SetJobs::forget() {
  models_.clear();
  ids_.clear();
  doc_.call("window.quova?.batch?.forget()");
  engineRead_ = false;
}

void SetJobs::enqueue(Job job) {
  queue_.push_back(std::move(job));
  pump();
}

// Starts the first waiting job unless one is running. busy_ is set before the job is called, so a
// job that queues another from within does not start it at once.
void SetJobs::pump() {
  if (busy_ || queue_.empty()) return;
  busy_ = true;
  Job job = std::move(queue_.front());
  queue_.pop_front();
  // A job may call its done function more than once; the shared flag lets the first call through
  // and ignores the rest, so the queue can't move on twice for one job.
  auto called = std::make_shared<bool>(false);
  job([this, called] {
    if (*called) return;
    *called = true;
    // The next job starts on a later turn, after the code that completed this one has returned.
    doc_.later(0, [this] {
      busy_ = false;
      pump();
    });
  });
}

void SetJobs::report(const std::string& title, const std::string& message) {
  // The log line is written even when reports are quiet; just the alert is held back.
  setLine(title + ": " + oneLine(message));
  if (!doc_.quietReports()) doc_.alert(title, message);
}

// The batch works on the files on disk, so unsaved changes of the open document are saved before
// it. If the save fails, that is reported and `then` is not called, so the job does not reach the
// queue.
void SetJobs::saveFirst(const std::string& title, std::function<void()> then) {
  auto file = doc_.file();
  if (!doc_.dirty() || !file) return then();
  doc_.pageAsync("return await window.quova.save()", Json::object(),
                 [this, title, file = *file, then = std::move(then)](std::optional<Json> value,
                                                                      std::optional<std::string> error) {
                   if (SetOps::savedAnswer(value, error)) return then();
                   report(title, SetOps::saveFailed(file));
                 });
}

void SetJobs::run(const std::string& title, const std::string& verb, Json files, Json args, const std::string& body,
                  Ran then) {
  // This form has no extra values for the page script and reports an engine error itself. The
  // other form leaves the error to its caller, who finds it in the info as "error".
  runWith(title, verb, std::move(files), std::move(args), Json::object(), body, std::move(then), true);
}

void SetJobs::run(const std::string& title, const std::string& verb, Json files, Json args, Json more,
                  const std::string& body, Ran then) {
  runWith(title, verb, std::move(files), std::move(args), std::move(more), body, std::move(then), false);
}

void SetJobs::runWith(const std::string& title, const std::string& verb, Json files, Json args, Json more,
                      const std::string& body, Ran then, bool reportsErrors) {
  saveFirst(title, [this, title, verb, files = std::move(files), args = std::move(args), more = std::move(more), body,
                    then = std::move(then), reportsErrors]() mutable {
    enqueue([this, title, verb, files, args, more, body, then, reportsErrors](std::function<void()> done) {
      const long long total = files.is_array() ? static_cast<long long>(files.size()) : 0;
      // The former sheet is dropped before the state it was shown with is replaced.
      sheet_.reset();
      progress_ = std::make_shared<SetProgressState>(title, verb, total);
      sheet_ = doc_.showProgress(*progress_, [this] { cancel(); });
      // The number tells this run's answer from that of an earlier run that was given up. cancel
      // raises it too, so an answer that comes after that no longer matches.
      const auto number = ++runNumber_;
      runTitle_ = title;
      runDone_ = done;
      const auto start = std::chrono::steady_clock::now();
      engineRead_ = true;
      Json named{{"files", files}, {"args", args}};
      // The extra values become named arguments of the script beside "files" and "args"; one with
      // either of those names would replace it.
      if (more.is_object())
        for (auto it = more.begin(); it != more.end(); ++it) named[it.key()] = it.value();
      doc_.pageAsync(body, named,
                     [this, number, title, start, then, done, reportsErrors](std::optional<Json> value,
                                                             std::optional<std::string> error) {
                       // A run given up after Cancel has ended already.
                       if (number != runNumber_ || !progress_) return;
                       // The sheet is closed before anything is reported, and progress_ is empty
                       // from here on, so a pending give-up timer finds no run to end.
                       endRun();
                       if (error && reportsErrors) report(title + " failed", *error);
                       std::vector<Json> results;
                       Json info = Json::object();
                       if (value && value->is_string()) {
                         const auto& text = value->get_ref<const std::string&>();
                         results = SetOps::parseArray(text);
                         // The script may answer with a plain list of results, or with an object
                         // that carries the list under "results" and other facts beside it. In the
                         // second case the whole object becomes the info.
                         if (results.empty())
                           if (auto object = json::parse(text); object && object->is_object()) {
                             info = *object;
                             if (const Json* list = json::array(info, "results"))
                               if (auto parsed = SetOps::parseArray(list->dump()); !parsed.empty()) results = parsed;
                           }
                       }
                       if (error) info["error"] = *error;
                       // Set after the object has been taken over, so the measured time replaces
                       // any "ms" the engine sent. The error is added late for the same reason.
                       info["ms"] = millisSince(start);
                       // The caller's function runs once the save log and the open document are
                       // dealt with, and done comes last, so no other queued job starts in
                       // between.
                       afterRun(results, [then, done, results, info] {
                         then(results, info);
                         done();
                       });
                     });
    });
  });
}

void SetJobs::endRun() {
  if (sheet_) sheet_->close();
  sheet_.reset();
  progress_.reset();
  runDone_ = nullptr;
}

// Asks the engine to stop and gives it kGiveUpMilliseconds to answer. A second press while
// stopping does nothing. An engine that answers in time ends the run the normal way, with its
// partial results.
void SetJobs::cancel() {
  if (!progress_ || progress_->stopping()) return;
  progress_->stop();
  if (sheet_) sheet_->refresh();
  doc_.call("window.quova.batch.cancel()");
  const auto number = runNumber_;
  doc_.later(kGiveUpMilliseconds, [this, number] {
    if (number != runNumber_ || !progress_) return;
    // Both are copied before endRun, which clears runDone_. Without the copy the queue could not
    // be moved on after an engine that did not stop.
    auto done = runDone_;
    const std::string title = runTitle_;
    endRun();
    ++runNumber_;  // a late answer of the engine is ignored
    report(title, "The engine did not stop");
    if (done) done();
  });
}

// A run with a sheet takes the message first. Otherwise it goes to the load's progress function,
// provided a load is under way, has such a function and the message carries both numbers.
void SetJobs::progressMessage(const Json& message) {
  if (progress_) {
    progress_->update(message);
    if (sheet_) sheet_->refresh();
    return;
  }
  auto total = json::integer(message, "total");
  if (loading_ && total && json::member(message, "done") && loadProgress_)
    loadProgress_(json::integer(message, "done").value_or(0), *total);
}

// Tidies up after a run that saved files: their models are dropped, the engine's entry for each is
// written to the save log, the open document is reopened if it was among them, and the list is
// loaded again. A run that saved nothing goes straight on to `then`.
void SetJobs::afterRun(const std::vector<Json>& results, std::function<void()> then) {
  std::vector<std::string> keys;
  for (const Json& r : results)
    if (json::boolean(r, "saved") == true)
      if (auto key = json::str(r, "key")) keys.push_back(*key);
  if (keys.empty()) return then();
  std::optional<std::string> openKey;
  if (auto file = doc_.file()) openKey = SetOps::key(*file);
  for (const auto& key : keys) models_.erase(key);
  doc_.pageAsync(
      "return JSON.stringify(keys.map(k => window.quova.batch.entry(k)))", Json{{"keys", keys}},
      [this, keys, openKey, then = std::move(then)](std::optional<Json> value, std::optional<std::string>) {
        std::vector<Json> entries;
        if (value && value->is_string())
          if (auto list = json::parse(value->get_ref<const std::string&>()); list && list->is_array())
            entries.assign(list->begin(), list->end());
        // Entries answer the keys by position. The second limit covers an answer that is missing
        // or too short; those files get no log entry.
        for (std::size_t i = 0; i < keys.size() && i < entries.size(); ++i) {
          if (entries[i].is_null()) continue;
          // The replace handler swaps bytes that are not valid UTF-8 for a replacement character
          // where dump would otherwise throw.
          doc_.writeSaveLog(keys[i], entries[i].dump(-1, ' ', false, Json::error_handler_t::replace));
        }
        if (openKey && std::find(keys.begin(), keys.end(), *openKey) != keys.end()) doc_.reopenAt(doc_.pageIndex());
        // This job is still the running one, so the load waits in the queue and starts after done
        // has been called. The list may have been switched away by then, hence the test when the
        // data arrives.
        loadModels(nullptr, [this](SetListData data) {
          if (doc_.listShowsSet()) doc_.showSetData(std::move(data));
        });
        then();
      });
}

std::string SetJobs::docURL(const fs::path& file) {
  const std::string key = SetOps::key(file);
  auto it = ids_.find(key);
  // The URL is asked for once per file and kept until the folder changes or forget is called, so
  // repeated jobs hand the engine the same address for a file.
  if (it == ids_.end()) it = ids_.emplace(key, doc_.documentURL(key)).first;
  return it->second;
}

Json SetJobs::fileArgs(const std::vector<fs::path>& files) {
  Json out = Json::array();
  for (const fs::path& file : files)
    out.push_back({{"url", docURL(file)}, {"key", SetOps::key(file)}, {"name", file.filename().string()}});
  return out;
}

// Gives the loaded models in set order. A file without a model is left out, and a file listed
// twice appears once.
SetListData SetJobs::listData() const {
  SetListData data;
  std::set<std::string> seen;
  for (const fs::path& file : files_) {
    auto key = SetOps::key(file);
    auto it = models_.find(key);
    if (it != models_.end() && seen.insert(key).second) data.files.push_back(it->second);
  }
  return data;
}

// Reads just the files whose model is absent or out of date, then writes the index and hands over
// the list. With 5 files of which 2 changed, the engine gets 2 and the log says "read 2 of 5
// files".
void SetJobs::loadModels(LoadProgress progress, std::function<void(SetListData)> done) {
  enqueue([this, progress = std::move(progress), done = std::move(done)](std::function<void()> finished) {
    std::map<std::string, FileStamp> stamps;
    std::vector<fs::path> stale;
    for (const fs::path& file : files_) {
      auto key = SetOps::key(file);
      if (stamps.count(key)) continue;
      // Stamps are taken before the engine reads. A file written during the read is therefore kept
      // with its older stamp and differs from the disk at the next load.
      stamps[key] = SetOps::stamp(file);
      auto it = models_.find(key);
      if (SetModels::stale(it == models_.end() ? nullptr : &it->second, stamps[key])) stale.push_back(key);
    }
    auto collect = [this, done, finished] {
      writeIndex([this, done, finished] {
        done(listData());
        finished();
      });
    };
    // With nothing to read the engine's batch is skipped, but the index is still written and the
    // list delivered.
    if (stale.empty()) return collect();
    loading_ = true;
    loadProgress_ = progress;
    engineRead_ = true;
    const auto start = std::chrono::steady_clock::now();
    doc_.pageAsync("return await window.quova.batch.runAll(files, 'markups', {}, { save: 'never' })",
                   Json{{"files", fileArgs(stale)}},
                   [this, stale, stamps, start, collect](std::optional<Json> value, std::optional<std::string> error) {
                     loading_ = false;
                     loadProgress_ = nullptr;
                     std::vector<Json> list;
                     if (value && value->is_string()) list = SetOps::parseArray(value->get_ref<const std::string&>());
                     // Results belong to the requested files by position. An error of the whole
                     // call is given to every one of them, so each gets a model even when no list
                     // came back.
                     for (std::size_t i = 0; i < stale.size(); ++i) {
                       const std::string key = stale[i].string();
                       // A file the engine's list leaves out was not read: it is read again next time.
                       Json entry = i < list.size() ? list[i] : Json{{"error", "The engine gave no answer for this file."}};
                       models_[key] = SetModels::fromResult(key, entry, error, stamps.at(key));
                     }
                     std::string text = "read " + std::to_string(stale.size()) + " of " + std::to_string(files_.size()) +
                                        " files in " + std::to_string(millisSince(start)) + " ms";
                     if (error) text += " error " + oneLine(*error);
                     setLine(text);
                     collect();
                   });
  });
}

// Asks the engine for each file's totals, then writes the index and passes the counts on. `then`
// is called on each path, also without a folder, because loadModels finishes its job there.
void SetJobs::writeIndex(std::function<void()> then) {
  if (!folder_) return then();
  std::vector<SetFileRows> loaded = listData().files;
  Json groups = Json::array();
  Json keys = Json::array();
  for (const SetFileRows& m : loaded) {
    Json ids = Json::array();
    for (const Json& markup : m.markups)
      if (auto id = json::str(markup, "id")) ids.push_back(*id);
    // Each group is an object with the path as its one name and the file's markup ids as value;
    // the key at the same position names the file again for the script.
    groups.push_back(Json{{m.path, ids}});
    keys.push_back(m.path);
  }
  doc_.pageAsync(
      "return JSON.stringify(groups.map((g, i) => JSON.parse(window.quova.batch.totals([g], [keys[i]], ''))[0]))",
      Json{{"groups", groups}, {"keys", keys}},
      [this, loaded = std::move(loaded), then = std::move(then)](std::optional<Json> value, std::optional<std::string>) {
        // The answer comes on a later turn, when the set may have been closed, so the folder is
        // tested again before it is used.
        if (!folder_) return then();
        std::vector<std::vector<Json>> totals;
        if (value && value->is_string())
          if (auto list = json::parse(value->get_ref<const std::string&>()); list && list->is_array())
            for (const Json& item : *list) {
              std::vector<Json> rows;
              if (item.is_array())
                for (const Json& row : item)
                  if (row.is_object()) rows.push_back(row);
              totals.push_back(std::move(rows));
            }
        std::vector<const SetFileRows*> models;
        std::map<std::string, long long> counts;
        long long sum = 0;
        for (const SetFileRows& m : loaded) {
          models.push_back(&m);
          // A file the engine could not read has no count.
          if (m.error) continue;
          counts[m.path] = static_cast<long long>(m.markups.size());
          sum += static_cast<long long>(m.markups.size());
        }
        // The result of the write is not used: the counts on screen come from the models, and a
        // lost index just means that files are read again next time.
        SetIndex::write(*folder_, SetIndex::build(*folder_, models, totals, secondsNow()));
        doc_.fileCounts(counts);
        if (counts.size() == files_.size()) doc_.noteSetMarkups(*folder_, sum);
        then();
      });
}

// Called for a save outside the batch. A file that is not in the set is ignored; for one that is,
// the engine drops what it holds, and the list is loaded again if it shows the set.
void SetJobs::fileSaved(const fs::path& file) {
  if (!folder_) return;
  const std::string key = SetOps::key(file);
  bool inSet = false;
  for (const fs::path& f : files_) inSet = inSet || SetOps::key(f) == key;
  if (!inSet) return;
  // The path goes into the script as a Json array whose first item is taken, as in
  // forget(["/sets/A/1.pdf"][0]), so quotes and backslashes in a name are escaped.
  if (engineRead_) doc_.call("window.quova.batch.forget(" + Json::array({key}).dump() + "[0])");
  if (doc_.listShowsSet())
    loadModels(nullptr, [this](SetListData data) {
      if (doc_.listShowsSet()) doc_.showSetData(std::move(data));
    });
}

// Hands `done` exactly one list of rows per group, so the caller can go by position. It does not
// go through the queue and can answer while a job runs.
void SetJobs::totals(const Json& groups, const std::vector<std::string>& keys,
                     std::function<void(std::vector<std::vector<Json>>)> done) {
  const std::size_t count = groups.is_array() ? groups.size() : 0;
  if (count == 0) return done({});
  std::string openKey;
  if (auto file = doc_.file()) openKey = SetOps::key(*file);
  doc_.pageAsync("return window.quova.batch.totals(groups, keys, openKey)",
                 Json{{"groups", groups}, {"keys", keys}, {"openKey", openKey}},
                 [count, done = std::move(done)](std::optional<Json> value, std::optional<std::string>) {
                   std::vector<std::vector<Json>> out;
                   if (value && value->is_string())
                     if (auto list = json::parse(value->get_ref<const std::string&>()); list && list->is_array())
                       for (const Json& item : *list) {
                         // An item that is no list makes the positions doubtful, so the whole
                         // answer is thrown away. A row that is no object empties just its own
                         // group.
                         if (!item.is_array()) {
                           out.clear();
                           break;
                         }
                         std::vector<Json> rows;
                         for (const Json& row : item) {
                           if (!row.is_object()) {
                             rows.clear();
                             break;
                           }
                           rows.push_back(row);
                         }
                         out.push_back(std::move(rows));
                       }
                   // A missing, broken or short answer becomes empty lists in the right number: 3
                   // groups with 2 lists returned give 3 empty ones.
                   if (out.size() != count) out.assign(count, {});
                   done(std::move(out));
                 });
}

}  // namespace quova
