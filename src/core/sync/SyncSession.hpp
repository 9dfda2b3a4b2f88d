#pragma once
// A connected drawing's sync, as decisions: the options the engine connects with, what its messages
// change (the link's counters and queue, the project's tools kept for offline use), the notices' titles,
// the status band's sync text and whether sheet commands may change the drawing's sheets.
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "core/foundation/Json.hpp"
#include "core/sync/SyncLink.hpp"

namespace quova::SyncSession {

// The options of `window.quova.sync.connect`: server, token, project, path, client, head and queue
// always; docRev and protocol when the link has them; the offline sheets when there are any; the
// project's kept tools when there is an entry. The project's name is not sent.
Json connectOptions(const SyncLink& link, std::string_view token, std::string_view client,
                    const std::map<std::string, std::string>& inserts, const std::optional<Json>& projectTools);

// The link after a "syncPersist" message: "head", "docRev" and "protocol" replace the old values only
// when they are integers; the queue becomes "queue" (empty when it is missing or no list). Server,
// project, its name and the path never change.
SyncLink persisted(const SyncLink& link, const Json& message);

// A "projectTools" message: the tools shown (none unless "available" is true), and, when the message
// names its server and project, the stored entry's key and the entry (none: the entry is removed).
struct ProjectTools {
  bool available = false;
  Json tools = Json::array();
  std::optional<std::string> key;
  std::optional<Json> entry;
  bool operator==(const ProjectTools&) const = default;
};
ProjectTools projectTools(const Json& message);
// The developer line of a "projectTools" message: "[sync] project tools N", with " (not kept by this
// server)" when it is not available.
std::string projectToolsLine(const ProjectTools& tools);

// A notice from the server as the user sees it; none without a message.
struct Notice {
  std::string code;
  std::string title;
  std::string message;
  bool operator==(const Notice&) const = default;
};
std::optional<Notice> notice(const Json& value);
// "[sync] notice <code>: <message>"
std::string noticeLine(const Notice& notice);

// The sync part of the status band: the state's mark ("●" live, "○" offline, "◌" otherwise or before
// the first status), the project's name, " · N pending" and " · offline"; none without a link.
std::optional<std::string> statusText(const std::optional<SyncLink>& link, const std::optional<Json>& status);

// Whether sheet commands may change the sheets: only a live server that does not take sheet changes
// ("pageOps" not true) forbids it.
bool sheetsAllowed(bool linked, const std::optional<Json>& status);

// The alert of a "syncVersion" message, and its developer line.
std::string versionDetail(const Json& message, const std::optional<SyncLink>& link);
std::string versionLine(const Json& message);

// What the engine's answer to updating the sheets from the project's newest issue asks of the user: the
// alert's title and text, and the sheets to replace ("matches", passed back to the engine unchanged).
// With none to replace, "Nothing to update" and no matches.
struct PullQuestion {
  std::string title;
  std::string text;
  Json matches = Json::array();
  bool operator==(const PullQuestion&) const = default;
};
PullQuestion pullQuestion(const Json& result, const std::optional<SyncLink>& link);

// The offer to upload newly slip-sheeted sheets: its title.
std::string uploadOfferTitle(const SyncLink& link);

}  // namespace quova::SyncSession
