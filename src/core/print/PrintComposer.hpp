#pragma once
// A window's queue of print copies: one request at a time goes to the engine, which composes the copy
// and sends its bytes to the document scheme (they arrive here through the copy hook) before it
// answers. A request finishes once both the answer and the copy are in, in either order; the copy is
// moved to a name of its own and handed to the requester, who deletes it when done with it. A newer
// preview replaces the previews still waiting. After a successful answer the copy has `copyWait` to
// arrive; past it the request fails with "The print copy never arrived." and the next one starts.
//
// Main thread only. The composer belongs to its window; requests still queued when it goes are dropped
// without their callbacks, and answers that come after it has gone are ignored.
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/document/ModelScheduler.hpp"
#include "core/foundation/Json.hpp"
#include "core/foundation/Lifetime.hpp"

namespace quova {

class PrintComposer {
 public:
  using Done = std::function<void(std::optional<std::filesystem::path> file, std::optional<std::string> error)>;
  using EngineDone = std::function<void(std::optional<Json> value, std::optional<std::string> error)>;
  using CopyHook = std::function<void(const std::filesystem::path& file)>;

  static constexpr std::string_view notWritten = "The print copy could not be written.";
  static constexpr std::string_view neverArrived = "The print copy never arrived.";

  // What the composer needs of its window.
  struct Host {
    // Calls the engine's exportForPrint with the options; `done` gets its value or its error text.
    std::function<void(const Json& options, EngineDone done)> exportForPrint;
    // Installs the hook the document scheme's print copies go to (an empty hook clears it).
    std::function<void(CopyHook hook)> setCopyHook;
    // A fresh name for a received copy ("Quova print <UUID>.pdf" in the private temporary folder).
    std::function<std::optional<std::filesystem::path>()> copyName;
  };

  PrintComposer(Host host, ModelScheduler& scheduler, double copyWaitSeconds = 60);
  ~PrintComposer();
  PrintComposer(const PrintComposer&) = delete;
  PrintComposer& operator=(const PrintComposer&) = delete;

  // Queues a request and starts it when the composer is idle. `done` is called once, on a later event,
  // with exactly one of the file and the error text.
  void compose(Json options, bool preview, Done done);

  bool busy() const { return running_ != nullptr; }
  std::size_t waiting() const { return queue_.size(); }

 private:
  struct Request {
    Json options;
    bool preview = false;
    Done done;
  };
  struct Running {
    Request request;
    std::optional<std::filesystem::path> file;
    bool answered = false;
    std::optional<std::string> error;
    bool finished = false;
    std::unique_ptr<ModelTimer> wait;
  };

  void next();
  void answered(const std::shared_ptr<Running>& run, std::optional<Json> value, std::optional<std::string> error);
  void received(const std::shared_ptr<Running>& run, const std::filesystem::path& file);
  void finish(const std::shared_ptr<Running>& run);

  Host host_;
  ModelScheduler& scheduler_;
  double copyWait_;
  std::deque<Request> queue_;
  std::shared_ptr<Running> running_;
  Lifetime lifetime_;  // last: answers that come after the composer are dropped
};

}  // namespace quova
