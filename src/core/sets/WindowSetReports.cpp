// The set's reports of a window: its summary and its transmittal.
#include "core/sets/SetReports.hpp"
#include "core/sets/WindowSet.hpp"

namespace fs = std::filesystem;

namespace quova {

void WindowSet::exportSummary(const fs::path& out, std::function<void()> done) {
  SetReports::exportSummary(jobs_, doc_, folder_, files_, out, std::move(done));
}

void WindowSet::exportTransmittal(const fs::path& out, std::function<void(long long)> done) {
  SetReports::exportTransmittal(jobs_, doc_, folder_, files_, out, std::move(done));
}

}  // namespace quova
