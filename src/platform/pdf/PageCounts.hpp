#pragma once
// The sheet counts of PDF files, read with poppler. `count` reads them on a thread of its own, which
// holds nothing the main loop waits on, and hands the table to `done` on the main loop on a later turn;
// a file poppler cannot open is left out of the table. The application's end stops the reading after the
// file being read (BackgroundThreads) and hands nothing back.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace quova::PageCounts {

using Counts = std::map<std::string, std::int64_t>;

// The number of pages of one file, none when it does not open as a PDF. Any thread.
std::optional<std::int64_t> of(const std::filesystem::path& file);
// The counts of the files that open, read here; those before the application began to end. Any thread.
Counts read(const std::vector<std::string>& paths);
// The same on a worker thread; `done` runs on the main loop.
void count(std::vector<std::string> paths, std::function<void(Counts)> done);

}  // namespace quova::PageCounts
