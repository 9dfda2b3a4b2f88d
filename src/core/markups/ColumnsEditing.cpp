/*
 * Edits a private copy of the column definitions as JSON objects, one selected row at a time.
 * form() reads the selected definition into plain fields, apply() writes them back and drops the
 * properties that its type does not use, and result() yields the list to save. The row index in
 * selected_ is either empty or inside defs_; the constructor, select(), add() and removeSelected()
 * keep it so, because other methods index with it unchecked.
 */
#include "core/markups/ColumnsEditing.hpp"

#include <algorithm>
#include <set>

namespace quova {

namespace {

bool blank(char32_t c) { return c == ' ' || c == '\t' || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x202F || c == 0x205F || c == 0x3000; }

// The code point at `at` of UTF-8 text and its length in bytes.
std::pair<char32_t, std::size_t> codePoint(std::string_view s, std::size_t at) {
  unsigned char c = static_cast<unsigned char>(s[at]);
  // The high bits of the first byte give the length; a byte that fits no pattern counts as one, so
  // the scan advances on malformed text too. For 0xC2 0xA0 the length is 2 and the value is (2 <<
  // 6) | 0x20 = 0xA0, the no-break space.
  std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
  // A sequence cut off by the end of the text is taken as a single byte, which keeps the loop
  // below from reading past it.
  if (at + n > s.size()) return {c, 1};
  char32_t v = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
  for (std::size_t i = 1; i < n; ++i) v = (v << 6) | (static_cast<unsigned char>(s[at + i]) & 0x3F);
  return {v, n};
}

}  // namespace

std::string ColumnsEditing::trimmed(std::string_view text) {
  std::size_t start = 0;
  while (start < text.size()) {
    auto [c, n] = codePoint(text, start);
    if (!blank(c)) break;
    start += n;
  }
  // end moves only behind a character that is not blank, so inner blanks survive: for " a b "
  // start is 1, end stops at 4 and the result is "a b".
  std::size_t end = start, at = start;
  while (at < text.size()) {
    auto [c, n] = codePoint(text, at);
    at += n;
    if (!blank(c)) end = at;
  }
  return std::string(text.substr(start, end - start));
}

const std::vector<ColumnsEditing::Type>& ColumnsEditing::types() {
  // Text must stay first: index 0 is what a new Form holds and what form() and apply() fall back
  // to.
  static const std::vector<Type> t = {
      {"Text", "text"}, {"Number", "number"}, {"Choice", "choice"}, {"Formula", "formula"}, {"Checkbox", "checkbox"}};
  return t;
}

const std::vector<std::pair<std::string, std::string>>& ColumnsEditing::variables() {
  static const std::vector<std::pair<std::string, std::string>> v = {
      {"length", "length: Length (ft, or the scale's unit)"},
      {"area", "area: Area (SF)"},
      {"volume", "volume: Volume (CY)"},
      {"count", "count: Count (EA; 1 for one markup)"}};
  return v;
}

const std::vector<std::string>& ColumnsEditing::functions() {
  static const std::vector<std::string> f = {"round(x, 2)", "if(cond, a, b)", "min(a, b)", "max(a, b)", "abs(x)"};
  return f;
}

const std::vector<std::string>& ColumnsEditing::units() {
  static const std::vector<std::string> u = {"", "$", "£", "€", "LF", "SF", "SY", "CY", "EA", "hr"};
  return u;
}

const std::vector<std::string>& ColumnsEditing::decimalsItems() {
  static const std::vector<std::string> d = {"Auto", "0", "1", "2", "3", "4"};
  return d;
}

// With three definitions a select of 7 gives row 2 and -1 gives row 0. The test for an empty list
// comes first, as the clamp would otherwise yield a row 0 that does not exist.
ColumnsEditing::ColumnsEditing(std::vector<Json> defs, long long select) : defs_(std::move(defs)) {
  if (!defs_.empty())
    selected_ = static_cast<std::size_t>(std::max(0LL, std::min(static_cast<long long>(defs_.size()) - 1, select)));
}

void ColumnsEditing::select(std::optional<std::size_t> row) {
  selected_ = row && *row < defs_.size() ? row : std::nullopt;
}

std::string ColumnsEditing::selectedType() const {
  if (!selected_) return "text";
  return json::str(defs_[*selected_], "type").value_or("text");
}

ColumnsEditing::Form ColumnsEditing::form() const {
  Form f;
  if (!selected_) return f;
  const Json& d = defs_[*selected_];
  f.name = json::str(d, "name").value_or("");
  const std::string type = selectedType();
  for (std::size_t i = 0; i < types().size(); ++i)
    if (type == types()[i].key) f.type = i;
  if (const Json* options = d.is_object() && d.contains("options") ? &d.at("options") : nullptr; options && options->is_array())
    for (const auto& o : *options)
      if (o.is_string()) f.options += (f.options.empty() ? "" : ", ") + o.get<std::string>();
  f.formula = json::str(d, "formula").value_or("");
  f.unit = json::str(d, "unit").value_or("");
  // The stored number shifts by one to make room for Auto at 0: 2 becomes index 3, a negative one
  // becomes Auto, and 9 is held at 5, the entry for four decimals.
  if (auto decimals = json::integer(d, "decimals")) f.decimals = static_cast<std::size_t>(std::clamp<std::int64_t>(*decimals + 1, 0, 5));
  return f;
}

bool ColumnsEditing::shows(std::string_view row) const {
  const std::string type = types()[form().type].key;
  if (row == "options") return type == "choice";
  if (row == "formula" || row == "check") return type == "formula";
  if (row == "unit" || row == "decimals") return type == "number" || type == "formula";
  return true;
}

bool ColumnsEditing::apply(const Form& form) {
  if (!selected_) return false;
  // Working on a copy of the old definition carries over properties the form does not hold, such
  // as the key.
  Json copy = defs_[*selected_];
  const std::string before = json::str(copy, "type").value_or("text");
  const std::string type = types()[form.type < types().size() ? form.type : 0].key;
  copy["name"] = trimmed(form.name);
  copy["type"] = type;
  if (type == "choice") {
    Json words = Json::array();
    std::size_t at = 0;
    for (;;) {
      auto comma = form.options.find(',', at);
      // Each piece between commas is trimmed and empty ones are dropped, so "A, ,B" gives A and B.
      auto word = trimmed(std::string_view(form.options).substr(at, comma == std::string::npos ? std::string::npos : comma - at));
      if (!word.empty()) words.push_back(word);
      if (comma == std::string::npos) break;
      at = comma + 1;
    }
    copy["options"] = words;
  } else {
    copy.erase("options");
  }
  if (type == "formula") copy["formula"] = form.formula;
  else copy.erase("formula");
  const bool numeric = type == "number" || type == "formula";
  if (auto unit = trimmed(form.unit); numeric && !unit.empty()) copy["unit"] = unit;
  else copy.erase("unit");
  // Undoes the shift of form(): index 3 stores 2, while Auto stores nothing.
  if (numeric && form.decimals > 0 && form.decimals < 6) copy["decimals"] = static_cast<int>(form.decimals) - 1;
  else copy.erase("decimals");
  defs_[*selected_] = std::move(copy);
  return before != type;
}

std::vector<std::pair<std::string, std::string>> ColumnsEditing::insertItems() const {
  std::vector<std::pair<std::string, std::string>> out;
  for (const auto& [token, title] : variables()) out.emplace_back(title, token);
  out.emplace_back();
  for (std::size_t i = 0; i < defs_.size(); ++i) {
    if (selected_ && *selected_ == i) continue;
    const std::string token = "[" + json::str(defs_[i], "name").value_or("") + "]";
    out.emplace_back(token, token);
  }
  out.emplace_back();
  for (const auto& f : functions()) out.emplace_back(f, f);
  return out;
}

std::string ColumnsEditing::inserted(const std::string& formula, const std::string& token) {
  if (formula.empty() || formula.back() == ' ' || formula.back() == '(') return formula + token;
  return formula + " " + token;
}

void ColumnsEditing::add() {
  std::set<std::string> keys;
  for (const auto& d : defs_)
    if (auto k = json::str(d, "key")) keys.insert(*k);
  // Takes the first gap, not the count: with col0 and col2 present the new key is col1, so it
  // cannot clash with a key left over after a removal.
  int n = 0;
  while (keys.contains("col" + std::to_string(n))) ++n;
  defs_.push_back({{"key", "col" + std::to_string(n)}, {"name", "Column " + std::to_string(defs_.size() + 1)}, {"type", "text"}});
  selected_ = defs_.size() - 1;
}

void ColumnsEditing::removeSelected() {
  if (!selected_) return;
  const std::size_t i = *selected_;
  defs_.erase(defs_.begin() + static_cast<std::ptrdiff_t>(i));
  // After the erase the next column has slid into i. Removing the last of three leaves two, and
  // min(1, 2) selects row 1.
  selected_ = defs_.empty() ? std::nullopt : std::optional<std::size_t>(std::min(defs_.size() - 1, i));
}

std::pair<std::string, std::string> ColumnsEditing::rowText(std::size_t row) const {
  if (row >= defs_.size()) return {};
  std::string name = json::str(defs_[row], "name").value_or("");
  const std::string type = json::str(defs_[row], "type").value_or("text");
  std::string title = "Text";
  for (const auto& t : types())
    if (type == t.key) title = t.title;
  return {name.empty() ? "Untitled" : name, title};
}

std::vector<Json> ColumnsEditing::result() const {
  std::vector<Json> out = defs_;
  // Only the copy is given names; the definitions being edited keep their empty ones.
  for (std::size_t i = 0; i < out.size(); ++i)
    if (json::str(out[i], "name").value_or("").empty()) out[i]["name"] = "Column " + std::to_string(i + 1);
  return out;
}

}  // namespace quova
