/*
 * Keeps one web view loaded ahead of need and hands it to a caller that fits its web process.
 * prepareWhenIdle starts a timer, the timer queues an idle turn, and that turn calls make, which
 * creates the view and begins to collect its messages. take passes view and messages on together,
 * while release undoes whichever stage has been reached. view_ and idle_ tell the stages apart: a
 * held page, one on its way, or neither.
 */
#include "platform/web/SpareEngine.hpp"

#include <gio/gio.h>
#include <jsc/jsc.h>

#include <cstdio>
#include <cstring>

#include "platform/glib/GLibPtr.hpp"
#include "platform/web/EngineWebContext.hpp"
#include "platform/web/ResourceSchemeHandler.hpp"

namespace quova {

namespace {
// After memory ran low, no spare page for this long.
constexpr gint64 spareQuietMicroseconds = 60 * G_USEC_PER_SEC;
// The spare page is made this long after it was asked for, on the first idle turn after that.
constexpr guint spareDelayMilliseconds = 400;

void spareMemoryWarning(GMemoryMonitor*, GMemoryMonitorWarningLevel, gpointer data) {
  static_cast<SpareEngine*>(data)->memoryLow();
}
}  // namespace

void SpareEngine::Messages::deliverTo(Deliver deliver) {
  deliver_ = std::move(deliver);
  // The list is emptied before the loop, so a callback that leads back into this object cannot
  // change the list being walked.
  auto waiting = std::move(waiting_);
  waiting_.clear();
  for (const auto& body : waiting)
    if (deliver_) deliver_(body);
}

void SpareEngine::Messages::arrived(const Json& body) {
  // Noted even while messages wait, so ready() can be true before anyone takes the page. The key
  // is checked first because looking up an absent key in a const Json is undefined.
  if (body.is_object() && body.contains("type") && body["type"] == "ready") ready_ = true;
  if (deliver_) deliver_(body);
  else waiting_.push_back(body);
}

SpareEngine& SpareEngine::shared() {
  static SpareEngine instance;
  return instance;
}

bool SpareEngine::enabled() {
  const char* value = g_getenv("QUOVA_SPARE_ENGINE");
  // Only the exact text "0" turns it off; unset, empty or "false" leaves it on.
  return !value || std::strcmp(value, "0") != 0;
}

SpareEngine::SpareEngine() = default;

void SpareEngine::prepareWhenIdle(Related related, Start start) {
  // A call refused here is not remembered: the caller has to ask again once the quiet time is over
  // or the spare is gone.
  if (view_ || idle_ || g_get_monotonic_time() < quietUntil_) return;
  relatedFor_ = std::move(related);
  start_ = std::move(start);
  idle_ = g_timeout_add(spareDelayMilliseconds, [](gpointer data) -> gboolean {
    auto* self = static_cast<SpareEngine*>(data);
    // idle_ changes from the timer's id to the idle source's, so it is non-zero through both
    // stages and release can cancel either one.
    self->idle_ = g_idle_add_full(G_PRIORITY_LOW, [](gpointer d) -> gboolean {
      auto* spare = static_cast<SpareEngine*>(d);
      // Cleared before make, since this source ends by its return value and must not be removed by
      // id as well.
      spare->idle_ = 0;
      spare->make();
      return G_SOURCE_REMOVE;
    }, self, nullptr);
    return G_SOURCE_REMOVE;
  }, this);
}

void SpareEngine::make() {
  // Moved into locals so that whatever the callbacks captured is freed when make returns. The
  // members are then set to null because a moved-from std::function has no specified state.
  auto relatedFor = std::move(relatedFor_);
  auto start = std::move(start_);
  relatedFor_ = nullptr;
  start_ = nullptr;
  if (view_ || !relatedFor || !start) return;
  std::optional<WebKitWebView*> wanted = relatedFor();
  if (!wanted) return;
  WebKitWebView* related = *wanted;
  // Also marks the first run, so the memory monitor is connected once and not again for each
  // spare.
  if (!resources_) {
    resources_ = std::make_unique<ResourceSchemeHandler>();
    // The desktop's memory monitor, watched from the first spare on; it lives as long as the process, as
    // this does.
    GMemoryMonitor* monitor = g_memory_monitor_dup_default();
    if (monitor) g_signal_connect(monitor, "low-memory-warning", G_CALLBACK(spareMemoryWarning), this);
  }
  auto messages = std::make_shared<Messages>();
  // The handlers are connected before the page is asked for, so its first messages, "ready" among
  // them, are not missed.
  WebKitWebView* view = start(related, [this, messages](WebKitWebView* made) {
    EngineWebContext::shared().attach(made, resources_.get(), static_cast<DocumentSchemeHandler*>(nullptr));
    WebKitUserContentManager* manager = webkit_web_view_get_user_content_manager(made);
    webkit_user_content_manager_register_script_message_handler(manager, "quova", nullptr);
    // The connection owns a shared pointer of its own, freed with the closure. Messages therefore
    // go on reaching the same object after the page is taken and this class has dropped its
    // pointer.
    g_signal_connect_data(manager, "script-message-received::quova", G_CALLBACK(onMessage),
                          new std::shared_ptr<Messages>(messages),
                          [](gpointer data, GClosure*) { delete static_cast<std::shared_ptr<Messages>*>(data); },
                          GConnectFlags(0));
  });
  if (!view) return;
  view_ = view;
  messages_ = std::move(messages);
  ownProcess_ = related == nullptr;
  group_ = EngineWebContext::processGroup(view);
  g_signal_connect(view_, "web-process-terminated", G_CALLBACK(onProcessEnded), this);
}

void SpareEngine::onMessage(WebKitUserContentManager*, JSCValue* value, gpointer data) {
  auto& messages = *static_cast<std::shared_ptr<Messages>*>(data);
  GCharPtr text(jsc_value_to_json(value, 0));
  if (!text) return;
  auto body = json::parseChecked(text.get());
  if (body) messages->arrived(*body);
  else std::fprintf(stderr, "[message] refused: %s\n", body.error().c_str());
}

void SpareEngine::onProcessEnded(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer data) {
  static_cast<SpareEngine*>(data)->release();
}

std::optional<SpareEngine::Page> SpareEngine::take(WebKitWebView* related) {
  if (!view_) return std::nullopt;
  // With no related view, only a spare with its own process fits. With one, the spare must share a
  // process and the groups must match: a spare of group 7 suits a view of group 7, not one of
  // group 9.
  bool same = related ? !ownProcess_ && EngineWebContext::processGroup(related) == group_ : ownProcess_;
  if (!same) {
    release();
    return std::nullopt;
  }
  Page page{view_, std::move(messages_)};
  // Removes the handler whose data is this object, the one for process end. The message handler
  // has other data and stays connected for the taker.
  g_signal_handlers_disconnect_by_data(view_, this);
  EngineWebContext::shared().detach(view_);
  view_ = nullptr;
  messages_.reset();
  return page;
}

void SpareEngine::release() {
  if (idle_) g_source_remove(idle_);
  idle_ = 0;
  relatedFor_ = nullptr;
  start_ = nullptr;
  if (!view_) return;
  WebKitWebView* view = view_;
  // Cleared before the teardown calls, so anything they set off finds no spare held.
  view_ = nullptr;
  messages_.reset();
  g_signal_handlers_disconnect_by_data(view, this);
  WebKitUserContentManager* manager = webkit_web_view_get_user_content_manager(view);
  webkit_user_content_manager_unregister_script_message_handler(manager, "quova", nullptr);
  EngineWebContext::shared().detach(view);
  g_object_unref(view);
}

void SpareEngine::viewClosing(const std::vector<WebKitWebView*>& staying) {
  if (staying.empty()) return release();
  if (!view_ || ownProcess_) return;
  // With views of groups 3 and 5 staying, a spare of group 5 is kept and one of group 8 is let go.
  for (auto* view : staying)
    if (EngineWebContext::processGroup(view) == group_) return;
  release();
}

void SpareEngine::memoryLow() {
  // A warning at 100 s on the monotonic clock turns requests away until 160 s; release also
  // cancels a spare still on its way.
  quietUntil_ = g_get_monotonic_time() + spareQuietMicroseconds;
  release();
}

}  // namespace quova
