#pragma once
// A recents store on fakes: the list's bytes in memory (or a file), a system list that records its
// calls, a clock the test sets, pictures written as "W<width>" that the fake codec reads back, and
// sheet counts that wait until the test answers them.
#include <glib.h>

#include <memory>
#include <string>
#include <vector>

#include "core/foundation/NotificationCenter.hpp"
#include "core/welcome/Recents.hpp"
#include "tests/support/TempFolder.hpp"

namespace quova::test {

class RecordingSystemList : public Recents::SystemList {
 public:
  std::vector<std::string> items;
  std::vector<std::string> calls;
  std::vector<std::string> documents() override { return items; }
  void add(const std::string& path) override { calls.push_back("add " + path); }
  void remove(const std::string& path) override { calls.push_back("remove " + path); }
};

// A picture the fake codec reads: "W300" is 300 pixels wide; anything else does not decode.
inline std::vector<std::uint8_t> picture(int width) {
  std::string text = "W" + std::to_string(width);
  return {text.begin(), text.end()};
}

struct RecentsRig {
  TempFolder folder{"quova-recents"};
  RecordingSystemList system;
  InMemoryRecentsStore* memory = nullptr;
  long long clock = 1765800000;
  int posts = 0;
  std::vector<std::vector<std::string>> countRequests;
  std::vector<std::function<void(Recents::Counts)>> countAnswers;
  NotificationCenter::Observation observer = NotificationCenter::defaultCenter().observe(
      std::string(Recents::didChange), [this](const Notification&) { ++posts; });
  std::unique_ptr<Recents> recents;

  // With `file`, the list lives in the folder's "recents.json"; else in memory.
  explicit RecentsRig(bool writable = true, bool overridden = true, bool file = false) {
    Recents::Services s;
    s.directory = folder.path();
    if (file) {
      s.store = std::make_unique<FileRecentsStore>(folder / "recents.json");
    } else {
      auto store = std::make_unique<InMemoryRecentsStore>();
      memory = store.get();
      s.store = std::move(store);
    }
    s.overridden = overridden;
    s.writable = writable;
    s.system = &system;
    s.now = [this] { return RecentItem::Instant(std::chrono::seconds(clock)); };
    s.png = [](const std::vector<std::uint8_t>& bytes) -> std::optional<Recents::Png> {
      std::string text(bytes.begin(), bytes.end());
      if (text.size() < 2 || text[0] != 'W') return std::nullopt;
      return Recents::Png{"PNG " + text, std::stoi(text.substr(1))};
    };
    s.countSheets = [this](std::vector<std::string> paths, std::function<void(Recents::Counts)> done) {
      countRequests.push_back(std::move(paths));
      countAnswers.push_back(std::move(done));
    };
    recents = std::make_unique<Recents>(std::move(s));
  }

  std::string thumbnailOf(const std::string& path) const {
    auto bytes = FileRecentsStore(recents->thumbnailFile(path)).loadRecents();
    return bytes.value_or("");
  }
};

}  // namespace quova::test
