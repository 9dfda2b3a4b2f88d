#include "platform/pdf/PageCounts.hpp"

#include <poppler.h>
#include <sys/resource.h>
#include <unistd.h>

#include <memory>

#include "core/support/BackgroundThreads.hpp"
#include "platform/glib/GLibPtr.hpp"
#include "platform/loop/MainLoop.hpp"

namespace quova::PageCounts {

std::optional<std::int64_t> of(const std::filesystem::path& file) {
  GCharPtr uri(g_filename_to_uri(file.c_str(), nullptr, nullptr));
  if (!uri) return std::nullopt;
  GObjectPtr<PopplerDocument> document(poppler_document_new_from_file(uri.get(), nullptr, nullptr));
  if (!document) return std::nullopt;
  return poppler_document_get_n_pages(document.get());
}

Counts read(const std::vector<std::string>& paths) {
  Counts counts;
  for (const auto& path : paths) {
    if (BackgroundThreads::stopping()) break;
    if (auto n = of(path)) counts[path] = *n;
  }
  return counts;
}

void count(std::vector<std::string> paths, std::function<void(Counts)> done) {
  // The main loop never waits for it, so a slow file holds up nothing but its own answer; the application's
  // end does, after the file being read.
  BackgroundThreads::run([paths = std::move(paths), done = std::move(done)]() mutable {
    // Background work: the thread yields to the application's own (a nice value of 10 for itself).
    ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), 10);
    auto counts = std::make_shared<Counts>(read(paths));
    if (BackgroundThreads::stopping()) return;
    runOnMain([counts, done = std::move(done)] { done(std::move(*counts)); });
  });
}

}  // namespace quova::PageCounts
