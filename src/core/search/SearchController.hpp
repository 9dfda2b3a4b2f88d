#pragma once
// The find pane of one document window: the options, the mode and scope, the shown search with its
// hits, result rows, selection and progress. It starts searches in the engine, takes the engine's
// answers and its "searchResults" and "searchProgress" messages (dropping those of an older search),
// steps through the hits and shows them in the drawing, and gives the sidebar its rows, status line
// and counter. What it needs of the window (the engine, the file, the sidebar, the options bar) it asks
// of its Host; the window implements the host, tests fake it.
//
// One per document window, made and released with it. Main thread only; engine answers arriving after
// the controller has gone do nothing.
#include <cstddef>
#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/foundation/Json.hpp"
#include "core/foundation/Lifetime.hpp"
#include "core/search/MarkupReplace.hpp"
#include "core/search/SearchHits.hpp"
#include "core/search/SearchOptions.hpp"

namespace quova {

class SearchController {
 public:
  enum class Mode { text, markups, visual };
  enum class Scope { file, set };
  using Done = std::function<void(const Json& summary)>;
  using EngineAnswer = std::function<void(std::optional<Json> value, std::optional<std::string> error)>;

  // An alert shown as a sheet on the window: the first button is the default, the last cancels; with a
  // placeholder it holds a text field, which takes the keyboard. The answer is the index of the button
  // that ended it (none when the window closed it) and the field's text.
  struct Question {
    std::string title;
    std::string text;
    std::vector<std::string> buttons;
    std::optional<std::string> placeholder;
  };
  using Answer = std::function<void(std::optional<std::size_t> button, const std::string& typed)>;

  class Host {
   public:
    virtual ~Host() = default;
    // The engine: a search of the open file, answering the engine's value (JSON text) or its error;
    // and calls whose answers nobody awaits.
    virtual void search(const std::string& query, const Json& options,
                        std::function<void(std::optional<Json> value, std::optional<std::string> error)> done) = 0;
    virtual void call(const std::string& js) = 0;
    // A search of every file of the set, which answers through the messages.
    virtual void searchSet(const std::string& query, const Json& options) = 0;
    // The document: the open file's key (its standardized path; none without a file), whether it is a
    // set and which files belong to it, unsaved changes, saving, and opening another file of the set.
    virtual std::optional<std::string> openKey() const = 0;
    virtual bool isSet() const = 0;
    virtual bool isSetFile(const std::string& key) const = 0;
    virtual bool dirty() const = 0;
    // Saves; `done` hears whether the save was made.
    virtual void save(std::function<void(bool saved)> done) = 0;
    // Opens the set file `key` in the window; `opened` runs once its first sheet shows and its markups
    // have been read.
    virtual void open(const std::string& key, std::function<void()> opened) = 0;
    // The one scope switch, the Markups List's: the scope it shows, and setting it.
    virtual Scope listScope() const = 0;
    virtual void setListScope(Scope scope) = 0;
    // The user's defaults, and whether the process runs a developer flag (then they are not written).
    virtual const DefaultsAccess& defaults() const = 0;
    virtual bool devMode() const = 0;
    // The pane: the sidebar's search field, its results display, counter and options bar.
    virtual std::string fieldText() const = 0;
    virtual void setFieldText(const std::string& text) = 0;
    virtual void showResults(bool shown) = 0;
    virtual void refreshResults() = 0;
    virtual void selectRow(std::size_t row) = 0;
    virtual void setCount(const std::string& text) = 0;
    virtual void showBar(bool shown) = 0;
    virtual void syncBar() = 0;
    // Replace in markups: the engine's replaceInMarkups (JSON text of its answer, or its error), the
    // alerts and questions, the system beep, and the keyboard given to the search field.
    virtual void replaceInMarkups(const std::string& query, const std::string& replacement, const Json& options,
                                  EngineAnswer done) = 0;
    virtual void ask(const Question& question, Answer done) = 0;
    virtual void beep() = 0;
    virtual void focusField() = 0;
    // An engine script run with named arguments, answering its value (JSON text) or its error.
    virtual void pageAsync(const std::string& script, const Json& arguments, EngineAnswer done) = 0;
  };

  explicit SearchController(Host& host);
  SearchController(const SearchController&) = delete;
  SearchController& operator=(const SearchController&) = delete;

  // Starts a search of `query` (in `scope`, else the current one); `done` hears {"hits", "error"} once a
  // search of this file has answered, never for a search a later one superseded.
  void run(const std::string& query, std::optional<Scope> scope = std::nullopt, Done done = {});
  // The engine's messages.
  void results(const Json& message);
  void progress(const Json& message);
  // Return in the search field: a new search, or the next hit of the one shown.
  void returnPressed(const std::string& text);
  // The options bar's controls.
  void optionsChanged(const SearchOptions& options);
  // Options for this window alone, not kept in the user's defaults (the capture aid's).
  void useOptions(const SearchOptions& options);
  void scopeChanged(Scope scope);
  // The Markups List's scope changed (the search and the list share one scope, the list's): the pane
  // shows it. The shown search stays as it is; the next one runs in the new scope.
  void listScopeChanged();
  void modeChanged(Mode mode);
  // Ends the search shown.
  void clear();

  // Visual search. `pickSymbol` without a box lets the user drag one on the sheet; with one, looks for
  // the symbol inside it on sheet `page` (0 when none is given). `done` hears {"hits", "error"} once,
  // never for a pick a later search superseded.
  void pickSymbol(std::optional<std::vector<double>> rect, std::optional<long long> page, Done done = {});
  // New options: with visual results shown and a box remembered, the search runs again on that box.
  void visualChanged(const VisualOptions& options);
  // The engine's "visualSearchPicked" and "visualSearchProgress".
  void visualProgress(const std::string& type, const Json& message);
  // Place Counts: one Count markup per sheet on the visual hits, made by the engine as one undo step;
  // `done` hears how many. Without visual hits only the beep sounds.
  void placeCounts(std::function<void(long long placed)> done = {});
  // Mark for Redaction: the hits shown in this file become redaction marks in the mark `style`, made by
  // the engine as one undo step; the status line then tells how many, and `done` hears it (0 when the
  // engine refused). Without hits only the beep sounds.
  void markForRedaction(const Json& style, std::function<void(long long marked)> done = {});
  const VisualOptions& visual() const { return visual_; }
  struct VisualSource {
    long long page = 0;
    std::vector<double> rect;
  };
  const std::optional<VisualSource>& visualSource() const { return visualSource_; }
  bool showsVisual() const { return shownQuery_ && *shownQuery_ == SearchHits::visualQuery; }

  // Replace…: asks for the replacement of the search field's text, has the engine count the matches,
  // asks again with the counts, then replaces, as one step that Undo puts back. A failed count or
  // replacement is shown with the engine's text.
  void replace();
  // The engine's count, changing nothing; `done` is not called once the controller has gone.
  void replaceCount(const std::string& query, const std::string& replacement,
                    std::function<void(const MarkupReplace::Counts&)> done);
  // The replacement; then the shown search runs again so that its hits follow. `done` hears the
  // engine's result ({"error"} when it failed).
  void replaceNow(const std::string& query, const std::string& replacement, std::function<void(const Json&)> done);

  // Stepping: `step` moves the selection by ±1, wrapping, and shows the hit in the drawing when `jump`;
  // false with nothing to step through. The arrow keys of the search field select only.
  bool step(int delta, bool jump);
  bool arrowStep(int delta);
  void jump(std::size_t hit);
  // A row was chosen: by a click (jumps), or by the keyboard (jumps within the open file, else selects).
  void activate(long long row, bool keyboard);

  // What the sidebar shows.
  std::size_t rowCount() const { return rows_.size(); }
  const std::vector<SearchHits::Row>& rows() const { return rows_; }
  int height(long long row) const { return SearchHits::height(rows_, hits_, row); }
  bool selectable(long long row) const { return SearchHits::selectable(rows_, row); }
  std::string statusText() const;
  std::string countText() const;

  const SearchOptions& options() const { return options_; }
  Mode mode() const { return mode_; }
  Scope scope() const { return host_.listScope(); }
  const std::vector<Json>& hits() const { return hits_; }
  const std::optional<std::string>& shownQuery() const { return shownQuery_; }
  std::optional<std::size_t> selected() const { return selected_; }
  std::optional<std::size_t> jumped() const { return jumped_; }
  bool running() const { return running_; }
  bool done() const { return done_; }
  const std::optional<std::string>& error() const { return error_; }
  // How many files a set search had answered when its pane first showed a hit; none before that.
  std::optional<std::size_t> firstHitShownAfter() const { return firstHitShownAfter_; }

  // The options the engine receives: in markups mode only the markups are searched.
  Json engineOptions() const;

 private:
  // Stops the search running and forgets the one shown.
  void endShown();
  void refresh();
  void select(std::size_t hit);
  void updateCount();
  bool sameSearchShown(const std::string& query) const;
  // Whether a set search's pane may be redrawn now: at most ten times a second.
  bool dueToShow();

  struct FileHits {
    long long index = 0;
    std::vector<Json> hits;
    std::string name;
    std::optional<std::string> error;  // the file could not be searched
  };

  Host& host_;
  SearchOptions options_;
  Mode mode_ = Mode::text;
  std::vector<Json> hits_;
  std::vector<SearchHits::Row> rows_;
  std::optional<std::size_t> selected_;
  std::optional<std::size_t> jumped_;
  std::optional<std::string> shownQuery_;
  SearchOptions shownOptions_;
  Scope shownScope_ = Scope::file;
  bool done_ = true;
  long long pagesSearched_ = 0;
  std::optional<std::string> error_;
  std::map<std::string, FileHits> byFile_;
  std::string progressText_;
  std::string markedText_;  // "3 marked for redaction" once the shown hits were marked
  std::optional<std::chrono::steady_clock::time_point> shownProgress_;
  std::optional<std::size_t> firstHitShownAfter_;  // when a set search's pane was last redrawn
  bool running_ = false;
  unsigned long long generation_ = 0;
  VisualOptions visual_;
  std::optional<VisualSource> visualSource_;
  Lifetime lifetime_;
};

}  // namespace quova
