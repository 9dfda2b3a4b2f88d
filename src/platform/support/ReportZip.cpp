/*
 * Registers every entry with the archive first and leaves the reading, compressing and writing to
 * zip_close, so the loop itself copies no file contents.
 */
#include "platform/support/ReportZip.hpp"

#include <zip.h>

#include <system_error>

namespace fs = std::filesystem;

namespace quova::ReportZip {

std::expected<void, std::string> write(const std::vector<BugReport::ZipEntry>& entries, const fs::path& dest) {
  std::error_code ec;
  // Without this, an open that fails could leave an earlier zip at the destination.
  fs::remove(dest, ec);
  int code = 0;
  zip_t* archive = zip_open(dest.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  if (!archive) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    std::string why = zip_error_strerror(&error);
    zip_error_fini(&error);
    return std::unexpected("The zip could not be made: " + why + ".");
  }
  const auto fail = [&](const std::string& what) -> std::expected<void, std::string> {
    // The message is built before zip_discard, which frees the archive that holds its text.
    std::string why = what + ": " + zip_strerror(archive) + ".";
    zip_discard(archive);
    std::error_code ignored;
    fs::remove(dest, ignored);
    return std::unexpected(why);
  };
  for (const auto& entry : entries) {
    // Read when the archive is closed; a file that cannot be read then fails the close.
    zip_source_t* source = zip_source_file(archive, entry.file.c_str(), 0, 0);
    if (!source) return fail("\u201C" + entry.name + "\u201D could not be read");
    if (zip_file_add(archive, entry.name.c_str(), source, ZIP_FL_ENC_UTF_8) < 0) {
      // A successful add passes the source to the archive; after a refusal, such as a repeated
      // name, it must be freed here.
      zip_source_free(source);
      return fail("\u201C" + entry.name + "\u201D could not be added");
    }
  }
  // A failed close leaves the archive open, so fail can still read its error and discard it.
  if (zip_close(archive) != 0) return fail("The zip could not be written");
  return {};
}

}  // namespace quova::ReportZip
