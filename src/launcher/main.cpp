// The `quova` command. A launch that only names files is handed to the running application over the
// session bus, as GApplication would hand it, without loading GTK, WebKit and the rest of the program;
// every other launch, and one that finds no running application or whose hand-over fails, becomes the
// full program (quova-app beside this one) in the same process, with the same arguments and environment.
#include <gio/gio.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/shell/LaunchForward.hpp"

namespace {

// How long the running application has to take the files: it answers once it has opened them. A reply
// later than this leaves the launch to the full program, which sends the same request again; a file the
// application already has open is then only brought forward.
constexpr int kOpenReplyMs = 10000;

bool handOver(const quova::LaunchForward::Request& request) {
  GError* error = nullptr;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (!bus) {
    g_clear_error(&error);
    return false;
  }
  GVariantBuilder uris;
  g_variant_builder_init(&uris, G_VARIANT_TYPE_STRING_ARRAY);
  for (const auto& uri : request.uris) g_variant_builder_add(&uris, "s", uri.c_str());
  GVariantBuilder platform;
  g_variant_builder_init(&platform, G_VARIANT_TYPE_VARDICT);
  g_variant_builder_add(&platform, "{sv}", "cwd", g_variant_new_bytestring(request.cwd.c_str()));
  for (const auto& entry : request.platform)
    g_variant_builder_add(&platform, "{sv}", entry.key.c_str(), g_variant_new_string(entry.value.c_str()));
  // Without auto-start: when no process owns the application's name, the bus answers with an error at
  // once rather than starting one, and the full program starts the application itself.
  GVariant* reply = g_dbus_connection_call_sync(
      bus, request.busName.c_str(), request.objectPath.c_str(), "org.gtk.Application", "Open",
      g_variant_new("(@ass@a{sv})", g_variant_builder_end(&uris), "", g_variant_builder_end(&platform)), G_VARIANT_TYPE_UNIT,
      G_DBUS_CALL_FLAGS_NO_AUTO_START, kOpenReplyMs, nullptr, &error);
  g_object_unref(bus);
  if (!reply) {
    g_clear_error(&error);
    return false;
  }
  g_variant_unref(reply);
  return true;
}

// The full program: quova-app in this program's folder.
std::string fullProgram() {
  gchar* self = g_file_read_link("/proc/self/exe", nullptr);
  if (!self) return {};
  gchar* folder = g_path_get_dirname(self);
  gchar* program = g_build_filename(folder, "quova-app", nullptr);
  std::string out(program);
  g_free(program);
  g_free(folder);
  g_free(self);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  gchar* cwd = g_get_current_dir();
  const auto request = quova::LaunchForward::plan(args, cwd, [](std::string_view name) -> std::optional<std::string> {
    const char* v = g_getenv(std::string(name).c_str());
    return v ? std::optional<std::string>(v) : std::nullopt;
  });
  g_free(cwd);
  // No instance holds the instance file: nobody on the bus could take the files, so the full program
  // starts at once (should one have started meanwhile, the full program hands the files to it).
  if (request && quova::LaunchForward::instanceMayRun(quova::LaunchForward::instanceFilePath(
                     g_get_user_runtime_dir(), request->busName)) &&
      handOver(*request))
    return 0;

  const std::string program = fullProgram();
  if (!program.empty()) execv(program.c_str(), argv);
  std::fprintf(stderr, "quova: cannot start %s: %s\n", program.empty() ? "quova-app" : program.c_str(),
               std::strerror(errno));
  return 127;
}
