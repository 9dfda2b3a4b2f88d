/*
 * Runs the find pane's searches: text or markups in the open file or the whole set, and a boxed
 * symbol in the open file. One search is shown at a time; run() and pickSymbol() end the previous
 * one with endShown(), record the new query, options and scope, and start work that answers later.
 * Answers pass through results() into hits_, and refresh() derives rows_ from them and redraws.
 * Callbacks hold a lifetime witness, and those of a search also compare generation_, so late
 * answers don't touch a newer search. Selecting, jumping, replacing and marking then work on the
 * shown hits.
 */
#include "core/search/SearchController.hpp"

#include <algorithm>
#include <chrono>
#include <filesystem>

namespace quova {

namespace {
// Spaces and tabs at both ends go; line breaks stay.
std::string searchTrimmed(const std::string& text) {
  // Text of nothing but blanks must return here, as substr() throws when it starts at npos. For
  // two spaces, "wall" and a tab, first is 2 and last is 5, which gives a length of 4.
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Returns copies, which results() then stamps with "key" and "file" without touching the message.
std::vector<Json> searchHitsOf(const Json& message) {
  std::vector<Json> out;
  if (const Json* hits = json::array(message, "hits"))
    for (const auto& h : *hits)
      if (h.is_object()) out.push_back(h);
  return out;
}
}  // namespace

SearchController::SearchController(Host& host) : host_(host), options_(SearchOptions::saved(host.defaults())) {}

// Markups mode overrides two members in the JSON copy; options_ stays as chosen, so the mode never
// reaches the saved options.
Json SearchController::engineOptions() const {
  Json o = options_.json();
  if (mode_ == Mode::markups) {
    o["text"] = false;
    o["markups"] = true;
  }
  return o;
}

// Starts a search and shows it at once, before an answer exists. `done` is handed to the file
// search; a set search returns earlier and reports through results() and progress().
void SearchController::run(const std::string& asked, std::optional<Scope> scope, Done done) {
  // A copy: `asked` may be the shown query itself, which endShown() ends.
  const std::string query = asked;
  // The whole set only while the window is a set.
  const Scope in = scope.value_or(host_.isSet() ? host_.listScope() : Scope::file);
  if (host_.fieldText() != query) host_.setFieldText(query);
  // Must precede the assignments below: it uses the old running_ and shownScope_ to decide what to
  // cancel, and then resets shownQuery_.
  endShown();
  shownQuery_ = query;
  shownOptions_ = options_;
  shownScope_ = in;
  done_ = false;
  pagesSearched_ = 0;
  host_.showBar(true);
  host_.syncBar();
  host_.showResults(true);
  updateCount();
  if (in == Scope::set) {
    // The set search is a job of its own; its results come as "searchResults" and "searchProgress".
    running_ = true;
    progressText_ = "Searching the set\u2026";
    refresh();
    host_.searchSet(query, engineOptions());
    return;
  }
  running_ = true;
  // Each search gets its own number. The callback compares it, so an answer to a search that has
  // since been ended or replaced is dropped.
  const auto generation = ++generation_;
  host_.search(query, engineOptions(),
               [this, alive = lifetime_.witness(), generation, done = std::move(done)](std::optional<Json> value,
                                                                                       std::optional<std::string> error) {
                 // `alive` is tested first, because reading generation_ needs a controller that
                 // still exists.
                 if (!alive || generation != generation_) return;
                 running_ = false;
                 if (error) {
                   error_ = *error;
                   done_ = true;
                   // An error that results() recorded while this answer was on its way wins: the
                   // answer's hits are then not applied.
                   refresh();
                 } else if (value && value->is_string() && !error_) {
                   if (auto parsed = json::parse(value->get<std::string>()); parsed && parsed->is_object()) results(*parsed);
                 }
                 if (done) done(Json{{"hits", hits_.size()}, {"error", error_ ? Json(*error_) : Json(nullptr)}});
               });
}

// Takes in the answer of a file search, the messages of a set search and the answer of a symbol
// search. All must carry the shown query, so those for an earlier one are ignored.
void SearchController::results(const Json& message) {
  const auto query = json::str(message, "query");
  if (!shownQuery_ || !query || *query != *shownQuery_) return;
  // An error that comes with a "file" concerns that file alone and is kept in byFile_; one without
  // it fails the whole search.
  if (auto error = json::str(message, "error"); error && !error->empty() && !json::member(message, "file")) error_ = *error;
  if (json::str(message, "scope") == "set") {
    if (shownScope_ != Scope::set) return;
    // One file's answer, or ("files") those of many files answered together; whether it changes what is shown.
    auto take = [this](const Json& answer) {
      const auto key = json::str(answer, "key");
      if (!key) return false;
      auto hits = searchHitsOf(answer);
      const std::string name = json::str(answer, "file").value_or(*key);
      for (auto& h : hits) {
        h["key"] = *key;
        h["file"] = name;
      }
      // Without a "fileIndex" the file is placed by arrival: the third file to answer gets 2. This
      // must be read before byFile_[*key] below, which adds an entry and so raises the size.
      const long long index = json::integer(answer, "fileIndex").value_or(static_cast<long long>(byFile_.size()));
      std::optional<std::string> failed;
      if (auto error = json::str(answer, "error"); error && !error->empty()) failed = *error;
      auto& file = byFile_[*key];
      // A new entry starts empty, so a first answer with neither hits nor an error counts as
      // unchanged. This is worked out before the hits are moved away in the next statement; the
      // entry is replaced, not added to.
      const bool unchanged = hits.empty() && file.hits.empty() && !failed && !file.error;
      file = FileHits{index, std::move(hits), name, std::move(failed)};
      return !unchanged;
    };
    const Json* batch = json::array(message, "files");
    if (batch || json::member(message, "key")) {
      bool changed = false;
      if (batch) {
        // take() stands left of the || so that it runs for each answer; the other way round,
        // entries after the first change would not be stored.
        for (const auto& answer : *batch)
          if (answer.is_object()) changed = take(answer) || changed;
      } else {
        changed = take(message);
      }
      // Files without hits, as they were before, change nothing shown: the pane is left as it is, so that
      // a large set's many files without hits cost no redrawing.
      if (!changed && json::boolean(message, "done") != true) return;
    }
    // A set search ends only on an explicit "done": true, whereas a file search without that
    // member counts as finished.
    if (json::boolean(message, "done") == true) {
      done_ = true;
      running_ = false;
    }
    // Files may answer in a different order from the set's, so hits_ is rebuilt from byFile_ each
    // time, by index; the stable sort keeps the map's order for equal indexes. The pointers stay
    // valid because nothing is inserted meanwhile.
    std::vector<const FileHits*> files;
    for (const auto& [key, f] : byFile_) files.push_back(&f);
    std::stable_sort(files.begin(), files.end(), [](const FileHits* a, const FileHits* b) { return a->index < b->index; });
    hits_.clear();
    for (const auto* f : files)
      for (auto& h : SearchHits::bySheet(f->hits)) hits_.push_back(std::move(h));
    // While the set is read the pane is redrawn at most ten times a second; its first hit and its end
    // always are.
    const bool firstHit = !firstHitShownAfter_ && !hits_.empty();
    // dueToShow() comes last because a true result uses up the time slot. rows_ is rebuilt even
    // when the redraw is skipped, since its entries hold indexes into hits_, which has just
    // changed.
    if (!done_ && !firstHit && !dueToShow()) {
      rows_ = SearchHits::rows(hits_, true, host_.openKey());
      updateCount();
      return;
    }
    refresh();
    return;
  }
  // A file's answer is dropped while a set search is shown, even when the query is the same.
  if (shownScope_ != Scope::file) return;
  const std::string key = host_.openKey().value_or("");
  const std::string name = key.empty() ? "" : std::filesystem::path(key).filename().string();
  auto hits = searchHitsOf(message);
  for (auto& h : hits) {
    h["key"] = key;
    h["file"] = name;
  }
  // Replaces the earlier hits instead of adding to them, so each file answer has to carry the full
  // list.
  hits_ = SearchHits::bySheet(std::move(hits));
  done_ = json::boolean(message, "done").value_or(true);
  pagesSearched_ = json::integer(message, "pagesSearched").value_or(0);
  refresh();
}

void SearchController::progress(const Json& message) {
  const auto query = json::str(message, "query");
  if (!shownQuery_ || !query || *query != *shownQuery_) return;
  if (json::boolean(message, "finished") == true) {
    progressText_.clear();
  } else {
    // "done" counts finished files, so the one being read is one further: 2 of 5 gives "file 3 of
    // 5". The min() keeps the last message at "file 5 of 5". The text is stored even when it isn't
    // due, so the next redraw shows the newest count.
    const long long d = json::integer(message, "done").value_or(0) + 1;
    const long long t = json::integer(message, "total").value_or(0);
    progressText_ = "Searching file " + std::to_string(std::min(t, d)) + " of " + std::to_string(t) + "\u2026";
    // The count of files read is shown at most ten times a second; the end always is.
    if (!dueToShow()) return;
  }
  refresh();
}

// One clock serves both results() and progress(). A refusal doesn't move it: with a redraw at 0
// ms, a call at 60 ms is refused and one at 110 ms passes. endShown() resets it, so a new search
// is due at once. The steady clock isn't affected by changes to the system time.
bool SearchController::dueToShow() {
  const auto now = std::chrono::steady_clock::now();
  if (shownProgress_ && now - *shownProgress_ < std::chrono::milliseconds(100)) return false;
  shownProgress_ = now;
  return true;
}

// Rows come first, then the redraw, then the selection, because the row to select is looked up in
// the new rows_.
void SearchController::refresh() {
  if (!shownQuery_) return;
  rows_ = SearchHits::rows(hits_, shownScope_ == Scope::set, host_.openKey());
  host_.refreshResults();
  // Keeps how many files had answered when the first hit was shown; being set at all is what tells
  // results() that the first hit needs no extra redraw.
  if (shownScope_ == Scope::set && !hits_.empty() && !firstHitShownAfter_) firstHitShownAfter_ = byFile_.size();
  if (selected_)
    if (auto row = SearchHits::rowOfHit(rows_, *selected_)) host_.selectRow(*row);
  updateCount();
}

std::string SearchController::countText() const {
  return SearchHits::countText(shownQuery_.has_value(), error_.has_value(), hits_.size(), done_, selected_);
}

void SearchController::updateCount() { host_.setCount(countText()); }

// Uses shownOptions_, not options_, so the text describes the search that was run even after the
// options have changed.
std::string SearchController::statusText() const {
  SearchHits::StatusInput in;
  in.error = error_;
  in.query = shownQuery_.value_or("");
  in.progressText = progressText_;
  in.done = done_;
  in.pagesSearched = pagesSearched_;
  in.markupsOption = shownOptions_.markups;
  in.setScope = shownScope_ == Scope::set;
  std::string text = SearchHits::statusText(in, hits_);
  // The files a set search could not read are named: their hits are missing.
  if (!error_ && in.setScope && done_) {
    std::vector<std::pair<long long, std::string>> failed;
    for (const auto& [key, f] : byFile_)
      if (f.error) failed.emplace_back(f.index, f.name);
    // Pairs sort by set index first and by name for equal indexes, so the files are listed in the
    // set's order.
    std::sort(failed.begin(), failed.end());
    if (!failed.empty()) {
      text += " \u00B7 " + std::to_string(failed.size()) + (failed.size() == 1 ? " file" : " files") + " couldn\u2019t be read: ";
      for (std::size_t k = 0; k < failed.size(); ++k) text += (k ? ", " : "") + failed[k].second;
    }
  }
  // The redaction note waits while a search runs and gives way to an error.
  if (markedText_.empty() || error_ || running_) return text;
  return text + " \u00B7 " + markedText_;
}

// A search that failed or found nothing doesn't count as shown, so pressing Return on the same
// text runs it again.
bool SearchController::sameSearchShown(const std::string& query) const {
  return shownQuery_ && *shownQuery_ == query && shownOptions_ == options_ && shownScope_ == scope() && !error_ &&
         !hits_.empty();
}

void SearchController::returnPressed(const std::string& text) {
  const std::string query = searchTrimmed(text);
  if (mode_ == Mode::visual) return;  // a symbol is boxed on the sheet, not typed
  if (query.empty()) return;
  if (!sameSearchShown(query)) {
    run(query);
    return;
  }
  // A hit that was selected with the arrows but not yet visited is visited first; otherwise Return
  // moves on. Arrow to hit 4 and press Return: it jumps to hit 4. Press Return again: it steps to
  // the next one.
  if (selected_ && (!jumped_ || *jumped_ != *selected_)) jump(*selected_);
  else step(+1, true);
}

void SearchController::optionsChanged(const SearchOptions& options) {
  options_ = options;
  SearchOptions::save(host_.defaults(), options, host_.devMode());
  if (shownQuery_) run(*shownQuery_);
}

// Unlike optionsChanged(), this neither saves the options nor repeats the shown search.
void SearchController::useOptions(const SearchOptions& options) {
  options_ = options;
  host_.syncBar();
}

void SearchController::scopeChanged(Scope scope) {
  host_.setListScope(scope);
  // The scope is passed on explicitly, so this search doesn't depend on what run() would choose by
  // default.
  if (shownQuery_) run(*shownQuery_, scope);
}

void SearchController::listScopeChanged() { host_.syncBar(); }

void SearchController::modeChanged(Mode mode) {
  const Mode was = mode_;
  // Set before the search below is repeated, because engineOptions() reads mode_.
  mode_ = mode;
  host_.syncBar();
  if (mode == Mode::visual) return;
  // A symbol search has a marker for its query, not text that could be searched again, so it is
  // cleared. clear() also hides the bar, which is why it is shown again.
  if (shownQuery_ && *shownQuery_ == SearchHits::visualQuery) {
    clear();
    host_.showBar(true);
  } else if (mode != was && shownQuery_) {
    run(*shownQuery_);
  }
}

// Cancels what is running and empties the shown state. It redraws nothing, which is left to the
// callers, and it keeps visualSource_, so that visualChanged() can search for the same symbol
// again.
void SearchController::endShown() {
  if (running_) host_.call("window.quova.cancelSearch()");
  // A set search stops reading the set's files; those read so far keep their indexes.
  if (running_ && shownScope_ == Scope::set) host_.call("window.quova.cancelSetSearch()");
  running_ = false;
  // Makes callbacks still on their way fail their generation test. It rises even when nothing is
  // running, since a redaction answer may still be due.
  ++generation_;
  shownQuery_.reset();
  hits_.clear();
  rows_.clear();
  byFile_.clear();
  selected_.reset();
  jumped_.reset();
  error_.reset();
  progressText_.clear();
  markedText_.clear();
  shownProgress_.reset();
  firstHitShownAfter_.reset();
}

void SearchController::clear() {
  endShown();
  host_.call("window.quova.clearSearch()");
  host_.showResults(false);
  updateCount();
  host_.showBar(false);
}

// Moves the pane's selection without moving the sheet. jumped_ stays as it was, and
// returnPressed() relies on that difference.
void SearchController::select(std::size_t hit) {
  selected_ = hit;
  if (auto row = SearchHits::rowOfHit(rows_, hit)) host_.selectRow(*row);
  updateCount();
}

// Returns false when no search is shown or there is no hit to step to, and then changes nothing.
bool SearchController::step(int delta, bool jumpTo) {
  if (!shownQuery_) return false;
  auto next = SearchHits::step(selected_, hits_.size(), delta);
  if (!next) return false;
  if (jumpTo) jump(*next);
  else select(*next);
  return true;
}

bool SearchController::arrowStep(int delta) { return step(delta, false); }

void SearchController::activate(long long row, bool keyboard) {
  // Must pass before rows_ is indexed. A row number isn't a hit number; the row's `hit` member
  // gives the index into hits_.
  if (!selectable(row)) return;
  const std::size_t hit = rows_[static_cast<std::size_t>(row)].hit;
  if (!keyboard) {
    jump(hit);
    return;
  }
  // From the keyboard, a hit in another file is just selected, because jumping there would open
  // that file and perhaps save this one first.
  const std::string key = SearchHits::keyOf(hits_[hit]);
  if (key.empty() || host_.openKey() == key) jump(hit);
  else select(hit);
}

// Goes to a hit, opening its file when it isn't the open one. A hit without a key counts as
// belonging to the open file.
void SearchController::jump(std::size_t i) {
  if (i >= hits_.size()) return;
  select(i);
  jumped_ = i;
  // A copy, since opening or saving may finish after hits_ has been replaced.
  const Json hit = hits_[i];
  const std::string key = SearchHits::keyOf(hit);
  if (key.empty() || host_.openKey() == key) {
    host_.call("window.quova.goToHit(" + json::containerText(hit) + ")");
    return;
  }
  // A hit in another file opens that file, and only when it is one of the window's set files.
  if (!host_.isSetFile(key)) return;
  Json fileHits = Json::array();
  for (const auto& h : hits_)
    if (SearchHits::keyOf(h) == key) fileHits.push_back(h);
  // Holds everything it needs by value, because it may run after the save. The witness is tested
  // twice, before and after opening, as the controller may go away during either wait.
  auto openIt = [this, alive = lifetime_.witness(), key, hit, fileHits] {
    if (!alive) return;
    host_.open(key, [this, alive, hit, fileHits] {
      if (!alive) return;
      // The newly opened file is given all of its hits to highlight before it goes to the chosen
      // one.
      host_.call("window.quova.highlightHits(" + json::containerText(fileHits) + "); window.quova.goToHit(" +
                 json::containerText(hit) + ")");
      // Rows depend on the open file's key, which has changed by now.
      refresh();
    });
  };
  if (!host_.dirty()) {
    openIt();
    return;
  }
  // Opening waits for the save; if that fails, the current file stays open.
  host_.save([openIt](bool saved) {
    if (saved) openIt();
  });
}

// Works in four steps, each started from the callback of the one before: ask for the new text,
// count with a dry run, confirm with the counts, replace. A "no" or an error ends the chain, and
// nothing is written before the second question is answered with "Replace".
void SearchController::replace() {
  const std::string query = searchTrimmed(host_.fieldText());
  if (query.empty()) {
    host_.beep();
    host_.focusField();
    return;
  }
  std::optional<std::string> name;
  if (auto key = host_.openKey()) name = std::filesystem::path(*key).filename().string();
  Question first{MarkupReplace::askTitle(query), MarkupReplace::askText(name, options_.regex), {"Continue", "Cancel"},
                 std::string(MarkupReplace::kPlaceholder)};
  host_.ask(first, [this, alive = lifetime_.witness(), query](std::optional<std::size_t> button, const std::string& typed) {
    // Button 0 is the first label, "Continue". A question closed without an answer has no value,
    // which also differs from 0 and so cancels. `typed` isn't checked, so an empty replacement
    // goes on too.
    if (!alive || button != 0u) return;
    replaceCount(query, typed, [this, alive, query, typed](const MarkupReplace::Counts& counts) {
      if (!alive) return;
      if (counts.error) {
        host_.ask({MarkupReplace::kCountFailed, *counts.error, {"OK"}, std::nullopt}, {});
        return;
      }
      if (counts.replacements < 1) {
        host_.ask({MarkupReplace::noMatchTitle(query), MarkupReplace::kNoMatchText, {"OK"}, std::nullopt}, {});
        return;
      }
      Question confirm{MarkupReplace::confirmTitle(counts.replacements, counts.markups),
                       MarkupReplace::confirmText(query, typed), {"Replace", "Cancel"}, std::nullopt};
      host_.ask(confirm, [this, alive, query, typed](std::optional<std::size_t> answer, const std::string&) {
        if (!alive || answer != 0u) return;
        replaceNow(query, typed, [this, alive](const Json& result) {
          if (!alive) return;
          if (auto error = MarkupReplace::errorOf(result))
            host_.ask({MarkupReplace::kReplaceFailed, *error, {"OK"}, std::nullopt}, {});
        });
      });
    });
  });
}

void SearchController::replaceCount(const std::string& query, const std::string& replacement,
                                    std::function<void(const MarkupReplace::Counts&)> done) {
  Json o = options_.json();
  // Asks for the counts without changing a markup; otherwise the call matches the one in
  // replaceNow().
  o["dryRun"] = true;
  host_.replaceInMarkups(query, replacement, o,
                         [alive = lifetime_.witness(), done = std::move(done)](std::optional<Json> value,
                                                                               std::optional<std::string> error) {
                           if (!alive) return;
                           if (done) done(MarkupReplace::countsOf(value, error));
                         });
}

void SearchController::replaceNow(const std::string& query, const std::string& replacement,
                                  std::function<void(const Json&)> done) {
  host_.replaceInMarkups(query, replacement, options_.json(),
                         [this, alive = lifetime_.witness(), done = std::move(done)](std::optional<Json> value,
                                                                                     std::optional<std::string> error) {
                           if (!alive) return;
                           // The result is worked out before the shown search is repeated, and
                           // `done` gets it without waiting for the new hits. The search is
                           // repeated after an error as well.
                           const Json result = MarkupReplace::resultOf(value, error);
                           // The hits follow the replaced text.
                           if (shownQuery_) run(*shownQuery_, scope());
                           if (done) done(result);
                         });
}

namespace {
// The names in these scripts, such as `o`, are the keys of the argument object given to
// pageAsync(), so both must be renamed together.
constexpr const char* kVisualPickScript = "return await window.quova.visualSearch.pick(o)";
constexpr const char* kVisualRunScript = "return await window.quova.visualSearch.run(o)";
constexpr const char* kVisualLastScript = "return window.quova.visualSearch.last()";
}  // namespace

// With a rect it searches for that symbol straight away; without one it first lets the user box a
// symbol on the sheet. Either way it becomes the shown search, in file scope.
void SearchController::pickSymbol(std::optional<std::vector<double>> rect, std::optional<long long> page, Done done) {
  if (running_) host_.call("window.quova.cancelSearch()");
  endShown();
  // Read after endShown() has raised it, so this search has a number that no earlier one used.
  const auto generation = generation_;
  mode_ = Mode::visual;
  // The marker stands in for typed text: modeChanged() recognises it, and results() compares it
  // with the answer's query.
  shownQuery_ = SearchHits::visualQuery;
  shownOptions_ = options_;
  shownScope_ = Scope::file;
  done_ = false;
  pagesSearched_ = 0;
  progressText_ = rect ? "Looking for the symbol\u2026" : "Drag a box around a symbol on the sheet";
  if (!host_.fieldText().empty()) host_.setFieldText("");
  host_.showBar(true);
  host_.syncBar();
  host_.showResults(true);
  running_ = true;
  refresh();
  Json o = visual_.json();
  if (rect) {
    o["rect"] = *rect;
    o["page"] = page.value_or(0);
  }
  host_.pageAsync(rect ? kVisualRunScript : kVisualPickScript, Json{{"o", o}},
                  [this, alive = lifetime_.witness(), generation, done = std::move(done)](std::optional<Json> value,
                                                                                          std::optional<std::string> error) {
                    if (!alive || generation != generation_) return;
                    running_ = false;
                    progressText_.clear();
                    std::optional<Json> parsed;
                    if (!error && value && value->is_string())
                      if (auto p = json::parse(value->get<std::string>()); p && p->is_object()) parsed = std::move(p);
                    if (error) {
                      error_ = *error;
                      done_ = true;
                      refresh();
                    } else if (parsed) {
                      (*parsed)["query"] = SearchHits::visualQuery;
                      (*parsed)["done"] = true;
                      // Goes through the same path as a file search. The two members set just
                      // above are what let it pass the query test and count as finished.
                      results(*parsed);
                      // Asks which box was searched for, since after a pick only the page knows
                      // it. An answer without a "rect" leaves the earlier visualSource_ in place.
                      host_.pageAsync(kVisualLastScript, Json::object(),
                                      [this, alive](std::optional<Json> last, std::optional<std::string>) {
                                        if (!alive || !last || !last->is_string()) return;
                                        const auto answer = json::parse(last->get<std::string>());
                                        const Json* source = answer ? json::object(*answer, "source") : nullptr;
                                        const Json* box = source ? json::array(*source, "rect") : nullptr;
                                        if (!box) return;
                                        VisualSource remembered;
                                        remembered.page = json::integer(*source, "page").value_or(0);
                                        for (const auto& v : *box)
                                          if (v.is_number()) remembered.rect.push_back(v.get<double>());
                                        visualSource_ = std::move(remembered);
                                      });
                    } else {
                      // Neither an error nor a usable answer: the search is dropped and just the
                      // bar comes back, as clear() hides it.
                      clear();
                      host_.showBar(true);
                    }
                    host_.syncBar();
                    if (done) done(Json{{"hits", hits_.size()}, {"error", error_ ? Json(*error_) : Json(nullptr)}});
                  });
}

// Needs a shown symbol search with hits; otherwise it beeps and `done` isn't called.
void SearchController::placeCounts(std::function<void(long long)> done) {
  if (!showsVisual() || hits_.empty()) {
    host_.beep();
    return;
  }
  host_.pageAsync("return window.quova.visualSearch.placeCounts(h, null)", Json{{"h", hits_}},
                  [alive = lifetime_.witness(), done = std::move(done)](std::optional<Json> value, std::optional<std::string>) {
                    if (!alive || !done) return;
                    // The answer is text holding a JSON array with one member per count placed;
                    // other answers count as 0.
                    long long placed = 0;
                    if (value && value->is_string())
                      if (auto made = json::parse(value->get<std::string>()); made && made->is_array())
                        placed = static_cast<long long>(made->size());
                    done(placed);
                  });
}

void SearchController::markForRedaction(const Json& style, std::function<void(long long)> done) {
  // Only this file's hits can be marked here.
  Json hits = Json::array();
  const std::string open = host_.openKey().value_or("");
  for (const auto& h : hits_) {
    const std::string key = SearchHits::keyOf(h);
    if (key.empty() || key == open) hits.push_back(h);
  }
  if (!shownQuery_ || hits.empty()) {
    host_.beep();
    return;
  }
  // Marking doesn't end the shown search, so the number is kept as it is. If another search has
  // started by the time the answer arrives, its status isn't given this note, though the beep and
  // `done` still follow.
  const auto generation = generation_;
  host_.pageAsync("return window.quova.visualSearch.markForRedaction(h, s)", Json{{"h", hits}, {"s", style}},
                  [this, alive = lifetime_.witness(), generation, done = std::move(done)](std::optional<Json> value,
                                                                                          std::optional<std::string> error) {
                    if (!alive) return;
                    long long marked = 0;
                    if (!error && value && value->is_string())
                      if (auto made = json::parse(value->get<std::string>()); made && made->is_array())
                        marked = static_cast<long long>(made->size());
                    if (marked == 0) host_.beep();
                    if (generation == generation_ && shownQuery_) {
                      markedText_ = marked > 0 ? std::to_string(marked) + " marked for redaction"
                                               : "Nothing could be marked for redaction" +
                                                     (error ? ": " + *error : std::string());
                      refresh();
                    }
                    if (done) done(marked);
                  });
}

void SearchController::visualChanged(const VisualOptions& options) {
  visual_ = options;
  // Repeats the search with the remembered box and the new options, so the user doesn't have to
  // box the symbol again. Without a remembered box the options just wait for the next search.
  if (showsVisual() && visualSource_) pickSymbol(visualSource_->rect, visualSource_->page);
}

void SearchController::visualProgress(const std::string& type, const Json& message) {
  if (!showsVisual() || !running_) return;
  // The callback in pickSymbol() deals with how a search ends, so a cancel notice changes nothing
  // here.
  if (json::boolean(message, "cancelled") == true) return;
  if (type == "visualSearchPicked") {
    progressText_ = "Looking for the symbol\u2026";
  } else {
    const auto done = json::integer(message, "done");
    const auto total = json::integer(message, "total");
    // Sheets are counted when there are at least two. "done" holds the finished ones: 0 of 12
    // reads "sheet 1 of 12", and min() keeps 12 of 12 from reading 13.
    if (done && total && *total >= 2)
      progressText_ = "Looking on sheet " + std::to_string(std::min(*done + 1, *total)) + " of " + std::to_string(*total) + "\u2026";
  }
  refresh();
}

}  // namespace quova
