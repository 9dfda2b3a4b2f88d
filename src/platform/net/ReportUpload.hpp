#pragma once
// Posts a bug report to the report server with libsoup: the multipart body BugReport::uploadBody makes,
// with its headers, a time limit and TLS verification as libsoup does it by default. Redirects are not
// followed, and no more than BugReport::kAnswerBytes of the answer are read.
//
// Main thread: the request runs on the main loop without blocking it, and `done` runs there.
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace quova {

class ReportUpload {
 public:
  struct Request {
    std::string endpoint;   // an address BugReportConfig::endpoint allows
    std::string boundary;   // of the multipart body
    std::string body;
    std::string userAgent;
    unsigned timeoutSeconds = 60;
  };
  // Why an upload failed ("HTTP 500", or the transport's message), or the server's reference (empty when
  // it gave none usable).
  struct Outcome {
    bool ok = false;
    std::string reference;
    std::string failure;
  };

  // Starts the upload. `done` runs once, on the main loop on a later turn, unless the returned upload is
  // dropped first, which cancels it.
  static std::shared_ptr<ReportUpload> start(Request request, std::function<void(Outcome)> done);
  ~ReportUpload();
  ReportUpload(const ReportUpload&) = delete;
  ReportUpload& operator=(const ReportUpload&) = delete;

  struct Pending;  // the request's state, held by its callbacks

 private:
  ReportUpload() = default;
  std::shared_ptr<Pending> pending_;
};

}  // namespace quova
