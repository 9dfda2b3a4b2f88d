/*
 * Finds the bundled samples, copies them into the user's folder and describes in text what such a
 * copy would do. bundledRoot gives the root that installDrawing and installSet copy from, and
 * destination the folder they copy to; both go through copyIfMissing file by file. Files already
 * there count as success, so installing again fills in what is missing and leaves the user's
 * edited copies alone. No state is kept between calls: each one looks at the disk again.
 */
#include "core/welcome/SampleSet.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>

#include "core/foundation/SettingsKey.hpp"
#include "core/foundation/SettingsStore.hpp"

namespace quova::SampleSet {

namespace fs = std::filesystem;

namespace {

// Whether anything is at the path, without following a link there.
bool sampleSomethingAt(const fs::path& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

bool sampleIsPdfName(const std::string& name) {
  std::string ext = fs::path(name).extension().string();
  // tolower is undefined for negative values, so bytes above 127 must pass through unsigned char.
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext == ".pdf";
}

}  // namespace

std::optional<fs::path> bundledRoot(const fs::path& resources) {
  if (resources.empty()) return std::nullopt;
  fs::path root = resources / "Samples";
  std::error_code ec;
  // The drawing alone decides whether there is a root; a missing set folder is noticed later, by
  // installSet.
  if (!fs::is_regular_file(root / sampleName, ec)) return std::nullopt;
  return root;
}

fs::path destination(const char* override, const fs::path& documents) {
  if (override && *override) return fs::path(override);
  return documents / folderName;
}

std::vector<fs::path> bundledPDFs(const fs::path& folder) {
  std::vector<fs::path> out;
  std::error_code ec;
  // A folder that cannot be opened gives an empty list, and an error on the way ends the walk with
  // the files found so far.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.empty() || name[0] == '.') continue;
    if (sampleIsPdfName(name)) out.push_back(it->path());
  }
  // Directory order is unspecified, so sorting keeps the result stable between runs. Names compare
  // character by character: "A-10.pdf" comes before "A-2.pdf".
  std::stable_sort(out.begin(), out.end(),
                   [](const fs::path& a, const fs::path& b) { return a.filename().string() < b.filename().string(); });
  return out;
}

// Checks the target, fills a temporary file, then links it to the target name. From the moment the
// temporary exists, each way out must close the descriptor and unlink that file. An empty reason
// means that no step has failed so far, and the later steps run only while it stays empty.
Copy copyIfMissing(const fs::path& source, const fs::path& target) {
  // This early test spares the work in the usual case; the link further down settles the race with
  // another writer.
  if (sampleSomethingAt(target)) return {Copy::Result::exists, {}};
  std::error_code ec;
  fs::create_directories(target.parent_path(), ec);
  if (ec) return {Copy::Result::failed, ec.message()};
  std::ifstream in(source, std::ios::binary);
  if (!in) return {Copy::Result::failed, "the sample is missing from the application"};
  // Written beside the target under a name of its own, then linked into place: the link fails rather
  // than replace anything that appeared at the target meanwhile.
  std::string pattern = (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
  // mkstemp replaces the X characters in pattern with the name it created, so the temporary's path
  // can be taken from pattern only after this call.
  int fd = ::mkstemp(pattern.data());
  if (fd < 0) return {Copy::Result::failed, std::strerror(errno)};
  const fs::path temporary = pattern;
  std::string reason;
  char buffer[1 << 15];
  // The last read comes up short and sets the fail state, yet gcount still tells how many bytes it
  // got. A file of 70000 bytes goes through as 32768, 32768 and 4464.
  while (reason.empty() && in) {
    in.read(buffer, sizeof buffer);
    std::streamsize n = in.gcount();
    const char* p = buffer;
    while (n > 0) {
      ssize_t written = ::write(fd, p, static_cast<size_t>(n));
      if (written < 0) {
        if (errno == EINTR) continue;
        reason = std::strerror(errno);
        break;
      }
      p += written;
      n -= written;
    }
  }
  if (reason.empty() && in.bad()) reason = "the sample could not be read";
  if (reason.empty() && ::fsync(fd) != 0) reason = std::strerror(errno);
  ::close(fd);
  if (reason.empty()) {
    ::fchmodat(AT_FDCWD, temporary.c_str(), 0644, 0);
    // link makes a second name for the same file and fails with EEXIST when the target exists,
    // where rename would replace it. Unlinking the temporary name afterwards leaves the target
    // intact.
    if (::link(temporary.c_str(), target.c_str()) != 0) {
      // EEXIST is turned into an empty reason, which the next test reads as "someone else put it
      // there first" and reports as exists, not failed.
      reason = errno == EEXIST ? std::string() : std::strerror(errno);
      if (reason.empty()) {
        ::unlink(temporary.c_str());
        return {Copy::Result::exists, {}};
      }
    }
  }
  ::unlink(temporary.c_str());
  if (!reason.empty()) return {Copy::Result::failed, reason};
  return {Copy::Result::copied, {}};
}

Installed installDrawing(const fs::path& root, const fs::path& dest) {
  Installed installed{dest / sampleName, std::nullopt};
  Copy copy = copyIfMissing(root / sampleName, installed.path);
  std::error_code ec;
  // A result of exists says only that something is at the path. The file test follows links, so a
  // folder or a dangling link there becomes a failure.
  if (copy.result == Copy::Result::failed) {
    installed.failure = copy.reason;
  } else if (!fs::is_regular_file(installed.path, ec)) {
    installed.failure = "something else is in its place";
  }
  return installed;
}

Installed installSet(const fs::path& root, const fs::path& dest) {
  Installed installed{dest / setFolderName, std::nullopt};
  const auto pdfs = bundledPDFs(root / bundledSetFolder);
  if (pdfs.empty()) {
    installed.failure = "the application carries no sample set";
    return installed;
  }
  // A failed file does not stop the others, and the first reason is the one reported.
  for (const auto& pdf : pdfs) {
    Copy copy = copyIfMissing(pdf, installed.path / pdf.filename());
    if (copy.result == Copy::Result::failed && !installed.failure) installed.failure = copy.reason;
  }
  std::error_code ec;
  if (!installed.failure && !fs::is_directory(installed.path, ec)) installed.failure = "something else is in its place";
  return installed;
}

bool showsCard(bool bundled, bool isHidden) { return bundled && !isHidden; }

bool hidden(const SettingsStore& store) { return store.boolean(SettingsKey::sampleCardHidden); }

std::vector<std::string> dryRun(const std::optional<fs::path>& root, const fs::path& dest, bool cardShown) {
  std::vector<std::string> lines;
  lines.push_back("bundled " + (root ? root->string() : std::string("none")));
  std::error_code ec;
  lines.push_back(std::string("sample bundled ") + (root && fs::is_regular_file(*root / sampleName, ec) ? "true" : "false"));
  const auto pdfs = root ? bundledPDFs(*root / bundledSetFolder) : std::vector<fs::path>{};
  std::string set = "set bundled ";
  if (pdfs.empty()) {
    set += "none";
  } else {
    set += std::to_string(pdfs.size()) + " pdfs ";
    for (size_t i = 0; i < pdfs.size(); ++i) set += (i ? " | " : "") + pdfs[i].filename().string();
  }
  lines.push_back(set);
  lines.push_back("destination " + dest.string());
  lines.push_back(std::string("copy sample ") + (sampleSomethingAt(dest / sampleName) ? "no (exists)" : "yes"));
  // Counted per file, as installSet copies: with 12 bundled and 5 already there the line reads
  // "copy set yes 7 of 12".
  size_t missing = 0;
  for (const auto& pdf : pdfs)
    if (!sampleSomethingAt(dest / setFolderName / pdf.filename())) ++missing;
  lines.push_back(missing > 0 ? "copy set yes " + std::to_string(missing) + " of " + std::to_string(pdfs.size())
                              : std::string("copy set no (exists)"));
  lines.push_back(std::string("card ") + (cardShown ? "shown" : "hidden"));
  return lines;
}

}  // namespace quova::SampleSet
