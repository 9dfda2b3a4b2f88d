/*
 * Turns a typed server address into one consistent form and builds the help text for joining a
 * server. Trimming works on UTF-8 bytes, matching whole encoded characters from two tables at
 * either end of the text.
 */
#include "core/sync/SyncServer.hpp"

#include <array>

namespace quova::SyncServer {

namespace {

// White space and line breaks in UTF-8: the ASCII ones, NEL, no-break space and the Unicode spaces.
constexpr std::array<std::string_view, 23> kSpaces{
    " ", "\t", "\n", "\v", "\f", "\r", "\xC2\x85", "\xC2\xA0", "\xE1\x9A\x80", "\xE2\x80\x80",
    "\xE2\x80\x81", "\xE2\x80\x82", "\xE2\x80\x83", "\xE2\x80\x84", "\xE2\x80\x85", "\xE2\x80\x86",
    "\xE2\x80\x87", "\xE2\x80\x88", "\xE2\x80\x89", "\xE2\x80\x8A", "\xE2\x80\xA8", "\xE2\x80\xA9",
    "\xE3\x80\x80"};
constexpr std::array<std::string_view, 2> kMoreSpaces{"\xE2\x80\xAF", "\xE2\x81\x9F"};

// Answers the byte length of one leading space character, or 0, which ends the loop in normalize.
// No table entry is a prefix of another, so the order of the tables doesn't matter.
std::size_t spaceAtStart(std::string_view s) {
  for (auto sp : kSpaces)
    if (s.starts_with(sp)) return sp.size();
  for (auto sp : kMoreSpaces)
    if (s.starts_with(sp)) return sp.size();
  return 0;
}

std::size_t spaceAtEnd(std::string_view s) {
  for (auto sp : kSpaces)
    if (s.ends_with(sp)) return sp.size();
  for (auto sp : kMoreSpaces)
    if (s.ends_with(sp)) return sp.size();
  return 0;
}

}  // namespace

const std::string& joinPrompt() {
  // Built on the first call and shared afterwards; the hosted line appears only when hostedDomain
  // isn't empty.
  static const std::string prompt =
      "Enter your office's sync server and the invite code you were given.\n"
      "Self-hosted: the address your IT set up." +
      (hostedDomain.empty() ? std::string() : "\nHosted by Brenmoor: https://acme." + std::string(hostedDomain));
  return prompt;
}

std::string normalize(std::string_view address) {
  while (std::size_t n = spaceAtStart(address)) address.remove_prefix(n);
  while (std::size_t n = spaceAtEnd(address)) address.remove_suffix(n);
  std::string out(address);
  // The scheme test comes before the slashes are cut, so an address that already has "://" keeps
  // its own scheme, "http" included.
  if (out.find("://") == std::string::npos) out = "https://" + out;
  while (!out.empty() && out.back() == '/') out.pop_back();
  return out;
}

}  // namespace quova::SyncServer
