#pragma once
// The WebKit web processes that run below this test program (inside WebKit's sandbox or not).
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>

namespace quova::test {

// Their process ids now.
inline std::set<int> webProcesses() {
  std::map<int, int> parent;
  std::set<int> web;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    // One line; read through the stream (not its buffer), so that a process that ends meanwhile is a
    // failed read rather than an exception out of the buffer.
    std::ifstream in(entry.path() / "stat");
    std::string stat;
    if (!std::getline(in, stat)) continue;
    const auto open = stat.find('('), close = stat.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close + 4 >= stat.size()) continue;
    const int pid = std::stoi(name);
    parent[pid] = std::atoi(stat.c_str() + close + 4);
    if (stat.compare(open + 1, 15, "WebKitWebProces") == 0) web.insert(pid);
  }
  std::set<int> ours;
  for (int pid : web)
    for (int up = pid; up > 1 && parent.count(up); up = parent[up])
      if (parent[up] == getpid()) {
        ours.insert(pid);
        break;
      }
  return ours;
}

}  // namespace quova::test
