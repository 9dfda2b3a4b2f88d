/*
 * Sends a report as one POST in two asynchronous steps: reportUploadSent takes the status, then
 * reportUploadRead takes a bounded piece of the answer and looks for a reference in it. A
 * heap-held shared pointer to Pending passes from start() through both callbacks, so the answer
 * buffer and libsoup objects outlive a dropped upload. Outcomes go through Pending::finish, which
 * calls done at most once and stays silent after a cancel.
 */
#include "platform/net/ReportUpload.hpp"

#include <libsoup/soup.h>

#include "core/support/BugReportSend.hpp"
#include "platform/glib/GLibPtr.hpp"
#include "platform/loop/MainLoop.hpp"

namespace quova {

struct ReportUpload::Pending {
  GObjectPtr<GCancellable> cancellable;
  GObjectPtr<SoupSession> session;
  GObjectPtr<SoupMessage> message;
  GObjectPtr<GInputStream> stream;
  std::string answer;  // kAnswerBytes + 1, so that a longer answer shows
  std::function<void(Outcome)> done;

  void finish(Outcome outcome) {
    if (!done || g_cancellable_is_cancelled(cancellable.get())) return;
    // done is emptied before the call, so the callback may drop the upload, whose destructor
    // assigns to done, without destroying the function that is running.
    auto call = std::move(done);
    done = nullptr;
    call(std::move(outcome));
  }
};

namespace {

using ReportUploadKeep = std::shared_ptr<ReportUpload::Pending>;

ReportUpload::Outcome reportUploadFailed(std::string why) { return {false, "", std::move(why)}; }

void reportUploadRead(GObject* source, GAsyncResult* result, gpointer data) {
  std::unique_ptr<ReportUploadKeep> owner(static_cast<ReportUploadKeep*>(data));
  auto& p = **owner;
  gsize read = 0;
  GErrorPtr error;
  bool ok = g_input_stream_read_all_finish(G_INPUT_STREAM(source), result, &read, outParam(error));
  g_input_stream_close(p.stream.get(), nullptr, nullptr);
  // The server took the report; an answer that cannot be read, or is too long, just has no reference.
  std::string reference;
  // The read ends at the end of the answer or at a full buffer, so a count of kAnswerBytes + 1
  // means the answer was too long.
  if (ok && read <= BugReport::kAnswerBytes) reference = BugReport::serverReference(std::string_view(p.answer.data(), read));
  p.finish({true, reference, ""});
}

void reportUploadSent(GObject* source, GAsyncResult* result, gpointer data) {
  std::unique_ptr<ReportUploadKeep> owner(static_cast<ReportUploadKeep*>(data));
  auto& p = **owner;
  GErrorPtr error;
  p.stream.reset(soup_session_send_finish(SOUP_SESSION(source), result, outParam(error)));
  // The stream is already stored in Pending, which releases it even when the upload was dropped.
  if (!p.done || g_cancellable_is_cancelled(p.cancellable.get())) return;
  if (error) return p.finish(reportUploadFailed(error->message));
  int status = static_cast<int>(soup_message_get_status(p.message.get()));
  if (!BugReport::accepted(status)) {
    g_input_stream_close(p.stream.get(), nullptr, nullptr);
    return p.finish(reportUploadFailed("HTTP " + std::to_string(status)));
  }
  p.answer.assign(BugReport::kAnswerBytes + 1, '\0');
  // GIO writes straight into p.answer, so it must not be resized until the read ends. release()
  // passes the shared pointer on to reportUploadRead; on the returns above, owner frees it.
  g_input_stream_read_all_async(p.stream.get(), p.answer.data(), p.answer.size(), G_PRIORITY_DEFAULT,
                                p.cancellable.get(), reportUploadRead, owner.release());
}

}  // namespace

std::shared_ptr<ReportUpload> ReportUpload::start(Request request, std::function<void(Outcome)> done) {
  std::shared_ptr<ReportUpload> upload(new ReportUpload());
  auto pending = std::make_shared<Pending>();
  pending->done = std::move(done);
  // Made before the message, because finish() reads it even when the address gives no message.
  pending->cancellable.reset(g_cancellable_new());
  upload->pending_ = pending;

  pending->message.reset(soup_message_new("POST", request.endpoint.c_str()));
  if (!pending->message) {
    runOnMain([pending] { pending->finish(reportUploadFailed("the report address is not a web address")); });
    return upload;
  }
  SoupMessage* message = pending->message.get();
  soup_message_add_flags(message, SOUP_MESSAGE_NO_REDIRECT);
  SoupMessageHeaders* headers = soup_message_get_request_headers(message);
  soup_message_headers_replace(headers, "Accept", "application/json");
  soup_message_headers_replace(headers, "User-Agent", request.userAgent.c_str());
  // The GBytes points into this heap string instead of copying it, so the string is deleted with
  // the last reference to the bytes, which can come after start() returns.
  auto* body = new std::string(std::move(request.body));
  GBytesPtr bytes(g_bytes_new_with_free_func(body->data(), body->size(),
                                             [](gpointer data) { delete static_cast<std::string*>(data); }, body));
  // Must name the boundary that request.body was built with, or the server cannot split the parts.
  const std::string type = "multipart/form-data; boundary=" + request.boundary;
  soup_message_set_request_body_from_bytes(message, type.c_str(), bytes.get());
  pending->session.reset(soup_session_new_with_options("timeout", request.timeoutSeconds, "idle-timeout",
                                                       request.timeoutSeconds, nullptr));
  soup_session_send_async(pending->session.get(), message, G_PRIORITY_DEFAULT, pending->cancellable.get(),
                          reportUploadSent, new ReportUploadKeep(pending));
  return upload;
}

ReportUpload::~ReportUpload() {
  if (pending_ && pending_->cancellable) g_cancellable_cancel(pending_->cancellable.get());
  if (pending_) pending_->done = nullptr;
}

}  // namespace quova
