/*
 * Decides each step of joining without doing any of it: `start` judges the typed fields, `script`
 * and `arguments` give what the engine is to run, and `outcome` reads the answer. The address
 * passed on should be the normalized one from `start`, because the check for unencrypted addresses
 * was made on that text.
 */
#include "core/sync/SyncJoin.hpp"

#include <algorithm>
#include <cctype>

#include "core/support/UpdateFeed.hpp"
#include "core/sync/SyncServer.hpp"

namespace quova::SyncJoin {

namespace {

// A text with a colon never counts as blank, so a typed "https:" isn't mistaken for an empty
// field.
bool syncJoinBlank(std::string_view text) {
  // Only white space and line breaks, which normalizing leaves as the scheme alone.
  return text.find(':') == std::string_view::npos && SyncServer::normalize(text) == "https:";
}

}  // namespace

std::optional<std::string> unencryptedReason(std::string_view server) {
  std::string scheme(server.substr(0, std::min<size_t>(server.size(), 7)));
  std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
  if (scheme != "http://") return std::nullopt;
  std::string_view authority = server.substr(7);
  authority = authority.substr(0, authority.find_first_of("/?#"));
  std::string_view host = authority;
  // An IPv6 host keeps its brackets, as in "[::1]" from "[::1]:8080". Cutting at the last colon
  // instead would spoil an address without a port: "[::1]" would become "[:".
  if (!host.empty() && host.front() == '[') host = host.substr(0, host.find(']') + 1);
  else if (size_t colon = host.rfind(':'); colon != std::string_view::npos) host = host.substr(0, colon);
  // The "@" must be looked for in the whole authority: "localhost:80@other" gives the host
  // "localhost" above, though the connection would go to "other".
  if (authority.find('@') == std::string_view::npos && UpdateFeed::loopback(host)) return std::nullopt;
  return "The address starts with http://, so the invite code and this computer's access token would travel "
         "unencrypted. Use the server's https:// address (plain http only reaches a server on this computer).";
}

Start start(const Fields& fields) {
  // The default `Start` is the beep. The code is not trimmed, so one made of spaces counts as
  // typed.
  if (syncJoinBlank(fields.server) || fields.code.empty()) return {};
  Start s{.kind = Start::Kind::ask, .server = SyncServer::normalize(fields.server)};
  if (auto reason = unencryptedReason(s.server)) {
    s.kind = Start::Kind::refuse;
    s.reason = *reason;
  }
  return s;
}

std::string script(std::string_view product) {
  return "const info = await window.quova.sync.info(server); if (info.protocol !== 1) throw new Error('This server "
         "speaks sync protocol ' + info.protocol + '; this " +
         std::string(product) +
         " needs 1.'); const r = await window.quova.sync.redeem(server, code, name, email, existing); return { ...r, "
         "serverName: info.name };";
}

Json arguments(const Fields& fields, const std::string& server, const std::optional<std::string>& existing) {
  return {{"server", server},
          {"code", fields.code},
          {"name", fields.name},
          {"email", fields.email},
          {"existing", existing ? Json(*existing) : Json(nullptr)}};
}

Outcome outcome(const std::optional<Json>& value, const std::optional<std::string>& error, bool hadToken,
                std::string_view server) {
  // An error wins over any value that came with it.
  if (error) return {.title = std::string(failedTitle), .detail = *error};
  const Json answer = value && value->is_object() ? *value : Json::object();
  Outcome out;
  // An answer without a token is a failure only when none was kept before; otherwise the join
  // succeeds with `token` empty, which tells the caller there is no new one to store.
  if (auto it = answer.find("token"); it != answer.end() && it->is_string()) out.token = it->get<std::string>();
  else if (!hadToken) return {.title = std::string(failedTitle), .detail = "The server returned no token."};
  std::string project = "the project";
  if (auto p = answer.find("project"); p != answer.end() && p->is_object())
    if (auto n = p->find("name"); n != p->end() && n->is_string()) project = n->get<std::string>();
  // The address stands in for a server name that is missing or no text.
  std::string serverName(server);
  if (auto n = answer.find("serverName"); n != answer.end() && n->is_string()) serverName = n->get<std::string>();
  out.joined = true;
  out.title = "Joined " + project;
  out.detail = "This computer can now connect documents to " + project + " on " + serverName + " (" +
               std::string(server) + ").";
  return out;
}

}  // namespace quova::SyncJoin
