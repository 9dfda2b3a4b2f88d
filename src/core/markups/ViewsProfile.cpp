#include "core/markups/ViewsProfile.hpp"

#include "core/document/DiskFile.hpp"
#include "core/markups/ListViews.hpp"

namespace quova::ViewsProfile {

Json capture(const SettingsStore& store, std::string_view name) {
  Json views = Json::array();
  for (auto& view : ListViews::stored(store)) views.push_back(std::move(view));
  return {{"name", std::string(name)}, {"views", views}};
}

std::expected<void, std::string> write(const Json& profile, const std::filesystem::path& file) {
  // nlohmann's objects keep their keys in alphabetical order.
  std::string text;
  try {
    text = profile.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
  } catch (const std::exception& e) {
    return std::unexpected(std::string("The profile could not be written: ") + e.what());
  }
  if (auto written = DiskFile::writeAtomically(file, text); !written)
    return std::unexpected("The profile could not be written: " + written.error().message());
  return {};
}

std::expected<Json, std::string> read(const std::filesystem::path& file) {
  auto bytes = DiskFile::read(file);
  if (!bytes) return std::unexpected("The profile could not be read: " + bytes.error().message());
  auto value = json::parse(*bytes);
  if (!value || !value->is_object()) return std::unexpected(std::string("The file is not a profile."));
  return *value;
}

std::vector<std::string> apply(SettingsStore& store, const Json& profile, bool mergeViews) {
  std::vector<std::string> lines;
  if (auto line = ListViews::applyProfile(store, profile, mergeViews)) lines.push_back(*line);
  return lines;
}

}  // namespace quova::ViewsProfile
