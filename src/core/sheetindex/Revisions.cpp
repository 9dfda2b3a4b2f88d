#include "core/sheetindex/Revisions.hpp"

#include <charconv>
#include <ctime>
#include <limits>

#include "core/foundation/UnicodeText.hpp"

namespace quova::Revisions {

const std::vector<Shape>& shapes() {
  static const std::vector<Shape> table{{"Triangle", "triangle"}, {"Circle", "circle"}, {"Hexagon", "hexagon"}};
  return table;
}

std::string line(const Json& entry) {
  std::string out;
  for (const char* key : {"number", "date", "description"}) {
    const std::string part = json::str(entry, key).value_or("");
    if (part.empty()) continue;
    if (!out.empty()) out += " \u00B7 ";
    out += part;
  }
  return out;
}

const Json* tag(const std::vector<Json>& markups) {
  for (const auto& record : markups)
    if (json::str(record, "type") == "revtag") return &record;
  return nullptr;
}

std::string cloudTitle(std::string_view number) {
  return number.empty() ? std::string("Revision Cloud") : "Revision Cloud " + std::string(number);
}

std::string nextNumber(const std::vector<Json>& schedule) {
  if (schedule.empty()) return "1";
  const auto last = json::str(schedule.back(), "number");
  if (!last) return "1";
  const std::string& s = *last;
  std::size_t start = s.size();
  while (start > 0 && s[start - 1] >= '0' && s[start - 1] <= '9') --start;
  if (start < s.size()) {
    std::int64_t n = 0;
    const char* first = s.data() + start;
    const char* end = s.data() + s.size();
    const auto [at, error] = std::from_chars(first, end, n);
    // The largest value has no successor: the count below is suggested instead.
    if (error == std::errc() && at == end && n < std::numeric_limits<std::int64_t>::max())
      return s.substr(0, start) + std::to_string(n + 1);
  } else if (s.size() == 1 && ((s[0] >= 'A' && s[0] <= 'Y') || (s[0] >= 'a' && s[0] <= 'y'))) {
    return std::string(1, static_cast<char>(s[0] + 1));
  }
  return std::to_string(schedule.size() + 1);
}

std::string today(std::chrono::system_clock::time_point now) {
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&t, &local);
  char text[16];
  std::strftime(text, sizeof text, "%Y-%m-%d", &local);
  return text;
}

Json entry(std::string_view number, std::string_view date, std::string_view description) {
  return Json{{"number", std::string(unicode::trimmed(number, true))},
              {"date", std::string(unicode::trimmed(date, true))},
              {"description", std::string(unicode::trimmed(description, true))}};
}

Json scheduleObject(const std::optional<std::string>& answer) {
  if (!answer) return Json::object();
  auto parsed = json::parse(*answer);
  return parsed && parsed->is_object() ? std::move(*parsed) : Json::object();
}

std::string setTagScript(const std::vector<std::string>& ids, const Json& patch) {
  return "window.quova.setTagRevision(" + json::containerText(Json(ids)) + ", " + json::containerText(patch) + ")";
}

std::optional<std::string> addedNumber(const std::optional<Json>& answer) {
  if (!answer || !answer->is_string()) return std::nullopt;
  auto number = answer->get<std::string>();
  if (number.empty()) return std::nullopt;
  return number;
}

}  // namespace quova::Revisions
