// Calls the probe library through stubs bound on demand: the call named on the command line goes first,
// through the binder, then every call again through the bound slots. Each must give what a direct call
// gives. Exits 0 when all do.
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/stubs/StubProbeCalls.h"

namespace {

std::string probeFormatted() {
  char out[160] = {};
  int written = callProbeFormat(out, sizeof out);
  return std::to_string(written) + ":" + out;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::pair<std::string, std::function<std::string()>>> calls = {
      // 1 + 4 + 9 + 16 + 25 + 36 = 91; 0.5 + 0.5 + 0.375 + 6 + 12.5 + 21 + 31.5 + 44 = 116.375; 700; 750.
      {"registers", [] { return std::to_string(callProbeRegisters()); }},
      {"format", probeFormatted},
      {"scale", [] { return std::to_string(callProbeScale()); }},
      {"reverse", [] { return std::to_string(callProbeReverse()); }},
  };
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"registers", std::to_string(91 + 116.375 + 700 + 750)},
      {"format", "64:42 sheet 1.25 9000000000 -2.500 x 1.0 2.0 3.0 4.0 5.0 6.0 7.5 -7"},
      {"scale", std::to_string(4.5f)},
      {"reverse", "321"},
  };
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s registers|format|scale|reverse\n", argv[0]);
    return 2;
  }
  int failures = 0;
  auto check = [&](std::size_t i, const char* when) {
    auto got = calls[i].second();
    if (got == expected[i].second) return;
    std::fprintf(stderr, "%s (%s): got \"%s\", expected \"%s\"\n", calls[i].first.c_str(), when, got.c_str(),
                 expected[i].second.c_str());
    ++failures;
  };
  bool known = false;
  for (std::size_t i = 0; i < calls.size(); ++i)
    if (calls[i].first == argv[1]) check(i, "first, through the binder"), known = true;
  if (!known) return 2;
  for (std::size_t i = 0; i < calls.size(); ++i) check(i, "bound");
  return failures == 0 ? 0 : 1;
}
