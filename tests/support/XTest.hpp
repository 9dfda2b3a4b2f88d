#pragma once
// The window tests drive the X server's pointer and keyboard through the program's own XTest.
#include "platform/display/XTest.hpp"

namespace quova::test {
using XTest = quova::XTest;
}  // namespace quova::test
