// The whole executable runs with its own settings folder, set before the settings store is first made:
// the firm standard lives in the settings store.
#include "tests/support/TempFolder.hpp"

namespace {

const quova::test::TestHome home("quova-standards", "standards");

}  // namespace
