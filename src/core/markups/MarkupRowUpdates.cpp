// The Markups List following the mirror's change sets with the least work: edited rows patched in
// place, single rows removed and inserted, or everything rebuilt. Every refusal is decided before the
// first change, so that a refusal leaves the rows exactly as they were for the rebuild.
#include <algorithm>
#include <unordered_set>

#include "core/foundation/UnicodeText.hpp"
#include "core/markups/MarkupColumns.hpp"
#include "core/markups/MarkupRowModel.hpp"

namespace quova {

namespace {

// Turns a change set into the smallest table change the rows allow, then serves the totals of the
// rows left showing. A change set first meets the tests that force a rebuild, then is tried as
// edits patched in place, then as removals followed by insertions, and falls back to a rebuild.
// The row paths keep several position tables in step with the records, the shown rows, the groups
// and the table items, so the order of their shifts matters. The table operations come out in the
// order they must be replayed. The totals part sends the footer's rows first and then each group
// that counts, and reads the answers back in that same order.
constexpr std::size_t kInPlaceLimit = 500;
constexpr std::size_t kRowUpdateLimit = 64;

bool hasGroup(const Json& record) { return json::member(record, "group") != nullptr; }

// A group key under the "page" sort as a number: an optional sign and digits; anything else is 0.
std::int64_t pageKey(const std::string& key) {
  std::size_t i = 0;
  bool negative = false;
  if (i < key.size() && (key[i] == '+' || key[i] == '-')) negative = key[i++] == '-';
  // An empty key and a lone sign both count as page 0. As examples, "-12" gives -12, while "3a"
  // gives 0 because a single other character voids the whole key.
  if (i == key.size()) return 0;
  std::int64_t v = 0;
  for (; i < key.size(); ++i) {
    if (key[i] < '0' || key[i] > '9') return 0;
    v = v * 10 + (key[i] - '0');
  }
  return negative ? -v : v;
}

std::string modifiedText(const Json& row) {
  auto* t = json::text(row, "modified");
  return t ? unicode::canonical(*t) : std::string();
}

// Adds `by` to every value of `values` at or above `from` (npos values stay).
void shift(std::vector<std::size_t>& values, std::size_t from, long by) {
  for (auto& v : values)
    if (v != static_cast<std::size_t>(-1) && v >= from) v = static_cast<std::size_t>(static_cast<long>(v) + by);
}

}  // namespace

// Must order groups as the full sort does, since the insertions search the existing groups with it
// by halving.
bool MarkupRowModel::groupBefore(const std::string& a, const std::string& b) const {
  if (sortKey_ == "page") return pageKey(a) < pageKey(b);
  // Exactly one key is empty here, and the row without a value goes last: "red" against "" answers
  // true.
  if (a.empty() != b.empty()) return b.empty();
  if (int c = unicode::standardSortKey(a).compare(unicode::standardSortKey(b)); c != 0) return c < 0;
  // Keys that collate alike are still told apart by their bytes, so two distinct keys never tie
  // and a search lands on one place.
  return a < b;
}

// Compares only what decides the order. Ties fall back to the file position, which an edit in
// place does not alter, so an equal key means an unmoved row.
bool MarkupRowModel::sameSortPlace(const Json& before, const Json& after) const {
  if (sortKey_ == "order") return true;
  if (sortKey_ == "page") return json::integer(before, "page") == json::integer(after, "page");
  if (sortKey_ == "modified") {
    auto* a = json::text(before, "modified");
    auto* b = json::text(after, "modified");
    // Two rows without a date agree; a date that appears or disappears counts as a move.
    return (!a && !b) || (a && b && *a == *b);
  }
  return groupOf(before).first == groupOf(after).first;
}

// Whether the row at index `row` of rows_ comes before `record`, which goes to file position `p`.
bool MarkupRowModel::rowBefore(std::size_t row, const Json& record, std::size_t p) const {
  // The file indexes in rows_ must already be shifted for the new record, so that none of them
  // equals `p` and the comparison with `p` settles every tie.
  const std::size_t f = rows_[row];
  const Json& shown = fileMarkups_[f];
  if (sortKey_ == "order") return f < p;
  if (sortKey_ == "page") {
    const auto a = json::integer(shown, "page").value_or(0), b = json::integer(record, "page").value_or(0);
    return a == b ? f < p : a < b;
  }
  if (sortKey_ == "modified") {
    const std::string a = modifiedText(shown), b = modifiedText(record);
    // Newest first, hence the swapped operands. A row without a date has an empty text and so ends
    // up last.
    return a == b ? f < p : b < a;
  }
  const std::string a = groupOf(shown).first, b = groupOf(record).first;
  return a == b ? f < p : groupBefore(a, b);
}

// Counts from the groups before `group` only, so the answer is the same whether or not that group
// has been inserted yet. An open group of 3 followed by a collapsed one of 2 puts the header of
// group 2 at row 4 + 1 = 5.
std::size_t MarkupRowModel::headerRow(std::size_t group) const {
  std::size_t row = 0;
  for (std::size_t g = 0; g < group && g < groups_.size(); ++g)
    row += isCollapsed(groups_[g].key) ? 1 : groups_[g].members.size() + 1;
  return row;
}

// A value under a key that has no column yet would need a new column, which only a rebuild can
// add.
bool MarkupRowModel::columnsKnown(const Json& record) const {
  const Json* values = json::object(record, "columns");
  if (!values) return true;
  for (const auto& [k, v] : values->items())
    if (!columnNames_.contains(k)) return false;
  return true;
}

MarkupRowModel::TableChange MarkupRowModel::update(const std::vector<Json>& markups,
                                                   const std::vector<std::string>& pageLabels,
                                                   const std::vector<Json>& columns,
                                                   const std::optional<std::string>& documentPath,
                                                   const ListChange& change) {
  TableChange out;
  auto rebuild = [&] {
    takeMarkups(markups, pageLabels, columns, documentPath);
    TableChange r;
    r.path = TableChange::Path::rebuilt;
    r.totals = true;
    return r;
  };
  // The row paths work on one known document in file scope. These early rebuilds are not counted
  // in rowsRebuilt, which stands for attempts that had begun.
  if (change.all || scope_ != Scope::file || !hasDocument_ || documentPath != collapsedFor_) return rebuild();
  // Equal sizes and a match at every index from 0 up prove the two label lists identical, with no
  // leftover entry in the map.
  bool sameLabels = pageLabels.size() == fileLabels_.size();
  for (std::size_t i = 0; sameLabels && i < pageLabels.size(); ++i) {
    auto it = fileLabels_.find(static_cast<std::int64_t>(i));
    sameLabels = it != fileLabels_.end() && it->second == pageLabels[i];
  }
  if (!sameLabels || columns != fileColumns_) return rebuild();
  // Comes after the labels and columns on purpose: those can change while no markup does, and must
  // still rebuild.
  if (change.isEmpty()) return out;

  // The picks point into `markups`, so the caller's records have to stay put until the update is
  // done.
  auto edited = pick(change.edited, markups);
  auto inserted = pick(change.inserted, markups);
  if (!edited || !inserted) {
    ++rowsRebuilt;
    return rebuild();
  }
  // Only pure edits qualify. A refusal here is not yet a rebuild, because the same edits may still
  // fit as single row moves.
  if (!change.structural() && updateInPlace(*edited, out)) {
    out.path = TableChange::Path::inPlace;
    return out;
  }
  // From here on an edit is a removal plus an insertion. Ascending positions let each insertion
  // find the records before it already in place.
  std::vector<Pick> changes = *edited;
  changes.insert(changes.end(), inserted->begin(), inserted->end());
  std::stable_sort(changes.begin(), changes.end(), [](const Pick& a, const Pick& b) { return a.at < b.at; });
  std::vector<std::string> removing(change.removed.begin(), change.removed.end());
  // Every changed id is also removed, which is why an edit counts twice against the limit: 32
  // edits make 64 and pass, 33 make 66 and rebuild.
  for (const auto& c : changes) removing.push_back(c.id);
  out = TableChange{};
  if (updateRows(changes, removing, markups, out)) {
    out.path = TableChange::Path::rows;
    ++rowsInPlace;
    return out;
  }
  ++rowsRebuilt;
  return rebuild();
}

bool MarkupRowModel::updateInPlace(const std::vector<Pick>& edits, TableChange& out) {
  // With a date or a view filter set, an edit could make a row appear or vanish, and this path
  // cannot add or remove rows.
  if (edits.size() > kInPlaceLimit || !positionsValid() || changedSince_ || rowFilter_) return false;
  const std::string needle = unicode::loweredCanonical(filterText_);
  // When custom columns are summed every row counts, so any edit may alter a total; otherwise only
  // measurements do.
  bool refresh = !summableKeys().empty();

  for (const auto& e : edits) {
    const Json& now = *e.record;
    auto pos = filePos_.find(e.id);
    // An edited markup without a row of its own is passed over only while it remains unlisted.
    // Anything else might be a member of a folded group or a markup that now needs a row.
    if (pos == filePos_.end()) {
      auto* type = json::text(now, "type");
      auto* subject = json::text(now, "subject");
      if (!type || *type != "unknown" || !unicode::trimmed(subject ? *subject : "", false).empty()) return false;
      continue;
    }
    const Json& old = fileMarkups_[pos->second];
    if (!isListed(now) || hasGroup(old) || hasGroup(now) || !sameSortPlace(old, now)) return false;
    // An edit that starts or stops matching the filter text would have to show or hide its row.
    if (!needle.empty() && matches(old, needle) != matches(now, needle)) return false;
    if (!columnsKnown(now)) return false;
    if (MarkupColumns::isMeasure(old) || MarkupColumns::isMeasure(now)) refresh = true;
  }

  // All edits have passed by now, so the second pass may write without having to undo anything.
  const bool searched = searchReady_;
  for (const auto& e : edits) {
    auto pos = filePos_.find(e.id);
    if (pos == filePos_.end()) continue;
    const std::size_t i = pos->second;
    fileMarkups_[i] = *e.record;
    facts_[i] = {json::integer(fileMarkups_[i], "page").value_or(0), -1, MarkupColumns::isMeasure(fileMarkups_[i])};
    // The lowered text is kept only once it has been made; left as it was, later filtering would
    // still find the words from before the edit.
    if (searched) search_[i] = unicode::loweredCanonical(searchText(fileMarkups_[i]));
    if (sort_.ready && i < sort_.titles.size()) {
      sort_.titles[i] = groupOf(fileMarkups_[i]).second;
      if (i < sort_.titlesLowered.size()) sort_.titlesLowered[i] = unicode::loweredCanonical(sort_.titles[i]);
    }
    // Rows that are filtered out or inside a collapsed group have no table row to redraw.
    if (itemOf_[i] != npos) out.redraw.push_back(itemOf_[i]);
  }
  multiSheet_.reset();
  std::sort(out.redraw.begin(), out.redraw.end());
  out.totals = refresh;
  return true;
}

bool MarkupRowModel::updateRows(const std::vector<Pick>& changes, const std::vector<std::string>& removing,
                                const std::vector<Json>& markups, TableChange& out) {
  if (scope_ != Scope::file || changes.size() + removing.size() > kRowUpdateLimit || !positionsValid() || rowFilter_)
    return false;
  // Checks every id before anything moves. A record in a markup group is refused, since removing
  // it would change the folding.
  for (const auto& id : removing) {
    auto pos = filePos_.find(id);
    if (pos != filePos_.end()) {
      if (hasGroup(fileMarkups_[pos->second])) return false;
      continue;
    }
    // The id has no row, but it may be hidden under a folded head, whose count and members would
    // then have to change too.
    for (const auto& [head, members] : groupMembers_)
      for (const auto& m : members)
        if (auto* mid = json::text(m, "id"); mid && *mid == id) return false;
  }
  for (const auto& c : changes)
    if (hasGroup(*c.record) || !columnsKnown(*c.record)) return false;

  const std::string needle = unicode::loweredCanonical(filterText_);
  const bool isGrouped = grouped();
  bool refresh = !summableKeys().empty();
  // Holds keys rather than indexes, because group indexes move while rows come and go.
  std::unordered_set<std::string> touched;
  // Row indexes, member indexes and file indexes all move as rows come and go.
  auto shiftItems = [&](std::size_t from, long by) {
    shift(itemOf_, from, by);
  };
  auto shiftFileIndexes = [&](std::size_t from, long by) {
    auto moved = [&](std::size_t& v) {
      if (v >= from) v = static_cast<std::size_t>(static_cast<long>(v) + by);
    };
    // Each structure that stores a file index has to move together; the tables that are indexed by
    // file position are spliced separately.
    for (auto& [id, v] : filePos_) moved(v);
    for (auto& r : rows_) moved(r);
    for (auto& item : items_)
      if (!item.header) moved(item.index);
    for (auto& g : groups_)
      for (auto& m : g.members) moved(m);
  };
  // A group index lives both in the header items and in the members' places, so both follow when a
  // group comes or goes.
  auto renumberHeaders = [&](std::size_t from, long by) {
    for (auto& item : items_)
      if (item.header && item.index >= from) item.index = static_cast<std::size_t>(static_cast<long>(item.index) + by);
    for (auto& [g, k] : memberOf_)
      if (g != npos && g >= from) g = static_cast<std::size_t>(static_cast<long>(g) + by);
  };
  auto removeItem = [&](std::size_t row) {
    items_.erase(items_.begin() + static_cast<long>(row));
    // The removed markup's own entry is already cleared, and only the rows below it move up by
    // one.
    shiftItems(row + 1, -1);
    // Each operation names a row as the table stands after the earlier operations, so the list is
    // valid only when replayed in order.
    out.ops.push_back({false, row});
  };
  auto insertItem = [&](std::size_t p, std::size_t row) {
    items_.insert(items_.begin() + static_cast<long>(row), Item{false, p});
    shiftItems(row, 1);
    // Set after the shift, which would otherwise push the new row's own number down by one.
    itemOf_[p] = row;
    out.ops.push_back({true, row});
  };

  // Removals: the old rows of the removed and the changed markups.
  for (const auto& id : removing) {
    auto pos = filePos_.find(id);
    // A freshly inserted id is in the list as well but has no old row.
    if (pos == filePos_.end()) continue;
    const std::size_t i = pos->second;
    const bool wasMeasure = MarkupColumns::isMeasure(fileMarkups_[i]);
    // A row hidden by a filter or a collapsed group gives the table nothing to remove.
    if (std::size_t j = itemOf_[i]; j != npos) {
      itemOf_[i] = npos;
      removeItem(j);
    }
    if (std::size_t r = rowOf_[i]; r != npos) {
      rows_.erase(rows_.begin() + static_cast<long>(r));
      rowOf_[i] = npos;
      shift(rowOf_, r + 1, -1);
    }
    // The place is copied out here, so clearing the entry on the next line does not lose it.
    if (auto [g, k] = memberOf_[i]; g != npos) {
      memberOf_[i] = {npos, npos};
      auto& members = groups_[g].members;
      members.erase(members.begin() + static_cast<long>(k));
      // The members after the gap each move down one place; those before it keep theirs.
      for (std::size_t m = k; m < members.size(); ++m) memberOf_[members[m]].second = m;
      if (!members.empty()) {
        Group& group = groups_[g];
        // A group takes its title from its first row, so a new first row may spell the title
        // differently.
        if (k == 0) group.title = groupOf(fileMarkups_[members.front()]).second;
        // Runs before the facts are spliced, while the member indexes still refer to the old
        // positions. The scan is needed only when a measurement left.
        if (wasMeasure)
          group.hasMeasure = std::any_of(members.begin(), members.end(), [&](std::size_t m) { return facts_[m].measure; });
        // Such a group is left out of the next totals request, so no answer would ever replace its
        // old totals.
        if (!group.hasMeasure && summableKeys().empty()) group.totals = Json::array();
        touched.insert(group.key);
      } else {
        // The last member's item is gone already, so only the header is left to take out. Its row
        // is found from the groups before it.
        const std::size_t hr = headerRow(g);
        removeItem(hr);
        groups_.erase(groups_.begin() + static_cast<long>(g));
        renumberHeaders(g + 1, -1);
      }
    }
    // These arrays run parallel by file position and must all lose the same index before the
    // stored indexes move down.
    fileMarkups_.erase(fileMarkups_.begin() + static_cast<long>(i));
    facts_.erase(facts_.begin() + static_cast<long>(i));
    if (searchReady_) search_.erase(search_.begin() + static_cast<long>(i));
    rowOf_.erase(rowOf_.begin() + static_cast<long>(i));
    itemOf_.erase(itemOf_.begin() + static_cast<long>(i));
    memberOf_.erase(memberOf_.begin() + static_cast<long>(i));
    filePos_.erase(pos);
    shiftFileIndexes(i + 1, -1);
    if (wasMeasure) refresh = true;
  }

  // Insertions, in the order of their places in the new markups.
  for (const auto& c : changes) {
    const Json& record = *c.record;
    // An edit may have made the markup unlisted; its old row is gone and it gets no new one.
    if (!isListed(record)) continue;
    std::size_t p = 0;
    // Walks back to the nearest earlier markup that is listed and goes right behind it, skipping
    // unlisted records and folded members. If records 4 and 3 have no row and record 2 sits at
    // index 1, a record at position 5 goes to index 2; with none before it, it goes to 0.
    for (std::size_t at = c.at; at-- > 0;) {
      auto* id = json::text(markups[at], "id");
      if (!id) continue;
      if (auto hit = filePos_.find(*id); hit != filePos_.end()) {
        p = hit->second + 1;
        break;
      }
    }
    // Done before the new record is registered, so that its own index is not shifted along.
    shiftFileIndexes(p, 1);
    fileMarkups_.insert(fileMarkups_.begin() + static_cast<long>(p), record);
    filePos_[c.id] = p;
    const bool isM = MarkupColumns::isMeasure(record);
    facts_.insert(facts_.begin() + static_cast<long>(p), Facts{json::integer(record, "page").value_or(0), -1, isM});
    if (searchReady_) search_.insert(search_.begin() + static_cast<long>(p), unicode::loweredCanonical(searchText(record)));
    rowOf_.insert(rowOf_.begin() + static_cast<long>(p), npos);
    itemOf_.insert(itemOf_.begin() + static_cast<long>(p), npos);
    memberOf_.insert(memberOf_.begin() + static_cast<long>(p), {npos, npos});
    if (isM) refresh = true;

    const bool shown = (needle.empty() || matches(record, needle)) && (!changedSince_ || changedSince(record, *changedSince_));
    // A hidden record is still kept among the document's markups, with no row, item or group
    // place.
    if (!shown) continue;
    // Finds the first row that does not come before the record, which relies on rows_ being sorted
    // under the current key.
    std::size_t lo = 0, hi = rows_.size();
    while (lo < hi) {
      const std::size_t mid = (lo + hi) / 2;
      if (rowBefore(mid, record, p)) lo = mid + 1;
      else hi = mid;
    }
    rows_.insert(rows_.begin() + static_cast<long>(lo), p);
    shift(rowOf_, lo, 1);
    rowOf_[p] = lo;

    // Without headers the table rows and rows_ run one to one, so the place in rows_ is also the
    // table row.
    if (!isGrouped) {
      insertItem(p, lo);
      continue;
    }
    auto [key, title] = groupOf(record);
    std::size_t h = 0, top = groups_.size();
    while (h < top) {
      const std::size_t mid = (h + top) / 2;
      if (groupBefore(groups_[mid].key, key)) h = mid + 1;
      else top = mid;
    }
    // The search stops at the first group not before the key, so a different key there, or the
    // end, means that the group does not exist yet.
    if (h == groups_.size() || groups_[h].key != key) {
      const std::size_t hr = headerRow(h);
      // Moves the later headers first, so that the new header can then go in with index `h`
      // unshifted.
      renumberHeaders(h, 1);
      Group g;
      g.key = key;
      g.title = title;
      groups_.insert(groups_.begin() + static_cast<long>(h), std::move(g));
      items_.insert(items_.begin() + static_cast<long>(hr), Item{true, h});
      shiftItems(hr, 1);
      out.ops.push_back({true, hr});
    }
    Group& group = groups_[h];
    // Within a group rows tie on the key and follow file order, so the members are ascending file
    // indexes.
    auto k = static_cast<std::size_t>(
        std::lower_bound(group.members.begin(), group.members.end(), p) - group.members.begin());
    group.members.insert(group.members.begin() + static_cast<long>(k), p);
    // Runs from the new member on and so also records the place of the new member itself.
    for (std::size_t m = k; m < group.members.size(); ++m) memberOf_[group.members[m]] = {h, m};
    if (k == 0) group.title = title;
    if (isM) group.hasMeasure = true;
    touched.insert(key);
    // In a collapsed group only the header changes. In an open one the header takes the first row:
    // header at 5 and member place 2 give row 8.
    if (!isCollapsed(key)) insertItem(p, headerRow(h) + k + 1);
  }

  // The headers whose count, title or totals changed.
  if (isGrouped && !touched.empty()) {
    // Counted after the last operation, because the redraw rows refer to the finished table.
    std::size_t row = 0;
    for (const auto& g : groups_) {
      if (touched.contains(g.key)) out.redraw.push_back(row);
      row += isCollapsed(g.key) ? 1 : g.members.size() + 1;
    }
  }
  // The cached order and key indexes refer to old file positions. The lowered search texts were
  // spliced along and stay usable.
  sort_ = SortCache{};
  multiSheet_.reset();
  out.totals = refresh;
  return true;
}

// --- Checks ---------------------------------------------------------------------------------------

std::vector<std::string> MarkupRowModel::snapshot() const {
  std::vector<std::string> lines;
  lines.reserve(items_.size());
  for (const auto& item : items_) {
    if (item.header) {
      if (item.index >= groups_.size()) {
        lines.push_back("H ?");
        continue;
      }
      const Group& g = groups_[item.index];
      // The count includes the members of folded markup groups, so it can exceed the number of
      // rows under the header.
      lines.push_back("H " + g.title + " " + std::to_string(expandedCount(g.members)));
      continue;
    }
    const Json& row = all()[item.index];
    auto* id = json::text(row, "id");
    auto* contents = json::text(row, "contents");
    lines.push_back("M " + (id ? *id : std::string("?")) + " " + (contents ? *contents : std::string()));
  }
  return lines;
}

std::vector<std::string> MarkupRowModel::positionProblems() const {
  std::vector<std::string> problems;
  // An empty answer therefore also comes back when the look-ups do not apply, such as for the
  // whole set.
  if (!positionsValid()) return problems;
  auto idText = [](const Json& row) {
    auto* id = json::text(row, "id");
    return id ? *id : std::string("?");
  };
  // Each look-up reports its first disagreement only, since one wrong shift tends to put all later
  // entries out; member places are reported once per group.
  for (std::size_t i = 0; i < fileMarkups_.size(); ++i) {
    auto* id = json::text(fileMarkups_[i], "id");
    auto it = id ? filePos_.find(*id) : filePos_.end();
    if (it == filePos_.end() || it->second != i) {
      problems.push_back("filePos " + idText(fileMarkups_[i]));
      break;
    }
  }
  for (std::size_t r = 0; r < rows_.size(); ++r)
    if (rows_[r] >= rowOf_.size() || rowOf_[rows_[r]] != r) {
      problems.push_back("rowPos " + idText(fileMarkups_[rows_[r]]));
      break;
    }
  for (std::size_t j = 0; j < items_.size(); ++j)
    if (!items_[j].header && (items_[j].index >= itemOf_.size() || itemOf_[items_[j].index] != j)) {
      problems.push_back("itemPos " + idText(fileMarkups_[items_[j].index]));
      break;
    }
  for (std::size_t g = 0; g < groups_.size(); ++g)
    for (std::size_t k = 0; k < groups_[g].members.size(); ++k) {
      const std::size_t m = groups_[g].members[k];
      if (m >= memberOf_.size() || memberOf_[m] != std::pair<std::size_t, std::size_t>{g, k}) {
        problems.push_back("memberPos " + idText(fileMarkups_[m]));
        break;
      }
    }
  return problems;
}

std::optional<std::size_t> MarkupRowModel::itemOf(const std::string& id) const {
  if (!positionsValid()) return std::nullopt;
  auto it = filePos_.find(id);
  // A listed markup that is filtered out or lies in a collapsed group has no table row either.
  if (it == filePos_.end() || itemOf_[it->second] == npos) return std::nullopt;
  return itemOf_[it->second];
}

}  // namespace quova

namespace quova {

// --- Totals ---------------------------------------------------------------------------------------

std::vector<Json> MarkupRowModel::totalled(const std::vector<std::size_t>& rows) const {
  std::vector<Json> out = expanded(rows);
  if (!summableKeys().empty()) return out;
  std::erase_if(out, [](const Json& row) { return !MarkupColumns::isMeasure(row); });
  return out;
}

// The rows of totalled() where they are kept, without copying them: a member of this document's
// folded group is visited as it is stored, since the keys expanded() copies onto it from its head
// ("_file" and the sheet) never decide what counts or whose id it is.
void MarkupRowModel::visitTotalled(const std::vector<std::size_t>& rows,
                                   const std::function<void(const Json& row)>& visit) const {
  const bool every = !summableKeys().empty();
  auto counted = [&](const Json& row) {
    if (every || MarkupColumns::isMeasure(row)) visit(row);
  };
  const bool folded = !groupMembers_.empty() || !setGroupMembers_.empty();
  for (auto i : rows) {
    const Json& row = all()[i];
    counted(row);
    if (!folded) continue;
    auto* id = json::text(row, "id");
    if (!id) continue;
    const std::vector<Json>* members = nullptr;
    // Whole-set rows find their members under file and id together, because two files may hold the
    // same id.
    if (json::member(row, "_file")) {
      if (auto it = setGroupMembers_.find(rowKey(row)); it != setGroupMembers_.end()) members = &it->second;
    } else if (auto it = groupMembers_.find(*id); it != groupMembers_.end()) {
      members = &it->second;
    }
    if (members)
      for (const auto& member : *members) counted(member);
  }
}

std::vector<std::string> MarkupRowModel::totalledIds(const std::vector<std::size_t>& rows) const {
  std::vector<std::string> out;
  visitTotalled(rows, [&](const Json& row) {
    auto* file = json::text(row, "_file");
    // A row without a file key belongs to this document. While no document path is known, every
    // row that names a file is left out.
    if (file && (!documentPath_ || *file != *documentPath_)) return;
    if (auto* id = json::text(row, "id")) out.push_back(*id);
  });
  return out;
}

Json MarkupRowModel::totalledByFile(const std::vector<std::size_t>& rows) const {
  Json out = Json::object();
  visitTotalled(rows, [&](const Json& row) {
    auto* id = json::text(row, "id");
    if (!id) return;
    auto* file = json::text(row, "_file");
    // Rows of an unsaved document, with neither a file key nor a path, are gathered under the
    // empty key.
    const std::string key = file ? *file : documentPath_.value_or("");
    if (!out.contains(key)) out[key] = Json::array();
    out[key].push_back(*id);
  });
  return out;
}

std::optional<MarkupRowModel::TotalsRequest> MarkupRowModel::totalsRequest() const {
  const bool set = scope_ == Scope::set;
  TotalsRequest request;
  if (set) request.fileBatches = Json::array();
  auto add = [&](const std::vector<std::size_t>& rows) {
    if (set) {
      Json group = totalledByFile(rows);
      request.fileBatches->push_back(group);
      // The flat list is filled for the whole set too, as the test for an empty footer below reads
      // it.
      std::vector<std::string> ids;
      for (const auto& [file, list] : group.items())
        for (const auto& id : list) ids.push_back(id.get<std::string>());
      request.batches.push_back(std::move(ids));
    } else {
      request.batches.push_back(totalledIds(rows));
    }
  };
  // The footer comes first, so answer 0 is the footer's and answer i + 1 belongs to group key i.
  add(rows_);
  if (request.batches.front().empty()) return std::nullopt;
  const bool all = !summableKeys().empty();
  for (const auto& g : groups_) {
    // Skipping a group skips its key as well, which keeps batches and keys aligned.
    if (!all && !g.hasMeasure) continue;
    add(g.members);
    request.groupKeys.push_back(g.key);
  }
  return request;
}

std::string MarkupRowModel::takeTotals(const Json& answers, const std::vector<std::string>& groupKeys) {
  // Two group keys need exactly three answers. Any other number cannot be matched to its groups,
  // so the asked groups are emptied and the footer is hidden.
  const bool whole = answers.is_array() && answers.size() == groupKeys.size() + 1;
  // Looks groups up by key, not index, as the groups may have changed since the request; a key
  // that is gone is passed over.
  for (std::size_t i = 0; i < groupKeys.size(); ++i)
    for (auto& g : groups_)
      if (g.key == groupKeys[i]) g.totals = whole && answers[i + 1].is_array() ? answers[i + 1] : Json::array();
  if (!whole || !answers[0].is_array()) return "";
  return MarkupColumns::totalsText(answers[0], summableKeys());
}

}  // namespace quova
