#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "DiskTestSupport.hpp"
#include "core/document/DiskFile.hpp"

namespace fs = std::filesystem;
using namespace quova;
using namespace quova::test;

namespace {
std::string patterned(std::size_t size) {
  std::string out(size, '\0');
  for (std::size_t i = 0; i < size; ++i) out[i] = static_cast<char>((i * 31 + i / 4096) % 251);
  return out;
}
}  // namespace

// The whole content arrives, from the source's start wherever its offset stands, whatever the size.
TEST(DiskFileCopy, CopiesTheWholeContentOfAnyLength) {
  for (std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{65537}, std::size_t{3} << 20}) {
    TempFolder dir;
    const std::string bytes = patterned(size);
    writeFile(dir / "from.pdf", bytes);
    int from = ::open((dir / "from.pdf").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(from, 0);
    ::lseek(from, static_cast<off_t>(size / 2), SEEK_SET);
    int to = ::open((dir / "to.pdf").c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    ASSERT_GE(to, 0);
    EXPECT_TRUE(DiskFile::copyContent(from, to)) << size;
    ::close(from);
    ::close(to);
    EXPECT_EQ(readFile(dir / "to.pdf"), bytes) << size;
  }
}

TEST(DiskFileCopy, CopyNewKeepsTheModeAndRefusesAnExistingFile) {
  TempFolder dir;
  const std::string bytes = patterned(200000);
  writeFile(dir / "from.pdf", bytes);
  ASSERT_TRUE(DiskFile::copyNew(dir / "from.pdf", dir / "to.pdf", 0640));
  EXPECT_EQ(readFile(dir / "to.pdf"), bytes);
  struct stat st {};
  ASSERT_EQ(::stat((dir / "to.pdf").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  writeFile(dir / "other.pdf", "other");
  EXPECT_FALSE(DiskFile::copyNew(dir / "from.pdf", dir / "other.pdf"));
  EXPECT_EQ(readFile(dir / "other.pdf"), "other");
}
