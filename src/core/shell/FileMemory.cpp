/*
 * Keeps the views as a JSON array and finds them again by path. The Json overloads compute a new
 * value or search one; the DefaultsAccess overloads load and store that value under one key. Both
 * directions pass the path through standardPath, so a file remembered under one spelling is found
 * under another.
 */
#include "core/shell/FileMemory.hpp"

#include <filesystem>

namespace quova::FileMemory {

namespace fs = std::filesystem;

std::string standardPath(std::string_view path) {
  std::error_code ec;
  fs::path p = fs::absolute(fs::path(path), ec);
  // When no absolute path can be made, the path as given is used instead of throwing.
  if (ec) p = fs::path(path);
  std::string out = p.lexically_normal().string();
  // "/a/b/" and "/a/b" name the same file.
  while (out.size() > 1 && out.back() == '/') out.pop_back();
  return out;
}

namespace {

Json entries(const Json& stored) {
  Json out = Json::array();
  if (!stored.is_array()) return out;
  for (const auto& e : stored)
    if (e.is_object()) out.push_back(e);
  return out;
}

}  // namespace

Json remember(const Json& stored, std::string_view path, std::optional<double> zoom, double scroll) {
  std::string keyPath = standardPath(path);
  Json entry = {{"path", keyPath}, {"scroll", scroll}};
  if (zoom) entry["zoom"] = *zoom;
  Json out = Json::array({entry});
  for (auto& e : entries(stored)) {
    // The new entry counts too: with 300 older entries for other files, 299 are kept and the
    // oldest drops out.
    if (out.size() >= limit) break;
    if (json::str(e, "path") == keyPath) continue;
    out.push_back(std::move(e));
  }
  return out;
}

std::optional<FileView> recall(const Json& stored, std::string_view path) {
  std::string keyPath = standardPath(path);
  for (const auto& e : entries(stored)) {
    if (json::str(e, "path") != keyPath) continue;
    return FileView{json::num(e, "zoom"), json::num(e, "scroll").value_or(0)};
  }
  return std::nullopt;
}

void remember(const DefaultsAccess& defaults, std::string_view path, std::optional<double> zoom, double scroll) {
  if (!defaults.set) return;
  // With no getter or no stored value, the list starts from null, which entries() reads as empty.
  Json stored = defaults.get ? defaults.get(key).value_or(Json()) : Json();
  defaults.set(key, remember(stored, path, zoom, scroll));
}

std::optional<FileView> recall(const DefaultsAccess& defaults, std::string_view path) {
  if (!defaults.get) return std::nullopt;
  auto stored = defaults.get(key);
  return stored ? recall(*stored, path) : std::nullopt;
}

}  // namespace quova::FileMemory
