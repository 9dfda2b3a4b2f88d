#pragma once
// A zip read back with libzip for the tests: its entries in order, with their bytes.
#include <zip.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace quova::test {

using ZipListing = std::vector<std::pair<std::string, std::string>>;

// The entries of the zip `file`; empty when it does not open as a zip.
inline ZipListing readZip(const std::filesystem::path& file) {
  ZipListing out;
  int code = 0;
  zip_t* archive = zip_open(file.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
  if (!archive) return out;
  for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &st) != 0) continue;
    std::string bytes(st.size, '\0');
    if (zip_file_t* entry = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0)) {
      zip_int64_t n = zip_fread(entry, bytes.data(), bytes.size());
      bytes.resize(n < 0 ? 0 : static_cast<std::size_t>(n));
      zip_fclose(entry);
    }
    out.emplace_back(st.name, std::move(bytes));
  }
  zip_discard(archive);
  return out;
}

}  // namespace quova::test
