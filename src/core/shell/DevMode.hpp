#pragma once
// Whether the process runs under a developer or test launch flag. The application shell installs the
// answer at launch; until it does, the process is not in developer mode.
#include <functional>

namespace quova::DevMode {

bool active();
void install(std::function<bool()> answer);

}  // namespace quova::DevMode
