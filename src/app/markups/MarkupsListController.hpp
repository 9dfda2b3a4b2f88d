#pragma once
// The Markups List pane of a document window: a caption with the counts, the filter field (in the
// header row when the pane is at least 340 pt wide, below it otherwise), the actions pull-down with
// the sort and the group headers, and the table of markups under their group headers, with an empty
// state over it. The rows come from the row model (core/markups); this pane only shows them.
//
// One per document window, owned by the Doc for the window's life; main thread only. The Doc hands it
// the mirror's markups after every model change, and it asks the Doc to reveal markups through
// `showAndSelect`.
#include <map>
#include <gtkmm.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/foundation/Colour.hpp"
#include "core/foundation/Json.hpp"
#include "core/foundation/Lifetime.hpp"
#include "core/foundation/NotificationCenter.hpp"
#include "core/markups/MarkupRowModel.hpp"

namespace quova {

class CaptionField;
class ColumnsEditor;
class ListAlert;
class ListFilterMenu;
class ListViewsMenu;
class MarkupEditSheet;
class MarkupsRow;

class MarkupsListController {
 public:
  // From this pane width on, the filter field sits in the header row.
  static constexpr int inlineFilterWidth = 340;
  // The room the header row leaves before its pull-downs for the pane's pop-out button.
  static constexpr int popOutRoom = 22;
  // The sort items of the actions pull-down: title and sort key.
  static const std::vector<std::pair<std::string, std::string>>& sortItems();

  MarkupsListController();
  ~MarkupsListController();
  MarkupsListController(const MarkupsListController&) = delete;
  MarkupsListController& operator=(const MarkupsListController&) = delete;

  Gtk::Widget& view();

  // --- From the document --------------------------------------------------------------------------
  // The mirror's markup records, the sheet labels by index, the custom column definitions, the
  // document's file (whose collapsed groups are kept while it stays the same) and what changed since
  // the last hand-over: edited rows are redrawn in place, small changes insert and remove single
  // rows, anything else reloads the table. The selection is kept by row.
  void setMarkups(const std::vector<Json>& markups, const std::vector<std::string>& pageLabels,
                  const std::vector<Json>& columns, const std::optional<std::string>& documentPath,
                  const ListChange& change = ListChange::everything());
  // The markups still arriving: (loaded, total), or none once all are in.
  void setLoading(std::optional<std::pair<std::int64_t, std::int64_t>> progress);
  // The drawing's selection, shown in the list without being sent back; the lowest selected row is
  // scrolled into view.
  void select(const std::vector<std::string>& ids);
  // Collaborators who have markups selected: markup id to (colour, name).
  void setPresenceDots(std::unordered_map<std::string, std::pair<Colour, std::string>> dots);
  const std::unordered_map<std::string, std::pair<Colour, std::string>>& presenceDots() const { return presence_; }

  // Brings markups into view in the drawing and selects them there: a sheet index and the ids.
  std::function<void(std::int64_t page, const std::vector<std::string>& ids)> showAndSelect;
  // Runs a script in the document's drawing engine, without waiting for an answer.
  std::function<void(const std::string& script)> callEngine;
  // Edits the markups with these ids by `change` on a copy of each, as one edit of the engine.
  std::function<void(const std::vector<std::string>& ids, const std::function<void(Json&)>& change)> editMarkups;
  // The Delete command: refused with a beep when nothing is selected or a row of another file of the
  // set is; one markup is deleted at once; two or more after asking.
  void deleteSelected();
  // The question of a Delete of several markups while it is shown.
  Gtk::MessageDialog* deleteQuestion() { return deleteQuestion_.get(); }
  // Asks the engine for the totals of each batch of markup ids; `done` runs once, on the main loop,
  // with one array of totals entries per batch.
  using TotalsDone = std::function<void(Json answers)>;
  std::function<void(const std::vector<std::vector<std::string>>& batches, TotalsDone done)> totals;
  // The same for a whole-set list: each batch an object of file key to the ids of that file's markups.
  std::function<void(const Json& fileBatches, TotalsDone done)> setTotals;
  // Asks again for the footer's and the groups' totals, in one request; nothing while loading. Only
  // the answer to the latest request is shown.
  void refreshTotals();

  // Runs an asynchronous function body in the engine with named arguments; `done` runs once on the
  // main loop with the value or the engine's error text.
  using AsyncDone = std::function<void(std::optional<Json> value, std::optional<std::string> error)>;
  std::function<void(const std::string& body, const Json& arguments, AsyncDone done)> pageAsync;
  // The open set folder's name, while a set is open.
  std::function<std::optional<std::string>()> setName;

  // --- Exports --------------------------------------------------------------------------------------
  // Each export runs once the markups are all loaded, with the list as it stands then, and calls `done`
  // exactly once: no error, or the reason ("The list was closed" when the list goes away first).
  using ExportDone = std::function<void(std::optional<std::string> error)>;
  // The list as CSV, written atomically.
  void writeCSV(const std::string& path, ExportDone done);
  // The list as a workbook built by the engine, one sheet per group on request, with a take-off sheet
  // grouped by `summary`.
  void writeXlsx(const std::string& path, bool sheetPerGroup, std::optional<std::string> summary, ExportDone done);
  // The take-off grouped by `groupBy`, as CSV text for a ".csv" path, else as a workbook.
  void writeTakeoff(const std::string& path, const std::string& groupBy, ExportDone done);
  // The engine's request for the list as it stands.
  Json exportRequest(bool sheetPerGroup) const;
  // The save dialogs of the actions menu and the File menu: each asks for a file on the list's window
  // and writes it; a failure is shown in an alert ("Couldn't export the CSV", "Couldn't export to
  // Excel", "Couldn't export the take-off") with the reason.
  void exportCSV();
  void exportExcel();
  void exportTakeoff();

  // --- Custom columns -------------------------------------------------------------------------------
  // Opens the Custom Columns editor on the window with column `select` (clamped) selected; "Save
  // Columns" hands the edited definitions to the engine.
  void manageColumns(long long select);
  // The editor's sheet while it is shown.
  ListAlert* columnsSheet() { return columnsSheet_.get(); }
  ColumnsEditor* columnsEditor() { return columnsEditor_.get(); }

  // The index of the document's current sheet, from 0.
  std::function<long long()> pageIndex;
  // Whether the document window has a set open.
  std::function<bool()> inSet;

  // --- The whole set ------------------------------------------------------------------------------
  // Loads every set file's markups (the window's set jobs) and hands them back on the main loop.
  std::function<void(std::function<void(SetListData)> done)> loadSet;
  // Opens another file of the set in the window at sheet `page` with the markups `ids` selected.
  std::function<void(const std::string& file, long long page, std::vector<std::string> ids)> openAndReveal;
  // Lists the open file's markups, or every file's of the set (loaded first; `done` runs once they
  // show). The header's "Whole Set" button, shown while a set is open, switches between the two.
  void setScope(MarkupRowModel::Scope scope, std::function<void()> done = nullptr);
  // The list's scope changed, by whichever way (its Whole Set switch, its actions menu, a set command):
  // the find pane shows the list's scope as its own.
  std::function<void(MarkupRowModel::Scope scope)> onScopeChanged;
  // The set's markups, loaded again: shown when the list shows the whole set.
  void setSetData(SetListData data);
  Gtk::ToggleButton& wholeSetButton() { return wholeSet_; }

  // --- Arrangement --------------------------------------------------------------------------------
  // Each change rebuilds the actions menu and filters the rows again.
  void setSort(const std::string& key);
  // Flips the group headers and stores the choice in the settings.
  void toggleGroups();
  // Flips "Show Modified By" and stores it.
  void toggleModifiedBy();
  // Only markups created or modified at or after this moment (milliseconds since 1970, UTC) are listed.
  std::optional<double> changedSince() const { return model_.changedSinceDate(); }
  void setChangedSince(std::optional<double> millis);
  // Asks for a Changed Since moment on the window ("List Markups Changed Since", the question of
  // ChangedSinceSheet); Cancel changes nothing.
  void askChangedSince();
  // "Show All Markups": no Changed Since moment, and the drawing's marks of changes go too.
  void clearChangedSince();
  // The list as a view record named "x": the applied view (its row filters and columns) with the
  // sort, group headers, Modified By, filter text and Changed Since of the moment.
  Json arrangement() const;
  // Applies a view record; one that does not normalise changes nothing. The group headers and
  // Modified By switches are stored in the settings as the user's own.
  void apply(const Json& view);
  // The view last applied, with the row filters changed since; empty before any.
  const Json& appliedView() const { return appliedView_; }
  // Changes the applied view's row filters; a result that does not normalise is ignored.
  void setRowFilters(const std::function<Json(Json)>& change);
  // Row filters off and no Changed Since moment; the filter text stays.
  void clearFilters();
  // What the Filter menu offers: every markup's status and author (blank when it has none), and the
  // sheet labels in use, each once (in the letter case first met).
  struct FilterChoices {
    std::vector<std::string> statuses, authors, sheets;
  };
  FilterChoices filterChoices() const;
  // The label of the document's current sheet, else its number from 1.
  std::string currentSheetName() const;
  bool setOpen() const { return inSet && inSet(); }
  // The actions menu's This File / Whole Set items and its Pop Out / Dock item, with their actions
  // (MarkupsListScopeItems.cpp).
  void addScopeActions();
  Glib::RefPtr<Gio::Menu> scopeSection() const;
  Glib::RefPtr<Gio::Menu> dockSection() const;
  Glib::RefPtr<Gio::SimpleAction> scopeAction_;
  ListViewsMenu& viewsMenu();
  ListFilterMenu& filterMenu();
  // Rebuilds the actions menu from the state of the moment.
  void rebuildActions();

  // Folds a group away or opens it (under the current sort).
  void toggleGroup(std::size_t groupIndex);
  // Selects every markup of a group, opening it when it is folded (a click on a header's count).
  void selectGroup(std::size_t groupIndex);
  // Return: reveals the selected markups of this document in the drawing; a beep with none selected.
  // Over the whole set, when the first selected row is of another file, that file opens at its markup
  // with the selected markups of that file selected.
  void revealSelected();
  // Ctrl+Down (+1) and Ctrl+Up (-1): selects the first markup of the next or previous group, opening
  // it when folded; without group headers, the last or the first markup row. A beep past the ends.
  void stepGroup(int direction);
  // A double click on table row `item`: a markup row of this document opens its edit sheet.
  void doubleClicked(std::size_t item);
  // The edit sheet while it is shown.
  MarkupEditSheet* editSheet() { return editSheet_.get(); }
  // The height of markup rows: the "rowPitch" setting's compact or comfortable height, followed as
  // the setting changes. Group headers keep theirs.
  int rowPitch() const { return rowPitch_; }

  // --- What the pane shows, for tests and developer runs ------------------------------------------
  const MarkupRowModel& model() const { return model_; }
  std::string caption() const { return caption_; }
  std::optional<ListTexts::Empty> emptyState() const { return empty_; }
  bool filterInline() const { return filterInline_; }
  Gtk::SearchEntry& filterField() { return filter_; }
  Gtk::MenuButton& actions() { return actions_; }
  Gtk::ListView& table() { return *table_; }
  // The rows' selection; the table takes it as its model when first shown.
  Glib::RefPtr<Gtk::MultiSelection> selectionModel() const { return selection_; }
  // The ids of the selected markup rows, in row order.
  std::vector<std::string> selectedIds() const;
  // The selected markup rows' ids by file key (the open document's under its path), in row order.
  std::map<std::string, std::vector<std::string>> selectionByFile() const;
  std::size_t rowCount() const { return model_.items().size(); }
  // The rows kept by the incremental updates against a rebuild from `markups`: position look-ups that
  // disagree, a table whose row count differs from the rows, and the first line that differs between
  // what the list shows now and after the rebuild (the rebuild stays). Empty when they agree.
  std::vector<std::string> rowsAgainstRebuild(const std::vector<Json>& markups);
  // Developer runs: the sort and group headers, and the filter text (neither stored in the settings).
  void setSortForCheck(const std::string& key, bool groups);
  void setFilterForCheck(const std::string& text);
  // The rows ("id", "status", "author", "sheet", "measures") of every markup the list holds, or of
  // those it lists.
  Json rowsForCheck(bool all) const;
  // {"rows", "all", "groups", "allMeasures", "groupTitles" (the first 8)}.
  Json viewReport() const;
  // One {"title", "count", "rows", "markups"} per group, rows and markups counted by file name.
  Json groupHeaderReport() const;
  // The bench of the list's reloads, each timed with the table laid out and drawn: "rows", then
  // "bySubjectMs" and "groups", "sameInputMs" (these markups handed in again), "filterMs" ("door"),
  // "clearFilterMs", "bySheetMs" and "inOrderMs" (no group headers). The sort and group headers
  // are restored afterwards.
  Json benchReloads(const std::vector<Json>& markups);
  // The bench of the group totals: grouped by subject, one second later the whole list's and the
  // groups' totals are asked for at once; `done` gets {"ms", "ids", "groups"} once they are in and
  // the sort and group headers are restored. Nothing is called once the list has gone.
  void benchTotals(std::function<void(Json report)> done);
  // The footer as it is while markups arrive (3,000 of 12,000, and left so), and one
  // "[dialog-ax] markupsloading footer ..." line with its accessible label and value and its text.
  void auditLoading();
  // The capture aid's picture of the Views submenu (`views`) or of the Filter menu, with Measurements
  // Only ticked: the menu opens under its button and, a second later, its picture is written to `path`
  // with a "[screenshot]" line (or "[screenshot] viewsmenu: no menu window") and it closes; `done` then
  // runs. Nothing happens, and `done` runs at once, while the list is in no window.
  void showMenuForCapture(bool views, const std::string& path, std::function<void()> done = nullptr);
  // The footer: its text, whether it shows, its tooltip.
  std::string footerText() const { return totalsLabel_.get_text(); }
  bool footerShown() const { return footer_.get_visible(); }
  std::string footerTip() const { return totalsLabel_.get_tooltip_text(); }
  // How many rows the table's store holds.
  std::size_t tableRows() const { return store_ ? store_->get_n_items() : 0; }

 private:
  class Pane;
  void build();
  void buildActions();
  void updateRowFilter();
  void refilter();
  void reload();
  void updateCaption();
  void placeFilter(int width);
  void bindRow(Gtk::ListItem& item);
  bool keyPressed(guint key, Gdk::ModifierType state);
  void rowClicked(MarkupsRow& row, int presses, double x, double y);
  void selectRows(const std::vector<std::size_t>& rows);
  std::optional<std::pair<std::size_t, std::size_t>> selectedRange() const;
  void scrollTo(std::size_t row, bool focus = false);
  // Gives the table its model (once, when it is first shown).
  void attachTable();
  void followRowPitch();
  void redrawRow(std::size_t row);
  void redrawHeaders();
  std::vector<const Json*> selectedRecords() const;
  void selectionToDrawing();
  // Takes the group headers among rows [first, first + count) out of the selection.
  void unselectHeaders(guint first, guint count);
  void showFooter(const std::string& text);
  std::vector<std::string> snapshot() const;
  void settleTable();
  // What the footer tells assistive technologies: its label and its value.
  std::pair<std::string, std::string> footerAx_{"Markups List totals", ""};

  MarkupRowModel model_;
  std::unique_ptr<Pane> view_;
  Gtk::Box outer_{Gtk::Orientation::VERTICAL, 6};
  Gtk::Box head_{Gtk::Orientation::HORIZONTAL, 6};
  CaptionField* captionField_ = nullptr;
  Gtk::Box spacer_;
  Gtk::Box popOutRoom_;
  Gtk::SearchEntry filter_;
  Gtk::MenuButton actions_;
  Gtk::ToggleButton wholeSet_{"Whole Set"};
  bool settingScope_ = false;
  Gtk::Overlay overlay_;
  Gtk::ScrolledWindow* scroll_ = nullptr;
  Gtk::ListView* table_ = nullptr;
  Gtk::Box emptyBox_{Gtk::Orientation::VERTICAL, 3};
  Gtk::Label emptyTitle_;
  Gtk::Label emptyNote_;
  Gtk::Box footer_{Gtk::Orientation::VERTICAL, 5};
  Gtk::Separator footerRule_{Gtk::Orientation::HORIZONTAL};
  Gtk::Label totalsLabel_;
  std::uint64_t totalsGeneration_ = 0;
  std::shared_ptr<Gtk::MessageDialog> deleteQuestion_;
  Glib::RefPtr<Gio::ListStore<Glib::Object>> store_;
  Glib::RefPtr<Gtk::MultiSelection> selection_;
  Glib::RefPtr<Gio::SimpleActionGroup> actionGroup_;
  Glib::RefPtr<Gio::SimpleAction> sortAction_;
  Glib::RefPtr<Gio::SimpleAction> groupsAction_;
  Glib::RefPtr<Gio::SimpleAction> modifiedByAction_;
  Glib::RefPtr<Gio::SimpleAction> changedSinceAction_;
  Glib::RefPtr<Gio::Menu> actionsMenu_;
  Json appliedView_ = Json::object();
  std::unique_ptr<ListViewsMenu> viewsMenu_;
  std::unique_ptr<ListFilterMenu> filterMenu_;
  std::unique_ptr<MarkupEditSheet> editSheet_;
  int rowPitch_ = 24;
  NotificationCenter::Observation settingsObserver_;

  std::string caption_;
  std::optional<ListTexts::Empty> empty_;
  bool filterInline_ = false;
  bool selecting_ = false;
  std::optional<std::pair<std::int64_t, std::int64_t>> loading_;
  std::optional<std::string> documentPath_;
  std::vector<std::string> pageLabels_;
  std::vector<Json> columns_;
  std::unordered_map<std::string, std::pair<Colour, std::string>> presence_;
  void showExportFailure(const std::string& title, const std::string& reason);
  std::string suggestedName(const std::string& tail) const;
  std::shared_ptr<ColumnsEditor> columnsEditor_;
  std::unique_ptr<ListAlert> columnsSheet_;
  std::unique_ptr<ListAlert> failureAlert_;
  Glib::RefPtr<Gtk::FileChooserNative> chooser_;
  void whenLoaded(std::function<void()> work, ExportDone done);
  void writeEngineFile(const std::string& path, bool takeoff, Json request, ExportDone done);
  // Exports waiting for the markups to load, with their completions.
  std::vector<std::pair<std::function<void()>, ExportDone>> waiting_;
  // Callbacks and deferred work do nothing once the pane is gone.
  Lifetime lifetime_;
};

}  // namespace quova
