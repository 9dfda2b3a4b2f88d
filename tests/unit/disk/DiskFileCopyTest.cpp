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

namespace {
// Names in `dir` other than those given.
std::vector<std::string> othersIn(const fs::path& dir, std::initializer_list<std::string> known) {
  std::vector<std::string> out;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (std::find(known.begin(), known.end(), name) == known.end()) out.push_back(name);
  }
  return out;
}
}  // namespace

// Pieces written over time reach the file only at the commit, whole and in order; until then the file
// keeps what it had, and nothing but the one temporary file is beside it.
TEST(PiecedFile, ThePiecesReplaceTheFileOnlyWhenCommitted) {
  TempFolder dir;
  writeFile(dir / "Set.pdf", "old");
  ::chmod((dir / "Set.pdf").c_str(), 0640);
  auto file = PiecedFile::begin(dir / "Set.pdf");
  ASSERT_TRUE(file);
  const std::string first = patterned(3 << 20), second = "second";
  BytesInMemory a(first), b(second);
  ASSERT_TRUE(file->append(a));
  ASSERT_TRUE(file->append(b));
  EXPECT_EQ(file->size(), first.size() + second.size());
  EXPECT_EQ(readFile(dir / "Set.pdf"), "old");
  EXPECT_EQ(othersIn(dir.path(), {"Set.pdf"}), std::vector<std::string>{file->temporary().filename().string()});
  ASSERT_TRUE(file->commit());
  EXPECT_FALSE(file->open());
  EXPECT_EQ(readFile(dir / "Set.pdf"), first + second);
  EXPECT_TRUE(othersIn(dir.path(), {"Set.pdf"}).empty());
  struct stat st {};
  ASSERT_EQ(::stat((dir / "Set.pdf").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u) << "an existing file keeps its permission bits";
}

namespace {
// A source that fails after its first bytes, as a request body cut off does.
class FailingSource final : public ByteSource {
 public:
  std::expected<std::size_t, std::error_code> read(char* buffer, std::size_t capacity) override {
    if (gave_) return std::unexpected(std::make_error_code(std::errc::connection_reset));
    gave_ = true;
    const std::size_t n = std::min<std::size_t>(capacity, 4);
    std::copy_n("part", n, buffer);
    return n;
  }

 private:
  bool gave_ = false;
};
}  // namespace

// A file dropped, destroyed or cut off by a failing piece leaves the old file and nothing beside it;
// a commit after that writes nothing.
TEST(PiecedFile, OneNotCommittedLeavesTheOldFileAndNothingElse) {
  TempFolder dir;
  writeFile(dir / "Set.pdf", "old");
  struct Case {
    const char* what;
    std::function<void(PiecedFile&)> end;
  };
  const std::vector<Case> cases = {
      {"dropped", [](PiecedFile& f) { f.drop(); }},
      {"destroyed", [](PiecedFile& f) { PiecedFile gone = std::move(f); }},
      {"a piece that fails", [](PiecedFile& f) {
         FailingSource source;
         EXPECT_FALSE(f.append(source));
       }},
  };
  for (const Case& c : cases) {
    auto file = PiecedFile::begin(dir / "Set.pdf");
    ASSERT_TRUE(file) << c.what;
    BytesInMemory piece("new bytes");
    ASSERT_TRUE(file->append(piece)) << c.what;
    c.end(*file);
    EXPECT_FALSE(file->commit()) << c.what;
    EXPECT_EQ(readFile(dir / "Set.pdf"), "old") << c.what;
    EXPECT_TRUE(othersIn(dir.path(), {"Set.pdf"}).empty()) << c.what;
  }
  EXPECT_FALSE(PiecedFile::begin(dir / "missing" / "Set.pdf")) << "no folder, no file";
}
