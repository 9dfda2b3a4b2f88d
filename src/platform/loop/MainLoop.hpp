#pragma once
// Hops to the GLib main loop, delayed work items, and serial background queues.
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace quova {

// Runs `fn` on the main loop on a later turn (never from inside the call). Safe from any thread.
void runOnMain(std::function<void()> fn);

// A cancellable delayed work item on the main loop; a newer schedule() cancels the pending one.
class WorkItem {
 public:
  WorkItem() = default;
  ~WorkItem();
  WorkItem(const WorkItem&) = delete;
  WorkItem& operator=(const WorkItem&) = delete;
  void schedule(unsigned milliseconds, std::function<void()> fn);
  void cancel();
  bool pending() const { return source_ != 0; }

 private:
  unsigned source_ = 0;
  std::shared_ptr<std::function<void()>> fn_;
};

// One worker thread that runs tasks one at a time in the order they were queued.
class SerialQueue {
 public:
  explicit SerialQueue(std::string label);
  ~SerialQueue();  // finishes the queued tasks, then joins
  SerialQueue(const SerialQueue&) = delete;
  SerialQueue& operator=(const SerialQueue&) = delete;
  void async(std::function<void()> task);
  const std::string& label() const { return label_; }

 private:
  void run();
  std::string label_;
  std::mutex mutex_;
  std::condition_variable cv_;
  std::deque<std::function<void()>> tasks_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace quova
