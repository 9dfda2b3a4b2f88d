/*
 * Runs print requests one after another and pairs each engine answer with its copy. compose()
 * queues a request and next() starts it; answered() and received() record their halves in the
 * shared Running and call finish(), which acts once the outcome is settled and then starts the
 * next request. The callbacks hold their Running and a lifetime witness, so a late one touches the
 * composer only while it still exists.
 */
#include "core/print/PrintComposer.hpp"

#include <system_error>

namespace fs = std::filesystem;

namespace quova {

PrintComposer::PrintComposer(Host host, ModelScheduler& scheduler, double copyWaitSeconds)
    : host_(std::move(host)), scheduler_(scheduler), copyWait_(copyWaitSeconds) {}

PrintComposer::~PrintComposer() {
  // Ended first, so that nothing triggered by the cleanup below gets back into the composer.
  lifetime_.end();
  if (running_ && !running_->finished && host_.setCopyHook) host_.setCopyHook(nullptr);
  if (running_ && running_->file) {
    std::error_code ec;
    fs::remove(*running_->file, ec);
  }
}

void PrintComposer::compose(Json options, bool preview, Done done) {
  // A preview that is already running has left the queue and carries on.
  if (preview) std::erase_if(queue_, [](const Request& r) { return r.preview; });
  queue_.push_back(Request{std::move(options), preview, std::move(done)});
  next();
}

void PrintComposer::next() {
  if (running_ || queue_.empty()) return;
  auto run = std::make_shared<Running>();
  run->request = std::move(queue_.front());
  queue_.pop_front();
  running_ = run;
  auto witness = lifetime_.witness();
  // Installed before the export starts, because the copy can come ahead of the answer.
  host_.setCopyHook([this, witness, run](const fs::path& file) {
    if (witness) received(run, file);
  });
  host_.exportForPrint(run->request.options, [this, witness, run](std::optional<Json> value, std::optional<std::string> error) {
    if (witness) answered(run, std::move(value), std::move(error));
  });
}

void PrintComposer::answered(const std::shared_ptr<Running>& run, std::optional<Json> value,
                             std::optional<std::string> error) {
  if (run->finished || run->answered) return;
  run->answered = true;
  if (error) run->error = std::move(error);
  else if (!value || value->is_null()) run->error = std::string(notWritten);
  if (!run->error && !run->file) {
    // The engine sends the copy before it answers; a copy that has not come by now may never come.
    auto witness = lifetime_.witness();
    run->wait = scheduler_.timer();
    run->wait->schedule(copyWait_, [this, witness, run] {
      if (!witness || run->finished || run->file) return;
      run->error = std::string(neverArrived);
      finish(run);
    });
  }
  finish(run);
}

void PrintComposer::received(const std::shared_ptr<Running>& run, const fs::path& file) {
  // The requester has already had its result, so nobody would take over or delete this copy.
  if (run->finished) {
    std::error_code ec;
    fs::remove(file, ec);
    return;
  }
  // A second copy for one request replaces the first.
  if (run->file) {
    std::error_code ec;
    fs::remove(*run->file, ec);
  }
  fs::path kept = file;
  if (auto name = host_.copyName ? host_.copyName() : std::nullopt) {
    std::error_code ec;
    fs::rename(file, *name, ec);
    // When the rename fails, the copy is used under the name it came with.
    if (!ec) kept = *name;
  }
  run->file = kept;
  finish(run);
}

void PrintComposer::finish(const std::shared_ptr<Running>& run) {
  if (run->finished || !run->answered) return;
  if (!run->error && !run->file) return;
  run->finished = true;
  if (run->wait) run->wait->cancel();
  if (host_.setCopyHook) host_.setCopyHook(nullptr);
  Done done = std::move(run->request.done);
  std::optional<fs::path> file = run->error ? std::nullopt : run->file;
  if (run->error && run->file) {
    std::error_code ec;
    fs::remove(*run->file, ec);
  }
  run->file.reset();
  std::optional<std::string> error = run->error;
  // Cleared before the callback, so that a compose() made inside it can start at once; the next()
  // below then finds a run and returns.
  running_.reset();
  auto witness = lifetime_.witness();
  if (done) done(file, error);
  // The callback may have destroyed the composer, so the witness is asked before any member is
  // used.
  if (witness) next();
}

}  // namespace quova
