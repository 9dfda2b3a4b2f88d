#include "core/standards/StandardsInstall.hpp"

namespace quova::Standards {

std::vector<std::string> install(const Json&, std::string_view, const Json&) { return {std::string(notInstalledLine)}; }

}  // namespace quova::Standards
