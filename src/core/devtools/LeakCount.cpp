/*
 * Words the leak figures and decides whether a count polls again or holds. The caller supplies the
 * counts and the elapsed time, so nothing here waits or keeps state.
 */
#include "core/devtools/LeakCount.hpp"

#include <cstdint>
#include <cstdio>

namespace quova::LeakCount {

std::string line(const Counts& counts) {
  return "docs alive " + std::to_string(counts.docs) + " windows " + std::to_string(counts.windows) + " webviews " +
         std::to_string(counts.webviews);
}

std::string report(const std::optional<std::string>& label, const Counts& counts, std::size_t open) {
  std::string out = "[leak] ";
  if (label) out += *label + ": ";
  return out + line(counts) + " open " + std::to_string(open);
}

std::string liveDocLine(const void* address, long pid) {
  // The text needs 19 bytes: "0x", 16 digits and the closing null.
  char hex[32];
  std::snprintf(hex, sizeof hex, "0x%016llx",
                static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(address)));
  return std::string("[leak] live Doc ") + hex + " pid " + std::to_string(pid);
}

bool pollAgain(std::size_t alive, std::size_t open, double elapsedSeconds) {
  // Polling stops as soon as alive equals open; with 3 alive and 2 open it goes on until
  // kSettleSeconds have passed.
  return alive > open && elapsedSeconds < kSettleSeconds;
}

bool holds(const std::optional<std::string>& label, bool holdVariableSet) { return !label && holdVariableSet; }

}  // namespace quova::LeakCount
