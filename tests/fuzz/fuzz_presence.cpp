// The engine's "presence" message (the other clients' states, from any peer of the project) and its
// answer to a markup's history (the server's log). Every collaborator has a client id and a name; the
// avatars never draw more than five; a click picks an existing collaborator; every history line starts
// with "rev ".
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/sync/Presence.hpp"

using namespace quova;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const Json message = Json::parse(text, nullptr, false);
  if (message.is_discarded()) return 0;
  const auto clients = presenceClients(message, Colour{});
  for (const auto& c : clients) {
    if (c.name.empty() || c.page < 0 || c.initials().empty()) __builtin_trap();
  }
  presenceLogLine(clients);
  presenceSummary(clients, [](int) { return std::string(); });
  const auto dots = presenceDots(clients);
  const auto layout = PresenceAvatarLayout::of(clients.size(), [](const std::string& t) { return 6.0 * t.size(); });
  if (layout.shown > PresenceAvatarLayout::maxShown || layout.shown + layout.hidden != clients.size()) __builtin_trap();
  for (double x : {-5.0, 0.0, 9.0, 40.0, 70.0, 500.0})
    if (auto hit = layout.hit(x, 10, 20); hit && *hit >= clients.size()) __builtin_trap();
  const std::string history = syncHistoryText(message, [](double) { return std::string("date"); });
  if (message.is_array() && !message.empty() && message.front().is_object() && !history.starts_with("rev ")) __builtin_trap();
  return 0;
}
