#include "core/standards/Standards.hpp"

#include <mutex>

namespace quova::Standards {

namespace {
std::mutex sourceMutex;
Source& source() {
  static Source s;
  return s;
}
SourceName& sourceName() {
  static SourceName s;
  return s;
}
}  // namespace

void installSourceName(SourceName name) {
  std::lock_guard lock(sourceMutex);
  sourceName() = std::move(name);
}

bool isLocked(std::string_view item) {
  auto standard = installed();
  const Json* entry = standard ? json::object(*standard, item) : nullptr;
  return entry && json::boolean(*entry, "locked") == true;
}

std::set<std::string> lockedKeys(const std::vector<std::string>& types) {
  std::set<std::string> keys;
  auto standard = installed();
  const Json* styles = standard ? json::object(*standard, "toolStyles") : nullptr;
  if (!styles) return keys;
  for (const auto& type : types) {
    const Json* entry = json::object(*styles, type);
    const Json* style = entry ? json::object(*entry, "style") : nullptr;
    if (!style || json::boolean(*entry, "locked") != true) continue;
    for (const auto& item : style->items()) keys.insert(item.key());
  }
  if (keys.contains("stroke")) keys.insert("color");
  return keys;
}

std::string lockTip() {
  SourceName name;
  {
    std::lock_guard lock(sourceMutex);
    name = sourceName();
  }
  std::optional<std::string> profile = name ? name() : std::nullopt;
  return "Set by " + (profile && !profile->empty() ? *profile : std::string("the firm profile"));
}

void installSource(Source s) {
  std::lock_guard lock(sourceMutex);
  source() = std::move(s);
}

std::optional<Json> installed() {
  Source current;
  {
    std::lock_guard lock(sourceMutex);
    current = source();
  }
  if (!current) return std::nullopt;
  return current();
}

Json enforce(std::string_view tool, Json style, bool storing) {
  if (!style.is_object()) style = Json::object();
  if (auto standard = installed()) {
    const Json* styles = json::object(*standard, "toolStyles");
    const Json* entry = styles ? json::object(*styles, tool) : nullptr;
    const Json* locked = entry ? json::object(*entry, "style") : nullptr;
    if (locked && json::boolean(*entry, "locked").value_or(false)) {
      for (const auto& [key, value] : locked->items()) style[key] = value;
      auto stroke = locked->find("stroke");
      if (stroke != locked->end() && !locked->contains("color") && !stroke->is_null()) style["color"] = *stroke;
    }
  }
  if (storing) {
    for (auto it = style.begin(); it != style.end();) {
      if (it->is_null())
        it = style.erase(it);
      else
        ++it;
    }
  }
  return style;
}

}  // namespace quova::Standards
