// Every wait of a window test has a time limit, yet a call that blocks (a child process, a nested loop)
// would hold its area until CTest kills it, with no word of where. A test that runs past
// QUOVA_TEST_STUCK_SECONDS (300 unless set) is stopped here: its name and every thread's stack go to the
// error output, and the process ends failing.
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace {

// What the watching thread reads: never freed, as the thread outlives the tests' own objects at exit.
struct Watched {
  std::mutex mutex;
  std::condition_variable wake;
  std::string name;
  std::chrono::steady_clock::time_point started;
  unsigned long turn = 0;
  double limit = 300;
};

[[noreturn]] void stopStuck(const std::string& name, double limit) {
  std::fflush(stdout);
  std::fprintf(stderr, "\n[stuck] %s still runs after %.0f s; its threads are at:\n", name.c_str(), limit);
  std::fflush(stderr);
  const std::string command = "gdb -p " + std::to_string(::getpid()) +
                              " -batch -nx -iex 'set print thread-events off' -ex 'set confirm off' -ex 'thread apply all bt 40' </dev/null 1>&2 2>/dev/null";
  if (std::system(command.c_str()) != 0) std::fprintf(stderr, "[stuck] no stack: gdb could not look at the process\n");
  std::fprintf(stderr, "[  FAILED  ] %s (stuck)\n", name.c_str());
  std::fflush(stderr);
  std::_Exit(1);
}

void watchStuck(Watched& w) {
  std::unique_lock lock(w.mutex);
  for (;;) {
    if (w.name.empty()) {
      w.wake.wait_for(lock, std::chrono::seconds(1));
      continue;
    }
    const unsigned long turn = w.turn;
    const auto deadline =
        w.started + std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(w.limit));
    w.wake.wait_until(lock, deadline);
    if (w.turn != turn || w.name.empty() || std::chrono::steady_clock::now() < deadline) continue;
    const std::string name = w.name;
    lock.unlock();
    stopStuck(name, w.limit);
  }
}

class StuckTestWatch : public ::testing::EmptyTestEventListener {
 public:
  explicit StuckTestWatch(Watched& watched) : w_(watched) {}
  void OnTestStart(const ::testing::TestInfo& test) override {
    std::lock_guard lock(w_.mutex);
    w_.name = std::string(test.test_suite_name()) + "." + test.name();
    w_.started = std::chrono::steady_clock::now();
    ++w_.turn;
  }
  void OnTestEnd(const ::testing::TestInfo&) override {
    std::lock_guard lock(w_.mutex);
    w_.name.clear();
    ++w_.turn;
  }

 private:
  Watched& w_;
};

// Listeners may be added before the tests run: at start-up, before gtest_main's main.
const bool kWatching = [] {
  auto* watched = new Watched;
  if (const char* given = std::getenv("QUOVA_TEST_STUCK_SECONDS"); given && std::atof(given) > 0) watched->limit = std::atof(given);
  // The debugger started on a stuck test may look at this process where the kernel lets only a parent do so.
  prctl(PR_SET_PTRACER, PR_SET_PTRACER_ANY, 0, 0, 0);
  std::thread([watched] { watchStuck(*watched); }).detach();
  ::testing::UnitTest::GetInstance()->listeners().Append(new StuckTestWatch(*watched));
  return true;
}();

}  // namespace
