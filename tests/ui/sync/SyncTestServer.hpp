#pragma once
// The sync server the sync window tests start (server/main.mjs on a loopback port, with a data folder of
// the test's own), its members made with server/admin.mjs and an invite code, and the keyring of the
// test's private session.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <utility>

#include "tests/support/MainLoop.hpp"
#include "tests/support/UiTestSupport.hpp"
#include "tests/unit/disk/DiskTestSupport.hpp"

namespace quova::test {

// Unlocks the private session's keyring with a throwaway password, unless one already answers there; the
// shell's status (0: a keyring answers). For a suite's SetUpTestSuite.
inline int unlockTestKeyring() {
  return std::system("dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus "
                     "org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q true || "
                     "printf 'quova-test-keyring' | gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1");
}

// What a command printed, without the line ends and blanks it ends with ("" when it failed).
inline std::string trimmedOutput(const std::optional<std::string>& out) {
  std::string text = out.value_or("");
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text;
}

// One sync server process at a time, its data in "server-data" of `folder` and its output in
// "server-<run>.out" there; stopped when it goes.
class SyncTestServer {
 public:
  explicit SyncTestServer(const std::filesystem::path& folder) : folder_(folder), data_(folder / "server-data") {}
  ~SyncTestServer() { stop(); }
  SyncTestServer(const SyncTestServer&) = delete;
  SyncTestServer& operator=(const SyncTestServer&) = delete;

  // Starts the server on `port` ("0": a free one) and waits until it says where it listens.
  void start(std::string port = "0") {
    std::filesystem::create_directories(data_);
    const auto out = folder_ / ("server-" + std::to_string(++runs_) + ".out");
    const auto pid = commandOutput("node '" QUOVA_SOURCE_DIR "/server/main.mjs' --data '" + data_.string() +
                                   "' --listen 127.0.0.1:" + port + " --max-seconds 600 >'" + out.string() +
                                   "' 2>&1 </dev/null & echo $!");
    ASSERT_TRUE(pid);
    pid_ = std::stoi(*pid);
    std::smatch m;
    std::string said;
    ASSERT_TRUE(runUntil([&] {
      said = readFile(out).value_or("");
      return std::regex_search(said, m, std::regex(R"(\[sync-server\] listening (http://127\.0\.0\.1:(\d+))\n)"));
    }, 20)) << said;
    address_ = m[1];
    port_ = m[2];
  }

  // Stops the server and waits until its process has gone.
  void stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    runUntil([&] { return ::kill(pid_, 0) != 0; }, 10);
    pid_ = -1;
  }

  // The address it listens at ("http://127.0.0.1:<port>") and its port, once started.
  const std::string& address() const { return address_; }
  const std::string& port() const { return port_; }
  const std::filesystem::path& data() const { return data_; }

  // What server/admin.mjs prints for `args` (shell words) on the server's data.
  std::string admin(const std::string& args) const {
    return trimmedOutput(
        commandOutput("node '" QUOVA_SOURCE_DIR "/server/admin.mjs' --data '" + data_.string() + "' " + args));
  }

  // A new member of the project "Tower A" called `name`, who redeemed an invite code: their token and the
  // project's id (both empty when joining failed).
  std::pair<std::string, std::string> member(const std::string& name) const {
    const std::string code = admin("invite --project 'Tower A'");
    const std::string joined = trimmedOutput(commandOutput(
        "node -e \"fetch(process.argv[1] + '/api/v1/redeem', {method: 'POST', headers: {'Content-Type': 'application/json'}, "
        "body: JSON.stringify({code: process.argv[2], name: process.argv[3], email: ''})}).then((r) => r.json())"
        ".then((j) => console.log(j.token + ' ' + j.project.id))\" '" + address_ + "' '" + code + "' '" + name + "'"));
    const auto space = joined.find(' ');
    EXPECT_NE(space, std::string::npos) << joined;
    if (space == std::string::npos) return {};
    return {joined.substr(0, space), joined.substr(space + 1)};
  }

 private:
  std::filesystem::path folder_;
  std::filesystem::path data_;
  int runs_ = 0;
  int pid_ = -1;
  std::string address_;
  std::string port_;
};

}  // namespace quova::test
