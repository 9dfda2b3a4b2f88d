// A set folder's own files as a shared or copied folder brings them: the rename log an undo reads and
// "set.json". The undo of any log moves nothing out of the set folder or into it from elsewhere (here
// the set holds one drawing and the folder beside it one file, which must stay where they are), and
// removes the log; the order of the set's files keeps every file once.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/sets/RenameFiles.hpp"
#include "core/sets/SetJson.hpp"
#include "core/sets/SetListing.hpp"
#include "FuzzFolder.hpp"

using namespace quova;
namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fs::path root = fuzz::makeFolder("renamelog", false);
  static const fs::path set = root / "Set";
  static const bool made = [] {
    fs::create_directories(set / ".quova");
    fs::create_directories(set / "sub");
    std::ofstream(set / "a.pdf") << "%PDF-1.4\n";
    std::ofstream(set / "sub" / "b.pdf") << "%PDF-1.4\n";
    std::ofstream(root / "x.pdf") << "%PDF-1.4\n";
    return true;
  }();
  (void)made;
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::ofstream(RenameFiles::logURL(set), std::ios::binary | std::ios::trunc) << text;
  std::ofstream(SetOps::setJSONURL(set), std::ios::binary | std::ios::trunc) << text;

  for (const auto& [from, to] : RenameFiles::readLog(set))
    if (from.empty() || to.empty()) std::abort();
  const std::vector<fs::path> files{set / "a.pdf", set / "sub" / "b.pdf"};
  if (SetListing::ordered(files, set).size() != files.size()) std::abort();
  (void)SetOps::storedIndex(set);

  const auto outcome = RenameFiles::undo(set);
  // Whatever moved came back by its own log entry and stays in the set: put it back for the next input.
  for (const auto& [from, to] : outcome.files) {
    std::error_code ec;
    fs::rename(to, from, ec);
  }
  if (!fs::exists(root / "x.pdf") || !fs::exists(set / "a.pdf") || !fs::exists(set / "sub" / "b.pdf")) std::abort();
  if (fs::exists(RenameFiles::logURL(set))) std::abort();
  return 0;
}
