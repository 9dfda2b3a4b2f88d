/*
 * Translates between a drawing's SyncLink, the JSON messages of the sync engine and the texts the
 * user sees. Nothing here keeps state: link and status come in as arguments, and a changed link or
 * a decision goes back to the caller. Message fields are read through two typed lookups, so a
 * missing or wrongly typed field falls back to a default instead of throwing. The refusal texts
 * are built on sheetEdit, which keeps the reason in step with the decision.
 */
#include "core/sync/SyncSession.hpp"

#include "core/foundation/Settings.hpp"

namespace quova::SyncSession {

namespace {

// None for a missing key and for a value of another type: 7 is taken, but "7" and 7.0 are not.
// Callers pass an object.
std::optional<std::int64_t> syncSessionInteger(const Json& object, const char* key) {
  auto it = object.find(key);
  if (it == object.end() || !it->is_number_integer()) return std::nullopt;
  return it->get<std::int64_t>();
}

std::optional<std::string> syncSessionText(const Json& object, const char* key) {
  auto it = object.find(key);
  if (it == object.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

}  // namespace

Json connectOptions(const SyncLink& link, std::string_view token, std::string_view client,
                    const std::map<std::string, std::string>& inserts, const std::optional<Json>& projectTools) {
  // The queue goes out as a list even when the link holds something else, so the receiver can rely
  // on its type. The optional keys below are left out rather than sent as null.
  Json options = {{"server", link.server}, {"token", std::string(token)}, {"project", link.project},
                  {"path", link.path},     {"client", std::string(client)}, {"head", link.head},
                  {"queue", link.queue.is_array() ? link.queue : Json::array()}};
  if (link.docRev) options["docRev"] = *link.docRev;
  if (link.protocolVersion) options["protocol"] = *link.protocolVersion;
  if (!inserts.empty()) options["inserts"] = inserts;
  if (projectTools) options["projectTools"] = *projectTools;
  return options;
}

// A message that is no object leaves the whole link alone, queue included. In an object, a missing
// counter means "unchanged" but a missing queue means "nothing waiting": with head 5 and one
// queued item, {"head": 7} gives head 7 and an empty queue.
SyncLink persisted(const SyncLink& link, const Json& message) {
  SyncLink out = link;
  if (!message.is_object()) return out;
  if (auto head = syncSessionInteger(message, "head")) out.head = *head;
  auto queue = message.find("queue");
  out.queue = queue != message.end() && queue->is_array() ? *queue : Json::array();
  if (auto rev = syncSessionInteger(message, "docRev")) out.docRev = *rev;
  if (auto protocol = syncSessionInteger(message, "protocol")) out.protocolVersion = *protocol;
  return out;
}

ProjectTools projectTools(const Json& message) {
  ProjectTools out;
  if (!message.is_object()) return out;
  auto available = message.find("available");
  out.available = available != message.end() && available->is_boolean() && available->get<bool>();
  // Tools sent along with an "available" that is false or missing are ignored, and list items that
  // aren't objects are dropped one by one without losing the rest.
  if (out.available)
    if (auto tools = message.find("tools"); tools != message.end() && tools->is_array())
      for (const auto& tool : *tools)
        if (tool.is_object()) out.tools.push_back(tool);
  auto server = syncSessionText(message, "server");
  auto project = syncSessionText(message, "project");
  // Both names are needed to form the key. With "available" false the key is set and the entry
  // stays empty, which is how the caller learns that the stored entry has to go; without a key
  // there is nothing to store or remove.
  if (server && project) {
    out.key = Settings::projectToolsKey(*server, *project);
    if (out.available)
      out.entry = Json{{"tools", out.tools},
                       {"pseq", syncSessionInteger(message, "pseq").value_or(0)},
                       {"by", syncSessionText(message, "by").value_or("")},
                       {"at", syncSessionText(message, "at").value_or("")}};
  }
  return out;
}

std::string projectToolsLine(const ProjectTools& tools) {
  return "[sync] project tools " + std::to_string(tools.tools.size()) + (tools.available ? "" : " (not kept by this server)");
}

std::optional<Notice> notice(const Json& value) {
  if (!value.is_object()) return std::nullopt;
  auto message = syncSessionText(value, "message");
  if (!message || message->empty()) return std::nullopt;
  Notice out{.code = syncSessionText(value, "code").value_or(""), .message = *message};
  // The transparent comparator std::less<> allows lookups by other string types without building a
  // std::string.
  static const std::map<std::string, std::string, std::less<>> titles = {
      {"sheets_superseded", "Your sheet change was replaced"},
      {"meta_superseded", "Your change was replaced"},
      {"sheets_refused", "Your sheet change wasn't sent"},
      {"insert_retrying", "A new sheet is still downloading"},
      {"undo_skipped", "That change can't be undone"},
  };
  // A known code decides the title before the level is looked at, so "undo_skipped" at level
  // "readOnly" still reads "That change can't be undone".
  if (auto it = titles.find(out.code); it != titles.end()) out.title = it->second;
  else if (syncSessionText(value, "level") == "readOnly") out.title = "This sync server is read-only";
  else out.title = "Sync";
  return out;
}

std::string noticeLine(const Notice& notice) { return "[sync] notice " + notice.code + ": " + notice.message; }

// A link without a usable status counts as connecting with nothing pending. For a project P, state
// "offline" with 2 pending gives "○ P · 2 pending · offline"; a count of zero or below is left
// out.
std::optional<std::string> statusText(const std::optional<SyncLink>& link, const std::optional<Json>& status) {
  if (!link) return std::nullopt;
  const Json s = status && status->is_object() ? *status : Json::object();
  const std::string state = syncSessionText(s, "state").value_or("connecting");
  const std::int64_t pending = syncSessionInteger(s, "pending").value_or(0);
  std::string text = state == "live" ? "\u25CF" : state == "offline" ? "\u25CB" : "\u25CC";
  text += " " + link->projectName;
  if (pending >= 1) text += " \u00B7 " + std::to_string(pending) + " pending";
  if (state == "offline") text += " \u00B7 offline";
  return text;
}

// The checks run from the most specific source to the least: the link, then "sheetEdits", then
// "pageOps", then the fixed defaults at the end. Each one that settles the matter returns, so
// their order is part of the rule.
SheetEdit sheetEdit(bool linked, const std::optional<Json>& status, std::string_view kind) {
  if (!linked) return SheetEdit::here;
  if (status && status->is_object()) {
    // Once the key is present it has the last word: a value that isn't an object, a missing kind
    // or an unknown word all refuse. The kind is copied into a std::string because a string_view
    // needn't end in a null character.
    if (auto edits = status->find("sheetEdits"); edits != status->end()) {
      const auto way = edits->is_object() ? syncSessionText(*edits, std::string(kind).c_str()) : std::nullopt;
      if (way == "travels") return SheetEdit::travels;
      if (way == "here") return SheetEdit::here;
      return SheetEdit::refused;
    }
    // Only a live status can refuse through "pageOps". A connecting or offline one falls through
    // to the defaults, and so does "pageOps" true, where an insert travels but a move is still
    // refused.
    if (syncSessionText(*status, "state") == "live") {
      auto pageOps = status->find("pageOps");
      if (pageOps == status->end() || !pageOps->is_boolean() || !pageOps->get<bool>()) return SheetEdit::refused;
    }
  }
  if (kind == "insert") return SheetEdit::travels;
  if (kind == "rotate" || kind == "crop") return SheetEdit::here;
  return SheetEdit::refused;
}

std::optional<std::string> sheetRefusal(bool linked, const std::optional<Json>& status, std::string_view kind) {
  if (sheetEdit(linked, status, kind) != SheetEdit::refused) return std::nullopt;
  const bool told = status && status->is_object() && status->contains("sheetEdits");
  // Taken for every refused kind while live without "sheetEdits", so the texts below answer either
  // a refusal by "sheetEdits" or a default one before the connection is live.
  if (!told && status && status->is_object() && syncSessionText(*status, "state") == "live") return std::string(olderServerReason);
  const std::string disconnect = " Disconnect the document (Sync \u25B8 Disconnect Document) to ";
  const std::string stops = "; the project then stops following this file.";
  // Without "sheetEdits" an insert is refused only while live, which the line above has already
  // answered. This text is therefore reached only when "sheetEdits" itself withholds inserts.
  if (kind == "insert")
    return "Your membership of this project is read-only, so sheets inserted here can\u2019t reach it, and the markups "
           "after them would land on the wrong sheets when the drawing is read again. Extract Sheets\u2026 still works." +
           disconnect + "insert sheets here" + stops;
  if (kind == "resize")
    return "This document is synced, and its project keeps where each markup lies on its sheet: a sheet put onto "
           "another paper can\u2019t be sent, so its markups would go back to their old places when the drawing is read "
           "again. Inserted sheets still travel to the project." +
           disconnect + "change the paper here" + stops;
  if (kind == "move" || kind == "delete")
    return "This document is synced, and its project knows each markup by the place of its sheet: a sheet that moves "
           "or disappears can\u2019t be sent, so the markups would land on the wrong sheets. Inserted sheets still travel "
           "to the project, and Extract Sheets\u2026 still works." +
           disconnect + "reorganise its sheets" + stops;
  // Reached by a turn or crop that "sheetEdits" refuses, and by kinds not named above.
  return "This document is synced, and this change of its sheets can\u2019t be sent to the project." + disconnect +
         "change its sheets here" + stops;
}

std::string versionDetail(const Json& message, const std::optional<SyncLink>& link) {
  // An empty object stands in for a message of another type, so the lookups run and the sentence
  // uses its fallbacks: "someone", version 0 and, without a link, "this document".
  const Json m = message.is_object() ? message : Json::object();
  return syncSessionText(m, "by").value_or("someone") + " uploaded version " +
         std::to_string(syncSessionInteger(m, "docRev").value_or(0)) + " of " +
         (link ? link->path : std::string("this document")) +
         " to the project. Update Sheets slip-sheets it in: your markups stay in place and keep syncing.";
}

std::string versionLine(const Json& message) {
  const Json m = message.is_object() ? message : Json::object();
  return "[sync] version " + std::to_string(syncSessionInteger(m, "docRev").value_or(0)) + " by " +
         syncSessionText(m, "by").value_or("someone");
}

PullQuestion pullQuestion(const Json& result, const std::optional<SyncLink>& link) {
  PullQuestion question;
  if (result.is_object())
    if (auto matches = result.find("matches"); matches != result.end() && matches->is_array())
      for (const auto& match : *matches)
        if (match.is_object()) question.matches.push_back(match);
  // Counted after filtering, so a result that is no object, lacks "matches" or lists only
  // non-objects ends in "Nothing to update". The caller can tell that case by the empty matches.
  const std::size_t n = question.matches.size();
  if (n == 0) {
    question.title = "Nothing to update";
    question.text = "The project's PDF has no sheets matching this document's sheet numbers.";
    return question;
  }
  const auto rev = result.is_object() ? syncSessionInteger(result, "docRev") : std::nullopt;
  // One match gives "Update 1 sheet from the project?", three give "Update 3 sheets from the
  // project?". A missing version number shows as "?" and doesn't stop the update.
  question.title = "Update " + std::to_string(n) + " sheet" + (n == 1 ? "" : "s") + " from the project?";
  question.text = "Version " + (rev ? std::to_string(*rev) : std::string("?")) + " of " + (link ? link->path : std::string()) +
                  " replaces the matching sheets here; every markup stays in place and the document is saved.";
  return question;
}

std::string uploadOfferTitle(const SyncLink& link) { return "Upload the new sheets to " + link.projectName + "?"; }

}  // namespace quova::SyncSession
