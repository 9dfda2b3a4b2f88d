/*
 * Runs one program to its end and returns what it wrote, or a text saying why it failed. The
 * launcher is prepared first, then the child is spawned and its output drained before its exit is
 * awaited, since a child facing a full pipe would never exit. A failure while reading is kept
 * until the child has been ended and waited for.
 */
#include "platform/process/ChildProcess.hpp"

#include <fcntl.h>
#include <unistd.h>

#include "platform/glib/GLibPtr.hpp"

namespace quova::ChildProcess {

namespace {

// Frees the error after its message is copied into the result.
std::string taken(GError* error) {
  GErrorPtr owned(error);
  return owned ? owned->message : "unknown error";
}

// In the child, before the program starts: a session of its own, without a controlling terminal.
void detach(gpointer) { setsid(); }

}  // namespace

std::expected<std::string, std::string> run(const ChildRequest& request) {
  if (request.argv.empty()) return std::unexpected("no program");
  GObjectPtr<GSubprocessLauncher> launcher(
      g_subprocess_launcher_new(GSubprocessFlags(G_SUBPROCESS_FLAGS_STDOUT_PIPE | G_SUBPROCESS_FLAGS_STDERR_SILENCE)));
  g_subprocess_launcher_set_child_setup(launcher.get(), detach, nullptr, nullptr);
  if (request.descriptor3) {
    int fd = ::open(request.descriptor3->c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return std::unexpected("cannot open " + request.descriptor3->string());
    // The launcher now owns fd and closes it.
    g_subprocess_launcher_take_fd(launcher.get(), fd, 3);
  }
  std::vector<const char*> argv;
  for (const auto& arg : request.argv) argv.push_back(arg.c_str());
  argv.push_back(nullptr);
  if (request.environment) {
    std::vector<const char*> envp;
    for (const auto& entry : *request.environment) envp.push_back(entry.c_str());
    envp.push_back(nullptr);
    // The launcher copies the list, so envp may go before the spawn.
    g_subprocess_launcher_set_environ(launcher.get(), const_cast<gchar**>(envp.data()));
  }
  GError* error = nullptr;
  GObjectPtr<GSubprocess> child(g_subprocess_launcher_spawnv(launcher.get(), argv.data(), &error));
  launcher.reset();  // closes our copy of descriptor 3
  if (!child) return std::unexpected(taken(error));

  std::string output;
  std::optional<std::string> failure;
  GInputStream* out = g_subprocess_get_stdout_pipe(child.get());
  char buffer[65536];
  for (;;) {
    gssize n = g_input_stream_read(out, buffer, sizeof buffer, request.cancellable, &error);
    if (n < 0) {
      failure = taken(error);
      break;
    }
    if (n == 0) break;
    // Checked before appending, so output never grows past the limit; exactly the limit still
    // passes.
    if (output.size() + static_cast<std::size_t>(n) > request.outputLimit) {
      failure = "more than " + std::to_string(request.outputLimit) + " bytes of output";
      break;
    }
    output.append(buffer, static_cast<std::size_t>(n));
  }
  // Nobody reads the pipe any more, so a child still writing could block and the wait below would
  // hang.
  if (failure) g_subprocess_force_exit(child.get());
  // The caller's cancellable is left out, so a cancelled run still waits for its child.
  if (!g_subprocess_wait(child.get(), nullptr, &error)) return std::unexpected(taken(error));
  if (failure) return std::unexpected(*failure);
  // An exit status exists only for a child that exited by itself, so this test comes first.
  if (!g_subprocess_get_if_exited(child.get())) return std::unexpected("ended by a signal");
  if (int status = g_subprocess_get_exit_status(child.get()); status != 0)
    return std::unexpected("exit status " + std::to_string(status));
  return output;
}

}  // namespace quova::ChildProcess
