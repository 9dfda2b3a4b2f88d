/*
 * Turns a configured address into the one to request, and the feed's answer into an outcome and
 * the words shown for it; the request itself is the caller's. The answer goes through evaluate,
 * which compares versions with compareVersions, and the Outcome then goes to message. One strict
 * parser, numbers, serves both the version comparison and the loopback test, so its limits apply
 * to both.
 */
#include "core/support/UpdateFeed.hpp"

#include <algorithm>
#include <cctype>
#include <vector>

#include "core/foundation/Json.hpp"
#include "core/shell/ProductName.hpp"

namespace quova::UpdateFeed {

namespace {

// The unsigned char parameter matters: std::tolower is undefined for the negative values a plain
// char can hold.
std::string lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

// Percent-encodes everything but the unreserved characters.
std::string encode(std::string_view text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      out.push_back(static_cast<char>(c));
    } else {
      // Works byte by byte, high four bits first: a space, 0x20, becomes %20.
      out.push_back('%');
      out.push_back(hex[c >> 4]);
      out.push_back(hex[c & 15]);
    }
  }
  return out;
}

// All or nothing: an empty part, as in "", "1." or "1..2", or any character but a digit gives
// nullopt for the whole text.
std::optional<std::vector<long long>> numbers(std::string_view version) {
  std::vector<long long> out;
  size_t start = 0;
  while (true) {
    size_t dot = version.find('.', start);
    std::string_view part = version.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    // The limit of nine digits keeps std::stoll from throwing on a number out of range.
    if (part.empty() || part.size() > 9 ||
        !std::all_of(part.begin(), part.end(), [](unsigned char c) { return std::isdigit(c); }))
      return std::nullopt;
    out.push_back(std::stoll(std::string(part)));
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  return out;
}

bool webAddress(std::string_view text) {
  std::string l = lower(text.substr(0, 8));
  return l.rfind("https://", 0) == 0 && text.size() > 8 &&
         std::none_of(text.begin(), text.end(), [](unsigned char c) { return c <= ' ' || c == 0x7f; });
}

}  // namespace

// Goes by spelling, with no name lookup: "localhost" and the short form "127.1" both give false.
// The host must come without its port, as address passes it.
bool loopback(std::string_view host) {
  if (host == "[::1]") return true;
  // 127.x.y.z, written as four decimal numbers.
  auto parts = numbers(host);
  return parts && parts->size() == 4 && (*parts)[0] == 127 &&
         std::all_of(parts->begin(), parts->end(), [](long long n) { return n <= 255; });
}

std::string systemVersion(std::string_view release) {
  long long parts[3] = {0, 0, 0};
  size_t i = 0, n = 0;
  while (n < 3 && i < release.size() && std::isdigit(static_cast<unsigned char>(release[i]))) {
    long long value = 0;
    // The bound keeps value below a billion. Digits left over are not a dot, so they end the parse
    // at the break below and the later numbers stay 0.
    while (i < release.size() && std::isdigit(static_cast<unsigned char>(release[i])) && value < 100000000)
      value = value * 10 + (release[i++] - '0');
    parts[n++] = value;
    if (i < release.size() && release[i] == '.') ++i;
    else break;
  }
  return std::to_string(parts[0]) + "." + std::to_string(parts[1]) + "." + std::to_string(parts[2]);
}

std::expected<std::string, std::string> address(std::string_view configured, const std::optional<std::string>& version,
                                                std::string_view system) {
  const std::string invalid = "The update feed's address is not a web address.";
  size_t colon = configured.find("://");
  if (configured.empty() || colon == std::string_view::npos || colon == 0) return std::unexpected(invalid);
  std::string scheme = lower(configured.substr(0, colon));
  std::string_view rest = configured.substr(colon + 3);
  if (std::any_of(configured.begin(), configured.end(), [](unsigned char c) { return c <= ' ' || c == 0x7f; }))
    return std::unexpected(invalid);
  // The authority ends at the path, the query or the fragment.
  size_t end = rest.find_first_of("/?#");
  std::string_view authority = rest.substr(0, end);
  std::string_view tail = end == std::string_view::npos ? std::string_view() : rest.substr(end);
  if (authority.find('@') != std::string_view::npos) return std::unexpected(invalid);
  std::string_view host = authority;
  // An IPv6 host has colons of its own, so its end is the bracket and not the last colon. The
  // brackets stay, as loopback expects them.
  if (!host.empty() && host.front() == '[') {
    size_t close = host.find(']');
    if (close == std::string_view::npos) return std::unexpected(invalid);
    host = host.substr(0, close + 1);
  } else if (size_t port = host.rfind(':'); port != std::string_view::npos) {
    // The port is dropped for the host test only; the result is built from `authority`, which
    // still has it.
    host = host.substr(0, port);
  }
  if (host.empty()) return std::unexpected(invalid);
  if (scheme == "http") {
    if (!loopback(host)) return std::unexpected("The update feed must be reached over https.");
  } else if (scheme != "https") {
    return std::unexpected(invalid);
  }
  // The path stays; the query is replaced; a fragment is kept after it.
  size_t q = tail.find_first_of("?#");
  std::string_view path = tail.substr(0, q);
  std::string_view fragment;
  if (size_t hash = tail.find('#'); hash != std::string_view::npos) fragment = tail.substr(hash);
  std::string out = scheme + "://" + std::string(authority) + std::string(path.empty() ? "/" : path);
  out += "?v=" + encode(version.value_or("")) + "&os=" + encode(system);
  out += fragment;
  return out;
}

std::optional<int> compareVersions(std::string_view a, std::string_view b) {
  auto x = numbers(a), y = numbers(b);
  if (!x || !y) return std::nullopt;
  // The shorter version is filled with zeros, because vectors of different length never compare
  // equal. The parts compare as numbers, so 1.10 is above 1.9.
  size_t n = std::max(x->size(), y->size());
  x->resize(n, 0);
  y->resize(n, 0);
  if (*x == *y) return 0;
  return *x < *y ? -1 : 1;
}

Outcome failed(std::string reason) { return Outcome{Outcome::Kind::Failed, "", "", std::move(reason)}; }

Outcome evaluate(int status, std::string_view body, std::string_view running) {
  if (status != 200) return failed("The update feed answered with status " + std::to_string(status) + ".");
  auto feed = json::parse(body);
  auto version = feed ? json::str(*feed, "version") : std::nullopt;
  // Each step needs the one before, so a body that is not JSON, a missing version and a version
  // that is not numeric, the running one included, all end in the same failure.
  auto order = version ? compareVersions(*version, running) : std::nullopt;
  if (!order) return failed("The update feed's answer is not readable.");
  Outcome out;
  out.version = *version;
  // Unusable notes are left out and do not fail the check.
  if (auto notes = json::str(*feed, "notes"); notes && webAddress(*notes)) out.notes = *notes;
  // A feed older than the running version also counts as up to date.
  out.kind = *order > 0 ? Outcome::Kind::Newer : Outcome::Kind::UpToDate;
  return out;
}

Message message(const Outcome& outcome, std::string_view running) {
  const std::string name(ProductName::display);
  switch (outcome.kind) {
    case Outcome::Kind::Newer:
      return {name + " " + outcome.version + " is available",
              "You have version " + std::string(running) + ". Install the new version with your system's package manager."};
    case Outcome::Kind::UpToDate:
      return {"You're up to date", name + " " + std::string(running) + " is the newest version available."};
    // Leaves the switch for the return below, which shows the reason as it was given.
    case Outcome::Kind::Failed:
      break;
  }
  return {"Couldn't check for updates", outcome.reason};
}

}  // namespace quova::UpdateFeed
