#pragma once
// The leak count of the folder run ("--leakcheck"): weak registries of the document controllers, their
// windows and their drawing web views, and the lines that compare how many are still alive with how
// many documents the application holds open. More documents alive than open is a leak.
//
// Pure apart from the registry's weak references; main thread.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quova::LeakCount {

// A count waits this long at most for closed documents to be released, checking this often.
inline constexpr double kSettleSeconds = 3;
inline constexpr double kPollSeconds = 0.1;

// Holds its members weakly: a released member drops out of the count by itself.
template <class T>
class WeakRegistry {
 public:
  void add(const std::shared_ptr<T>& member) {
    std::erase_if(members_, [](const std::weak_ptr<T>& w) { return w.expired(); });
    members_.push_back(member);
  }
  std::size_t alive() const {
    std::size_t n = 0;
    for (const auto& w : members_) n += w.expired() ? 0 : 1;
    return n;
  }
  // The members still alive, held for as long as the caller keeps the answer.
  std::vector<std::shared_ptr<T>> living() const {
    std::vector<std::shared_ptr<T>> out;
    for (const auto& w : members_)
      if (auto s = w.lock()) out.push_back(std::move(s));
    return out;
  }

 private:
  std::vector<std::weak_ptr<T>> members_;
};

struct Counts {
  std::size_t docs = 0;
  std::size_t windows = 0;
  std::size_t webviews = 0;
};

// "docs alive D windows W webviews V"
std::string line(const Counts& counts);
// "[leak] " + (label + ": ") + line + " open O"
std::string report(const std::optional<std::string>& label, const Counts& counts, std::size_t open);
// "[leak] live Doc 0x<16 hex digits> pid P"
std::string liveDocLine(const void* address, long pid);
// Whether a count waits another poll: more documents alive than open, and time left.
bool pollAgain(std::size_t alive, std::size_t open, double elapsedSeconds);
// Whether the count ends holding the documents instead of going on: only the final, unlabelled count,
// and only with QUOVA_LEAKCHECK_HOLD set (to any value).
bool holds(const std::optional<std::string>& label, bool holdVariableSet);

}  // namespace quova::LeakCount
