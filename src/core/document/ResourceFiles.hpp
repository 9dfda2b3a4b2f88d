#pragma once
// Which file of the resources folder answers a "quova-res" request, and with what content type.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace quova {

class ResourceFiles {
 public:
  static constexpr std::string_view scheme = "quova-res";
  static constexpr std::string_view base = "quova-res://app/";

  // `root` is made absolute, normalised and resolved once; an empty or missing folder refuses everything.
  explicit ResourceFiles(const std::filesystem::path& root);

  // The file for a request path (percent escapes already decoded). Only regular files strictly inside
  // the root qualify: ".." segments and symbolic links that leave the folder, and the folder itself, give nothing.
  std::optional<std::filesystem::path> file(std::string_view requestPath) const;

  // The "Content-Type" value for a file name's extension (case-insensitive).
  static std::string contentType(const std::filesystem::path& file);

  const std::optional<std::filesystem::path>& root() const { return root_; }

  // The resources folder of a program at `program`: "resources" beside it in a build tree, else the
  // installed data folder, `installed` taken relative to the program's folder ("../share/quova-pdf").
  // A folder counts only when it holds the engine's page; none when neither does.
  static std::optional<std::filesystem::path> locate(const std::filesystem::path& program,
                                                     const std::filesystem::path& installed);

 private:
  std::optional<std::filesystem::path> root_;
};

// Decodes %XX escapes; malformed escapes are kept as they stand.
std::string percentDecode(std::string_view text);

}  // namespace quova
