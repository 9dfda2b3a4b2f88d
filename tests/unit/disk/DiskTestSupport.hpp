#pragma once
// Helpers of the disk tests: small PDFs made on the spot, private folders, and running a piece of a
// test in a child process (also without root's power over permissions).
#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/TempFolder.hpp"

namespace quova::test {

// A well-formed PDF with `pages` empty pages; `tag` goes into a comment, so tags give different bytes.
inline std::string pdfBytes(int pages, const std::string& tag = "", size_t padding = 0) {
  std::string out = "%PDF-1.4\n%" + tag + "\n";
  std::vector<size_t> offsets;
  auto object = [&](const std::string& body) {
    offsets.push_back(out.size());
    out += std::to_string(offsets.size()) + " 0 obj\n" + body + "\nendobj\n";
  };
  std::string kids;
  for (int i = 0; i < pages; ++i) kids += std::to_string(3 + i) + " 0 R ";
  object("<< /Type /Catalog /Pages 2 0 R >>");
  object("<< /Type /Pages /Kids [ " + kids + "] /Count " + std::to_string(pages) + " >>");
  for (int i = 0; i < pages; ++i) object("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>");
  if (padding) out += "%" + std::string(padding, 'x') + "\n";
  const size_t xref = out.size();
  out += "xref\n0 " + std::to_string(offsets.size() + 1) + "\n0000000000 65535 f \n";
  for (size_t off : offsets) {
    char entry[32];
    std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", off);
    out += entry;
  }
  out += "trailer\n<< /Size " + std::to_string(offsets.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
         std::to_string(xref) + "\n%%EOF\n";
  return out;
}

// A folder of its own under the temporary folder, removed with everything in it.
using test::TempFolder;

inline void writeFile(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << bytes;
}

inline std::optional<std::string> readFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The names in a folder, hidden ones included.
inline std::vector<std::string> namesIn(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// Runs `body` in a forked child, which is expected to be killed by a signal on its way (a process
// stopped in the middle of its work); answers whether it was.
inline bool killedInChild(const std::function<void()>& body) {
  pid_t pid = ::fork();
  if (pid == 0) {
    body();
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFSIGNALED(status);
}

// Runs `body` in a forked child and returns the text it produced. With `unprivileged`, a child running
// as root first becomes the user "nobody", whose file permissions are enforced; the text "skip" comes
// back when that change is not possible here.
inline std::string inChild(const std::function<std::string()>& body, bool unprivileged = false) {
  int fds[2];
  if (::pipe(fds) != 0) return "pipe failed";
  pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    std::string out;
    if (unprivileged && ::geteuid() == 0) {
      const uid_t nobody = 65534;
      if (::setgroups(0, nullptr) != 0 || ::setresgid(nobody, nobody, nobody) != 0 ||
          ::setresuid(nobody, nobody, nobody) != 0 || ::geteuid() == 0)
        out = "skip";
    }
    if (out.empty()) out = body();
    (void)!::write(fds[1], out.data(), out.size());
    ::_exit(0);
  }
  ::close(fds[1]);
  std::string out;
  char buffer[4096];
  ssize_t n;
  while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0) out.append(buffer, static_cast<size_t>(n));
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return out;
}

// Another process that holds an exclusive lock (flock) on a file until this object goes, as a program
// that is still writing the file does.
class LockHolder {
 public:
  explicit LockHolder(const std::filesystem::path& file) {
    int locked[2];
    if (::pipe(locked) != 0 || ::pipe(done_) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      int fd = ::open(file.c_str(), O_RDONLY);
      ::flock(fd, LOCK_EX);
      (void)!::write(locked[1], "l", 1);
      char c;
      (void)!::read(done_[0], &c, 1);
      ::_exit(0);
    }
    char c;
    (void)!::read(locked[0], &c, 1);
    ::close(locked[0]);
    ::close(locked[1]);
  }
  ~LockHolder() {
    (void)!::write(done_[1], "x", 1);
    int status = 0;
    if (pid_ > 0) ::waitpid(pid_, &status, 0);
    ::close(done_[0]);
    ::close(done_[1]);
  }
  LockHolder(const LockHolder&) = delete;
  LockHolder& operator=(const LockHolder&) = delete;

 private:
  int done_[2] = {-1, -1};
  pid_t pid_ = -1;
};

}  // namespace quova::test
