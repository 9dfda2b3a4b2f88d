// What a sync server and the page answer when joining and connecting: the redeem answer, the project
// list, and the server address as typed. Every project listed keeps its place and its title is its
// name or its id; a join succeeds only with a project title; an address let through to a host is never
// plain http to a host other than a loopback one.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/sync/SyncConnect.hpp"
#include "core/sync/SyncJoin.hpp"

using namespace quova;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const Json answer = Json::parse(text, nullptr, false);
  if (!answer.is_discarded()) {
    const auto projects = SyncConnect::projects(answer);
    if (projects.size() > (answer.is_array() ? answer.size() : 0)) __builtin_trap();
    for (const auto& p : projects)
      if (p.title != p.name && p.title != p.id) __builtin_trap();
    for (bool had : {false, true}) {
      const auto out = SyncJoin::outcome(answer, std::nullopt, had, "https://s");
      if (out.joined != out.title.starts_with("Joined ")) __builtin_trap();
      if (!had && out.joined && !out.token) __builtin_trap();
    }
  }
  const auto start = SyncJoin::start({.server = text, .code = "c"});
  if (start.kind == SyncJoin::Start::Kind::ask && SyncJoin::unencryptedReason(start.server)) __builtin_trap();
  return 0;
}
