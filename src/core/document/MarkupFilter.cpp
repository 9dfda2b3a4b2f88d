#include "core/document/MarkupFilter.hpp"

#include <unordered_set>

namespace quova {

namespace {

// Decodes one UTF-8 sequence at `i`; returns the code point and advances `i`. Invalid bytes give
// U+FFFD and advance by one.
char32_t nextCodePoint(std::string_view s, std::size_t& i) {
  unsigned char c = static_cast<unsigned char>(s[i]);
  int len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
  if (len == 0 || i + len > s.size()) {
    ++i;
    return 0xFFFD;
  }
  char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
  for (int k = 1; k < len; ++k) {
    unsigned char cc = static_cast<unsigned char>(s[i + k]);
    if ((cc >> 6) != 0x2) {
      ++i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (cc & 0x3F);
  }
  i += len;
  return cp;
}

bool isWhiteSpace(char32_t c) {
  return c == ' ' || (c >= 0x09 && c <= 0x0D) || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

const std::string* stringMember(const Json& j, std::string_view key) {
  auto* m = json::member(j, key);
  return m && m->is_string() ? &m->get_ref<const std::string&>() : nullptr;
}

}  // namespace

bool isBlankText(std::string_view text) {
  for (std::size_t i = 0; i < text.size();)
    if (!isWhiteSpace(nextCodePoint(text, i))) return false;
  return true;
}

bool MarkupFilter::isListed(const Json& record) {
  auto* type = stringMember(record, "type");
  if (!type || *type != "unknown") return true;
  auto* subject = stringMember(record, "subject");
  return subject && !isBlankText(*subject);
}

MarkupFilter::Fold MarkupFilter::foldGroups(const std::vector<const Json*>& records) {
  Fold fold;
  std::unordered_set<std::string_view> heads;
  for (const Json* r : records) {
    auto* id = stringMember(*r, "id");
    auto* group = stringMember(*r, "group");
    if (id && group && *id == *group) heads.insert(*id);
  }
  fold.rows.reserve(records.size());
  for (std::size_t i = 0; i < records.size(); ++i) {
    const Json& r = *records[i];
    auto* group = stringMember(r, "group");
    if (group && !heads.empty() && heads.contains(*group)) {
      auto* id = stringMember(r, "id");
      if (!id || *id != *group) {
        fold.members[*group].push_back(i);
        continue;
      }
    }
    fold.rows.push_back(i);
  }
  return fold;
}

MarkupFilter::Collapsed MarkupFilter::collapseGroups(const std::vector<Json>& records) {
  std::vector<const Json*> refs;
  refs.reserve(records.size());
  for (const auto& r : records) refs.push_back(&r);
  Fold fold = foldGroups(refs);
  Collapsed out;
  out.rows.reserve(fold.rows.size());
  for (auto i : fold.rows) out.rows.push_back(records[i]);
  for (auto& [group, members] : fold.members) {
    auto& list = out.members[group];
    for (auto i : members) list.push_back(records[i]);
  }
  return out;
}

}  // namespace quova
