/*
 * Splits the rows of the form into collapsible sections and removes the rows that are not to be
 * seen. sectionMembers() turns each section's first and last key into a set of members, using the
 * order of the built form. filterSections() takes those sets with the wanted rows and the two
 * stored lists, and returns the rows that stay and a state for each header. No state is kept here
 * apart from the constant section table, so the lists of collapsed and "show empty" ids have to be
 * passed in each time.
 */
#include "core/inspector/InspectorSections.hpp"

#include <algorithm>

#include "core/foundation/UnicodeText.hpp"

namespace quova::inspector {

// A section is a range of the form, so moving a row in rows() can move it into another section.
// Rows outside the ranges, such as "subject" and "comments", belong to no section and are never
// filtered out.
const std::vector<Section>& sections() {
  static const std::vector<Section> all = {
      {"stamp", "Stamp", "stampTitle", "restamp", {}, {}},
      {"style", "Style", "stroke", "cloud", {}, {}},
      {"text", "Text", "align", "seqRenumber", {}, {}},
      {"measurement", "Measurement", "measureStyle", "scaleButtons", {}, {}},
      {"position", "Position", "position", "position", {}, {}},
      {"organise", "Organise", "layer", "locked", {"redaction"}, {"layer", "space", "label"}},
      {"people", "People", "author", "history", {}, {"replies"}},
  };
  return all;
}

// The pointer goes into the static table and so stays valid for the life of the program.
const Section* sectionById(const std::string& id) {
  for (const auto& s : sections())
    if (s.id == id) return &s;
  return nullptr;
}

std::string loweredName(const std::string& name) {
  std::string out = name;
  // Only A to Z change, by adding 32. The unsigned char parameter keeps bytes above 127 positive,
  // so UTF-8 text passes through unaltered.
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; });
  return out;
}

const Section* sectionNamed(const std::string& name) {
  const std::string wanted = loweredName(name);
  for (const auto& s : sections())
    if (s.id == wanted || loweredName(s.title) == wanted) return &s;
  return nullptr;
}

std::map<std::string, std::set<std::string>> sectionMembers(const std::vector<std::string>& formOrder) {
  std::map<std::string, std::set<std::string>> out;
  for (const auto& s : sections()) {
    auto first = std::find(formOrder.begin(), formOrder.end(), s.first);
    auto last = std::find(formOrder.begin(), formOrder.end(), s.last);
    // The loop below runs up to and including last, so both keys must be found and in order, or it
    // would step past the end of the list.
    if (first == formOrder.end() || last == formOrder.end() || last < first) continue;
    std::set<std::string> members;
    for (auto it = first; it <= last; ++it)
      if (!s.skip.contains(*it)) members.insert(*it);
    out[s.id] = std::move(members);
  }
  return out;
}

bool rowEmpty(const std::string& key, const std::vector<Json>& selection) {
  if (selection.empty()) return true;
  // Replies are an array and not text, so the general test below would read them as empty.
  if (key == "replies") {
    if (selection.size() > 1) return true;
    const Json* replies = json::array(selection.front(), "replies");
    return !replies || replies->empty();
  }
  // One record with text is enough to keep the row: layers "" and "Walls" make it not empty.
  return std::none_of(selection.begin(), selection.end(), [&](const Json& r) {
    return !unicode::trimmed(json::str(r, key).value_or(""), false).empty();
  });
}

std::string HeaderState::emptyButtonTitle() const {
  return showingEmpty ? "Hide empty" : std::to_string(emptyCount) + " empty";
}
std::string HeaderState::emptyButtonLabel(const std::string& title) const {
  return showingEmpty ? "Hide the empty " + title + " rows"
                      : "Show " + std::to_string(emptyCount) + " empty " + title + " rows";
}
std::string HeaderState::emptyButtonTip() const {
  return showingEmpty ? "Leave out the rows with nothing in them" : "Show the rows with nothing in them (to fill one in)";
}
std::string HeaderState::disclosureTip(const std::string& title) const {
  return (open ? "Hide the " : "Show the ") + title + " rows";
}

// Works on a copy of the keys, and decides each header from the unfiltered ones. If "layer",
// "space" and "label" are wanted and only "layer" has text, an open "organise" section loses two
// rows and reports an emptyCount of 2.
SectionFilter filterSections(const std::set<std::string>& keys, const std::vector<Json>& selection,
                             const std::map<std::string, std::set<std::string>>& members,
                             const std::vector<std::string>& collapsed, const std::vector<std::string>& showEmpty) {
  auto among = [](const std::vector<std::string>& list, const std::string& id) {
    return std::find(list.begin(), list.end(), id) != list.end();
  };
  SectionFilter out{keys, {}};
  for (const auto& s : sections()) {
    auto it = members.find(s.id);
    if (it == members.end()) continue;
    std::vector<std::string> visible;
    for (const auto& k : it->second)
      if (keys.contains(k)) visible.push_back(k);
    std::vector<std::string> empty;
    for (const auto& k : s.emptyRows)
      if (it->second.contains(k) && keys.contains(k) && rowEmpty(k, selection)) empty.push_back(k);
    HeaderState h;
    h.open = !among(collapsed, s.id);
    h.emptyCount = static_cast<int>(empty.size());
    h.showingEmpty = among(showEmpty, s.id);
    h.canHideEmpty = !s.emptyRows.empty();
    // Taken before any rows are removed, so the header of a collapsed section stays visible and
    // can be opened again.
    h.visible = !visible.empty();
    out.headers[s.id] = h;
    // Collapsing removes all members, so the choice to show empty rows matters only while the
    // section is open.
    if (!h.open)
      for (const auto& k : it->second) out.keys.erase(k);
    else if (!h.showingEmpty)
      for (const auto& k : empty) out.keys.erase(k);
  }
  return out;
}

std::optional<std::string> focusFor(const std::vector<Json>& selection) {
  // The empty optional stands for every other kind and counts as a result of its own. A stamp with
  // a rectangle therefore gives two results and no focus, while two stamps give one. Records
  // without a type are skipped.
  std::set<std::optional<std::string>> results;
  for (const auto& r : selection) {
    auto type = json::str(r, "type");
    if (!type) continue;
    if (*type == "stamp")
      results.insert("stamp");
    else if (*type == "text" || *type == "callout")
      results.insert("text");
    else if (type->rfind("measure", 0) == 0)
      results.insert("measurement");
    else
      results.insert(std::nullopt);
  }
  if (results.size() != 1) return std::nullopt;
  return *results.begin();
}

std::vector<std::string> toggled(std::vector<std::string> ids, const std::string& id) {
  if (std::find(ids.begin(), ids.end(), id) == ids.end()) {
    ids.push_back(id);
    return ids;
  }
  // Removes duplicates too, so one toggle is enough to turn off an id that was stored twice.
  std::erase(ids, id);
  return ids;
}

// An optional without a value never equals "compact", so an unset pitch gives 4.
int rowSpacing(const std::optional<std::string>& pitch) { return pitch == "compact" ? 1 : 4; }

}  // namespace quova::inspector
