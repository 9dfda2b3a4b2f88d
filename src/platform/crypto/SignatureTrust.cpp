/*
 * Gathers the certificates the user trusts and checks a document's signatures against them off the
 * main thread. The worker itself calls load(), so a check uses the trust folder as it stands at
 * that moment, and neither reading certificates nor hashing the document holds up the main loop.
 * The arguments move into the worker, and the result moves back through the main loop to the
 * callback.
 */
#include "platform/crypto/SignatureTrust.hpp"

#include <glib.h>
#include <sys/mman.h>
#include <openssl/pem.h>

#include <algorithm>
#include <cstdlib>
#include <thread>

#include "core/document/DiskFile.hpp"
#include "platform/loop/MainLoop.hpp"
#include "platform/process/StartupTiming.hpp"

namespace fs = std::filesystem;

namespace quova::SignatureTrust {

namespace {

constexpr std::uintmax_t kTrustMaxPemBytes = 4u << 20;  // a folder of certificates, not of files

void trustReadPem(const fs::path& file, std::vector<signatures::CertPtr>& into) {
  std::error_code ec;
  // On an error file_size gives the largest value, so a file of unknown size is refused as well.
  // The limit also lets the length fit the int that BIO_new_mem_buf takes below.
  if (!fs::is_regular_file(file, ec) || fs::file_size(file, ec) > kTrustMaxPemBytes || ec) return;
  auto text = DiskFile::read(file);
  if (!text) return;
  // The BIO reads from `text` without copying it, so `text` has to outlive it.
  signatures::BioPtr bio(BIO_new_mem_buf(text->data(), static_cast<int>(text->size())));
  while (bio)
    if (X509* cert = PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr)) into.push_back(signatures::ownCert(cert));
    else break;
}

}  // namespace

fs::path folder() {
  if (const char* dir = std::getenv("QUOVA_TRUST_DIR"); dir && *dir) return fs::path(dir);
  fs::path data;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) data = xdg;
  else if (const char* home = std::getenv("HOME"); home && *home) data = fs::path(home) / ".local" / "share";
  return data / "Quova PDF" / "Trust";
}

signatures::TrustSettings load() {
  signatures::TrustSettings trust;
  std::error_code ec;
  std::vector<fs::path> files;
  for (fs::directory_iterator it(folder(), ec), end; !ec && it != end; it.increment(ec)) {
    const std::string ext = it->path().extension().string();
    if (ext == ".pem" || ext == ".crt") files.push_back(it->path());
  }
  // Directory order is unspecified; sorting gives the trusted certificates the same order for the
  // same files.
  std::ranges::sort(files);
  for (const auto& file : files) trustReadPem(file, trust.trusted);
  return trust;
}

void verifyInBackground(fs::path file, Json list, std::function<void(Json result)> then) {
  std::thread([file = std::move(file), list = std::move(list), then = std::move(then)]() mutable {
    // Mapped, not read: a drawing of a hundred megabytes is hashed where it lies.
    GMappedFile* mapped = g_mapped_file_new(file.c_str(), FALSE, nullptr);
    // Stays empty when the mapping fails or the file has no bytes. Otherwise it points into the
    // mapping, which therefore has to last until verifySignatures returns.
    std::string_view bytes;
    if (mapped && g_mapped_file_get_contents(mapped))
      bytes = std::string_view(g_mapped_file_get_contents(mapped), g_mapped_file_get_length(mapped));
#ifdef MADV_POPULATE_READ
    // Its pages are mapped in one go rather than a fault at a time as the digest reaches them.
    if (!bytes.empty()) ::madvise(const_cast<char*>(bytes.data()), bytes.size(), MADV_POPULATE_READ);
#endif
    StartupTiming::mark("signatures: file mapped");
    Json result = signatures::verifySignatures(bytes, list, load());
    StartupTiming::mark("signatures: checked");
    if (mapped) g_mapped_file_unref(mapped);
    runOnMain([then = std::move(then), result = std::move(result)]() mutable { then(std::move(result)); });
  }).detach();
}

}  // namespace quova::SignatureTrust
