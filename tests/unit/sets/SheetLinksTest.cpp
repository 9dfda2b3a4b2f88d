// Following links between sheets, on a window made of records.
#include "core/sets/SheetLinks.hpp"

#include <gtest/gtest.h>

#include "tests/unit/disk/DiskTestSupport.hpp"

namespace fs = std::filesystem;
using namespace quova;
using quova::test::TempFolder;
using quova::test::pdfBytes;
using quova::test::writeFile;

namespace {

// A window that records what following a link asks of it; questions wait for an answer.
class FakeLinksDocument : public LinksDocument {
 public:
  std::optional<fs::path> shown;
  bool unsaved = false;
  std::vector<std::string> events;
  std::vector<std::function<void()>> afterOpen;
  std::vector<std::pair<std::string, std::string>> alerts;
  // Index 0 goes ahead and index 1 cancels in these tests. The button texts passed to ask() are
  // not kept.
  struct Question {
    std::string title, detail;
    std::function<void(std::size_t)> done;
  };
  std::vector<Question> questions;
  std::vector<std::string> addresses;

  std::optional<fs::path> file() const override { return shown; }
  bool dirty() const override { return unsaved; }
  // Runs the work at once, as if saving always succeeded. The event is chosen before the flag is
  // cleared, and a clean document still leaves "nothing to save" in the list.
  void saveThen(std::function<void()> work) override {
    events.push_back(unsaved ? "save" : "nothing to save");
    unsaved = false;
    work();
  }
  void open(const fs::path& file) override {
    events.push_back("open " + file.filename().string());
    shown = file;
  }
  // Held until the test runs it, which stands for the moment the new document has opened.
  void afterNextOpen(std::function<void()> work) override { afterOpen.push_back(std::move(work)); }
  void call(const std::string& js) override { events.push_back(js); }
  void engineEdited() override { events.push_back("edited"); }
  void alert(const std::string& title, const std::string& detail) override { alerts.emplace_back(title, detail); }
  void ask(const std::string& title, const std::string& detail, const std::vector<std::string>&,
           std::function<void(std::size_t)> done) override {
    questions.push_back({title, detail, std::move(done)});
  }
  void openAddress(const std::string& uri) override { addresses.push_back(uri); }
};

class SheetLinksTest : public ::testing::Test {
 protected:
  // Creates missing parent folders and writes real PDF bytes, because a link is followed only to a
  // file whose content is a PDF.
  fs::path pdf(const std::string& relative) {
    auto file = dir / relative;
    fs::create_directories(file.parent_path());
    writeFile(file, pdfBytes(1, relative));
    return file;
  }
  void follow(const Json& body) {
    Json message = body;
    message["type"] = "openLink";
    messages.route("openLink", message);
  }

  TempFolder dir;
  FakeLinksDocument doc;
  MessageRouter messages;
  // No test calls this object directly: messages routed through the router above are the only way
  // in. It comes last because it is built from doc and messages.
  SheetLinks links{doc, messages};
};

}  // namespace

TEST_F(SheetLinksTest, ANeighbourIsOpenedAtItsSheetAndUnsavedChangesAreSavedOnlyWhenTheUserSaysSo) {
  doc.shown = pdf("Set/A-101.pdf");
  pdf("Set/A-201 Sections.pdf");
  // The link's name is percent-decoded and loses its fragment, so it finds "A-201 Sections.pdf".
  // The page for goTo is the 3 of filePage, passed on unchanged.
  follow({{"file", "A-201%20Sections.pdf#page=3"}, {"filePage", 3}});
  EXPECT_EQ(doc.events, (std::vector<std::string>{"nothing to save", "open A-201 Sections.pdf"}));
  EXPECT_TRUE(doc.questions.empty()) << "nothing to save: nothing to ask";
  ASSERT_EQ(doc.afterOpen.size(), 1u);
  // The jump waits for the open to finish. Run any earlier, it would act on the document being
  // left.
  doc.afterOpen[0]();
  EXPECT_EQ(doc.events.back(), "window.quova.goTo(3)");

  // Opening moved the window on to A-201, so the starting sheet is put back. Otherwise the next
  // link would lead from A-201 to itself.
  doc.shown = dir / "Set/A-101.pdf";
  doc.events.clear();
  // Cancel goes first: had it saved or opened anything, the check for empty events in the second
  // pass would fail.
  for (std::size_t answer : {1u, 0u}) {
    doc.unsaved = true;
    follow({{"file", "A-201 Sections.pdf"}});
    ASSERT_FALSE(doc.questions.empty());
    EXPECT_EQ(doc.questions.back().title, "Open \u201CA-201 Sections.pdf\u201D?");
    EXPECT_EQ(doc.questions.back().detail, "Your changes to \u201CA-101.pdf\u201D are saved first.");
    EXPECT_TRUE(doc.events.empty()) << "nothing is saved before the answer";
    doc.questions.back().done(answer);
  }
  EXPECT_EQ(doc.events, (std::vector<std::string>{"save", "open A-201 Sections.pdf"})) << "Cancel, then Save and Open";
}

TEST_F(SheetLinksTest, OnlyARegularPdfFileIsOpenedAndALinkThatLeavesTheFolderIsAskedAbout) {
  doc.shown = pdf("Set/A-101.pdf");
  auto outside = pdf("Other/X-1.pdf");
  // The four entries each break a different rule: a link that leads out of the folder, a folder
  // with a PDF name, PDF bytes under a .txt name, and a PDF name over plain text.
  fs::create_symlink(outside, dir / "Set/X-link.pdf");
  fs::create_directories(dir / "Set/Folder.pdf");
  writeFile(dir / "Set/notes.txt", pdfBytes(1, "notes"));
  writeFile(dir / "Set/fake.pdf", "not a PDF at all");
  for (const char* name : {"Folder.pdf", "notes.txt", "fake.pdf"}) {
    follow({{"file", name}});
    ASSERT_FALSE(doc.alerts.empty()) << name;
    EXPECT_EQ(doc.alerts.back().second, std::string(name) + " is not a PDF document.");
  }
  // The document has no unsaved changes, so the question can only come from leaving the folder. It
  // names the target X-1.pdf and not the link, and the path opened at the end is the resolved one.
  follow({{"file", "X-link.pdf"}});
  ASSERT_EQ(doc.questions.size(), 1u) << "the link inside the folder leads to a file outside it";
  EXPECT_EQ(doc.questions[0].title, "Open \u201CX-1.pdf\u201D?");
  doc.questions[0].done(0);
  EXPECT_EQ(doc.events, (std::vector<std::string>{"nothing to save", "open X-1.pdf"}));
  EXPECT_EQ(doc.shown, fs::canonical(outside));
}

TEST_F(SheetLinksTest, AMissingSheetSavesNothingAndSaysSo) {
  doc.shown = pdf("Set/A-101.pdf");
  // Unsaved changes make the order visible: the file is looked for before anything is saved, so a
  // dead link leaves the document as it was.
  doc.unsaved = true;
  follow({{"file", "A-999.pdf#view=Fit"}, {"filePage", 2}});
  EXPECT_TRUE(doc.events.empty());
  using Alert = std::pair<std::string, std::string>;
  EXPECT_EQ(doc.alerts, (std::vector<Alert>{{"Sheet not found", "A-999.pdf is not next to this document."}}));
}

TEST_F(SheetLinksTest, AFileOutsideTheFolderIsOpenedOnlyWhenTheUserSaysSo) {
  doc.shown = pdf("Set/A-101.pdf");
  pdf("Other/X-1.pdf");
  // Both answers are tried on a clean document. The single open in the final list belongs to the
  // second pass, so cancelling left no trace.
  for (std::size_t answer : {1u, 0u}) {
    follow({{"file", "../Other/X-1.pdf"}});
    ASSERT_FALSE(doc.questions.empty());
    EXPECT_EQ(doc.questions.back().title, "Open \u201CX-1.pdf\u201D?");
    doc.questions.back().done(answer);
  }
  EXPECT_EQ(doc.events, (std::vector<std::string>{"nothing to save", "open X-1.pdf"}));
}

TEST_F(SheetLinksTest, WebAddressesAreAskedAboutAndOnlyHttpAndMailOpen) {
  // No file is shown in this test. These two schemes are dropped without even a question.
  follow({{"href", "ftp://example.com/set.zip"}});
  follow({{"href", "javascript:alert(1)"}});
  EXPECT_TRUE(doc.questions.empty());

  // With no open file there is no folder to look in for A-101.pdf, so the address is used instead.
  // The scheme is matched whatever its case, and the question shows the address as it was written.
  follow({{"file", "A-101.pdf"}, {"href", "HTTPS://example.com/notes"}});
  ASSERT_EQ(doc.questions.size(), 1u) << "a window without a file follows the address";
  EXPECT_EQ(doc.questions[0].title, "Open link?");
  EXPECT_EQ(doc.questions[0].detail, "HTTPS://example.com/notes");
  doc.questions[0].done(1);
  EXPECT_TRUE(doc.addresses.empty());

  follow({{"href", "mailto:office@example.com"}});
  // Questions are kept after they are answered, so the declined one is still at index 0 and the
  // new one is at 1.
  ASSERT_EQ(doc.questions.size(), 2u);
  doc.questions[1].done(0);
  EXPECT_EQ(doc.addresses, std::vector<std::string>{"mailto:office@example.com"});
}

TEST_F(SheetLinksTest, SheetReferencesLinkedByTheEngineCountAsAnEdit) {
  // This message takes no part in following links. It only has to mark the document as edited, so
  // that the new links count as unsaved work.
  messages.route("autoLinked", {{"type", "autoLinked"}});
  EXPECT_EQ(doc.events, std::vector<std::string>{"edited"});
}
