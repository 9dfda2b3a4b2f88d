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

// What a kind of sheet edit ("insert", "rotate", "crop", "resize", "move", "delete") does on a drawing:
// `travels` to the project, stays `here` (in this copy only) or is `refused`. Without a link every edit
// stays here. A linked drawing takes what the engine's status says for the kind ("sheetEdits"; a kind
// it names no way for is refused); before the engine's first status, the edits the engine takes on
// every connected drawing (inserts travel, turns and crops stay here, the rest is refused). A status
// without "sheetEdits" stands for an engine that tells only "pageOps": while live, every edit is refused
// unless it is true.
enum class SheetEdit { travels, here, refused };
SheetEdit sheetEdit(bool linked, const std::optional<Json>& status, std::string_view kind);

// Why an edit of `kind` is refused, as the refusal's informative text (the title is "Sheets can't be
// changed on this sync server"); none when it isn't refused.
std::optional<std::string> sheetRefusal(bool linked, const std::optional<Json>& status, std::string_view kind);
inline constexpr const char* sheetRefusalTitle = "Sheets can\u2019t be changed on this sync server";
// The reason given when the status tells only "pageOps".
inline constexpr const char* olderServerReason =
    "This document is synced through an older Halvane that keeps only markup changes, so a sheet that turns, "
    "moves or disappears can\u2019t be sent. Extract Sheets\u2026 still works. Ask whoever runs the server to update "
    "it, or disconnect the document (Sync \u25B8 Disconnect Document) to reorganise its sheets; the project then "
    "stops following this file.";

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
