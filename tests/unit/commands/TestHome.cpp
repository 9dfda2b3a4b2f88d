// The whole executable runs with its own settings folder, set before the settings store is first made.
#include "tests/support/TempFolder.hpp"

namespace {

const quova::test::TestHome home("quova-commands", "commands");

}  // namespace
