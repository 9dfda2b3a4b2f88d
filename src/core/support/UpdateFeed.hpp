#pragma once
// The update feed check, as decisions: the feed's address with the running version and system, whether
// that address may be fetched, and what the feed's answer means. Nothing is ever downloaded or run: a
// newer version is only announced, with a link to its notes; the package manager installs it.
//
// The feed is a small JSON document:
//   {"version": "0.2.0", "notes": "https://example.com/quova/0.2.0.html"}
// "version" (required) is the newest version as dot-separated numbers; "notes" (optional) is an https
// address of its release notes.
#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace quova::UpdateFeed {

// The system's version as major.minor.patch from a release text such as uname's ("6.1.0-18-amd64" gives
// "6.1.0", "12.6" gives "12.6.0"); missing numbers are 0.
std::string systemVersion(std::string_view release);

// The address to fetch: the configured address with its query replaced by exactly "v" (the running
// version, empty when unknown) and "os" (the system's version), in that order, percent-encoded. Only
// https is fetched; plain http only from a loopback address (127.0.0.0/8 or [::1]). An error sentence
// for an address that is empty, does not parse or may not be fetched.
std::expected<std::string, std::string> address(std::string_view configured, const std::optional<std::string>& version,
                                                std::string_view system);

// Whether the host of an address ("127.0.0.1", "[::1]") is a loopback address, to which plain http may go.
bool loopback(std::string_view host);

// Compares dot-separated version numbers; none when either is not one ("1.2", "1.2.0" and "01.2" are equal).
std::optional<int> compareVersions(std::string_view a, std::string_view b);

// What a check found.
struct Outcome {
  enum class Kind { Newer, UpToDate, Failed };
  Kind kind = Kind::Failed;
  std::string version;  // the feed's newest version (Newer, UpToDate)
  std::string notes;    // the release notes' https address, or empty
  std::string reason;   // why the check failed (Failed)
  bool operator==(const Outcome&) const = default;
};

// The answer of the feed: its HTTP status and body, against the running version.
Outcome evaluate(int status, std::string_view body, std::string_view running);
// A check that got no answer (no connection, a timeout, a refused address).
Outcome failed(std::string reason);

// The texts the user sees: a title and a sentence under it.
struct Message {
  std::string title;
  std::string detail;
};
Message message(const Outcome& outcome, std::string_view running);

}  // namespace quova::UpdateFeed
