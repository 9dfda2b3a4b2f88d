/*
 * Reads the options of a developer print run, formats its report lines and moves the finished file
 * into place. The readers take input they cannot parse as no options or no lines. replace() relies
 * on partName() and discard() when a plain rename fails.
 */
#include "core/print/PrintDevLines.hpp"

#include <cmath>
#include <random>
#include <set>

namespace quova::PrintDevLines {

namespace {

std::string printDevNumber(const Json& entry, std::string_view key) {
  const Json* v = json::member(entry, key);
  if (!v || !v->is_number()) return "0";
  if (v->is_number_integer() || v->is_number_unsigned()) return v->dump();
  const double d = v->get<double>();
  // Drops the fraction of a whole number, so 612.0 prints as "612"; the bound keeps the cast
  // within long long.
  if (d == std::floor(d) && std::abs(d) < 1e15) return std::to_string(static_cast<long long>(d));
  return v->dump();
}

}  // namespace

std::optional<Json> readOptions(const std::optional<std::string>& value) {
  if (!value) return std::nullopt;
  auto parsed = json::parse(*value);
  if (!parsed || !parsed->is_object()) return std::nullopt;
  return parsed;
}

std::vector<std::string> progressLines(const std::string& progress) {
  std::vector<std::string> lines;
  auto parsed = json::parse(progress);
  if (!parsed || !parsed->is_object()) return lines;
  if (const Json* raster = json::array(*parsed, "raster"))
    for (const auto& entry : *raster) {
      if (!entry.is_object()) continue;
      lines.push_back("[print] raster " + printDevNumber(entry, "width") + "x" + printDevNumber(entry, "height") + " at " +
                      printDevNumber(entry, "dpi") + " dpi " + json::str(entry, "encoding").value_or(""));
    }
  if (auto warnings = json::strings(*parsed, "warnings"))
    for (const auto& w : *warnings) lines.push_back("[print] warning " + w);
  return lines;
}

std::string jobLine(const std::string& path, std::size_t composed, const std::vector<std::pair<double, double>>& printed) {
  // The set merges equal sizes and sorts them as text, so "1224x792" comes before "612x792".
  std::set<std::string> sizes;
  for (const auto& [w, h] : printed) sizes.insert(std::to_string(std::llround(w)) + "x" + std::to_string(std::llround(h)));
  std::string joined;
  for (const auto& s : sizes) joined += (joined.empty() ? "" : ",") + s;
  return "[print] job " + path + ": composed " + std::to_string(composed) + ", printed " + std::to_string(printed.size()) +
         " pages " + joined;
}

std::filesystem::path partName(const std::filesystem::path& to) {
  static std::mt19937_64 random{std::random_device{}()};
  // Staying in the target's folder lets the last rename work within one file system. For "out.pdf"
  // the name is ".out.pdf.", a random number, then ".part".
  return to.parent_path() / ("." + to.filename().string() + "." + std::to_string(random() % 1000000000) + ".part");
}

void discard(const std::filesystem::path& file) {
  std::error_code ec;
  std::filesystem::remove(file, ec);
}

bool replace(const std::filesystem::path& from, const std::filesystem::path& to) {
  std::error_code ec;
  // Any failure here leads to the copy below, not only one between file systems.
  std::filesystem::rename(from, to, ec);
  if (!ec) return true;
  // Another file system: a whole copy beside the target first, then the one step.
  const auto part = partName(to);
  std::filesystem::copy_file(from, part, std::filesystem::copy_options::overwrite_existing, ec);
  if (!ec) std::filesystem::rename(part, to, ec);
  // ec holds the failure of either the copy or the second rename; in both cases only the partial
  // file goes, and the source stays.
  if (ec) {
    discard(part);
    return false;
  }
  // Removed only once the target is in place; a failure to remove it does not change the result.
  discard(from);
  return true;
}

}  // namespace quova::PrintDevLines
