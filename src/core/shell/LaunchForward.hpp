#pragma once
// Whether a launch can be handed to the running application without starting the full program, and what
// is handed over.
//
// A second `quova FILE` would start GTK only to find the running instance on the session bus and send it
// GApplication's "Open" with the files' URIs. A launch whose arguments are all plain paths is forwarded
// here the same way, before the full program loads; anything else (a flag, no path, a URI, an empty
// argument) is left to the full program, which decides what it does.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quova::LaunchForward {

// One entry of the platform data a launch sends with its files.
struct PlatformString {
  std::string key;
  std::string value;
  bool operator==(const PlatformString&) const = default;
};

// What GApplication's primary receives for a launch that opens files: org.gtk.Application.Open on the
// application's object path, with the files' URIs, an empty hint and the platform data.
struct Request {
  std::string busName;
  std::string objectPath;
  std::vector<std::string> uris;
  std::string cwd;                        // sent as the bytestring "cwd"
  std::vector<PlatformString> platform;   // the startup notification id, when the launch has one
};

using Environment = std::function<std::optional<std::string>(std::string_view)>;

// The request for a launch with these arguments (without the program name), run in the folder cwd
// (absolute), with this environment; nothing when the launch is the full program's to handle.
std::optional<Request> plan(const std::vector<std::string>& args, std::string_view cwd, const Environment& env);

// The object path GApplication exports an application id at: "/" then the id with "." as "/" and "-" as "_".
std::string objectPathFor(std::string_view applicationId);

// The file URI GApplication makes of a command-line path (relative ones against cwd, "." and ".." folded
// away, symbolic links kept); nothing for an argument GApplication would read as a URI, or an empty one.
std::optional<std::string> uriFor(std::string_view arg, std::string_view cwd);

// The running application holds a lock on its instance file (in the user's runtime folder) for as long as
// it runs, so that a launch finds out without the session bus that no instance runs, and starts the full
// program at once instead of asking the bus first. The file's path for an application id:
// "<runtimeDir>/<applicationId>.instance".
std::string instanceFilePath(std::string_view runtimeDir, std::string_view applicationId);

// Whether an instance may run: false only when the file is missing or nobody holds it; any other answer
// (a lock that can't be tried, say) leaves the question to the bus.
bool instanceMayRun(const std::string& path);

// Takes the running instance's lock on the file (made when missing, for the user alone), for as long as
// the descriptor it answers stays open (-1 when the file can't be made or another process holds it).
// The descriptor is closed on exec, so that the programs the application starts never hold it.
int holdInstance(const std::string& path);

}  // namespace quova::LaunchForward
