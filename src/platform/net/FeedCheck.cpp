/*
 * Sends one GET for the feed asynchronously and turns its status and body into an
 * UpdateFeed::Outcome. start() puts what the request needs into a shared Pending, held by both the
 * returned check and the libsoup callback. Once the request is sent, dropping the check cancels it
 * and clears done, while Pending lives on until the callback has run. Outcomes arrive on a later
 * turn of the main loop, not from inside start().
 */
#include "platform/net/FeedCheck.hpp"

#include <libsoup/soup.h>

#include "platform/glib/GLibPtr.hpp"

namespace quova {

struct FeedCheck::Pending {
  GObjectPtr<GCancellable> cancellable;
  GObjectPtr<SoupSession> session;
  GObjectPtr<SoupMessage> message;
  std::string running;
  std::function<void(UpdateFeed::Outcome)> done;
};

std::shared_ptr<FeedCheck> FeedCheck::start(const std::string& address, const std::string& running,
                                            unsigned timeoutSeconds, std::function<void(UpdateFeed::Outcome)> done) {
  std::shared_ptr<FeedCheck> check(new FeedCheck());
  auto pending = std::make_shared<Pending>();
  pending->running = running;
  pending->done = std::move(done);
  check->pending_ = pending;

  pending->message.reset(soup_message_new("GET", address.c_str()));
  if (!pending->message) {
    auto finish = pending->done;
    g_idle_add_once([](gpointer data) {
      std::unique_ptr<std::function<void()>> f(static_cast<std::function<void()>*>(data));
      (*f)();
    }, new std::function<void()>([finish] { finish(UpdateFeed::failed("The update feed's address is not a web address.")); }));
    pending->done = nullptr;
    return check;
  }
  soup_message_add_flags(pending->message.get(), SOUP_MESSAGE_NO_REDIRECT);
  soup_message_headers_replace(soup_message_get_request_headers(pending->message.get()), "Accept", "application/json");
  pending->session.reset(soup_session_new_with_options("timeout", timeoutSeconds, "idle-timeout", timeoutSeconds, nullptr));
  pending->cancellable.reset(g_cancellable_new());

  // The callback owns a reference to the pending state; a dropped check has cancelled it.
  auto* keep = new std::shared_ptr<Pending>(pending);
  soup_session_send_and_read_async(
      pending->session.get(), pending->message.get(), G_PRIORITY_DEFAULT, pending->cancellable.get(),
      [](GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<std::shared_ptr<Pending>> owner(static_cast<std::shared_ptr<Pending>*>(data));
        Pending& p = **owner;
        GErrorPtr error;
        // The finish call comes before the check for a dropped request, since it collects the
        // operation's result in either case.
        GBytesPtr body(soup_session_send_and_read_finish(SOUP_SESSION(source), result, outParam(error)));
        // A dropped check ends here: its destructor has cleared done, and p is still valid through
        // owner.
        if (!p.done || g_cancellable_is_cancelled(p.cancellable.get())) return;
        UpdateFeed::Outcome outcome;
        if (error) {
          bool timedOut = g_error_matches(error.get(), G_IO_ERROR, G_IO_ERROR_TIMED_OUT);
          outcome = UpdateFeed::failed(timedOut ? "The update feed did not answer in time."
                                                : std::string("The update feed could not be reached: ") + error->message);
        } else {
          gsize size = 0;
          const char* bytes = static_cast<const char*>(g_bytes_get_data(body.get(), &size));
          int status = static_cast<int>(soup_message_get_status(p.message.get()));
          // A body of exactly 65536 bytes still reaches evaluate(); one of 65537 does not.
          outcome = size > maxBytes ? UpdateFeed::failed("The update feed's answer is not readable.")
                                    : UpdateFeed::evaluate(status, std::string_view(bytes ? bytes : "", size), p.running);
        }
        // Moved out first, so that a callback that drops the check does not destroy the function
        // it is running in: the destructor clears p.done.
        auto finish = std::move(p.done);
        p.done = nullptr;
        finish(outcome);
      },
      keep);
  return check;
}

FeedCheck::~FeedCheck() {
  // The cancellable is null when no message could be made from the address, as start() returned
  // before creating it.
  if (pending_ && pending_->cancellable) g_cancellable_cancel(pending_->cancellable.get());
  if (pending_) pending_->done = nullptr;
}

}  // namespace quova
