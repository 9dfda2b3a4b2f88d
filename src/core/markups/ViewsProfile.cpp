/*
 * Carries the list views into and out of a profile object, leaving the stored form and the merging
 * to ListViews.
 */
#include "core/markups/ViewsProfile.hpp"

#include "core/markups/ListViews.hpp"
#include "core/profiles/ProfileFile.hpp"

namespace quova::ViewsProfile {

Json capture(const SettingsStore& store, std::string_view name) {
  Json views = Json::array();
  for (auto& view : ListViews::stored(store)) views.push_back(std::move(view));
  return {{"format", ProfileFile::format}, {"name", std::string(name)}, {"views", views}};
}

std::vector<std::string> apply(SettingsStore& store, const Json& profile, bool mergeViews) {
  std::vector<std::string> lines;
  // No line from ListViews leaves the list empty, so the caller has nothing to report.
  if (auto line = ListViews::applyProfile(store, profile, mergeViews)) lines.push_back(*line);
  return lines;
}

}  // namespace quova::ViewsProfile
