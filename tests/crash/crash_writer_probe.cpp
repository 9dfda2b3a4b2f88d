// Installs the crash writer on the folder QUOVA_CRASH_DIR names, then dies as its argument says:
// "segv" writes through a null pointer, "abort" aborts, "fpe" divides by zero, "term" is sent SIGSEGV
// by itself, "throw" lets an exception escape. Prints nothing; ends with status 3 when it could not install the writer or was not told how
// to die, and 4 if it survived.
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "platform/crash/CrashWriter.hpp"

namespace {

[[noreturn]] void probeThrow() { throw std::runtime_error("probe exception"); }

}  // namespace

int main(int argc, char** argv) {
  const char* folder = std::getenv("QUOVA_CRASH_DIR");
  if (!folder || argc < 2 || !quova::CrashWriter::install(folder, "probe-1.0")) return 3;
  const char* how = argv[1];
  if (std::strcmp(how, "segv") == 0) {
    volatile int* nowhere = nullptr;
    *nowhere = 1;
  } else if (std::strcmp(how, "abort") == 0) {
    std::abort();
  } else if (std::strcmp(how, "fpe") == 0) {
    volatile int dividend = 7, zero = 0;
    volatile int quotient = dividend / zero;
    (void)quotient;
  } else if (std::strcmp(how, "term") == 0) {
    std::raise(SIGSEGV);
  } else if (std::strcmp(how, "throw") == 0) {
    probeThrow();
  } else {
    return 3;
  }
  return 4;
}
