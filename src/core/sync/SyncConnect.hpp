#pragma once
// Connecting a drawing to a project of the joined sync server, as decisions: the engine scripts that list
// the token's projects and make sure the project has the drawing (their values passed as named
// arguments), the projects offered, the link made from the choice, and the texts shown.
#include <string>
#include <string_view>
#include <vector>

#include "core/foundation/Json.hpp"
#include "core/sync/SyncLink.hpp"

namespace quova::SyncConnect {

// Lists the projects of "token" on "server"; a refusal throws "projects failed: <status>".
inline constexpr std::string_view listScript =
    "const r = await fetch(server + '/api/v1/projects', { headers: { Authorization: 'Bearer ' + token } }); if "
    "(!r.ok) throw new Error('projects failed: ' + r.status); return await r.json()";
// Uploads the drawing under "path" unless the project has a document of that path in any case; answers
// "uploaded" or "exists".
inline constexpr std::string_view ensureScript =
    "const docs = await window.quova.sync.documents(server, token, project); if (!docs.some(d => "
    "d.path.toLowerCase() === path.toLowerCase())) { await window.quova.sync.upload(server, token, project, path); "
    "return 'uploaded'; } return 'exists'";

inline constexpr std::string_view listFailedTitle = "Couldn't list projects";
inline constexpr std::string_view noProjectsTitle = "No projects";
inline constexpr std::string_view failedTitle = "Couldn't connect";
inline constexpr std::string_view detail =
    "Markups on this document will sync with everyone in the project. The path is where the sheet lives inside "
    "the project.";

// A project as listed, with the title its item shows: the name, else the id, else empty.
struct Project {
  std::string id;
  std::string name;
  std::string title;
  bool operator==(const Project&) const = default;
};

// The listed projects in the server's order; an answer that is no list gives none, an entry that is no
// object is left out.
std::vector<Project> projects(const Json& answer);

// "You are not a member of any project on <server> yet. Ask for an invite code."
std::string noProjectsDetail(std::string_view server);
// "Connect “<file>” to a project"
std::string title(std::string_view fileName);

// The link to `project` on `server` at the typed path, spaces and tabs trimmed at both ends.
SyncLink link(const Project& project, std::string_view server, std::string_view typedPath);

// The list step's and the make-sure step's named arguments.
Json listArguments(std::string_view server, std::string_view token);
Json ensureArguments(const SyncLink& link, std::string_view token);

// The line written once connected: "[sync] connected (<answer>)".
std::string connectedLine(const Json& answer);

}  // namespace quova::SyncConnect
