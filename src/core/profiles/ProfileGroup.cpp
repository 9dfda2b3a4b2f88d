/*
 * Answers key, title and order questions about profile groups from one constant table, so that
 * these texts cannot drift apart. Titles and keys are fetched by position, and a key is turned
 * back into its group by a scan.
 */
#include "core/profiles/ProfileGroup.hpp"

#include <array>

namespace quova::ProfileGroups {

namespace {

struct ProfileGroupNames {
  ProfileGroup group;
  std::string_view key;
  std::string_view title;
};

// Rows must stand in the order of the enum, because a group's number is used as its row index:
// units is 6 and so reads the seventh row. A new group needs its row at the same place.
constexpr std::array<ProfileGroupNames, 11> profileGroupNames{{
    {ProfileGroup::toolSets, "toolSets", "Tool sets"},
    {ProfileGroup::stamps, "stamps", "Stamps"},
    {ProfileGroup::signatures, "signatures", "Signatures"},
    {ProfileGroup::columns, "columns", "Custom columns"},
    {ProfileGroup::layout, "layout", "Layout"},
    {ProfileGroup::defaults, "defaults", "Defaults"},
    {ProfileGroup::units, "units", "Units and scales"},
    {ProfileGroup::statuses, "statuses", "Status values"},
    {ProfileGroup::shortcuts, "shortcuts", "Keyboard shortcuts"},
    {ProfileGroup::standards, "standards", "Standards"},
    {ProfileGroup::views, "views", "Markups List views"},
}};

// No range check: a value outside the enum would read past the table.
const ProfileGroupNames& namesOf(ProfileGroup group) { return profileGroupNames[static_cast<std::size_t>(group)]; }

}  // namespace

const std::vector<ProfileGroup>& all() {
  static const std::vector<ProfileGroup> groups = [] {
    std::vector<ProfileGroup> out;
    for (const auto& names : profileGroupNames) out.push_back(names.group);
    return out;
  }();
  return groups;
}

std::string_view key(ProfileGroup group) { return namesOf(group).key; }

std::optional<ProfileGroup> fromKey(std::string_view key) {
  for (const auto& names : profileGroupNames)
    if (names.key == key) return names.group;
  return std::nullopt;
}

std::string_view title(ProfileGroup group) { return namesOf(group).title; }

}  // namespace quova::ProfileGroups
