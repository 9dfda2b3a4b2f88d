/*
 * Keeps signing certificates as PKCS #12 files in one folder, an imported one with its PEM chain
 * beside it, and their passwords in the keyring. Importing opens the file with the given password
 * first, then stores password, copy and chain, and takes them back when a later step fails.
 * Listing reads a certificate from the PEM file where it can, which needs no password. Signing
 * opens the PKCS #12 file itself and turns to the keyring only when the first attempt fails on the
 * password. The file's path is the keyring's key, so a moved or renamed file no longer finds its
 * password.
 */
#include "platform/crypto/IdentityStore.hpp"

#include <openssl/pem.h>

#include <cstdlib>
#include <system_error>

#include "core/document/DiskFile.hpp"
#include "core/signatures/IdentityFile.hpp"

namespace fs = std::filesystem;

namespace quova {

namespace {

constexpr std::size_t kMaxIdentityFileBytes = 1 << 20;  // a certificate file is a few kilobytes

bool isPkcs12Name(const fs::path& file) {
  std::string ext = file.extension().string();
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".p12" || ext == ".pfx";
}

// The chain shares the stem: "signer.p12" goes with "signer.pem".
fs::path chainFile(const fs::path& p12) {
  fs::path pem = p12;
  pem.replace_extension(".pem");
  return pem;
}

std::optional<std::string> readSmall(const fs::path& file) {
  std::error_code ec;
  // The size is checked before reading, so a large file is never loaded. A failed file_size
  // returns the largest value and is refused as well.
  if (!fs::is_regular_file(file, ec) || fs::file_size(file, ec) > kMaxIdentityFileBytes || ec) return std::nullopt;
  auto bytes = DiskFile::read(file);
  if (!bytes) return std::nullopt;
  return std::move(*bytes);
}

std::string quoted(const fs::path& file) { return "\u201C" + file.filename().string() + "\u201D"; }

}  // namespace


// `only` may name a single file or a folder; files() then looks there instead of in folder().
IdentityStore::IdentityStore(SecretStore& secrets, std::optional<fs::path> only) : secrets_(secrets), only_(std::move(only)) {}

IdentityStore IdentityStore::forLaunch(SecretStore& secrets, const LaunchArgs& args) {
  auto only = args.after("--sign-keychain");
  return IdentityStore(secrets, only ? std::optional<fs::path>(*only) : std::nullopt);
}

fs::path IdentityStore::folder() {
  // This path is used as it stands, with no subfolders added, unlike the two below. A variable set
  // to nothing counts as unset.
  if (const char* dir = std::getenv("QUOVA_IDENTITIES_DIR"); dir && *dir) return fs::path(dir);
  fs::path data;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
    data = xdg;
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    data = fs::path(home) / ".local" / "share";
  }
  return data / "Quova PDF" / "Identities";
}

std::vector<fs::path> IdentityStore::files() const {
  const fs::path where = only_.value_or(folder());
  std::error_code ec;
  // A file named outright is taken whatever its extension; the extension test applies to folder
  // entries. A missing folder gives an empty list, not an error.
  if (only_ && fs::is_regular_file(where, ec)) return {where};
  std::vector<fs::path> found;
  for (fs::directory_iterator it(where, ec), end; !ec && it != end; it.increment(ec))
    if (isPkcs12Name(it->path()) && it->is_regular_file(ec)) found.push_back(it->path());
  std::ranges::sort(found);  // the folder's order is the file system's; names give a stable one
  return found;
}

std::vector<signatures::Identity> IdentityStore::identities(std::time_t now) const {
  std::vector<signatures::Identity> list;
  for (const fs::path& file : files()) {
    signatures::CertPtr cert;
    if (auto pem = readSmall(chainFile(file))) cert = signatures::firstPemCertificate(*pem);
    // Without a usable PEM certificate the PKCS #12 file is opened instead, which may ask the
    // keyring. A file that fails both ways is left out without a message.
    if (!cert)
      if (auto opened = open(signatures::Identity{.file = file})) cert = opened->certificate;
    if (!cert || !signatures::canSign(cert.get(), now)) continue;
    list.push_back(signatures::describe(file, std::move(cert)));
  }
  signatures::sortByName(list);
  return list;
}

std::expected<signatures::SigningKey, std::string> IdentityStore::open(const signatures::Identity& identity) const {
  constexpr std::string_view couldNot = "The private key could not sign";
  auto bytes = readSmall(identity.file);
  if (!bytes) return std::unexpected(std::string(couldNot) + " (" + quoted(identity.file) + " can't be read)");
  auto opened = signatures::openPkcs12(*bytes, "");
  if (!opened && opened.error() == signatures::IdentityFileFailure::wrongPassword) {
    auto password = secrets_.lookup(service, identity.file.string());
    // An error means the keyring failed; a successful lookup with an empty optional means it has
    // no entry for this path.
    if (!password) return std::unexpected(std::string(couldNot) + " (the keyring could not be asked: " + password.error() + ")");
    if (!*password) return std::unexpected(std::string(couldNot) + " (the keyring holds no password for " + quoted(identity.file) + ")");
    // This replaces the first result, so the switch below judges the last attempt: wrongPassword
    // there means the keyring's password failed, not that none was tried.
    opened = signatures::openPkcs12(*bytes, (*password)->c_str());
  }
  if (opened) return std::move(*opened);
  switch (opened.error()) {
    case signatures::IdentityFileFailure::wrongPassword:
      return std::unexpected(std::string(couldNot) + " (the keyring's password doesn't open " + quoted(identity.file) + ")");
    case signatures::IdentityFileFailure::noKey:
      return std::unexpected(std::string(couldNot) + " (" + quoted(identity.file) + " holds no private key)");
    case signatures::IdentityFileFailure::notPkcs12:
      break;
  }
  return std::unexpected(std::string(couldNot) + " (" + quoted(identity.file) + " isn't a certificate file)");
}

std::expected<fs::path, std::string> IdentityStore::import(const fs::path& file, const std::string& password) {
  auto bytes = readSmall(file);
  if (!bytes) return std::unexpected(quoted(file) + " can't be read as a certificate file.");
  auto opened = signatures::openPkcs12(*bytes, password.c_str());
  if (!opened) {
    switch (opened.error()) {
      case signatures::IdentityFileFailure::wrongPassword:
        return std::unexpected("The password doesn't open " + quoted(file) + ".");
      case signatures::IdentityFileFailure::noKey:
        return std::unexpected(quoted(file) + " holds no private key with its certificate.");
      case signatures::IdentityFileFailure::notPkcs12:
        return std::unexpected(quoted(file) + " isn't a certificate file with its private key (PKCS #12).");
    }
  }
  const fs::path where = folder();
  std::error_code ec;
  fs::create_directories(where, ec);
  if (ec) return std::unexpected("The folder of certificates couldn't be made (" + ec.message() + ").");
  fs::permissions(where, fs::perms::owner_all, fs::perm_options::replace, ec);
  // A new name beside the ones there: "signer.p12", "signer 2.p12", ...
  fs::path target = where / (file.stem().string() + ".p12");
  // A name is taken when either file of the pair exists: a lone "signer.pem" already moves the
  // import to "signer 2.p12", keeping its chain apart from the one there.
  for (int n = 2; fs::exists(target, ec) || fs::exists(chainFile(target), ec); ++n)
    target = where / (file.stem().string() + " " + std::to_string(n) + ".p12");

  // The password goes in before the files, so a keyring failure ends the import with nothing
  // copied. It is stored under the target's path, the same string open() looks up.
  if (!password.empty()) {
    if (auto kept = secrets_.store(service, target.string(), password); !kept)
      return std::unexpected("The password couldn't be kept in the keyring, so " + quoted(file) +
                             " wasn't imported (" + kept.error() + ").");
  }
  // Errors are ignored here so that the caller gets the message of the step that failed.
  auto undo = [&] {
    std::error_code ignored;
    fs::remove(target, ignored);
    fs::remove(chainFile(target), ignored);
    if (!password.empty()) (void)secrets_.remove(service, target.string());
  };
  if (auto copied = DiskFile::copyNew(file, target, 0600); !copied) {
    undo();
    return std::unexpected(quoted(file) + " couldn't be copied into the folder of certificates (" + copied.error().message() + ").");
  }
  std::string pem;
  signatures::BioPtr bio(BIO_new(BIO_s_mem()));
  // The signer's own certificate must come first, because identities() takes the first one in the
  // PEM file. One failed write makes the whole chain count as failed.
  bool written = bio && PEM_write_bio_X509(bio.get(), opened->certificate.get()) == 1;
  for (const auto& other : opened->others) written = written && PEM_write_bio_X509(bio.get(), other.get()) == 1;
  char* data = nullptr;
  const long length = written ? BIO_get_mem_data(bio.get(), &data) : 0;
  // The data belongs to the BIO, so it is copied out. An empty result is reported below as an I/O
  // error, and no chain file is written.
  if (length > 0) pem.assign(data, static_cast<std::size_t>(length));
  auto chainWritten = pem.empty() ? std::expected<void, std::error_code>(std::unexpected(std::make_error_code(std::errc::io_error)))
                                  : DiskFile::writeAtomically(chainFile(target), pem, 0644);
  if (!chainWritten) {
    undo();
    return std::unexpected("The chain of " + quoted(file) + " couldn't be written (" + chainWritten.error().message() + ").");
  }
  return target;
}

}  // namespace quova
