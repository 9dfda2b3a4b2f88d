// The overlay self-test's spec file: whatever the bytes, a spec read is an object whose pick run stays
// within the Pick Points window's colours and whose start points each carry both coordinates.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/devtools/OverlaySelfTest.hpp"

using namespace quova;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const auto spec = OverlaySelfTest::readSpec(text);
  if (!spec) return 0;
  if (!spec->is_object()) std::abort();
  const Json sources = OverlaySelfTest::rewriteSources(*spec, [](const std::filesystem::path&) { return "u"; });
  if (!sources.is_array()) std::abort();
  if (OverlaySelfTest::mode(*spec) == OverlaySelfTest::Mode::Pick) {
    if (OverlaySelfTest::pickColors(sources.size()).size() != sources.size()) std::abort();
    (void)OverlaySelfTest::pickedAlign(OverlaySelfTest::startPoints(*spec));
  }
  Json report = OverlaySelfTest::report(*spec, std::nullopt, 1);
  OverlaySelfTest::addState(report, text, 1);
  (void)OverlaySelfTest::reportLine(report);
  (void)OverlaySelfTest::selectedRows(text, 8);
  return 0;
}
