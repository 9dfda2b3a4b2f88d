/*
 * Converts the open documents to a JSON array for the defaults store and back, then picks the
 * windows to reopen. A launch reads them with saved and passes the result to windowsToReopen,
 * which drops entries whose file is gone. A frame that is missing or unreadable travels as the
 * zero frame, and the width test there turns it into no frame.
 */
#include "core/shell/Session.hpp"

#include <charconv>
#include <cmath>

namespace quova::Session {

namespace {

// to_chars writes the shortest text that reads back as the same double and ignores the locale, so
// a decimal comma cannot disturb the commas between the numbers.
std::string number(double v) {
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  if (ec != std::errc()) return "0";
  return std::string(buf, end);
}

}  // namespace

std::string frameText(const WindowFrame& f) {
  return "{{" + number(f.x) + ", " + number(f.y) + "}, {" + number(f.width) + ", " + number(f.height) + "}}";
}

WindowFrame parseFrameText(std::string_view text) {
  double v[4];
  int n = 0;
  const char* p = text.data();
  const char* end = text.data() + text.size();
  while (p < end && n < 4) {
    if ((*p >= '0' && *p <= '9') || *p == '-' || *p == '.') {
      double x = 0;
      auto [next, ec] = std::from_chars(p, end, x);
      if (ec == std::errc() && next != p) {
        // A minus sign can also begin "-inf" or "-nan", which from_chars accepts; one such value
        // discards the whole frame.
        if (!std::isfinite(x)) return {};
        v[n++] = x;
        p = next;
        continue;
      }
    }
    // Braces, commas, spaces and a lone "-" or "." are stepped over one character at a time.
    ++p;
  }
  if (n < 4) return {};
  return {v[0], v[1], v[2], v[3]};
}

Json encode(const std::vector<SessionEntry>& entries) {
  Json out = Json::array();
  for (const auto& e : entries) out.push_back({{"path", e.path}, {"frame", frameText(e.frame)}});
  return out;
}

std::vector<SessionEntry> decode(const Json& stored) {
  std::vector<SessionEntry> out;
  if (!stored.is_array()) return out;
  for (const auto& item : stored) {
    auto path = json::str(item, "path");
    if (!path || path->empty()) continue;
    auto frame = json::str(item, "frame");
    out.push_back({*path, frame ? parseFrameText(*frame) : WindowFrame{}});
  }
  return out;
}

void save(const DefaultsAccess& defaults, const std::vector<SessionEntry>& entries) {
  if (defaults.set) defaults.set(key, encode(entries));
}

std::vector<SessionEntry> saved(const DefaultsAccess& defaults) {
  if (!defaults.get) return {};
  auto v = defaults.get(key);
  return v ? decode(*v) : std::vector<SessionEntry>{};
}

std::vector<SessionWindow> windowsToReopen(const std::vector<SessionEntry>& entries,
                                           const std::function<bool(const std::string&)>& exists) {
  std::vector<SessionWindow> out;
  for (const auto& e : entries) {
    // Without an exists callback nothing is reopened.
    if (!exists || !exists(e.path)) continue;
    SessionWindow w{e.path, std::nullopt};
    if (e.frame.width > 100) w.frame = e.frame;
    out.push_back(std::move(w));
  }
  return out;
}

}  // namespace quova::Session
