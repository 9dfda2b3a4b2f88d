/*
 * Builds the rows of the list from the open document's records or from a set of files, then sorts,
 * filters, groups and lays them out as items. takeMarkups() folds groups and stores the records,
 * and compose() picks the source of the rows and calls configureColumns(), which ends in
 * applyFilter(). That runs prepareSort(), prepareSearch() when there is filter text, and
 * buildItems(). Rows travel as indices into all(): search_, facts_ and the lists in sort_ run
 * parallel to it, so compose() has to drop or refill them when the rows change.
 */
#include "core/markups/MarkupRowModel.hpp"

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <tuple>
#include <unordered_set>

#include "core/document/MarkupFilter.hpp"
#include "core/foundation/UnicodeText.hpp"
#include "core/inspector/Legend.hpp"
#include "core/navigation/FileSheetRows.hpp"

namespace quova {

namespace {

// A row without a page number counts as page 0, which shows as "1" where no label is known.
std::int64_t pageOf(const Json& row) { return json::integer(row, "page").value_or(0); }

// The title of the group of rows without a value, by sort key.
std::string emptyTitle(std::string_view sortKey) {
  if (sortKey == "subject") return "No Subject";
  if (sortKey == "author") return "No Author";
  if (sortKey == "status") return "None";
  if (sortKey == "revision") return "No Revision";
  if (sortKey == "space") return "No Space";
  return "\u2014";
}

// Keys of a dictionary rewritten through a key map; entries without a mapping are dropped.
Json remapped(const Json& dict, const std::unordered_map<std::string, std::string>& map) {
  Json out = Json::object();
  // If two keys map to the same new key, the entry visited last wins.
  for (const auto& [k, v] : dict.items())
    if (auto hit = map.find(k); hit != map.end()) out[hit->second] = v;
  return out;
}

}  // namespace

// --- Shared rules ---------------------------------------------------------------------------------

bool MarkupRowModel::isListed(const Json& record) { return MarkupFilter::isListed(record); }

// Folds each group to one row and keeps its other markups in `members` under that row's id.
// "_groupCount" includes the row itself: two folded members give 3.
MarkupRowModel::Collapsed MarkupRowModel::collapseGroups(const std::vector<Json>& records) {
  auto folded = MarkupFilter::collapseGroups(records);
  Collapsed out{std::move(folded.rows), std::move(folded.members)};
  if (out.members.empty()) return out;
  for (auto& row : out.rows) {
    auto* id = json::text(row, "id");
    if (!id) continue;
    if (auto hit = out.members.find(*id); hit != out.members.end())
      row["_groupCount"] = static_cast<std::int64_t>(hit->second.size() + 1);
  }
  return out;
}

std::optional<std::string> MarkupRowModel::groupField(std::string_view sortKey) {
  if (sortKey == "subject") return "Subject";
  if (sortKey == "page") return "Sheet";
  if (sortKey == "author") return "Author";
  if (sortKey == "status") return "Status";
  if (sortKey == "revision") return "Revision";
  if (sortKey == "space") return "Space";
  return std::nullopt;
}

// The '\x01' between the parts keeps file "a" with id "bc" apart from file "ab" with id "c".
// compose() builds the keys of setGroupMembers_ in the same form, so change both together.
std::string MarkupRowModel::rowKey(const Json& row) {
  auto* file = json::text(row, "_file");
  auto* id = json::text(row, "id");
  return (file ? *file : std::string()) + '\x01' + (id ? *id : std::string());
}

// Checks that each position still holds the record with the expected id. One position out of range
// or one other id voids the whole pick, so a caller never gets part of it. The result holds
// pointers into `records` and follows the map's order, not the order of the positions.
std::optional<std::vector<MarkupRowModel::Pick>> MarkupRowModel::pick(
    const std::unordered_map<std::string, std::size_t>& positions, const std::vector<Json>& records) {
  std::vector<Pick> out;
  out.reserve(positions.size());
  for (const auto& [id, at] : positions) {
    if (at >= records.size()) return std::nullopt;
    auto* actual = json::text(records[at], "id");
    if (!actual || *actual != id) return std::nullopt;
    out.push_back({id, at, &records[at]});
  }
  return out;
}

// Whether the row has a time at or after `millis`. A time that is missing or can't be parsed
// counts as not changed.
bool MarkupRowModel::changedSince(const Json& row, double millis) {
  auto at = [&](std::string_view key) -> bool {
    auto* text = json::text(row, key);
    if (!text) return false;
    auto t = unicode::parseInternetTime(*text);
    return t && *t >= millis;
  };
  // A row without "_file" goes by "changedAt" alone, so it is not changed when it has none. A row
  // with "_file" falls back to its created and modified times when "changedAt" is missing.
  if (!json::member(row, "_file") || json::text(row, "changedAt")) return at("changedAt");
  return at("created") || at("modified");
}

// --- Input ----------------------------------------------------------------------------------------

void MarkupRowModel::takeMarkups(const std::vector<Json>& markups, const std::vector<std::string>& pageLabels,
                                 const std::vector<Json>& columns, const std::optional<std::string>& documentPath) {
  // One copy of each listed record: folding works on pointers.
  std::vector<const Json*> listed;
  // These pointers lead into `markups`, which may be fileMarkups_ itself, so that vector must stay
  // as it is until the new rows are complete.
  listed.reserve(markups.size());
  for (const auto& m : markups)
    if (isListed(m)) listed.push_back(&m);
  // The positions in `fold` count within `listed`, not within `markups`, which may also hold
  // records that are not listed.
  auto fold = MarkupFilter::foldGroups(listed);
  std::unordered_map<std::string, std::vector<Json>> members;
  for (auto& [group, positions] : fold.members) {
    auto& list = members[group];
    for (auto i : positions) list.push_back(*listed[i]);
  }
  // The same markups handed in again keep the rows they had: comparing a record costs far less than
  // copying it and freeing the one it replaces. Never when `markups` are these rows themselves.
  const bool reuse = &markups != &fileMarkups_;
  // Moving rows out of fileMarkups_ while `listed` points into it would empty records still to be
  // read, hence no reuse then. A different number of rows already means a change.
  bool sameRows = reuse && fold.rows.size() == fileMarkups_.size();
  std::vector<Json> rows;
  rows.reserve(fold.rows.size());
  for (std::size_t k = 0; k < fold.rows.size(); ++k) {
    const Json& record = *listed[fold.rows[k]];
    const std::vector<Json>* folded = nullptr;
    if (!members.empty())
      if (auto* id = json::text(record, "id"))
        if (auto hit = members.find(*id); hit != members.end()) folded = &hit->second;
    // A folded row is not reused here: the stored one carries the "_groupCount" added below, so it
    // is compared after the count has been set.
    if (reuse && !folded && k < fileMarkups_.size() && fileMarkups_[k] == record) {
      rows.push_back(std::move(fileMarkups_[k]));
      continue;
    }
    rows.push_back(record);
    if (folded) rows.back()["_groupCount"] = static_cast<std::int64_t>(folded->size() + 1);
    // sameRows is tested first because it can be true only when the row counts match, which keeps
    // fileMarkups_[k] in range.
    sameRows = sameRows && rows.back() == fileMarkups_[k];
  }
  // Nothing that composing reads has changed: what it made still holds, and only the filters run.
  std::map<std::int64_t, std::string> labels;
  for (std::size_t i = 0; i < pageLabels.size(); ++i) labels[static_cast<std::int64_t>(i)] = pageLabels[i];
  // Members are compared as well as rows: a change to a markup folded away in a group can leave
  // the group's row equal, yet it affects counts and measurements.
  const bool unchanged = sameRows && scope_ == Scope::file && !setRowsShown_ && hasDocument_ &&
                         documentPath == documentPath_ && documentPath == collapsedFor_ && labels == fileLabels_ && columns == fileColumns_ &&
                         members == groupMembers_;
  // `markups` may be this model's own rows: replace them only now.
  fileMarkups_ = std::move(rows);
  if (unchanged) {
    applyFilter();
    return;
  }
  groupMembers_ = std::move(members);
  fileLabels_ = std::move(labels);
  fileColumns_ = columns;
  // Collapsed groups are remembered for one document: the same path handed in again keeps them,
  // another path clears them. In the set scope both fields stay untouched, so a later call in the
  // file scope still notices the new document. This reads hasDocument_ before it is set below.
  if (scope_ == Scope::file && (!hasDocument_ || documentPath != collapsedFor_)) {
    collapsed_.clear();
    collapsedFor_ = documentPath;
  }
  hasDocument_ = true;
  documentPath_ = documentPath;
  compose();
}

// The state is held per sort key, so collapsing a group under "subject" leaves a group with the
// same key under "author" open.
bool MarkupRowModel::isCollapsed(const std::string& groupKey) const {
  auto it = collapsed_.find(sortKey_);
  return it != collapsed_.end() && it->second.contains(groupKey);
}

// Records the state without touching items_, which follows at the next buildItems(). Opening a
// group under a sort key with no stored state adds no empty entry.
void MarkupRowModel::setCollapsed(const std::string& groupKey, bool collapsed) {
  if (collapsed) collapsed_[sortKey_].insert(groupKey);
  else if (auto it = collapsed_.find(sortKey_); it != collapsed_.end()) it->second.erase(groupKey);
}

// Compares lowered titles, so case does not matter, and looks at the groups left by the current
// filter. The result counts groups rather than titles: two groups whose titles lower to the same
// text count as 2, and a title without a group adds nothing.
std::size_t MarkupRowModel::collapse(const std::vector<std::string>& titles) {
  std::set<std::string> wanted;
  for (const auto& t : titles) wanted.insert(unicode::loweredCanonical(t));
  std::size_t matched = 0;
  for (const auto& g : groups_)
    if (wanted.contains(unicode::loweredCanonical(g.title))) {
      setCollapsed(g.key, true);
      ++matched;
    }
  return matched;
}

// A sort key without a group field, such as "modified" or "order", gives a flat list even when
// groups are switched on.
bool MarkupRowModel::grouped() const { return showGroups_ && groupField(sortKey_).has_value(); }

// --- Composing ------------------------------------------------------------------------------------

void MarkupRowModel::compose() {
  // These caches describe the old rows by index. They must go before configureColumns() reaches
  // applyFilter(), which would otherwise filter and order the new rows by old texts and positions.
  search_.clear();
  searchReady_ = false;
  sort_ = SortCache{};
  setGroupMembers_.clear();
  setRows_.clear();
  filePos_.clear();
  // The set scope without set data falls back to the open document's rows.
  if (scope_ == Scope::file || !setData_) {
    setRowsShown_ = false;
    labels_ = fileLabels_;
    filePos_.reserve(fileMarkups_.size());
    // A row without an id adds no entry and a repeated id overwrites the earlier one. Either
    // leaves filePos_ smaller than fileMarkups_, which notePositions() checks for.
    for (std::size_t i = 0; i < fileMarkups_.size(); ++i)
      if (auto* id = json::text(fileMarkups_[i], "id")) filePos_[*id] = i;
    // Facts come before the columns: configureColumns() leads to prepareSort(), which reads
    // facts_.
    noteFacts();
    configureColumns(fileColumns_, &fileMarkups_);
    return;
  }

  const auto& files = setData_->files;
  // For the open document, the columns, labels and markups from takeMarkups() are used in place of
  // those in the set.
  auto isCurrent = [&](const SetFileRows& f) { return documentPath_ && f.path == *documentPath_; };
  std::vector<std::vector<Json>> perFile;
  perFile.reserve(files.size());
  for (const auto& f : files) perFile.push_back(isCurrent(f) ? fileColumns_ : f.columns);
  std::vector<Json> columns = SetColumns::unionColumns(perFile);

  setRowsShown_ = true;
  for (std::size_t i = 0; i < files.size(); ++i) {
    const auto& f = files[i];
    const bool current = isCurrent(f);
    const auto& fileLabels = current ? fileLabels_ : f.labels;
    // Files can use different keys for their columns, so the map leads from this file's keys to
    // those of the united list.
    const auto map = SetColumns::keyMap(current ? fileColumns_ : f.columns, columns);
    Collapsed other;
    // The open document's rows were already folded in takeMarkups(); folding is left to do for the
    // other files.
    if (!current) other = collapseGroups(f.markups);
    const auto& rows = current ? fileMarkups_ : other.rows;
    const auto& members = current ? groupMembers_ : other.members;

    // Works on its own copy, so fileMarkups_ and the set's records keep their own column keys and
    // gain no file fields.
    auto rewrite = [&](Json record) {
      record["_file"] = f.path;
      record["_fileName"] = f.name;
      record["_fileIndex"] = static_cast<std::int64_t>(i);
      const std::int64_t page = pageOf(record);
      auto label = fileLabels.find(page);
      if (current) {
        record["_sheet"] = label != fileLabels.end() ? label->second : std::to_string(page + 1);
      } else {
        // The labels of a file not open are as the file gives them: its sheets are named as the open one's.
        const auto given = label != fileLabels.end() ? std::optional<std::string>(label->second) : std::nullopt;
        // A negative page is raised to 0 before the cast, which would otherwise turn it into a
        // huge index.
        record["_sheet"] = filesheets::sheetLabel(given, static_cast<std::size_t>(std::max<std::int64_t>(page, 0)));
      }
      // Values and their display texts are both moved to the united keys, so a "col:" lookup finds
      // them whichever file the row is from.
      for (const char* key : {"columns", "columnText"})
        if (const Json* dict = json::object(record, key)) record[key] = remapped(*dict, map);
      return record;
    };
    for (const auto& row : rows) setRows_.push_back(rewrite(row));
    for (const auto& [groupId, list] : members) {
      // Group ids may repeat between files, so the path is part of the key, in the form rowKey()
      // gives.
      auto& out = setGroupMembers_[f.path + '\x01' + groupId];
      for (const auto& m : list) out.push_back(rewrite(m));
    }
  }
  // Every row now carries its own "_sheet", which value() reads before it looks at labels_.
  labels_.clear();
  noteFacts();
  configureColumns(columns, nullptr);
}

// Keeps what sorting and grouping need of each row, so that comparisons don't search the JSON
// again. A file index of -1 marks a row that has none.
void MarkupRowModel::noteFacts() {
  const auto& rows = all();
  facts_.resize(rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i)
    facts_[i] = {pageOf(rows[i]), json::integer(rows[i], "_fileIndex").value_or(-1), MarkupColumns::isMeasure(rows[i])};
}

// Sets the order and names of the custom columns, then filters. Definitions without a key are
// skipped, and one without a name uses its key as the name.
void MarkupRowModel::configureColumns(const std::vector<Json>& definitions, const std::vector<Json>* markups) {
  std::vector<std::pair<std::string, std::string>> named;
  std::unordered_set<std::string> namedKeys;
  for (const auto& d : definitions) {
    auto key = json::str(d, "key");
    if (!key) continue;
    named.emplace_back(*key, json::str(d, "name").value_or(*key));
    namedKeys.insert(*key);
  }
  // Keys that records use without a definition are added after the defined ones, in key order
  // because the set sorts them. For set rows no records are passed, since keys without a mapping
  // were dropped before.
  if (markups) {
    std::set<std::string> inUse;
    for (const auto& m : *markups)
      if (const Json* values = json::object(m, "columns"))
        for (const auto& [k, v] : values->items()) inUse.insert(k);
    for (const auto& k : inUse)
      if (!namedKeys.contains(k)) named.emplace_back(k, MarkupColumns::unnamedColumnTitle(k));
  }
  columnNames_.clear();
  columnDefs_.clear();
  customColumns_.clear();
  // When a key is defined twice, the first one gives the name and the place; emplace() below keeps
  // the first definition too.
  for (const auto& [key, name] : named)
    if (columnNames_.emplace(key, name).second) customColumns_.push_back(key);
  for (const auto& d : definitions)
    if (auto key = json::str(d, "key")) columnDefs_.emplace(*key, d);
  applyFilter();
}

// Keeps the display order. A column found in records but not defined has no type, so it is left
// out.
std::vector<std::string> MarkupRowModel::summableKeys() const {
  std::vector<std::string> out;
  for (const auto& key : customColumns_) {
    auto it = columnDefs_.find(key);
    if (it == columnDefs_.end()) continue;
    auto type = json::str(it->second, "type");
    if (type && (*type == "number" || *type == "formula")) out.push_back(key);
  }
  return out;
}

// --- Values ---------------------------------------------------------------------------------------

std::string MarkupRowModel::value(const Json& row, std::string_view key) const {
  // The display text in "columnText" wins over the stored text in "columns", so a computed text is
  // shown where there is one.
  if (key.starts_with("col:")) {
    std::string_view k = key.substr(4);
    if (const Json* texts = json::object(row, "columnText"))
      if (auto* t = json::text(*texts, k)) return *t;
    if (const Json* values = json::object(row, "columns"))
      if (auto* t = json::text(*values, k)) return *t;
    return "";
  }
  if (key == "page") {
    // A row of a set has its own sheet name. Otherwise the document's label is used, or the page
    // number counted from 1: page 2 without a label shows as "3".
    if (auto* sheet = json::text(row, "_sheet")) return *sheet;
    const std::int64_t p = pageOf(row);
    auto it = labels_.find(p);
    return it != labels_.end() ? it->second : std::to_string(p + 1);
  }
  if (key == "file") {
    auto* name = json::text(row, "_fileName");
    return name ? *name : "";
  }
  if (key == "modified") {
    auto* stored = json::text(row, "modified");
    return stored ? MarkupColumns::shortDate(*stored) : "";
  }
  // No replies gives an empty text rather than "0".
  if (key == "replies") {
    const Json* replies = json::array(row, "replies");
    return replies && !replies->empty() ? std::to_string(replies->size()) : "";
  }
  auto* t = json::text(row, key);
  return t ? *t : "";
}

std::pair<std::string, std::string> MarkupRowModel::groupOf(const Json& row) const { return groupOf(row, sortKey_); }

// Returns the key that decides which rows belong together and the title to show for them.
std::pair<std::string, std::string> MarkupRowModel::groupOf(const Json& row, const std::string& sortKey) const {
  // In a set, sorting by page groups by file, with the file index padded to six digits as key: 12
  // becomes "000012". Without a file index, the page number is the key and the sheet's label the
  // title.
  if (sortKey == "page") {
    if (auto index = json::integer(row, "_fileIndex")) {
      char key[32];
      std::snprintf(key, sizeof key, "%06lld", static_cast<long long>(*index));
      auto* name = json::text(row, "_fileName");
      return {key, ListTexts::withoutExtension(name ? *name : "")};
    }
    return {std::to_string(pageOf(row)), value(row, "page")};
  }
  std::string v(unicode::trimmed(value(row, sortKey), true));
  // Cleared before the key is made, so a status of "None" and a missing status share the empty key
  // and form one group.
  if (sortKey == "status" && v == "None") v.clear();
  // The key is the folded text while the title keeps the row's spelling, so rows that differ just
  // in what folding removes share a group.
  std::string key = unicode::folded(v);
  if (v.empty()) return {key, emptyTitle(sortKey)};
  if (sortKey == "revision") return {key, "Revision " + v};
  return {key, v};
}

// The keys tested here are those value() works out in its own way. A new special case there must
// be added here too, or searching will read the raw field.
void MarkupRowModel::appendValue(std::string& out, const Json& row, std::string_view key) const {
  // The plain text columns straight from the record; the others through value().
  if (key != "page" && key != "modified" && key != "replies" && key != "file" && !key.starts_with("col:")) {
    if (auto* t = json::text(row, key)) out += *t;
    return;
  }
  out += value(row, key);
}

// The zero character after each column stops a match from running across two of them: "ab"
// followed by "c" is not found by "bc".
std::string MarkupRowModel::searchText(const Json& row) const {
  std::string text;
  text.reserve(256);
  for (const auto& column : MarkupColumns::fixed()) {
    appendValue(text, row, column.id);
    text += '\0';
  }
  for (const auto& key : customColumns_) {
    appendValue(text, row, "col:" + key);
    text += '\0';
  }
  appendValue(text, row, "file");
  return text;
}

// Tests one row without the caches, by the same rule as applyFilter(): its own text or, in a
// grouped list, its group's title. `lowered` must already have gone through loweredCanonical().
bool MarkupRowModel::matches(const Json& row, std::string_view lowered) const {
  if (unicode::loweredCanonical(searchText(row)).find(lowered) != std::string::npos) return true;
  return grouped() && unicode::loweredCanonical(groupOf(row).second).find(lowered) != std::string::npos;
}

// A folded group also counts when one of the members hidden behind its row is a measurement.
bool MarkupRowModel::measures(const Json& row) const {
  if (MarkupColumns::isMeasure(row)) return true;
  auto* id = json::text(row, "id");
  if (!id) return false;
  auto it = groupMembers_.find(*id);
  if (it == groupMembers_.end()) return false;
  return std::any_of(it->second.begin(), it->second.end(), [](const Json& m) { return MarkupColumns::isMeasure(m); });
}

// Puts the members of a folded group right after their row. `rows` holds indices into all() that
// must be in range.
std::vector<Json> MarkupRowModel::expanded(const std::vector<std::size_t>& rows) const {
  std::vector<Json> out;
  out.reserve(rows.size());
  for (auto i : rows) {
    const Json& row = all()[i];
    out.push_back(row);
    if (groupMembers_.empty() && setGroupMembers_.empty()) continue;
    auto* id = json::text(row, "id");
    if (!id) continue;
    // Rows with a file are looked up by file and id together, others by id alone.
    if (json::member(row, "_file")) {
      if (auto it = setGroupMembers_.find(rowKey(row)); it != setGroupMembers_.end())
        out.insert(out.end(), it->second.begin(), it->second.end());
    } else if (auto it = groupMembers_.find(*id); it != groupMembers_.end()) {
      for (Json member : it->second) {
        for (const char* key : {"_file", "_fileName", "_fileIndex", "_sheet"})
          if (const Json* v = json::member(row, key)) member[key] = *v;
        out.push_back(std::move(member));
      }
    }
  }
  return out;
}

// Counts what expanded() would return without copying records, so its lookups must stay in step
// with the ones there. A row with two folded members adds 3.
std::size_t MarkupRowModel::expandedCount(const std::vector<std::size_t>& rows) const {
  std::size_t n = 0;
  for (auto i : rows) {
    const Json& row = all()[i];
    ++n;
    auto* id = json::text(row, "id");
    if (!id) continue;
    if (json::member(row, "_file")) {
      if (auto it = setGroupMembers_.find(rowKey(row)); it != setGroupMembers_.end()) n += it->second.size();
    } else if (auto it = groupMembers_.find(*id); it != groupMembers_.end()) {
      n += it->second.size();
    }
  }
  return n;
}

// The slope columns appear when at least one row to be written has a "length3dText". The check
// goes through expanded(), so a member folded into a group is enough to bring them in.
std::vector<MarkupColumns::Column> MarkupRowModel::csvColumns() const {
  bool slopes = false;
  for (const auto& row : expanded(rows_)) {
    auto* t = json::text(row, "length3dText");
    if (t && !t->empty()) {
      slopes = true;
      break;
    }
  }
  std::vector<MarkupColumns::Column> out;
  for (const auto& column : MarkupColumns::fixed()) {
    out.push_back(column);
    if (column.id == "author" && showModifiedBy_) out.push_back(MarkupColumns::modifiedBy());
    if (column.id == "measureText" && slopes)
      out.insert(out.end(), MarkupColumns::slope().begin(), MarkupColumns::slope().end());
  }
  return out;
}

// --- Filtering and ordering -----------------------------------------------------------------------

void MarkupRowModel::prepareSearch() {
  // The lowered texts are made at the first search and then kept while the user types on, until
  // compose() clears the flag.
  if (searchReady_) return;
  search_.resize(all().size());
  for (std::size_t i = 0; i < all().size(); ++i) search_[i] = unicode::loweredCanonical(searchText(all()[i]));
  searchReady_ = true;
}

void MarkupRowModel::prepareSort() {
  // The order is kept per sort key, so a change of filter text alone sorts nothing again.
  // compose() resets it when the rows change.
  if (sort_.ready && sort_.sortKey == sortKey_) return;
  sort_ = SortCache{};
  firstOfKey_.clear();
  sort_.ready = true;
  sort_.sortKey = sortKey_;
  const std::size_t n = all().size();
  sort_.order.resize(n);
  std::iota(sort_.order.begin(), sort_.order.end(), 0);
  // "order" keeps the rows as they came. No keys or titles are filled in, which is fine because
  // this sort key is never grouped.
  if (sortKey_ == "order") return;

  // Times compare as text, latest first. A row without one has an empty text and goes last, and
  // equal times keep their order.
  if (sortKey_ == "modified") {
    std::vector<std::string> times(n);
    for (std::size_t i = 0; i < n; ++i) {
      auto* t = json::text(all()[i], "modified");
      times[i] = t ? unicode::canonical(*t) : "";
    }
    std::stable_sort(sort_.order.begin(), sort_.order.end(),
                     [&](std::size_t a, std::size_t b) { return times[a] > times[b]; });
    return;
  }

  // Every other key groups rows: each row's key and title once, then the order of the distinct keys.
  std::unordered_map<std::string, std::uint32_t> keyIndex;
  sort_.keyOf.resize(n);
  sort_.titles.resize(n);
  const bool byPage = sortKey_ == "page";
  for (std::size_t i = 0; i < n; ++i) {
    std::string key, title;
    // A row with its own "_sheet" is left out of this shortcut, since its title then depends on
    // more than the page.
    if (byPage && facts_[i].fileIndex < 0 && !json::member(all()[i], "_sheet")) {
      // A sheet of this document: its key and title depend on the page alone.
      key = std::to_string(facts_[i].page);
      if (auto it = keyIndex.find(key); it != keyIndex.end()) {
        sort_.keyOf[i] = it->second;
        // The first row with this key has the finished title, so the label is looked up once per
        // page.
        sort_.titles[i] = sort_.titles[firstOfKey_[it->second]];
        continue;
      }
      title = value(all()[i], "page");
    } else {
      std::tie(key, title) = groupOf(all()[i], sortKey_);
    }
    // The new key's index is the current size of sort_.keys, so the key must be appended right
    // after. firstOfKey_ grows with it and has the same indices.
    auto [it, added] = keyIndex.emplace(std::move(key), static_cast<std::uint32_t>(sort_.keys.size()));
    if (added) {
      sort_.keys.push_back(it->first);
      firstOfKey_.push_back(i);
    }
    sort_.keyOf[i] = it->second;
    sort_.titles[i] = std::move(title);
  }

  // Pages compare as numbers, because as text "10" would come before "9". The file index comes
  // first, which keeps a file's rows together, and a missing index counts as 0.
  if (byPage) {
    std::stable_sort(sort_.order.begin(), sort_.order.end(), [&](std::size_t a, std::size_t b) {
      const Facts& x = facts_[a];
      const Facts& y = facts_[b];
      return std::max<std::int64_t>(x.fileIndex, 0) != std::max<std::int64_t>(y.fileIndex, 0)
                 ? std::max<std::int64_t>(x.fileIndex, 0) < std::max<std::int64_t>(y.fileIndex, 0)
                 : x.page < y.page;
    });
    return;
  }

  // Non-empty keys first; then the file manager's order; then code points.
  const std::size_t k = sort_.keys.size();
  // Collation keys are made once per distinct key rather than once per row.
  std::vector<std::string> collation(k);
  for (std::size_t i = 0; i < k; ++i) collation[i] = unicode::standardSortKey(sort_.keys[i]);
  std::vector<std::uint32_t> byOrder(k);
  std::iota(byOrder.begin(), byOrder.end(), 0);
  std::sort(byOrder.begin(), byOrder.end(), [&](std::uint32_t a, std::uint32_t b) {
    const bool emptyA = sort_.keys[a].empty(), emptyB = sort_.keys[b].empty();
    // True when b is the empty one, which puts the group without a value last.
    if (emptyA != emptyB) return emptyB;
    if (int c = collation[a].compare(collation[b]); c != 0) return c < 0;
    // Different keys can have equal collation keys; comparing the keys themselves still gives them
    // a fixed order.
    return sort_.keys[a] < sort_.keys[b];
  });
  // rank is the inverse of byOrder: an order of 2, 0, 1 gives key 2 rank 0, key 0 rank 1 and key 1
  // rank 2.
  std::vector<std::uint32_t> rank(k);
  for (std::uint32_t r = 0; r < k; ++r) rank[byOrder[r]] = r;
  // Brings rows with the same key next to each other, which the grouping in applyFilter() relies
  // on. Being stable, it keeps their original order within a group.
  std::stable_sort(sort_.order.begin(), sort_.order.end(),
                   [&](std::size_t a, std::size_t b) { return rank[sort_.keyOf[a]] < rank[sort_.keyOf[b]]; });
}

// Rebuilds rows_, groups_ and items_ from the cached order. Sorting comes first, since the loop
// below walks sort_.order and reads the titles made with it.
void MarkupRowModel::applyFilter() {
  prepareSort();
  const bool isGrouped = grouped();
  const std::string needle = unicode::loweredCanonical(filterText_);
  if (!needle.empty()) {
    prepareSearch();
    // Lowered titles live in sort_, so they are made once per sort order and vanish with it.
    if (isGrouped && sort_.titlesLowered.empty()) {
      sort_.titlesLowered.resize(sort_.titles.size());
      for (std::size_t i = 0; i < sort_.titles.size(); ++i)
        sort_.titlesLowered[i] = unicode::loweredCanonical(sort_.titles[i]);
    }
  }

  rows_.clear();
  rows_.reserve(sort_.order.size());
  for (std::size_t i : sort_.order) {
    // A match in the group's title keeps the row even when its own text has none, so searching for
    // a title shows the whole group, subject to the filters below.
    if (!needle.empty() && search_[i].find(needle) == std::string::npos &&
        !(isGrouped && sort_.titlesLowered[i].find(needle) != std::string::npos))
      continue;
    if (changedSince_ && !changedSince(all()[i], *changedSince_)) continue;
    if (rowFilter_ && !rowFilter_(all()[i], value(all()[i], "page"), measures(all()[i]))) continue;
    rows_.push_back(i);
  }

  // Totals already held by a group pass to the new group with the same key. This holds just within
  // one sort key, because "1" can be a page under one and a subject under another. The comparison
  // must come before groupsSortKey_ is overwritten.
  std::unordered_map<std::string, Json> carried;
  if (groupsSortKey_ == sortKey_)
    for (const auto& g : groups_) carried.emplace(g.key, g.totals);
  groups_.clear();
  groupsSortKey_ = sortKey_;
  if (isGrouped) {
    std::uint32_t last = 0;
    for (std::size_t i : rows_) {
      const std::uint32_t k = sort_.keyOf[i];
      // A new group starts where the key changes, which works because equal keys are adjacent.
      // `last` means nothing until there is a group, so emptiness is tested first.
      if (groups_.empty() || k != last) {
        Group g;
        g.key = sort_.keys[k];
        // The title is that of the group's first row that passed the filters, so its spelling can
        // change with them.
        g.title = sort_.titles[i];
        if (auto it = carried.find(g.key); it != carried.end()) g.totals = it->second;
        groups_.push_back(std::move(g));
        last = k;
      }
      groups_.back().members.push_back(i);
      if (facts_[i].measure) groups_.back().hasMeasure = true;
    }
    // Without a number or formula column and without a measurement there is nothing to add up, so
    // the totals become an empty array, replacing any carried over. This waits until hasMeasure is
    // final for the group.
    if (summableKeys().empty())
      for (auto& g : groups_)
        if (!g.hasMeasure) g.totals = Json::array();
  }
  buildItems();
  // The rows may have changed, so showsSheets() has to work out its answer again.
  multiSheet_.reset();
}

// A header item's index points into groups_, a row item's into all(). An open group of two rows
// followed by a collapsed group of three gives four items: header, row, row, header.
void MarkupRowModel::buildItems() {
  items_.clear();
  if (!grouped()) {
    items_.reserve(rows_.size());
    for (auto i : rows_) items_.push_back({false, i});
  } else {
    items_.reserve(rows_.size() + groups_.size());
    for (std::size_t g = 0; g < groups_.size(); ++g) {
      items_.push_back({true, g});
      if (isCollapsed(groups_[g].key)) continue;
      for (auto i : groups_[g].members) items_.push_back({false, i});
    }
  }
  notePositions();
}

// Builds the reverse lookups from a row of fileMarkups_ to its place in rows_, items_ and groups_.
// They stay empty for set rows and when ids are missing or repeated, as one id could then not
// stand for one row.
void MarkupRowModel::notePositions() {
  rowOf_.clear();
  itemOf_.clear();
  memberOf_.clear();
  if (scope_ != Scope::file || setRowsShown_ || filePos_.size() != fileMarkups_.size()) return;
  const std::size_t n = fileMarkups_.size();
  // npos stays for a row the filters removed. In itemOf_ it also stays for a row inside a
  // collapsed group.
  rowOf_.assign(n, npos);
  itemOf_.assign(n, npos);
  memberOf_.assign(n, {npos, npos});
  for (std::size_t r = 0; r < rows_.size(); ++r) rowOf_[rows_[r]] = r;
  for (std::size_t j = 0; j < items_.size(); ++j)
    if (!items_[j].header) itemOf_[items_[j].index] = j;
  for (std::size_t g = 0; g < groups_.size(); ++g)
    for (std::size_t k = 0; k < groups_[g].members.size(); ++k) memberOf_[groups_[g].members[k]] = {g, k};
}

// --- Cells ----------------------------------------------------------------------------------------

bool MarkupRowModel::showsSheets() {
  // Worked out at first use and kept until applyFilter() resets it. More than one label is enough;
  // otherwise the rows, filtered out or not, must lie on different pages.
  if (!multiSheet_) {
    bool many = labels_.size() > 1;
    if (!many && !all().empty()) {
      const std::int64_t first = pageOf(all().front());
      many = std::any_of(all().begin(), all().end(), [&](const Json& r) { return pageOf(r) != first; });
    }
    multiSheet_ = many;
  }
  return *multiSheet_;
}

ListTexts::MarkupCell MarkupRowModel::cellFor(const Json& row) {
  std::vector<std::string> extras;
  for (const auto& key : summableKeys()) {
    std::string v = value(row, "col:" + key);
    if (v.empty()) continue;
    // Leaves out values without a digit from 1 to 9, so "0.00" is dropped and "10" stays. "#ERR"
    // has no digit but is let through, so a failed formula shows in the cell.
    if (v != "#ERR" && v.find_first_of("123456789") == std::string::npos) continue;
    auto name = columnNames_.find(key);
    extras.push_back((name != columnNames_.end() ? name->second : key) + " " + v);
  }
  if (showModifiedBy_)
    if (auto* by = json::text(row, "modifiedBy"); by && !by->empty()) extras.push_back("modified by " + *by);

  if (auto* fileName = json::text(row, "_fileName")) {
    std::string file = ListTexts::withoutExtension(*fileName);
    std::string sheet = value(row, "page");
    // A sheet named like its file, apart from case, is not shown beside it, as the same name would
    // appear twice.
    const bool showSheet = unicode::loweredCanonical(sheet) != unicode::loweredCanonical(file);
    return ListTexts::markupCell(row, sheet, showSheet, extras, file, Legend::summary);
  }
  const std::int64_t p = pageOf(row);
  auto label = labels_.find(p);
  std::string sheet = label != labels_.end() ? label->second : std::to_string(p + 1);
  return ListTexts::markupCell(row, sheet, showsSheets(), extras, std::nullopt, Legend::summary);
}

// Gives nothing for a header or a position past the end.
std::optional<ListTexts::MarkupCell> MarkupRowModel::markupCell(std::size_t item) {
  if (item >= items_.size() || items_[item].header || items_[item].index >= all().size()) return std::nullopt;
  return cellFor(all()[items_[item].index]);
}

std::optional<ListTexts::HeaderCell> MarkupRowModel::headerCell(std::size_t item) const {
  if (item >= items_.size() || !items_[item].header) return std::nullopt;
  const std::size_t g = items_[item].index;
  if (g >= groups_.size()) return std::nullopt;
  const Group& group = groups_[g];
  // The count takes in markups folded into the rows, so it can exceed the number of rows under the
  // header. The last argument is true while the group is open.
  return ListTexts::headerCell(group.title, expandedCount(group.members),
                               MarkupColumns::totalsText(group.totals, summableKeys()), !isCollapsed(group.key));
}

// `all` counts rows before filtering and `rows` after it. `items` adds the headers and leaves out
// rows in collapsed groups, so it can be smaller or larger than `rows`.
ListTexts::PaneState MarkupRowModel::paneState() const {
  ListTexts::PaneState s;
  s.wholeSet = scope_ == Scope::set;
  s.all = all().size();
  s.rows = rows_.size();
  s.items = items_.size();
  s.files = setData_ ? setData_->files.size() : 0;
  return s;
}

}  // namespace quova
