#pragma once
// The eleven groups into which a settings profile's content is divided. Each group's key names it in
// option lists and command lines; its title is what dialogs and report lines show. The groups are
// listed in one fixed order, which is also the order in which a profile is applied.
#include <optional>
#include <string_view>
#include <vector>

namespace quova {

enum class ProfileGroup {
  toolSets,
  stamps,
  signatures,
  columns,
  layout,
  defaults,
  units,
  statuses,
  shortcuts,
  standards,
  views,
};

namespace ProfileGroups {

// All eleven, in order.
const std::vector<ProfileGroup>& all();
// The group's key ("toolSets", "stamps" ...).
std::string_view key(ProfileGroup group);
// The group with exactly this key (case matters); none for any other text.
std::optional<ProfileGroup> fromKey(std::string_view key);
// The group's title ("Tool sets", "Custom columns", "Units and scales" ...).
std::string_view title(ProfileGroup group);

}  // namespace ProfileGroups
}  // namespace quova
