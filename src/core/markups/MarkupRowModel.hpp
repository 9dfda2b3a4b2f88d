#pragma once
// The Markups List's rows: which markups are listed, markup groups folded into their head's row, the
// rows of every file of a set composed into one list, the filter text, the Changed Since date and the
// row filters, the order of a sort key, the titled groups and the table's rows, with the text of every
// cell and of the caption.
//
// Built for a filter that runs at every keystroke: the searched text of each row is lowered once per
// composition, and each row's group key, the group order and the sorted order of all rows are computed
// once per composition and sort key, so that a keystroke is one pass over the sorted rows.
//
// Main thread only; no display needed.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/document/ListChange.hpp"
#include "core/foundation/Json.hpp"
#include "core/markups/ListTexts.hpp"
#include "core/markups/MarkupColumns.hpp"
#include "core/markups/SetRows.hpp"

namespace quova {

class MarkupRowModel {
 public:
  enum class Scope { file, set };

  // A group of rows under one header.
  struct Group {
    std::string key;                   // the folded group key
    std::string title;                 // the title of its first row
    std::vector<std::size_t> members;  // indexes into all(), in row order
    Json totals = Json::array();       // the engine's totals entries of the group
    bool hasMeasure = false;           // a member is a measurement
  };

  // One table row: a group header (index into groups()) or a markup (index into all()).
  struct Item {
    bool header = false;
    std::size_t index = 0;
    bool operator==(const Item&) const = default;
  };

  // The row filters of the applied list view: whether a row with this Sheet text, measuring or not,
  // stays. Unset while no view filters rows.
  using RowFilter = std::function<bool(const Json& row, const std::string& sheet, bool measures)>;

  // --- Rules shared with the document and the set loader ------------------------------------------
  // False only for type "unknown" with a subject that is empty after trimming spaces and tabs.
  static bool isListed(const Json& record);
  // Folds markup groups: members go under their head's id, and a head with members gets "_groupCount"
  // (members + 1). Records come back unchanged when no head has members.
  struct Collapsed {
    std::vector<Json> rows;
    std::unordered_map<std::string, std::vector<Json>> members;
  };
  static Collapsed collapseGroups(const std::vector<Json>& records);
  // The word of a sort key that groups the list ("subject" gives "Subject"); none for other keys.
  static std::optional<std::string> groupField(std::string_view sortKey);
  // "_file", U+0001 and "id": a row across the files of a set.
  static std::string rowKey(const Json& row);
  // The records at the positions of a change set: (id, position, record) for each entry, or none as
  // soon as a position lies outside the list or holds another id.
  struct Pick {
    std::string id;
    std::size_t at = 0;
    const Json* record = nullptr;
  };
  static std::optional<std::vector<Pick>> pick(const std::unordered_map<std::string, std::size_t>& positions,
                                               const std::vector<Json>& records);
  // Whether a markup changed at or after `millis`: by its "changedAt" (this document's rows, or any
  // row that has one), else by "created" or "modified" (whole-set rows).
  static bool changedSince(const Json& row, double millis);

  // --- The document's markups -----------------------------------------------------------------------
  // The mirror's records, the sheet labels by index and the custom column definitions: keeps the
  // listed records with groups folded, forgets collapsed groups when `documentPath` changed, and
  // composes the rows again.
  void takeMarkups(const std::vector<Json>& markups, const std::vector<std::string>& pageLabels,
                   const std::vector<Json>& columns, const std::optional<std::string>& documentPath);
  const std::vector<Json>& fileMarkups() const { return fileMarkups_; }

  // --- Following the mirror's changes ---------------------------------------------------------------
  // What the table does after a change set: nothing; redraw rows (update in place); remove and insert
  // single rows in `ops` order, then redraw (row updates); or reload everything (rebuilt).
  struct TableChange {
    enum class Path { none, inPlace, rows, rebuilt };
    struct Op {
      bool insert = false;  // else a removal
      std::size_t row = 0;
      bool operator==(const Op&) const = default;
    };
    Path path = Path::none;
    std::vector<Op> ops;
    std::vector<std::size_t> redraw;  // table rows, after the ops
    bool totals = false;              // the totals are to be asked again
  };
  // The mirror's records after a change: patches edited rows in place (at most 500 edits that move,
  // hide or regroup no row), or removes and inserts single rows (at most 64 changes and removals, an
  // edit counting twice), or rebuilds. Changed labels or column definitions, the whole set, another
  // document or a change set that does not match `markups` always rebuild.
  TableChange update(const std::vector<Json>& markups, const std::vector<std::string>& pageLabels,
                     const std::vector<Json>& columns, const std::optional<std::string>& documentPath,
                     const ListChange& change);
  // Change sets applied by row updates, and change sets whose incremental attempt ended in a rebuild,
  // for every list of the process; never reset.
  static inline std::int64_t rowsInPlace = 0;
  static inline std::int64_t rowsRebuilt = 0;
  // What the table shows, one line per row ("M id contents", "H title count"); and the position
  // look-ups that disagree with the rows ("filePos id", "rowPos id", "itemPos id", "memberPos id").
  std::vector<std::string> snapshot() const;
  std::vector<std::string> positionProblems() const;
  // The table row of each listed markup of this document, by id; empty in the whole set.
  std::optional<std::size_t> itemOf(const std::string& id) const;
  // The look-ups hold: this document's rows, with unique ids.
  bool positionsKnown() const { return positionsValid(); }

  // --- Scope, arrangement and filters (each takes effect at the next compose or applyFilter) -------
  Scope scope() const { return scope_; }
  void setScope(Scope scope) { scope_ = scope; }
  void setSetData(std::optional<SetListData> data) { setData_ = std::move(data); }
  const std::optional<SetListData>& setData() const { return setData_; }
  const std::string& sortKey() const { return sortKey_; }
  void setSortKey(std::string key) { sortKey_ = std::move(key); }
  bool showGroups() const { return showGroups_; }
  void setShowGroups(bool on) { showGroups_ = on; }
  bool showModifiedBy() const { return showModifiedBy_; }
  void setShowModifiedBy(bool on) { showModifiedBy_ = on; }
  const std::string& filterText() const { return filterText_; }
  void setFilterText(std::string text) { filterText_ = std::move(text); }
  std::optional<double> changedSinceDate() const { return changedSince_; }
  void setChangedSince(std::optional<double> millis) { changedSince_ = millis; }
  void setRowFilter(RowFilter filter) { rowFilter_ = std::move(filter); }

  // Collapsed groups, per sort key.
  bool isCollapsed(const std::string& groupKey) const;
  void setCollapsed(const std::string& groupKey, bool collapsed);
  // Folds every group of groups() whose title is one of `titles` (without regard to case), under the
  // current sort key; unfolds none. Answers how many groups it matched.
  std::size_t collapse(const std::vector<std::string>& titles);

  // --- Recomputing ----------------------------------------------------------------------------------
  // Rebuilds all(), the labels, the whole-set members and the custom columns, then applyFilter().
  void compose();
  // Recomputes rows(), groups() and items() from all().
  void applyFilter();
  // Lowers the searched text of every row now, which the first filter keystroke after a composition
  // would otherwise do; nothing when it is done already.
  void prepareSearch();

  // --- Results --------------------------------------------------------------------------------------
  const std::vector<Json>& all() const { return setRowsShown_ ? setRows_ : fileMarkups_; }
  const std::vector<std::size_t>& rows() const { return rows_; }
  const std::vector<Group>& groups() const { return groups_; }
  const std::vector<Item>& items() const { return items_; }
  std::vector<Group>& groups() { return groups_; }
  // Sorted by a group field with group headers on.
  bool grouped() const;
  const std::map<std::int64_t, std::string>& labels() const { return labels_; }
  const std::vector<std::string>& customColumns() const { return customColumns_; }
  const std::unordered_map<std::string, std::string>& columnNames() const { return columnNames_; }
  const std::unordered_map<std::string, Json>& columnDefs() const { return columnDefs_; }
  // Custom column keys of type number or formula, in column order.
  std::vector<std::string> summableKeys() const;

  // --- Totals -------------------------------------------------------------------------------------
  // The rows that count toward totals: every row, members of folded groups expanded, when custom
  // columns are summed; else the measurements.
  std::vector<Json> totalled(const std::vector<std::size_t>& rows) const;
  // The ids of the totalled rows that belong to this document (the set's other files left out).
  std::vector<std::string> totalledIds(const std::vector<std::size_t>& rows) const;
  // The totalled rows of every file of a whole-set list: file key (the row's "_file", else this
  // document's path) to the ids of its rows, in row order.
  Json totalledByFile(const std::vector<std::size_t>& rows) const;
  // One request for the footer and the groups: the ids of the whole list, then of each group that
  // holds a measurement (every group when custom columns are summed), by group key; none when nothing
  // counts. A single document's list asks by ids (`batches`); a whole-set list asks for every file's
  // rows (`fileBatches`, one object of file key to ids per batch).
  struct TotalsRequest {
    std::vector<std::vector<std::string>> batches;
    std::vector<std::string> groupKeys;
    std::optional<Json> fileBatches;
  };
  std::optional<TotalsRequest> totalsRequest() const;
  // Takes the engine's answers (one array of entries per batch; a short answer counts as none) into
  // the asked groups that are still there; gives the footer's text ("" hides the footer).
  std::string takeTotals(const Json& answers, const std::vector<std::string>& groupKeys);

  // --- Cell values ----------------------------------------------------------------------------------
  // The text of one column for one row: the fixed column ids, "file", or "col:" and a custom key.
  std::string value(const Json& row, std::string_view key) const;
  // The (key, title) of a row's group under the current sort key.
  std::pair<std::string, std::string> groupOf(const Json& row) const;
  // Whether a row holds the filter text; `lowered` comes from unicode::loweredCanonical.
  bool matches(const Json& row, std::string_view lowered) const;
  // A measurement, or this document's markup group holding one.
  bool measures(const Json& row) const;
  // The rows with each folded markup group followed by its members.
  std::vector<Json> expanded(const std::vector<std::size_t>& rows) const;
  // How many markups the rows stand for, members of folded groups included.
  std::size_t expandedCount(const std::vector<std::size_t>& rows) const;
  // The CSV columns: the fixed ones, with Modified By and the slope columns when they apply.
  std::vector<MarkupColumns::Column> csvColumns() const;

  // --- Cells and pane texts -------------------------------------------------------------------------
  // The cell of table row `item`; none outside the table or for a header whose group is gone (the
  // pane then draws an empty cell).
  std::optional<ListTexts::MarkupCell> markupCell(std::size_t item);
  std::optional<ListTexts::HeaderCell> headerCell(std::size_t item) const;
  ListTexts::MarkupCell cellFor(const Json& row);
  // Whether this document's rows show their sheet (more than one sheet label, or markups on two
  // sheets); computed once until the rows change.
  bool showsSheets();
  // Counts for the caption and the empty state.
  ListTexts::PaneState paneState() const;

 private:
  struct SortCache;
  void configureColumns(const std::vector<Json>& definitions, const std::vector<Json>* markups);
  void prepareSort();
  void noteFacts();
  std::string searchText(const Json& row) const;
  void appendValue(std::string& out, const Json& row, std::string_view key) const;
  std::pair<std::string, std::string> groupOf(const Json& row, const std::string& sortKey) const;
  void buildItems();
  void visitTotalled(const std::vector<std::size_t>& rows, const std::function<void(const Json& row)>& visit) const;
  void notePositions();
  bool updateInPlace(const std::vector<Pick>& edits, TableChange& out);
  bool updateRows(const std::vector<Pick>& changes, const std::vector<std::string>& removing,
                  const std::vector<Json>& markups, TableChange& out);
  bool sameSortPlace(const Json& before, const Json& after) const;
  bool groupBefore(const std::string& a, const std::string& b) const;
  bool rowBefore(std::size_t row, const Json& record, std::size_t p) const;
  std::size_t headerRow(std::size_t group) const;
  bool columnsKnown(const Json& record) const;

  // The document, as last handed in.
  std::vector<Json> fileMarkups_;
  std::unordered_map<std::string, std::vector<Json>> groupMembers_;
  std::map<std::int64_t, std::string> fileLabels_;
  std::vector<Json> fileColumns_;
  std::optional<std::string> documentPath_;
  std::optional<std::string> collapsedFor_;
  bool hasDocument_ = false;

  Scope scope_ = Scope::file;
  std::optional<SetListData> setData_;
  std::string sortKey_ = "order";
  bool showGroups_ = true;
  bool showModifiedBy_ = false;
  std::string filterText_;
  std::optional<double> changedSince_;
  RowFilter rowFilter_;
  std::map<std::string, std::set<std::string>> collapsed_;

  // All rows: the document's own records, or the composed rows of the whole set.
  std::vector<Json> setRows_;
  bool setRowsShown_ = false;
  // Per row of all(), read once per composition.
  struct Facts {
    std::int64_t page = 0;
    std::int64_t fileIndex = -1;  // whole-set rows only
    bool measure = false;
  };
  std::vector<Facts> facts_;
  std::map<std::int64_t, std::string> labels_;
  std::unordered_map<std::string, std::vector<Json>> setGroupMembers_;
  std::vector<std::string> customColumns_;
  std::unordered_map<std::string, std::string> columnNames_;
  std::unordered_map<std::string, Json> columnDefs_;

  std::vector<std::size_t> rows_;
  std::vector<Group> groups_;
  std::string groupsSortKey_;
  std::vector<Item> items_;
  std::optional<bool> multiSheet_;

  // Per composition: the lowered searched text of each row of all_.
  std::vector<std::string> search_;
  bool searchReady_ = false;
  // Per composition and sort key: each row's group, the distinct keys and the sorted order of all_.
  struct SortCache {
    bool ready = false;
    std::string sortKey;
    std::vector<std::size_t> order;        // indexes into all_, sorted
    std::vector<std::uint32_t> keyOf;      // per row of all_: index into keys
    std::vector<std::string> keys;         // the distinct group keys
    std::vector<std::string> titles;       // per row of all_: its group title
    std::vector<std::string> titlesLowered;  // the same lowered, made when first searched
  };
  SortCache sort_;
  // Position look-ups of this document's rows, kept exact by the incremental updates: id to index in
  // fileMarkups_, and per index of fileMarkups_ its row, its table row and its (group, member) place
  // (npos when it has none). Empty in the whole set, and while ids are missing or repeated.
  static constexpr std::size_t npos = static_cast<std::size_t>(-1);
  std::unordered_map<std::string, std::size_t> filePos_;
  std::vector<std::size_t> rowOf_;
  std::vector<std::size_t> itemOf_;
  std::vector<std::pair<std::size_t, std::size_t>> memberOf_;
  bool positionsValid() const {
    return scope_ == Scope::file && !setRowsShown_ && filePos_.size() == fileMarkups_.size() &&
           rowOf_.size() == fileMarkups_.size();
  }

  // The first row of each distinct group key while the sort cache is made.
  std::vector<std::size_t> firstOfKey_;
};

}  // namespace quova
