/*
 * Turns the engine's answers into plain values, and the user's choice into a link and script
 * arguments. The functions only compute: running the scripts and showing the texts is left to the
 * caller. The listed answer becomes projects, the chosen one becomes a link, and that link
 * supplies the arguments of the step that makes sure the project has the drawing.
 */
#include "core/sync/SyncConnect.hpp"

namespace quova::SyncConnect {

namespace {

std::string syncConnectText(const Json& object, const char* key) {
  auto it = object.find(key);
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

std::vector<Project> projects(const Json& answer) {
  std::vector<Project> out;
  if (!answer.is_array()) return out;
  for (const auto& entry : answer) {
    if (!entry.is_object()) continue;
    Project p{.id = syncConnectText(entry, "id"), .name = syncConnectText(entry, "name")};
    auto name = entry.find("name");
    // Only a name that is missing or no text falls back on the id; an empty name stays an empty
    // title.
    p.title = name != entry.end() && name->is_string() ? p.name : p.id;
    out.push_back(std::move(p));
  }
  return out;
}

std::string noProjectsDetail(std::string_view server) {
  return "You are not a member of any project on " + std::string(server) + " yet. Ask for an invite code.";
}

std::string title(std::string_view fileName) { return "Connect \u201C" + std::string(fileName) + "\u201D to a project"; }

SyncLink link(const Project& project, std::string_view server, std::string_view typedPath) {
  const size_t first = typedPath.find_first_not_of(" \t");
  const size_t last = typedPath.find_last_not_of(" \t");
  SyncLink l;
  l.server = std::string(server);
  l.project = project.id;
  l.projectName = project.name;
  // A path of blanks alone must be caught first, since `substr` throws for a start of npos.
  // Otherwise " \tA.pdf " has first 2 and last 6, so 5 characters are kept.
  l.path = first == std::string_view::npos ? std::string() : std::string(typedPath.substr(first, last - first + 1));
  return l;
}

Json listArguments(std::string_view server, std::string_view token) {
  return {{"server", std::string(server)}, {"token", std::string(token)}};
}

Json ensureArguments(const SyncLink& link, std::string_view token) {
  return {{"server", link.server}, {"token", std::string(token)}, {"project", link.project}, {"path", link.path}};
}

std::string connectedLine(const Json& answer) {
  return "[sync] connected (" + (answer.is_string() ? answer.get<std::string>() : answer.dump()) + ")";
}

}  // namespace quova::SyncConnect
