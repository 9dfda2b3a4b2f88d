#pragma once
// What the set feature uses of its document window: the file it shows and opening another, saving, the
// engine, the window's alerts, questions and progress sheet, the panes that show the set, and, for the
// unattended runs of a developer launch, ending the application.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/foundation/Json.hpp"
#include "core/markups/SetRows.hpp"

namespace quova {

class SetProgressState;

// The progress sheet of a set run on the window, shown at once; it reads what to show from the run's
// state, which outlives it.
class SetProgressSheet {
 public:
  virtual ~SetProgressSheet() = default;
  virtual void refresh() = 0;
  virtual void close() = 0;
};

class SetsDocument {
 public:
  virtual ~SetsDocument() = default;

  // The file the window shows or is opening; none for an empty window.
  virtual std::optional<std::filesystem::path> file() const = 0;
  virtual void open(const std::filesystem::path& file) = 0;
  // The window's set is (again) these files of `folder`, in set order: its sidebar lists them.
  virtual void setOpened(const std::vector<std::filesystem::path>& files, const std::filesystem::path& folder) = 0;
  // Starts saving the file; false when there is nothing to save.
  virtual bool save() = 0;
  // The engine changed the file itself: it counts as edited and the model is read again.
  virtual void engineEdited() = 0;

  virtual void call(const std::string& js) = 0;
  using AsyncDone = std::function<void(std::optional<Json> value, std::optional<std::string> error)>;
  // An engine function body run with named arguments; `done` gets its answer or its error, and does
  // not run once the window has closed.
  virtual void pageAsync(const std::string& body, const Json& arguments, AsyncDone done) = 0;
  // Unsaved changes; the window shows its file's first sheet; the sheet shown.
  virtual bool dirty() const = 0;
  virtual bool loaded() const = 0;
  // Runs `work` once the file opened next shows its first sheet and its model has been read, replacing
  // any earlier such work.
  virtual void afterNextOpen(std::function<void()> work) = 0;
  // Shows sheet `page` (from 0) with these markups selected.
  virtual void showAndSelect(long long page, const std::vector<std::string>& ids) = 0;
  virtual long long pageIndex() const = 0;
  // Opens the shown file again from disk (another writer changed it) and returns to sheet `page`.
  virtual void reopenAt(long long page) = 0;
  // Appends the save-log line of a save of `file` the engine made, whose model is `modelText`.
  virtual void writeSaveLog(const std::filesystem::path& file, const std::string& modelText) = 0;
  // The address at which the window's engine reads `file`.
  virtual std::string documentURL(const std::filesystem::path& file) = 0;
  // A fresh address at which the window's engine writes `file` whole (a copy it makes); none where
  // the window cannot take such writes.
  virtual std::string outputURL(const std::filesystem::path& file) { return ""; }
  // The open document's custom column definitions, in order.
  virtual std::vector<Json> columnDefs() const { return {}; }
  // The set's print: `receiver` gets each print copy the engine hands the window (none stops collecting),
  // and the process's private folder, where the copies lie (none where there is none).
  virtual void collectPrintCopies(std::function<void(const std::filesystem::path&)> receiver) {}
  virtual std::optional<std::filesystem::path> privateFolder() const { return std::nullopt; }
  // The screenshot run's capture of the sheet attached to the window (its "-sheet.png" and its
  // "[screenshot]" line); nothing without a sheet or a screenshot run.
  virtual void captureSheet() {}

  virtual void alert(const std::string& title, const std::string& detail) = 0;
  // Reports of set jobs are lines only (a developer run): no alert, no progress sheet.
  virtual bool quietReports() const = 0;
  // Shows the progress sheet of a run whose state is `state`; `cancel` is its Cancel button. None in a
  // developer run that takes no screenshot.
  virtual std::unique_ptr<SetProgressSheet> showProgress(const SetProgressState& state, std::function<void()> cancel) = 0;
  // The set's files' markup counts by file key (the sidebar), and the set's total (the recents).
  virtual void fileCounts(const std::map<std::string, long long>& counts) = 0;
  virtual void noteSetMarkups(const std::filesystem::path& folder, long long total) = 0;
  // The Markups List shows the whole set; it takes the set's loaded models.
  virtual bool listShowsSet() const = 0;
  virtual void showSetData(SetListData data) = 0;
  // The set runs that export the list: it switches to the whole set (`done` once it shows), sorts,
  // writes CSV or a workbook (`done` gets the error, none on success), and reports its group headers.
  using ListWritten = std::function<void(std::optional<std::string> error)>;
  virtual void listWholeSet(std::function<void()> done) = 0;
  virtual void listSort(const std::string& key) = 0;
  virtual void listWriteCSV(const std::string& path, ListWritten done) = 0;
  virtual void listWriteXlsx(const std::string& path, bool sheetPerGroup, std::optional<std::string> summary,
                             ListWritten done) = 0;
  virtual Json listGroupReport() const = 0;
  // A question with buttons in order (the last answers Escape); `done` gets the index of the chosen
  // button, and does not run once the window has closed.
  virtual void ask(const std::string& title, const std::string& detail, const std::vector<std::string>& buttons,
                   std::function<void(std::size_t choice)> done) = 0;
  // Runs `work` `milliseconds` from now, while the window lives.
  virtual void later(unsigned milliseconds, std::function<void()> work) = 0;

  // The set run of a developer launch: the set flag in force and the values after the folder, none when
  // a needed value is missing.
  struct SetRun {
    std::string flag;
    std::optional<std::vector<std::string>> values;
    std::vector<std::string> arguments;  // the whole command line
  };
  virtual std::optional<SetRun> setRun() const = 0;
  // The Detect Revisions set run ("--detectrevisions", its spec the value after the folder): detection
  // over every file, then the apply as a set job with its report; `done` runs at the end.
  virtual void detectRevisionsSet(const std::optional<std::string>& spec, std::function<void()> done) { done(); }
  // The Sheet Index set run ("--sheetindex", its options the value after the folder): the index read from
  // the file on screen and applied to every file of the set; `done` runs at the end.
  virtual void sheetIndexSet(const std::optional<std::string>& options, std::function<void()> done) { done(); }
  // After a rename of the set's drawings: every open window, the recents and the fallback autosave
  // copies follow the drawings that moved (from, to).
  virtual void followRename(const std::filesystem::path& folder,
                            const std::vector<std::pair<std::filesystem::path, std::filesystem::path>>& moved) {}
  // The window as the rename's developer run reports it: "url", "title", "represented", "saves", "set".
  virtual Json renameReport() const { return Json::object(); }
  // The set's screenshot aid of a developer capture run ("--screenshot" with QUOVA_SCREENSHOT_SET): its
  // value, none outside such a run.
  virtual std::optional<std::string> screenshotSetAid() const = 0;

  // "--batchslip": the batch runs unattended and its end ends the application with this status.
  virtual bool unattended() const = 0;
  virtual void endRun(int status) = 0;
};

}  // namespace quova
