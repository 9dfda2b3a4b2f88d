// The private temporary folder: folders that stopped runs left behind go at the next start, and only
// those.
#include "platform/files/PrivateTemp.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

#include "DiskTestSupport.hpp"

namespace fs = std::filesystem;
using namespace quova;
using namespace quova::test;

namespace {
// A folder as a run makes it, with its lock file.
fs::path runFolder(const TempFolder& base, const std::string& name, bool withLock = true) {
  // The fixed document name lets the test check later that a kept folder still has its contents,
  // not just its name.
  const fs::path folder = base / name;
  fs::create_directory(folder);
  writeFile(folder / "Quova print A-101.pdf", "%PDF-1.4 copy");
  if (withLock) writeFile(folder / ".lock", "");
  return folder;
}

// Ten minutes back is old enough for the clean-up to take a folder. Call it last, because creating
// a file inside a folder sets the folder's modification time to now again.
void makeOld(const fs::path& folder) {
  fs::last_write_time(folder, fs::file_time_type::clock::now() - std::chrono::minutes(10));
}
}  // namespace

TEST(PrivateTemp, FoldersOfStoppedRunsAreRemovedAndOthersKept) {
  TempFolder base;
  const fs::path stopped = runFolder(base, "quova-Ab12Cd");
  const fs::path running = runFolder(base, "quova-Ef34Gh");
  const fs::path unlocked = runFolder(base, "quova-Ij56Kl", false);
  const fs::path notOurs = runFolder(base, "other-Mn78Op");
  // This folder is old and has an unheld lock file, so its name alone keeps it.
  const fs::path justMade = runFolder(base, "quova-Qr90St");
  const fs::path target = runFolder(base, "target");
  fs::create_directory_symlink(target, base / "quova-Uv12Wx");
  // The folder `justMade` is left out here: apart from its age it is like `stopped`, so its recent
  // time is what keeps it.
  for (const auto& folder : {stopped, running, unlocked, notOurs, target}) makeOld(folder);
  // A temporary folder is open to every user.
  ::chmod(base.path().c_str(), 01777);
  const fs::path othersFolder = base / "quova-Yz34Ab";
  std::string made = inChild(
      [&] {
        ::mkdir(othersFolder.c_str(), 0700);
        writeFile(othersFolder / ".lock", "");
        return std::string("made");
      },
      true);
  // When the child cannot change its user it answers "skip" without running the body, so there is
  // no folder to age or to check.
  if (made == "made") makeOld(othersFolder);

  {
    // The running one's run holds its lock.
    LockHolder run(running / ".lock");
    // The lock is already held here, since the constructor of `LockHolder` waits for the byte its
    // child writes after locking.
    PrivateTemp::removeStale(base.path());
  }

  EXPECT_FALSE(fs::exists(stopped));
  for (const auto& kept : {running, unlocked, notOurs, justMade, target})
    EXPECT_TRUE(fs::exists(kept / "Quova print A-101.pdf")) << kept;
  EXPECT_TRUE(fs::exists(running / "Quova print A-101.pdf"));
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(base / "quova-Uv12Wx")));
  EXPECT_TRUE(fs::exists(target / "Quova print A-101.pdf")) << "a link is never followed";
  if (made == "made") {
    EXPECT_TRUE(fs::exists(othersFolder)) << "another user's folder is theirs";
  }
}

TEST(PrivateTemp, TheFolderOfThisRunIsPrivateAndLocked) {
  auto folder = PrivateTemp::folder();
  ASSERT_TRUE(folder);
  struct stat st {};
  ASSERT_EQ(::stat(folder->c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0700u);
  int fd = ::open((*folder / ".lock").c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  // Locks of flock belong to the open file, not to the process, so this second open conflicts with
  // the run's own lock even within one process.
  EXPECT_NE(::flock(fd, LOCK_EX | LOCK_NB), 0) << "held for the life of the process";
  ::close(fd);
  PrivateTemp::removeStale(folder->parent_path());
  EXPECT_TRUE(fs::exists(*folder));
}
