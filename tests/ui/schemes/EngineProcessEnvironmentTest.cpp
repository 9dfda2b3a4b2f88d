// The engine's web processes start with the JavaScript heap options in their environment; the
// application's own environment, and so every other program it starts, stays the user's.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <unistd.h>
#include <webkit/webkit.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/web/EngineHeapOptions.hpp"
#include "platform/glib/GLibPtr.hpp"
#include "platform/process/ChildProcess.hpp"
#include "platform/web/EngineWebContext.hpp"
#include "tests/support/MainLoop.hpp"

using namespace quova;
namespace fs = std::filesystem;

namespace {

// A file's bytes; none when it cannot be read (a process of /proc that ended meanwhile).
std::string engineEnvironmentFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  try {
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  } catch (const std::ios_base::failure&) {
    return {};
  }
}

// The parent of a process, from /proc; 0 once it is gone.
pid_t engineEnvironmentParent(pid_t pid) {
  std::string stat = engineEnvironmentFile(fs::path("/proc") / std::to_string(pid) / "stat");
  auto close = stat.rfind(')');
  if (close == std::string::npos) return 0;
  int parent = 0;
  char state = 0;
  return std::sscanf(stat.c_str() + close + 1, " %c %d", &state, &parent) == 2 ? parent : 0;
}

// The environments of this process's web processes (WebKit starts them inside its sandbox's launcher),
// each as its NUL-separated entries, by process.
std::map<pid_t, std::vector<std::string>> webProcessEnvironments() {
  std::map<pid_t, std::vector<std::string>> found;
  for (const auto& entry : fs::directory_iterator("/proc")) {
    pid_t pid = std::atoi(entry.path().filename().c_str());
    if (pid <= 0) continue;
    if (engineEnvironmentFile(entry.path() / "comm").rfind("WebKitWebProces", 0) != 0) continue;
    pid_t up = pid;
    while (up > 1 && up != getpid()) up = engineEnvironmentParent(up);
    if (up != getpid()) continue;
    std::vector<std::string> variables;
    const std::string all = engineEnvironmentFile(entry.path() / "environ");
    for (size_t at = 0; at < all.size();) {
      size_t end = all.find('\0', at);
      if (end == std::string::npos) end = all.size();
      variables.push_back(all.substr(at, end - at));
      at = end + 1;
    }
    found[pid] = variables;
  }
  return found;
}

bool hasEntry(const std::vector<std::string>& variables, const std::string& entry) {
  for (const auto& v : variables)
    if (v == entry) return true;
  return false;
}

// Starts an engine view's page through the context and answers the environments of the web processes
// that started for it.
std::vector<std::vector<std::string>> startEngineView() {
  const auto before = webProcessEnvironments();
  const auto started = [&] {
    std::vector<std::vector<std::string>> found;
    for (const auto& [pid, environment] : webProcessEnvironments())
      if (!before.contains(pid)) found.push_back(environment);
    return found;
  };
  gtk_init();
  GObjectPtr<WebKitUserContentManager> manager(webkit_user_content_manager_new());
  WebKitWebView* view = EngineWebContext::shared().makeView(manager.get());
  GtkWidget* window = gtk_window_new();
  gtk_window_set_child(GTK_WINDOW(window), GTK_WIDGET(view));
  gtk_window_present(GTK_WINDOW(window));
  static bool loaded = false;
  g_signal_connect(view, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer) {
                     if (event == WEBKIT_LOAD_FINISHED) loaded = true;
                   }),
                   nullptr);
  loaded = false;
  EngineWebContext::load(view, "about:blank");
  EXPECT_TRUE(test::runUntil([&] { return loaded && !started().empty(); }, 120));
  auto environments = started();
  gtk_window_destroy(GTK_WINDOW(window));
  return environments;
}

// What a program the application starts now sees.
std::string childEnvironment() {
  ChildRequest request;
  request.argv = {"/usr/bin/env"};
  request.outputLimit = 1 << 20;
  auto out = ChildProcess::run(request);
  EXPECT_TRUE(out.has_value());
  return out.value_or("");
}

const std::vector<EngineHeapOptions::Variable>& heapVariables() {
  static const auto& all =
      *new std::vector<EngineHeapOptions::Variable>(EngineHeapOptions::forWebProcesses([](std::string_view) { return false; }));
  return all;
}

TEST(EngineProcessEnvironment, TheWebProcessHasTheHeapOptionsAndTheApplicationsChildrenDoNot) {
  ASSERT_FALSE(heapVariables().empty());
  for (const auto& v : heapVariables()) g_unsetenv(v.name.c_str());
  for (const auto& environment : startEngineView())
    for (const auto& v : heapVariables()) EXPECT_TRUE(hasEntry(environment, v.name + "=" + v.value)) << v.name;
  const std::string child = childEnvironment();
  for (const auto& v : heapVariables()) {
    EXPECT_EQ(g_getenv(v.name.c_str()), nullptr) << v.name;
    EXPECT_EQ(child.find(v.name + "="), std::string::npos) << v.name;
  }
}

TEST(EngineProcessEnvironment, TheUsersOwnValueStandsInTheWebProcessAndAfter) {
  ASSERT_FALSE(heapVariables().empty());
  for (const auto& v : heapVariables()) g_setenv(v.name.c_str(), "2.5", TRUE);
  for (const auto& environment : startEngineView())
    for (const auto& v : heapVariables()) EXPECT_TRUE(hasEntry(environment, v.name + "=2.5")) << v.name;
  const std::string child = childEnvironment();
  for (const auto& v : heapVariables()) {
    EXPECT_STREQ(g_getenv(v.name.c_str()), "2.5") << v.name;
    EXPECT_NE(child.find(v.name + "=2.5\n"), std::string::npos) << v.name;
  }
}

}  // namespace
