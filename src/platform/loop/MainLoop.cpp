/*
 * Main-loop work travels as heap closures that GLib frees when their source goes, while a
 * SerialQueue passes tasks under a mutex to its own thread. A WorkItem keeps one timeout source at
 * a time, whose callback points back at the item, so destroying the item removes the source.
 * WorkItem has no lock, so its calls belong on the main-loop thread.
 */
#include "platform/loop/MainLoop.hpp"

#include <glib.h>

namespace quova {

void runOnMain(std::function<void()> fn) {
  auto* heap = new std::function<void()>(std::move(fn));
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        auto* f = static_cast<std::function<void()>*>(data);
        (*f)();
        return G_SOURCE_REMOVE;
      },
      heap, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

WorkItem::~WorkItem() { cancel(); }

void WorkItem::schedule(unsigned milliseconds, std::function<void()> fn) {
  cancel();
  fn_ = std::make_shared<std::function<void()>>(std::move(fn));
  struct Ctx {
    WorkItem* self;
    std::shared_ptr<std::function<void()>> fn;
  };
  auto* ctx = new Ctx{this, fn_};
  source_ = g_timeout_add_full(
      G_PRIORITY_DEFAULT, milliseconds,
      [](gpointer data) -> gboolean {
        auto* c = static_cast<Ctx*>(data);
        // Cleared before the call, so that a schedule() inside fn does not try to remove the
        // source now running.
        c->self->source_ = 0;
        auto fn = c->fn;  // keep alive while it runs, even if it reschedules
        (*fn)();
        return G_SOURCE_REMOVE;
      },
      ctx, [](gpointer data) { delete static_cast<Ctx*>(data); });
}

void WorkItem::cancel() {
  if (source_ != 0) {
    g_source_remove(source_);
    source_ = 0;
  }
}

// thread_ is declared last, so the mutex, condition and queue exist before run() uses them.
SerialQueue::SerialQueue(std::string label) : label_(std::move(label)), thread_([this] { run(); }) {}

SerialQueue::~SerialQueue() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  cv_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void SerialQueue::async(std::function<void()> task) {
  {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
  }
  cv_.notify_one();
}

void SerialQueue::run() {
  for (;;) {
    std::function<void()> task;
    {
      std::unique_lock lock(mutex_);
      cv_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
      // Empty here means stopping_ is set; tasks still queued at destruction run first.
      if (tasks_.empty()) return;
      task = std::move(tasks_.front());
      tasks_.pop_front();
    }
    // Runs without the lock, so a task may queue another.
    task();
  }
}

}  // namespace quova
