// The text recognition self-test's options from the command line: whatever the bytes, the options
// hold only values of their own types, the script's arguments are an object with every argument, and
// the summary of any engine answer is an object with the run.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/devtools/OcrSelfTest.hpp"

using namespace quova;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const auto options = OcrSelfTest::parseOptions(text);
  if (options.wait < 0 || options.undo < 0) std::abort();
  const Json arguments = OcrSelfTest::scriptArguments(options);
  if (!arguments.is_object() || arguments.size() != 6 || !arguments["queries"].is_array() ||
      !arguments["corrections"].is_array())
    std::abort();
  for (const auto& q : arguments["queries"])
    if (!q.is_string()) std::abort();
  (void)OcrSelfTest::candidatePages(Json(text));
  const Json summary = OcrSelfTest::summary(Json(text), std::nullopt, OcrRun::Report{}, {Json(text)}, std::nullopt);
  if (!summary.is_object() || !summary.contains("ran")) std::abort();
  (void)OcrSelfTest::summaryLine(summary);
  return 0;
}
