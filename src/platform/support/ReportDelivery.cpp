/*
 * Delivers a written bug report by the first route that works: the upload, then xdg-email, then a
 * mailto link with a zip for the user to attach. deliver starts the chain, a failed route calls
 * the next, and the route that ends it goes through deliveryRecord. Zipping runs on a serial
 * worker and the mail program on its own thread; both hand their results back with runOnMain. The
 * callbacks hold copies of the report and share the host, so neither depends on the caller's
 * frame. reveal stands apart and shows files in the file manager.
 */
#include "platform/support/ReportDelivery.hpp"

#include <gio/gio.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <system_error>
#include <thread>

#include "core/document/DiskFile.hpp"
#include "platform/files/PrivateTemp.hpp"
#include "platform/glib/GLibPtr.hpp"
#include "platform/loop/MainLoop.hpp"
#include "platform/net/ReportUpload.hpp"
#include "platform/process/ChildProcess.hpp"
#include "platform/support/ReportZip.hpp"

namespace fs = std::filesystem;

namespace quova::ReportDelivery {

namespace {

using HostPtr = std::shared_ptr<const Host>;

// The zipping and the mail program run here, one at a time, away from the main loop.
SerialQueue& deliveryWorker() {
  static SerialQueue queue("bugreport.send");
  return queue;
}

// The uploads under way, kept until they answer.
std::set<std::shared_ptr<ReportUpload>>& deliveryUploads() {
  // Inserted into and erased from code run through runOnMain, so it has no lock.
  static std::set<std::shared_ptr<ReportUpload>> running;
  return running;
}

// Marks the report as sent, logs the line that markSent returns and tells the host. `via` names
// the route; only an upload can bring a `ref`.
void deliveryRecord(const BugReport::Written& written, const std::string& via, const std::optional<std::string>& ref,
                    const HostPtr& host) {
  std::string line = BugReport::markSent(written, via, ref, host->settings, host->devMode);
  std::fprintf(stderr, "%s\n", line.c_str());
  if (host->ended) host->ended(via);
}

// A file that can't be read counts as empty text, so a missing part doesn't stop the delivery.
std::string deliveryReadText(const fs::path& file) { return DiskFile::read(file).value_or(""); }

// The upload's request, made on the worker: the zip is read and removed there.
struct DeliveryBody {
  std::optional<std::string> body;  // none: not zipped, too large or unreadable
  // The request has to announce the same boundary that separates the parts of `body`, so the two
  // travel together.
  std::string boundary;
  std::string why;
};

// Every early return leaves `body` empty and gives the reason in `why`. The limit applies to the
// zip alone; the report text and the multipart framing come on top of it.
DeliveryBody deliveryMakeBody(const BugReport::Written& written, std::uint64_t limit) {
  DeliveryBody out;
  auto folder = PrivateTemp::folder();
  if (!folder) {
    out.why = "no private temporary folder";
    return out;
  }
  const fs::path zip = *folder / BugReport::uploadZipName(written.id);
  // Set up before the zip is written, so that a partly written file is removed too, whichever
  // return is taken. The error code keeps the destructor from throwing.
  struct RemoveZip {
    fs::path file;
    ~RemoveZip() {
      std::error_code ignored;
      fs::remove(file, ignored);
    }
  } removeZip{zip};
  if (auto made = ReportZip::write(BugReport::zipEntries(written), zip); !made) {
    out.why = made.error();
    return out;
  }
  std::error_code ec;
  auto size = fs::file_size(zip, ec);
  // The size is checked before reading, so an oversized zip is never loaded into memory. With a
  // limit of 1000, a zip of 1000 bytes passes and one of 1001 doesn't.
  if (ec || size > limit) {
    out.why = ec ? "the zip's size cannot be read" : "the zip is larger than " + std::to_string(limit) + " bytes";
    return out;
  }
  auto bytes = DiskFile::read(zip);
  if (!bytes || bytes->size() > limit) {
    out.why = "the zip cannot be read";
    return out;
  }
  out.boundary = BugReport::newBoundary();
  out.body = BugReport::uploadBody(out.boundary, deliveryReadText(written.dir / "report.json"), *bytes, written.id);
  return out;
}

// `made.body` must hold a value; deliver checks that before calling.
void deliveryUpload(const BugReport::Written& written, const HostPtr& host, DeliveryBody made) {
  ReportUpload::Request request;
  request.endpoint = BugReportConfig::endpoint();
  request.boundary = made.boundary;
  request.body = std::move(*made.body);
  std::string os;
  // With exceptions turned off, malformed or empty JSON gives a discarded value instead of
  // throwing.
  Json record = Json::parse(deliveryReadText(written.dir / "report.json"), nullptr, false);
  if (auto line = json::str(record, "os")) os = *line;
  request.userAgent = BugReport::userAgent(BugReport::version().first, os);
  request.timeoutSeconds = BugReport::kUploadSeconds;
  // The callback needs the pointer that start has not returned yet, so it captures this box, which
  // the assignment fills.
  auto holder = std::make_shared<std::shared_ptr<ReportUpload>>();
  *holder = ReportUpload::start(std::move(request), [written, host, holder](ReportUpload::Outcome outcome) {
    runOnMain([holder] { deliveryUploads().erase(*holder); });
    if (!outcome.ok) {
      std::fprintf(stderr, "[bugreport] upload failed: %s\n", outcome.failure.c_str());
      return email(written, host);
    }
    std::optional<std::string> ref;
    // An upload answered without a reference still counts as sent; it is just recorded without
    // one.
    if (!outcome.reference.empty()) ref = outcome.reference;
    deliveryRecord(written, "online", ref, host);
    if (host->sent) host->sent(BugReport::sentAlert(outcome.reference, written.draft.email));
  });
  deliveryUploads().insert(*holder);
}

}  // namespace

void deliver(const BugReport::Written& written, HostPtr host) {
  if (!BugReportConfig::enabled()) return email(written, host);
  deliveryWorker().async([written, host] {
    // Shared so that passing the result to the main loop doesn't copy the body, which contains the
    // whole zip.
    auto made = std::make_shared<DeliveryBody>(deliveryMakeBody(written, host->maxUploadBytes));
    runOnMain([written, host, made] {
      if (!made->body) {
        std::fprintf(stderr, "[bugreport] not uploaded: %s\n", made->why.c_str());
        return email(written, host);
      }
      deliveryUpload(written, host, std::move(*made));
    });
  });
}

// Both are needed: the xdg-email script, and an application registered for mailto links to take
// the message.
bool mailOffered() {
  GCharPtr program(g_find_program_in_path("xdg-email"));
  if (!program) return false;
  GObjectPtr<GAppInfo> handler(g_app_info_get_default_for_uri_scheme("mailto"));
  return handler != nullptr;
}

void email(const BugReport::Written& written, HostPtr host) {
  // The variable works by being set, even to an empty value.
  if (std::getenv("QUOVA_REPORT_NO_MAIL") || !mailOffered()) return mailtoFallback(written, host);
  GCharPtr program(g_find_program_in_path("xdg-email"));
  auto args = BugReport::mailArguments(written, BugReport::support(), BugReport::subject(written.draft),
                                       BugReport::mailBody(deliveryReadText(written.dir / "report.txt")));
  // The first argument is the program's place; it gets the full path found above.
  args.front() = program.get();
  // A thread of its own: xdg-email may wait for the mail app it starts, and the zips must not wait for it.
  std::thread([written, host, args] {
    auto ran = ChildProcess::run(ChildRequest{args});
    runOnMain([written, host, handed = ran.has_value(), why = ran ? std::string() : ran.error()] {
      // xdg-email tells only that the mail app took the message, never that it was sent.
      if (handed) return deliveryRecord(written, "email", std::nullopt, host);
      std::fprintf(stderr, "[bugreport] xdg-email failed: %s\n", why.c_str());
      mailtoFallback(written, host);
    });
  }).detach();
}

// Falls back to the home folder when no desktop folder is configured or the configured one doesn't
// exist.
fs::path desktopFolder() {
  std::error_code ec;
  if (const char* desktop = g_get_user_special_dir(G_USER_DIRECTORY_DESKTOP); desktop && fs::is_directory(desktop, ec))
    return desktop;
  return g_get_home_dir();
}

// The last route. The zip is left where the user can find it, because they have to attach it to
// the message themselves.
void mailtoFallback(const BugReport::Written& written, HostPtr host) {
  deliveryWorker().async([written, host] {
    const std::string name = BugReport::attachZipName(written.id);
    const fs::path folder = desktopFolder();
    const fs::path zip = folder / name;
    // Compared by path because the desktop setting may itself point to the home folder; the texts
    // then mustn't speak of a desktop.
    const bool onDesktop = folder != fs::path(g_get_home_dir());
    auto made = ReportZip::write(BugReport::zipEntries(written), zip);
    if (!made) std::fprintf(stderr, "[bugreport] not zipped: %s\n", made.error().c_str());
    runOnMain([written, host, zip, name, onDesktop, zipped = made.has_value()] {
      std::optional<std::string> zipName;
      if (zipped) zipName = name;
      const std::string body = BugReport::attachBody(zipName, BugReport::mailBody(deliveryReadText(written.dir / "report.txt")), onDesktop);
      const std::string link = BugReport::mailtoLink(BugReport::support(), BugReport::subject(written.draft), body);
      if (g_uri_is_valid(link.c_str(), G_URI_FLAGS_NONE, nullptr)) {
        GErrorPtr error;
        if (!g_app_info_launch_default_for_uri(link.c_str(), nullptr, outParam(error)))
          std::fprintf(stderr, "[bugreport] the mailto link did not open: %s\n", error->message);
      }
      // Reached whether or not the link opened, and without a zip too: "mailto+zip" or "mailto"
      // records which it was, and the host is then pointed to the zip or else to the report's own
      // folder.
      deliveryRecord(written, zipped ? "mailto+zip" : "mailto", std::nullopt, host);
      if (host->attach) host->attach(BugReport::attachAlert(zipName, BugReport::support(), onDesktop), zipped ? zip : written.dir);
    });
  });
}

void reveal(const fs::path& item) { reveal(std::vector<fs::path>{item}); }

// Asks the file manager over the session bus to select the items; without a bus or an answer, it
// opens just the folder. The first item alone decides that folder.
void reveal(const std::vector<fs::path>& items) {
  if (items.empty()) return;
  GVariantBuilder uris;
  g_variant_builder_init(&uris, G_VARIANT_TYPE("as"));
  for (const auto& item : items)
    if (GCharPtr uri(g_filename_to_uri(item.c_str(), nullptr, nullptr)); uri) g_variant_builder_add(&uris, "s", uri.get());
  std::error_code ec;
  // A directory is opened itself, a file by its parent: "/a/b.zip" gives "/a".
  const fs::path folder = fs::is_directory(items.front(), ec) ? items.front() : items.front().parent_path();
  GObjectPtr<GDBusConnection> bus(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr));
  if (!bus) {
    // No variant takes over the builder on this path, so it has to be cleared here; below,
    // g_variant_new consumes it.
    g_variant_builder_clear(&uris);
    GCharPtr folderUri(g_filename_to_uri(folder.c_str(), nullptr, nullptr));
    if (folderUri) g_app_info_launch_default_for_uri(folderUri.get(), nullptr, nullptr);
    return;
  }
  // The call returns at once and its callback runs later, so the folder is kept on the heap; the
  // callback's unique_ptr frees it.
  auto* open = new fs::path(folder);
  g_dbus_connection_call(
      bus.get(), "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1", "org.freedesktop.FileManager1",
      "ShowItems", g_variant_new("(ass)", &uris, ""), nullptr, G_DBUS_CALL_FLAGS_NONE, 5000, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<fs::path> folder(static_cast<fs::path*>(data));
        GVariantPtr answer(g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, nullptr));
        // An error, or no reply within the 5000 ms of the call, leaves `answer` null and leads to
        // opening the folder.
        if (answer) return;
        GCharPtr folderUri(g_filename_to_uri(folder->c_str(), nullptr, nullptr));
        if (folderUri) g_app_info_launch_default_for_uri(folderUri.get(), nullptr, nullptr);
      },
      open);
}

}  // namespace quova::ReportDelivery
