/*
 * Tests saving a PDF over an existing file so that a refusal, a failure or a kill leaves a whole
 * document. A save goes through a fixed order: the bytes are judged, the old file is kept as a
 * backup under `.quova`, the new file is written and given to a check, and only then does it take
 * the document's name. Appending follows the same path but first compares the file with the
 * identity it had when read. One `SafeReplace` object stands for a session, which decides when the
 * backup is renewed. Several tests fork, because kills, permissions and environment variables
 * affect a whole process.
 */
#include "core/document/SafeReplace.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <fstream>
#include <functional>
#include <optional>

#include "DiskTestSupport.hpp"
#include "core/document/SaveError.hpp"
#include "platform/pdf/PdfProbe.hpp"

namespace fs = std::filesystem;
using namespace quova;
using namespace quova::test;

namespace {
// Accepts every file, so a refusal in a test that uses it comes from some other rule than this
// check.
SafeReplace::PdfCheck alwaysPages() {
  return [](const fs::path&) { return true; };
}

// Looks at the names directly in `folder`, hidden ones included, but not inside subfolders such as
// `.quova`. A folder that cannot be read gives no names and so answers false.
bool hasTemporaryFiles(const fs::path& folder) {
  for (const auto& name : namesIn(folder))
    if (name.ends_with(".tmp")) return true;
  return false;
}

// The two differ in tag and page count, so comparing the bytes tells which of them a file holds.
const std::string kOld = pdfBytes(1, "old");
const std::string kNew = pdfBytes(2, "new");
}  // namespace

// The check accepts everything here, so each refusal rests on the bytes alone: the header has to
// be at the very first byte, and the end marker has to be close enough to the end.
TEST(SafeReplace, RefusesBytesThatAreNotAWholePdfAndTouchesNothing) {
  const std::string pdf = pdfBytes(1, "x");
  const std::string eof = "%%EOF";
  struct Case {
    const char* what;
    std::string data;
  } cases[] = {
      {"byte-order mark first", "\xEF\xBB\xBF" + pdf},
      {"blank first", " " + pdf},
      {"no trailer", pdf.substr(0, pdf.find(eof))},
      {"trailer 2044 bytes before the end", "%PDF-1.4\n" + eof + std::string(2044, '\n')},
      {"empty", ""},
  };
  // Each case gets a new folder and a new object, so neither a file nor a session's backup carries
  // over.
  for (const auto& c : cases) {
    TempFolder dir;
    const fs::path doc = dir / "A-101.pdf";
    writeFile(doc, kOld);
    SafeReplace replace(alwaysPages());
    auto result = replace.replace(doc, c.data, "id");
    ASSERT_FALSE(result) << c.what;
    EXPECT_EQ(result.error().message, "The page produced bytes that are not a complete PDF; nothing was written.")
        << c.what;
    EXPECT_EQ(readFile(doc), kOld) << c.what;
    // The listing includes hidden names, so this also shows that no `.quova` folder was made: the
    // bytes are judged before the backup.
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"A-101.pdf"}) << c.what;
  }
}

// The marker has five bytes, so with 2043 after it the tail is 2048 bytes long and is accepted.
// The case above with 2044 makes 2049 and is refused; the two tests hold the limit from both
// sides.
TEST(SafeReplace, AcceptsATrailerFollowedByUpTo2043Bytes) {
  TempFolder dir;
  const fs::path doc = dir / "A.pdf";
  const std::string data = "%PDF-1.4\n%%EOF" + std::string(2043, '\n');
  SafeReplace replace(alwaysPages());
  ASSERT_TRUE(replace.replace(doc, data, "id"));
  EXPECT_EQ(readFile(doc), data);
}

TEST(SafeReplace, ANewFileIsMovedInPlaceWithoutBackup) {
  TempFolder dir;
  const fs::path doc = dir / "New.pdf";
  SafeReplace replace(alwaysPages());
  ASSERT_TRUE(replace.replace(doc, kNew, "id"));
  EXPECT_EQ(readFile(doc), kNew);
  // With no earlier file there is nothing to keep, so even the `.quova` folder is not created.
  EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"New.pdf"});
}

TEST(SafeReplace, FirstSaveOfASessionMakesTheBackupAndLaterSavesKeepIt) {
  TempFolder dir;
  const fs::path doc = dir / "A-101.pdf";
  const fs::path backup = dir / ".quova" / "A-101.pdf.bak";
  writeFile(doc, kOld);

  // The same object and the same id make these saves one session. The document goes from `kOld` to
  // `kNew` to `third`, while the backup stays at `kOld`, the state before the session began.
  SafeReplace session(alwaysPages());
  ASSERT_TRUE(session.replace(doc, kNew, "doc-1"));
  EXPECT_EQ(readFile(doc), kNew);
  EXPECT_EQ(readFile(backup), kOld);

  const std::string third = pdfBytes(1, "third");
  ASSERT_TRUE(session.replace(doc, third, "doc-1"));
  EXPECT_EQ(readFile(doc), third);
  EXPECT_EQ(readFile(backup), kOld) << "the second save of the session keeps the first backup";
  EXPECT_EQ(namesIn(dir / ".quova"), std::vector<std::string>{"A-101.pdf.bak"});
  EXPECT_FALSE(hasTemporaryFiles(dir.path()));

  // A new object starts a new session although the id is the same, so its first save keeps what
  // the document held just before, which is `third`.
  SafeReplace nextSession(alwaysPages());
  ASSERT_TRUE(nextSession.replace(doc, kNew, "doc-1"));
  EXPECT_EQ(readFile(backup), third) << "a new session replaces the old backup";
}

// The backup is the previous file itself, never copied, unless the file has another name: then the
// backup is a copy that does not change when the file is written through that other name.
TEST(SafeReplace, TheBackupIsThePreviousFileItselfUnlessItHasAnotherName) {
  struct Case {
    const char* what;
    bool otherName;
  } cases[] = {{"one name", false}, {"a second name elsewhere", true}};
  for (const auto& c : cases) {
    TempFolder dir;
    const fs::path doc = dir / "A-101.pdf";
    const fs::path other = dir / "linked.pdf";
    writeFile(doc, kOld);
    if (c.otherName) {
      // A hard link gives the same inode a second name, which the save does not move or replace.
      ASSERT_EQ(::link(doc.c_str(), other.c_str()), 0);
    }
    // The inode is noted before the save, since afterwards the name `doc` leads to another file.
    struct stat before {};
    ASSERT_EQ(::stat(doc.c_str(), &before), 0);

    SafeReplace replace(alwaysPages());
    ASSERT_TRUE(replace.replace(doc, kNew, "id")) << c.what;
    const fs::path backup = dir / ".quova" / "A-101.pdf.bak";
    struct stat kept {};
    ASSERT_EQ(::stat(backup.c_str(), &kept), 0) << c.what;
    // With one name the backup must have the old inode; with a second name it must have a
    // different one. The comparison fails in both directions, for a needless copy as well as for a
    // missing one.
    EXPECT_EQ(kept.st_ino == before.st_ino, !c.otherName) << c.what;
    EXPECT_EQ(readFile(doc), kNew) << c.what;
    EXPECT_EQ(readFile(backup), kOld) << c.what;
    EXPECT_EQ(namesIn(dir / ".quova"), std::vector<std::string>{"A-101.pdf.bak"}) << c.what;
    if (c.otherName) {
      // Opening with truncation writes into the existing inode and does not create a new file. A
      // backup that shared this inode would now hold `kNew`.
      std::ofstream(other, std::ios::trunc) << kNew;
      EXPECT_EQ(readFile(backup), kOld) << c.what << ": the backup does not follow the other name";
    }
  }
}

TEST(SafeReplace, SimulatedFailureFailsOnceAfterTheBackup) {
  TempFolder dir;
  const fs::path doc = dir / "A.pdf";
  writeFile(doc, kOld);
  SafeReplace replace(alwaysPages());
  // The flag is reached through the class, not the object. The failing save clears it, since the
  // second save below succeeds with nothing reset in between.
  SafeReplace::failNextWrite() = true;
  auto first = replace.replace(doc, kNew, "id");
  ASSERT_FALSE(first);
  EXPECT_EQ(first.error().message, "Simulated write failure (QUOVA_FAIL_SAVE).");
  // Both this name and the backup hold the old bytes after the failure, so making the backup does
  // not take the document away from its name.
  EXPECT_EQ(readFile(doc), kOld);
  EXPECT_EQ(readFile(dir / ".quova" / "A.pdf.bak"), kOld);
  EXPECT_FALSE(hasTemporaryFiles(dir.path()));
  ASSERT_TRUE(replace.replace(doc, kNew, "id"));
  EXPECT_EQ(readFile(doc), kNew);
}

// Each value of QUOVA_FAIL_SAVE is tried in a fresh process, where the flag is first read.
TEST(SafeReplace, FailSaveEnvironmentFailsOnlyTheFirstReplaceOfTheProcess) {
  // This branch runs in the child started further down, which finds the variable set. It leaves
  // its outcome in a file, because its standard output is discarded.
  if (const char* result = std::getenv("QUOVA_TEST_RESULT")) {
    TempFolder dir;
    // Two objects are used so that the outcome tells a flag of the process from a flag of each
    // object: the latter would give "fail,fail" for the value "1".
    SafeReplace a(alwaysPages()), b(alwaysPages());
    std::string outcome;
    outcome += a.replace(dir / "one.pdf", kNew, "1") ? "ok" : "fail";
    outcome += ",";
    outcome += b.replace(dir / "two.pdf", kNew, "2") ? "ok" : "fail";
    writeFile(result, outcome);
    return;
  }
  // Only the exact value "1" turns the failure on; "0", "true", an empty value and an unset
  // variable leave both saves working.
  struct Case {
    const char* value;
    const char* outcome;
  } cases[] = {{"1", "fail,ok"}, {"0", "ok,ok"}, {"true", "ok,ok"}, {"", "ok,ok"}, {nullptr, "ok,ok"}};
  for (const auto& c : cases) {
    TempFolder dir;
    const fs::path result = dir / "result";
    // A fork alone would inherit a flag that this process may already have read, so the child also
    // executes the program again and starts with fresh statics.
    pid_t pid = ::fork();
    if (pid == 0) {
      ::setenv("QUOVA_TEST_RESULT", result.c_str(), 1);
      if (c.value) ::setenv("QUOVA_FAIL_SAVE", c.value, 1);
      else ::unsetenv("QUOVA_FAIL_SAVE");
      // Keeps the child's own test report out of the output of this run.
      if (int quiet = ::open("/dev/null", O_WRONLY); quiet >= 0) ::dup2(quiet, STDOUT_FILENO);
      ::execl("/proc/self/exe", "unit_disk", "--gtest_filter=SafeReplace.FailSaveEnvironment*", nullptr);
      ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child that could not start or ended early leaves no result file; `readFile` then gives no
    // value, which differs from every expected outcome.
    EXPECT_EQ(readFile(result), c.outcome) << "QUOVA_FAIL_SAVE=" << (c.value ? c.value : "(unset)");
  }
}

// Root passes every permission check, so these run as the user "nobody" in a child process.
TEST(SafeReplace, RefusesAReadOnlyFileAndAnUnwritableFolderWithTheirOwnSentences) {
  // Each case blocks one thing only. In the first the folder is open to all and the file is 0444,
  // so moving a new file in place would succeed and the refusal must come from looking at the
  // file's mode. In the second the file is writable by all and the folder is not.
  struct Case {
    const char* what;
    mode_t folderMode;
    mode_t fileMode;
    std::string message;
  } cases[] = {
      {"read-only file", 0777, 0444,
       "“A-101.pdf” is locked or read-only, so it can't be changed. Save a copy with File ▸ Save As…."},
      {"folder without write permission", 0755, 0666,
       "You don't have permission to save in the folder “Tower”. Save a copy elsewhere with File ▸ Save As…."},
  };
  for (const auto& c : cases) {
    TempFolder dir;
    ::chmod(dir.path().c_str(), 0755);
    // The folder around this one is set to 0755 so that the child can still reach the document
    // after giving up root.
    const fs::path folder = dir / "Tower";
    fs::create_directory(folder);
    const fs::path doc = folder / "A-101.pdf";
    writeFile(doc, kOld);
    ::chmod(doc.c_str(), c.fileMode);
    ::chmod(folder.c_str(), c.folderMode);
    // The child sends back its result as text, because an expectation that failed there would not
    // be counted in this process. The word "saved" marks a save that went through against
    // expectation.
    std::string answer = inChild(
        [&] {
          SafeReplace replace(alwaysPages());
          auto result = replace.replace(doc, kNew, "id");
          return result ? std::string("saved") : result.error().message;
        },
        true);
    if (answer == "skip") GTEST_SKIP() << "cannot drop root's permissions here";
    EXPECT_EQ(answer, c.message) << c.what;
    EXPECT_EQ(readFile(doc), kOld) << c.what;
    EXPECT_EQ(namesIn(folder), std::vector<std::string>{"A-101.pdf"}) << c.what << ": nothing written, no backup";
  }
}

TEST(SafeReplace, APdfWithoutPagesLeavesTheDocumentUnchanged) {
  TempFolder dir;
  const fs::path doc = dir / "A-101.pdf";
  writeFile(doc, kOld);
  // This test uses the real check. The bytes have a header and an end marker, so they pass the
  // first judgement and are refused only once the written copy is opened.
  SafeReplace replace(PdfProbe::check());
  auto result = replace.replace(doc, pdfBytes(0, "empty"), "id");
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().message, "The saved copy of “A-101.pdf” didn't open as a PDF; the original is unchanged.");
  EXPECT_EQ(readFile(doc), kOld);
  EXPECT_FALSE(hasTemporaryFiles(dir.path()));

  // A refused save leaves the object usable: the same one now saves good bytes.
  ASSERT_TRUE(replace.replace(doc, kNew, "id"));
  EXPECT_EQ(readFile(doc), kNew);
}

TEST(SafeReplace, TheReplacedFileKeepsItsPermissionBits) {
  TempFolder dir;
  const fs::path doc = dir / "A.pdf";
  writeFile(doc, kOld);
  ::chmod(doc.c_str(), 0640);
  SafeReplace replace(alwaysPages());
  ASSERT_TRUE(replace.replace(doc, kNew, "id"));
  struct stat st {};
  ASSERT_EQ(::stat(doc.c_str(), &st), 0);
  // The mask drops the file type from the mode and keeps the permission bits with the set-id and
  // sticky bits.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  ASSERT_EQ(::stat((dir / ".quova" / "A.pdf.bak").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u) << "the backup is no easier to read than the document";
}

TEST(SafeReplace, ASymbolicLinkStaysAndItsTargetIsReplaced) {
  TempFolder dir;
  fs::create_directory(dir / "store");
  const fs::path real = dir / "store" / "Real.pdf";
  const fs::path link = dir / "Link.pdf";
  writeFile(real, kOld);
  // The target is relative and is compared as written further down, so a link rewritten with an
  // absolute path would also fail the test.
  fs::create_symlink("store/Real.pdf", link);
  SafeReplace replace(alwaysPages());
  ASSERT_TRUE(replace.replace(link, kNew, "id"));
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(link)));
  EXPECT_EQ(fs::read_symlink(link), "store/Real.pdf");
  EXPECT_EQ(readFile(real), kNew);
  // The backup goes by the link's folder and name, not by those of the target.
  EXPECT_EQ(readFile(dir / ".quova" / "Link.pdf.bak"), kOld);
  // The search is made in the target's folder, which is where the replaced file lives.
  EXPECT_FALSE(hasTemporaryFiles(dir / "store"));
}

TEST(SafeReplace, TheNewFileHasNoNameWhileItIsWrittenAndCheckedAndNothingStaysWhenTheCheckFails) {
  TempFolder dir;
  const fs::path doc = dir / "A.pdf";
  writeFile(doc, kOld);
  fs::path seen;
  // Starts as true so that the test also fails when the check is never called.
  bool temporaryWhileChecked = true;
  SafeReplace replace([&](const fs::path& temp) {
    // The path is kept to show after the failed save that it no longer leads to a file.
    seen = temp;
    EXPECT_EQ(readFile(temp), kNew) << "the check sees the complete new bytes";
    temporaryWhileChecked = hasTemporaryFiles(dir.path());
    return false;
  });
  ASSERT_FALSE(replace.replace(doc, kNew, "id"));
  EXPECT_FALSE(temporaryWhileChecked) << "a process killed while it checks would leave nothing in the folder";
  EXPECT_FALSE(fs::exists(seen));
  EXPECT_FALSE(hasTemporaryFiles(dir.path()));
  EXPECT_EQ(readFile(doc), kOld);
}

namespace {
// An incremental update of `pdf` (as pdfBytes makes it): object 1 written again after the file, with a
// cross-reference section whose /Prev points back at the file's own.
std::string updateOf(const std::string& pdf, const std::string& tag) {
  // Searching from the end finds the latest cross-reference offset, also when `pdf` already has an
  // update. The ten characters skipped are "startxref" and its line break, and the number runs to
  // the next line break.
  const auto at = pdf.rfind("startxref\n");
  const std::string prev = pdf.substr(at + 10, pdf.find('\n', at + 10) - (at + 10));
  std::string out = "1 0 obj\n<< /Type /Catalog /Pages 2 0 R /Tag (" + tag + ") >>\nendobj\n";
  // Offsets count from the start of the combined file, so the length of `pdf` is added to the
  // position within the update.
  const size_t xref = pdf.size() + out.size();
  char entry[32];
  // The rewritten object is the first thing in the update, so it starts exactly where `pdf` ends:
  // after a file of 400 bytes its entry reads 0000000400.
  std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", pdf.size());
  out += std::string("xref\n1 1\n") + entry + "trailer\n<< /Size 4 /Root 1 0 R /Prev " + prev + " >>\nstartxref\n" +
         std::to_string(xref) + "\n%%EOF\n";
  return out;
}

// Takes the identity at the moment of the call. A later change to the file shows only by comparing
// it with a new one.
FileIdentity identityOf(const fs::path& file) {
  struct stat st {};
  EXPECT_EQ(::stat(file.c_str(), &st), 0);
  return FileIdentity::of(st);
}

// The id is the same in every call, so appends through one object belong to one session and share
// its backup.
std::expected<void, SaveError> append(SafeReplace& replace, const fs::path& doc, const FileIdentity& known,
                                      const std::string& bytes) {
  BytesInMemory source(bytes);
  return replace.append(doc, known, source, "id");
}
}  // namespace

TEST(SafeReplace, AnAppendedSaveFollowsTheFileItKnowsAndIsCheckedWhole) {
  TempFolder dir;
  const fs::path doc = dir / "A-101.pdf";
  writeFile(doc, kOld);
  std::string expected = kOld;
  // The lambda holds `expected` by reference, so the variable has to be set to the coming content
  // before each append.
  SafeReplace replace([&](const fs::path& temp) {
    EXPECT_EQ(readFile(temp), expected) << "the check sees the whole new file";
    return PdfProbe::hasPages(temp);
  });
  const std::string first = updateOf(kOld, "first");
  expected = kOld + first;
  const FileIdentity read = identityOf(doc);
  ASSERT_TRUE(append(replace, doc, read, first));
  EXPECT_EQ(readFile(doc), expected);
  EXPECT_EQ(readFile(dir / ".quova" / "A-101.pdf.bak"), kOld);
  EXPECT_FALSE(hasTemporaryFiles(dir.path()));

  const std::string second = updateOf(expected, "second");
  const std::string before = expected;
  expected = before + second;
  // The file was replaced by the first append, so the identity in `read` no longer fits, even
  // though the change was made by this same object.
  auto old = append(replace, doc, read, second);
  ASSERT_FALSE(old) << "the file as first read is gone";
  EXPECT_TRUE(old.error().stale);
  // The same bytes are accepted once the identity is taken again, so the refusal before did not
  // come from the update itself.
  ASSERT_TRUE(append(replace, doc, identityOf(doc), second));
  EXPECT_EQ(readFile(doc), expected);
  EXPECT_EQ(readFile(dir / ".quova" / "A-101.pdf.bak"), kOld) << "one backup per session";
}

TEST(SafeReplace, AFileThatChangedSinceItWasReadIsNeverAddedTo) {
  const std::string other = pdfBytes(3, "another program's");
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> change;
    // What the document must hold after the refused append; no value stands for a missing file, as
    // `readFile` answers for one.
    std::optional<std::string> after;
  } cases[] = {
      {"written in place", [&](const fs::path& doc) {
         writeFile(doc, pdfBytes(1, "old"));  // the same bytes, written again later
         // The access time is left alone and the modification time is set five seconds ahead.
         // Without that, two writes within one tick of the clock could leave the same time and
         // length, and the change could not be told.
         const timespec later[2] = {{0, UTIME_OMIT}, {::time(nullptr) + 5, 0}};
         ::utimensat(AT_FDCWD, doc.c_str(), later, 0);
       }, kOld},
      {"put in its place", [&](const fs::path& doc) {
         // The rename puts another inode under the document's name, as programs do that save by
         // replacing.
         writeFile(doc.parent_path() / "other.pdf", other);
         fs::rename(doc.parent_path() / "other.pdf", doc);
       }, other},
      {"added to", [&](const fs::path& doc) { std::ofstream(doc, std::ios::app) << "% more\n%%EOF\n"; },
       kOld + "% more\n%%EOF\n"},
      {"removed", [&](const fs::path& doc) { fs::remove(doc); }, std::nullopt},
  };
  for (const auto& c : cases) {
    TempFolder dir;
    const fs::path doc = dir / "A.pdf";
    writeFile(doc, kOld);
    const FileIdentity read = identityOf(doc);
    // The change comes after the identity was taken and before the append, which is the gap the
    // comparison has to cover.
    c.change(doc);
    SafeReplace replace(PdfProbe::check());
    auto result = append(replace, doc, read, updateOf(kOld, "mine"));
    ASSERT_FALSE(result) << c.what;
    EXPECT_TRUE(result.error().stale) << c.what;
    EXPECT_EQ(result.error().message, SafeReplace::notTheFileRead) << c.what;
    EXPECT_EQ(readFile(doc), c.after) << c.what;
    EXPECT_FALSE(fs::exists(dir / ".quova")) << c.what << ": nothing was written, not even the backup";
    EXPECT_FALSE(hasTemporaryFiles(dir.path())) << c.what;
  }
}

// Bytes of the same length written into the file in place, its modification time put back: the file
// is still the one read as far as its identity tells, so only the bytes show which copy a save took.
void rewriteKeepingIdentity(const fs::path& doc, const std::string& bytes) {
  struct stat st {};
  ASSERT_EQ(::stat(doc.c_str(), &st), 0);
  // The length is part of the identity, so other bytes are allowed only when there are equally
  // many of them.
  ASSERT_EQ(bytes.size(), static_cast<std::size_t>(st.st_size));
  { std::ofstream(doc, std::ios::in | std::ios::out | std::ios::binary) << bytes; }
  // The stream above opens for reading and writing without truncation, which keeps the inode. The
  // modification time is put back to the nanosecond. The change time moves on regardless, so an
  // identity that counted it would break the test that uses this.
  const timespec same[2] = {{0, UTIME_OMIT}, st.st_mtim};
  ASSERT_EQ(::utimensat(AT_FDCWD, doc.c_str(), same, 0), 0);
}

TEST(SafeReplace, AnAppendTakesTheCopyPreparedAheadOnlyWhileTheFileIsTheOneCopied) {
  // The first "old" is the tag in the comment line after the header. Changing one letter there
  // moves no object, so every offset stays right and the file still opens.
  std::string same = kOld;
  same[same.find("old")] = 'O';  // as long as the file read
  struct Case {
    const char* what;
    bool prepareKnown;  // prepared for the file as read, or for another identity
    std::string expectedBase;
  } cases[] = {
      {"prepared for the file read: its copy then", true, kOld},
      {"prepared for another file: the file now", false, same},
  };
  for (const auto& c : cases) {
    TempFolder dir;
    const fs::path doc = dir / "A.pdf";
    writeFile(doc, kOld);
    const FileIdentity read = identityOf(doc);
    SafeReplace replace(PdfProbe::check());
    FileIdentity other = read;
    // One byte more in the size is enough to make this the identity of a different file.
    other.size += 1;
    // The copy must be prepared before the rewrite, so that it holds `kOld` while the file holds
    // `same`. The base of the result then tells which of the two the append used.
    replace.prepareAppend(doc, c.prepareKnown ? read : other);
    rewriteKeepingIdentity(doc, same);
    // Both bases are equally long, so the offsets computed for `kOld` are right after either one.
    const std::string update = updateOf(kOld, "signed");
    ASSERT_TRUE(append(replace, doc, read, update)) << c.what;
    EXPECT_EQ(readFile(doc), c.expectedBase + update) << c.what;
    EXPECT_FALSE(hasTemporaryFiles(dir.path())) << c.what;
  }
}

TEST(SafeReplace, ACopyPreparedAheadIsDroppedByAnotherSaveOrAChangedFile) {
  // Another save in between: the append that follows copies the file as it then is.
  {
    TempFolder dir;
    const fs::path doc = dir / "A.pdf";
    writeFile(doc, kOld);
    SafeReplace replace(PdfProbe::check());
    // This copy holds `kOld`. If it outlived the save below, the append would bring the old
    // content back in place of `kNew`.
    replace.prepareAppend(doc, identityOf(doc));
    ASSERT_TRUE(replace.replace(doc, kNew, "id"));
    const std::string update = updateOf(kNew, "next");
    ASSERT_TRUE(append(replace, doc, identityOf(doc), update));
    EXPECT_EQ(readFile(doc), kNew + update);
  }
  // The file put in its place after the copy: nothing is added, nothing is left.
  {
    TempFolder dir;
    const fs::path doc = dir / "A.pdf";
    writeFile(doc, kOld);
    const FileIdentity read = identityOf(doc);
    SafeReplace replace(PdfProbe::check());
    replace.prepareAppend(doc, read);
    writeFile(dir / "other.pdf", kNew);
    // The copy still matches `read`, but the document no longer does. The append has to look at
    // the file as it is now and not trust the copy alone.
    fs::rename(dir / "other.pdf", doc);
    auto result = append(replace, doc, read, updateOf(kOld, "mine"));
    ASSERT_FALSE(result);
    EXPECT_TRUE(result.error().stale);
    EXPECT_EQ(readFile(doc), kNew);
    EXPECT_FALSE(hasTemporaryFiles(dir.path()));
  }
}

TEST(SafeReplace, AppendedBytesThatLeaveNoCompletePdfAreRefused) {
  TempFolder dir;
  const fs::path doc = dir / "A.pdf";
  writeFile(doc, kOld);
  SafeReplace replace(alwaysPages());
  // The old end marker stays in the file but now lies more than 3000 bytes before the end, beyond
  // the 2048 bytes allowed. The rule is applied to the combined file, not to the added bytes
  // alone.
  auto result = append(replace, doc, identityOf(doc), std::string(3000, ' '));
  ASSERT_FALSE(result);
  // The file is still the one read, so this refusal must not be reported as a changed file.
  EXPECT_FALSE(result.error().stale);
  EXPECT_EQ(result.error().message, "The page produced bytes that are not a complete PDF; nothing was written.");
  EXPECT_EQ(readFile(doc), kOld);
  EXPECT_FALSE(hasTemporaryFiles(dir.path()));
}

// A process killed while it saves leaves the old document or the new one, and the backup.
TEST(SafeReplace, AProcessKilledBeforeTheMoveLeavesTheOldDocument) {
  TempFolder dir;
  const fs::path doc = dir / "A.pdf";
  writeFile(doc, kOld);
  // The check is called when the new bytes are complete but not yet moved in place, so a kill
  // inside it stops the save exactly there. SIGKILL cannot be caught, so no destructor gets to
  // tidy up.
  ASSERT_TRUE(killedInChild([&] {
    SafeReplace replace([](const fs::path&) {
      ::raise(SIGKILL);
      // Not reached, as the signal ends the process first; it gives the lambda its result type.
      return true;
    });
    (void)replace.replace(doc, kNew, "id");
  }));
  EXPECT_EQ(readFile(doc), kOld);
  EXPECT_EQ(readFile(dir / ".quova" / "A.pdf.bak"), kOld);
  EXPECT_FALSE(hasTemporaryFiles(dir.path())) << "the killed save's new file had no name yet";
}

TEST(SafeReplace, AProcessKilledAtAnyMomentOfRepeatedSavesLeavesAWholeDocument) {
  const std::string original = pdfBytes(1, "original");
  // The padding makes the files about 3 MiB and 5 MiB, so a save takes long enough to be hit in
  // the middle, and the differing lengths make a cut or mixed file show.
  const std::string a = pdfBytes(1, "a", 3 << 20);
  const std::string b = pdfBytes(1, "b", 5 << 20);
  for (int round = 1; round <= 6; ++round) {
    TempFolder dir;
    const fs::path doc = dir / "A.pdf";
    writeFile(doc, original);
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    pid_t pid = ::fork();
    if (pid == 0) {
      ::close(fds[0]);
      SafeReplace replace(alwaysPages());
      // The loop has no end of its own; the parent's kill stops it. The saves alternate, beginning
      // with `b`, so each one changes the content.
      for (int i = 0;; ++i) {
        const bool ok = bool(replace.replace(doc, i % 2 ? a : b, "id"));
        (void)!::write(fds[1], ok ? "s" : "f", 1);
      }
    }
    ::close(fds[1]);
    // Let the child finish a few saves (more each round), then kill it wherever it is.
    char c;
    bool failed = false;
    // Each finished save sends one byte, and round n waits for n of them. The parent has closed
    // its own writing end, so a child that dies early ends the read and does not leave it waiting.
    for (int saved = 0; saved < round && ::read(fds[0], &c, 1) == 1; ++saved) failed |= c != 's';
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(fds[0]);
    EXPECT_FALSE(failed) << "round " << round << ": a save failed";
    auto now = readFile(doc);
    ASSERT_TRUE(now);
    // At least one save has finished by now, so `original` would be wrong here as well; only a
    // complete `a` or `b` will do.
    EXPECT_TRUE(*now == a || *now == b) << "round " << round << ": " << now->size() << " bytes";
    // The child uses one object and one id throughout, so its many saves are one session and the
    // backup stays at the first state.
    EXPECT_EQ(readFile(dir / ".quova" / "A.pdf.bak"), original) << "round " << round;
  }
}

TEST(SaveError, PlatformErrorsBecomeSentencesNamingTheFile) {
  // A refused permission and a read-only file system share one sentence, while an error without a
  // sentence of its own carries the system's text. The file is named without its folder.
  struct Case {
    int error;
    std::string message;
  } cases[] = {
      {EACCES, "You don't have permission to save “A-101.pdf” there."},
      {EROFS, "You don't have permission to save “A-101.pdf” there."},
      {ENOSPC, "There isn't enough disk space to save “A-101.pdf”."},
      {EIO, "“A-101.pdf” could not be written: Input/output error."},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SaveError::describe(std::error_code(c.error, std::system_category()), "/Jobs/A-101.pdf").message,
              c.message);
}

TEST(PdfProbe, OpensOnlyPdfsWithPages) {
  TempFolder dir;
  writeFile(dir / "one.pdf", pdfBytes(1));
  writeFile(dir / "none.pdf", pdfBytes(0));
  // This file has a header and an end marker, so it would pass a look at its bytes alone; it fails
  // because nothing in between can be read as a document.
  writeFile(dir / "junk.pdf", "%PDF-1.4\nnot really\n%%EOF\n");
  struct Case {
    fs::path file;
    bool pages;
  } cases[] = {
      {fs::path(QUOVA_SOURCE_DIR) / "tests/fixtures/outline.pdf", true},
      {dir / "one.pdf", true},
      {dir / "none.pdf", false},
      {dir / "junk.pdf", false},
      {dir / "missing.pdf", false},
  };
  // A missing file is answered with false like an unreadable one, so the caller cannot tell the
  // two apart by this result.
  for (const auto& c : cases) EXPECT_EQ(PdfProbe::hasPages(c.file), c.pages) << c.file;
}
