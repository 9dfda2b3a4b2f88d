#include "core/shell/LaunchForward.hpp"

#include <fcntl.h>
#include <glib.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "core/shell/ProductName.hpp"

namespace quova::LaunchForward {

namespace {

// GApplication reads an argument as a URI when it starts with a scheme: a letter, then letters, digits,
// "+", "." or "-", then ":".
bool launchForwardHasScheme(std::string_view arg) {
  if (arg.empty() || !g_ascii_isalpha(arg.front())) return false;
  size_t i = 1;
  while (i < arg.size() && (g_ascii_isalnum(arg[i]) || arg[i] == '+' || arg[i] == '.' || arg[i] == '-')) ++i;
  return i < arg.size() && arg[i] == ':';
}

}  // namespace

std::string objectPathFor(std::string_view applicationId) {
  std::string path = "/";
  for (char c : applicationId) path += c == '.' ? '/' : c == '-' ? '_' : c;
  return path;
}

std::optional<std::string> uriFor(std::string_view arg, std::string_view cwd) {
  const std::string path(arg);
  if (path.empty() || path.find('\0') != std::string::npos) return std::nullopt;
  if (!g_path_is_absolute(path.c_str()) && launchForwardHasScheme(path)) return std::nullopt;
  const std::string base(cwd);
  if (!g_path_is_absolute(path.c_str()) && !g_path_is_absolute(base.c_str())) return std::nullopt;
  gchar* canonical = g_canonicalize_filename(path.c_str(), base.c_str());
  gchar* uri = g_filename_to_uri(canonical, nullptr, nullptr);
  g_free(canonical);
  if (!uri) return std::nullopt;
  std::string out(uri);
  g_free(uri);
  return out;
}

std::optional<Request> plan(const std::vector<std::string>& args, std::string_view cwd, const Environment& env) {
  // No path: the full program activates the running application or starts one.
  if (args.empty()) return std::nullopt;
  Request request;
  for (const auto& arg : args) {
    // A flag (and "-" or "--") makes a developer run, an error or a question the full program answers.
    if (!arg.empty() && arg.front() == '-') return std::nullopt;
    auto uri = uriFor(arg, cwd);
    if (!uri) return std::nullopt;
    request.uris.push_back(std::move(*uri));
  }
  request.busName = std::string(ProductName::applicationId);
  request.objectPath = objectPathFor(ProductName::applicationId);
  request.cwd = std::string(cwd);
  // The launch's startup notification id goes with the files under the name GTK's running application
  // reads, so that it may raise its window on the user's behalf: the X11 one as GTK sends it, else a
  // Wayland activation token.
  for (std::string_view name : {"DESKTOP_STARTUP_ID", "XDG_ACTIVATION_TOKEN"}) {
    auto token = env ? env(name) : std::nullopt;
    if (!token || token->empty()) continue;
    if (g_utf8_validate(token->data(), static_cast<gssize>(token->size()), nullptr))
      request.platform.push_back({"desktop-startup-id", *token});
    break;
  }
  return request;
}

std::string instanceFilePath(std::string_view runtimeDir, std::string_view applicationId) {
  return std::string(runtimeDir) + "/" + std::string(applicationId) + ".instance";
}

bool instanceMayRun(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return errno != ENOENT;
  const bool held = flock(fd, LOCK_SH | LOCK_NB) != 0;
  close(fd);
  return held;
}

int holdInstance(const std::string& path) {
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return -1;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

}  // namespace quova::LaunchForward
