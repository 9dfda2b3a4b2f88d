#pragma once
// Child processes started from an argument vector, never through a shell: standard output is read
// into memory up to a limit, standard error goes to the null device, standard input is the null
// device and the child has no controlling terminal, so it can never stop to ask a question.
#include <gio/gio.h>

#include <cstddef>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace quova {

struct ChildRequest {
  // The program's path, then its arguments, each passed as it stands.
  std::vector<std::string> argv;
  // More standard output than this ends the child and the run fails.
  std::size_t outputLimit = 32u << 20;
  // A file opened read-only here and handed to the child as its descriptor 3 ("/dev/fd/3").
  std::optional<std::filesystem::path> descriptor3;
  // Cancelling it ends the child and the run fails.
  GCancellable* cancellable = nullptr;
  // The child's whole environment ("NAME=value" each), when given; otherwise this process's as it is
  // when the child starts. A run off the main thread takes a copy made on the main thread, which alone
  // changes the environment for a while (the web processes' variables as their views are made).
  std::optional<std::vector<std::string>> environment;
};

namespace ChildProcess {

// Reads the child's standard output to its end, then waits for it to exit; answers the output when
// the exit status is 0, else why not. Blocks the calling thread: run it off the main loop.
std::expected<std::string, std::string> run(const ChildRequest& request);

}  // namespace ChildProcess
}  // namespace quova
