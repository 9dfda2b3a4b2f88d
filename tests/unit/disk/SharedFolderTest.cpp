// Drawings in folders that teams share: what another user plants in the hidden folder beside a
// drawing never redirects a save, an autosave or the save log, and what they write there is no easier
// to read than the drawing. The other user is "nobody", in a child process (the tests run as root).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>

#include <chrono>

#include "DiskTestSupport.hpp"
#include "core/document/Autosave.hpp"
#include "core/document/HiddenFolder.hpp"
#include "core/document/SafeReplace.hpp"
#include "core/document/SaveLog.hpp"

namespace fs = std::filesystem;
using namespace quova;
using namespace quova::test;

namespace {
const std::string kSharedOld = pdfBytes(1, "old");
const std::string kSharedNew = pdfBytes(2, "new");
const char* kSharedModel = R"({"markups":[{"id":"m1","type":"rect","contents":"Confidential remark"}]})";

mode_t modeOf(const fs::path& file) {
  struct stat st {};
  return ::lstat(file.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// A folder that every user may write in (as a team's shared folder), with a drawing of root's in it,
// a file of root's elsewhere that an attacker would like to overwrite, and the fallback autosave folder.
class SharedFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    ::chmod(dir.path().c_str(), 0755);
    shared = dir / "Shared";
    fs::create_directory(shared);
    ::chmod(shared.c_str(), 01777);
    doc = shared / "A.pdf";
    writeFile(doc, kSharedOld);
    ::chmod(doc.c_str(), 0600);
    mine = dir / "mine.txt";
    writeFile(mine, "root's own file");
    ::chmod(mine.c_str(), 0600);
    ::setenv("QUOVA_AUTOSAVE_DIR", (dir / "Support").c_str(), 1);
  }
  void TearDown() override { ::unsetenv("QUOVA_AUTOSAVE_DIR"); }

  // Runs `plant` as "nobody"; false when this machine cannot drop root's power.
  static bool asAnotherUser(const std::function<void()>& plant) {
    return inChild([&] {
             plant();
             return std::string("done");
           },
                   true) == "done";
  }

  // Every writer of the hidden folder, once.
  void saveEverything() {
    SafeReplace replace([](const fs::path&) { return true; });
    ASSERT_TRUE(replace.replace(doc, kSharedNew, "id"));
    SaveLog::write(doc, kSharedModel, std::nullopt, {"Dana", "c"});
    ASSERT_TRUE(Autosave::write(kSharedNew, doc));
  }

  TempFolder dir;
  fs::path shared, doc, mine;
};
}  // namespace

TEST_F(SharedFolder, AHiddenFolderOfAnotherUserIsNotUsed) {
  const fs::path hidden = shared / ".quova";
  if (!asAnotherUser([&] {
        ::mkdir(hidden.c_str(), 0777);
        ::chmod(hidden.c_str(), 0777);
        ::symlink(mine.c_str(), (hidden / "A.pdf.log.jsonl").c_str());
        ::symlink(mine.c_str(), (hidden / "A.pdf.autosave.pdf").c_str());
        ::symlink(mine.c_str(), (hidden / "A.pdf.bak").c_str());
      }))
    GTEST_SKIP() << "cannot drop root's permissions here";
  ::testing::internal::CaptureStderr();
  saveEverything();
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(readFile(mine), "root's own file");
  EXPECT_EQ(modeOf(mine), 0600u);
  EXPECT_EQ(readFile(doc), kSharedNew) << "the save itself goes ahead";
  EXPECT_EQ(namesIn(hidden), (std::vector<std::string>{"A.pdf.autosave.pdf", "A.pdf.bak", "A.pdf.log.jsonl"}))
      << "nothing is written into the other user's folder";
  EXPECT_EQ(Autosave::existing(doc), Autosave::fallback(doc)) << "the autosave goes to the user's own folder";
  EXPECT_NE(said.find("[save] no backup kept: \u201C" + hidden.string() + "\u201D belongs to another user"),
            std::string::npos)
      << said;
  EXPECT_NE(said.find("[save] no save log kept: "), std::string::npos) << said;
}

TEST_F(SharedFolder, AHiddenFolderThatIsALinkIsNotFollowed) {
  const fs::path elsewhere = dir / "root's folder";
  fs::create_directory(elsewhere);
  if (!asAnotherUser([&] { ::symlink(elsewhere.c_str(), (shared / ".quova").c_str()); }))
    GTEST_SKIP() << "cannot drop root's permissions here";
  saveEverything();
  EXPECT_TRUE(namesIn(elsewhere).empty());
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(shared / ".quova")));
  EXPECT_EQ(HiddenFolder::open(doc, true).error(), std::error_code(ELOOP, std::system_category()));
}

TEST_F(SharedFolder, LinksPlantedInTheUsersOwnHiddenFolderAreReplacedNeverFollowed) {
  // A hidden folder of the user's own that an earlier version left open to everyone.
  const fs::path hidden = shared / ".quova";
  ::mkdir(hidden.c_str(), 0777);
  ::chmod(hidden.c_str(), 0777);
  if (!asAnotherUser([&] {
        ::symlink(mine.c_str(), (hidden / "A.pdf.log.jsonl").c_str());
        ::symlink(mine.c_str(), (hidden / "A.pdf.autosave.pdf").c_str());
      }))
    GTEST_SKIP() << "cannot drop root's permissions here";
  saveEverything();
  EXPECT_EQ(readFile(mine), "root's own file") << "neither appended to nor replaced";
  EXPECT_EQ(modeOf(mine), 0600u);
  EXPECT_FALSE(fs::is_symlink(fs::symlink_status(hidden / "A.pdf.autosave.pdf")));
  EXPECT_EQ(readFile(hidden / "A.pdf.autosave.pdf"), kSharedNew);
  EXPECT_EQ(modeOf(hidden / "A.pdf.autosave.pdf"), 0600u);
  EXPECT_EQ(readFile(hidden / "A.pdf.bak"), kSharedOld);
}

TEST_F(SharedFolder, ANewHiddenFolderIsPrivateAndItsFilesAreNoEasierToReadThanTheDrawing) {
  saveEverything();
  const fs::path hidden = shared / ".quova";
  EXPECT_EQ(modeOf(hidden), 0700u);
  for (const char* name : {"A.pdf.log.jsonl", "A.pdf.bak", "A.pdf.autosave.pdf"}) EXPECT_EQ(modeOf(hidden / name), 0600u) << name;

  // A log that an earlier version made for everyone to read, in a folder everyone may enter.
  ::chmod(hidden.c_str(), 0755);
  ::chmod((hidden / "A.pdf.log.jsonl").c_str(), 0644);
  SaveLog::write(doc, kSharedModel, std::nullopt, {"Dana", "c"});
  EXPECT_EQ(modeOf(hidden / "A.pdf.log.jsonl"), 0600u) << "narrowed to the drawing's bits";
  const std::string seen = inChild(
      [&] { return readFile(hidden / "A.pdf.log.jsonl").has_value() ? std::string("read") : std::string("refused"); },
      true);
  if (seen == "skip") GTEST_SKIP() << "cannot drop root's permissions here";
  EXPECT_EQ(seen, "refused");

  // A drawing others may read keeps a log they may read: the bits follow the drawing, never wider.
  const fs::path other = shared / "B.pdf";
  writeFile(other, kSharedOld);
  ::chmod(other.c_str(), 0644);
  SaveLog::write(other, kSharedModel, std::nullopt, {"Dana", "c"});
  EXPECT_EQ(modeOf(hidden / "B.pdf.log.jsonl"), 0644u);
}

TEST(LeftoversOfStoppedSaves, GoAtTheNextSaveOfTheSameDrawing) {
  TempFolder dir;
  const fs::path doc = dir / "A.pdf";
  writeFile(doc, kSharedOld);
  // A save killed after it wrote its temporary file and its backup copy.
  ASSERT_TRUE(killedInChild([&] {
    SafeReplace replace([](const fs::path&) {
      ::raise(SIGKILL);
      return true;
    });
    (void)replace.replace(doc, kSharedNew, "id");
  }));
  const fs::path hidden = dir / ".quova";
  {
    auto names = namesIn(dir.path());
    EXPECT_EQ(std::count_if(names.begin(), names.end(), [](const std::string& n) { return n.ends_with(".tmp"); }), 0)
        << "the killed save's new file had no name yet";
  }
  // The temporary file of a save stopped where files without a name can't be made (or by an older
  // version), and its backup copy.
  writeFile(dir / ".A.pdf.quova-1A2B3C4D.tmp", kSharedNew);
  writeFile(hidden / ".A.pdf.bak-copy-0B4C3D2E-1F6A-4B7C-8D9E-A0B1C2D3E4F5", kSharedOld);
  // Others that are no leftovers of this drawing's saves.
  const std::vector<std::string> kept{".A.pdf.quova-zz.tmp", ".B.pdf.quova-0A1B2C3D.tmp", "A.pdf.quova-0A1B2C3D.tmp"};
  for (const auto& name : kept) writeFile(dir / name, "not ours");
  // One of a save that is still running in another process: it holds its lock.
  const fs::path running = dir / ".A.pdf.quova-99999999.tmp";
  writeFile(running, "running");
  std::optional<LockHolder> holder(std::in_place, running);
  // All of them were made a while ago.
  const auto past = fs::file_time_type::clock::now() - std::chrono::minutes(5);
  for (const auto& entry : fs::directory_iterator(dir.path())) fs::last_write_time(entry.path(), past);
  for (const auto& entry : fs::directory_iterator(hidden)) fs::last_write_time(entry.path(), past);
  auto before = namesIn(dir.path());
  EXPECT_EQ(std::count_if(before.begin(), before.end(), [](const std::string& n) { return n.starts_with(".A.pdf.quova-"); }), 3)
      << "the stopped save's temporary file is there";

  SafeReplace replace([](const fs::path&) { return true; });
  ASSERT_TRUE(replace.replace(doc, kSharedNew, "id"));
  holder.reset();

  std::vector<std::string> expected{".A.pdf.quova-99999999.tmp", ".B.pdf.quova-0A1B2C3D.tmp", ".A.pdf.quova-zz.tmp",
                                    ".quova", "A.pdf", "A.pdf.quova-0A1B2C3D.tmp"};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(namesIn(dir.path()), expected);
  EXPECT_EQ(namesIn(hidden), std::vector<std::string>{"A.pdf.bak"});
  EXPECT_EQ(readFile(doc), kSharedNew);
}
