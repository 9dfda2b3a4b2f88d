// The Report a Bug sheet's decisions: the list of what is sent and where to, Send and the status line,
// the reply address check, the document option at the size limit and the title a crash fills in.
#include <gtest/gtest.h>

#include "core/support/BugReport.hpp"
#include "core/support/BugReportForm.hpp"

namespace quova {
namespace {

using BugReportForm::Contents;

constexpr std::string_view formTestSupport = "support@brenmoor.com";

TEST(BugReportFormTest, WhatIsSentListsEachFileThatGoesAndWhereItGoes) {
  const std::string byMail =
      "Sent by email to support@brenmoor.com: your mail app opens with everything attached. A copy stays in Help "
      "\u25B8 Previous Bug Reports.";
  const std::string diagnostics =
      "\u2022 diagnostics.txt: Quova PDF's version, this computer's model, Linux version, displays, language and free "
      "disk space, your settings";
  const std::string documentFacts =
      ", the document's name, size, page count and sheet sizes (not its content), the last 300 lines of its .quova "
      "save log";
  const std::string errors = ", this run's errors from the system log";

  struct Case {
    std::string what;
    Contents contents;
    std::vector<std::string> lines;
  };
  Contents plain;
  plain.diagnostics = false;
  Contents withEmail = plain;
  withEmail.email = " ";
  Contents window = plain;
  window.screenshot = true;
  window.picture = std::pair{1200, 800};
  Contents screen = window;
  screen.wholeScreen = true;
  Contents unchecked = window;
  unchecked.screenshot = false;
  Contents undecoded = window;
  undecoded.picture.reset();
  Contents diag;
  Contents diagDoc;
  diagDoc.withDocument = true;
  Contents crashAlone = plain;
  crashAlone.crash = true;
  crashAlone.crashDate = "15 Dec 2026, 18:30";
  Contents crashWithDiag = crashAlone;
  crashWithDiag.diagnostics = true;
  Contents document = plain;
  document.withDocument = true;
  document.document = Contents::File{"A-101.pdf", 1'200'000};
  Contents uploading = plain;
  uploading.upload = true;
  uploading.host = "127.0.0.1";
  Contents noHost = uploading;
  noHost.host = "";

  const std::string report = "\u2022 report.txt: the type, title, what you wrote";
  const std::string online = "Sent to Brenmoor's server (127.0.0.1); by email to support@brenmoor.com if that fails. "
                             "A copy stays in Help \u25B8 Previous Bug Reports.";
  const Case cases[] = {
      {"nothing but the report", plain, {report, byMail}},
      {"an address, even of blanks, is named", withEmail, {report + " and your email", byMail}},
      {"the window's picture", window,
       {report, "\u2022 screenshot.png: this window, as it was before this sheet opened (1200 \u00D7 800)", byMail}},
      {"the screen's picture", screen, {report, "\u2022 screenshot.png: the whole screen (1200 \u00D7 800)", byMail}},
      {"a picture left out", unchecked, {report, byMail}},
      {"a picture that does not decode", undecoded, {report, byMail}},
      {"diagnostics without a document", diag, {report, diagnostics + errors, byMail}},
      {"diagnostics of a document", diagDoc, {report, diagnostics + documentFacts + errors, byMail}},
      {"a crash in place of diagnostics", crashAlone,
       {report, "\u2022 crash.ips: the report Quova PDF kept of its crash (15 Dec 2026, 18:30), in place of diagnostics",
        byMail}},
      {"a crash beside diagnostics", crashWithDiag,
       {report, diagnostics + errors, "\u2022 crash.ips: the report Quova PDF kept of its crash (15 Dec 2026, 18:30)",
        byMail}},
      {"the document", document, {report, "\u2022 A-101.pdf (1.2 MB): the document itself", byMail}},
      {"uploading", uploading, {report, online}},
      {"uploading to no host", noHost,
       {report, "Sent to Brenmoor's server (); by email to support@brenmoor.com if that fails. A copy stays in Help "
                "\u25B8 Previous Bug Reports."}},
  };
  for (const auto& c : cases) EXPECT_EQ(BugReportForm::sentLines(c.contents, formTestSupport), c.lines) << c.what;
}

TEST(BugReportFormTest, TheUploadHostIsReadFromTheAddress) {
  const std::pair<std::string, std::string> cases[] = {
      {"https://www.brenmoor.com/api/quova/report", "www.brenmoor.com"},
      {"http://127.0.0.1:8123/created", "127.0.0.1"},
      {"http://user:secret@example.com:80?x", "example.com"},
      {"http://[::1]:8080/r", "[::1]"},
      {"no address", ""},
  };
  for (const auto& [url, host] : cases) EXPECT_EQ(BugReportForm::hostOf(url), host) << url;
}

TEST(BugReportFormTest, SendNeedsATitleOrWhatHappenedAndNeverTwiceWhilePreparing) {
  struct Case {
    std::string title, happened;
    bool sending;
    bool enabled;
    std::string status;
  } cases[] = {
      {"", "", false, false, "Give it a title or say what happened."},
      {" \n\t\r\u2028 ", "", false, false, "Give it a title or say what happened."},
      {"Layers vanish", "", false, true, ""},
      {"  ", "The layers panel went blank.", false, true, ""},
      {"Layers vanish", "", true, false, "Preparing the report\u2026"},
      {"", "", true, false, "Preparing the report\u2026"},
  };
  for (const auto& c : cases) {
    auto state = BugReportForm::sendState(c.title, c.happened, c.sending);
    EXPECT_EQ(state.enabled, c.enabled) << c.title << "|" << c.happened;
    EXPECT_EQ(state.status, c.status) << c.title << "|" << c.happened;
  }
}

TEST(BugReportFormTest, TheReplyAddressNeedsAnAtSignAndAFullStop) {
  struct Case {
    std::string typed;
    bool right;
    std::string kept;
  } cases[] = {
      {"", true, ""},
      {"   ", true, ""},
      {"  ann@example.com\t", true, "ann@example.com"},
      {"ann.example.com", false, "ann.example.com"},
      {"ann@example", false, "ann@example"},
      {"ann@example.com\n", true, "ann@example.com\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(BugReportForm::emailLooksRight(c.typed), c.right) << c.typed;
    EXPECT_EQ(BugReportForm::trimmedEmail(c.typed), c.kept) << c.typed;
  }
}

TEST(BugReportFormTest, TheDocumentGoesAlongUpToTheLimitAndOnlyWhenSaved) {
  const std::string save = "Save the document first to include it.";
  const std::string share =
      "The drawing itself goes with the report. Include it only if you may share it with Brenmoor; we use it to "
      "find the bug and delete it after.";
  const std::string tooBig = "Over 200 MB, too large to send. Say so in the report and we'll send you a link to upload it.";
  const std::uint64_t limit = BugReportConfig::maxDocumentBytes;
  ASSERT_EQ(limit, 209'715'200u);
  struct Case {
    std::optional<std::filesystem::path> file;
    std::optional<std::uint64_t> bytes;
    bool enabled, tooBig;
    std::string title, note;
  } cases[] = {
      {std::nullopt, std::nullopt, false, false, "Include this document", save},
      {"/w/A-101.pdf", std::nullopt, false, false, "Include this document", save},
      {"/w/A-101.pdf", 1'200'000, true, false, "Include this document (\u201CA-101.pdf\u201D, 1.2 MB)", share},
      {"/w/A-101.pdf", limit, true, false, "Include this document (\u201CA-101.pdf\u201D, 209.7 MB)", share},
      {"/w/A-101.pdf", limit + 1, false, true, "Include this document (\u201CA-101.pdf\u201D, 209.7 MB)", tooBig},
  };
  for (const auto& c : cases) {
    auto option = BugReportForm::documentOption(c.file, c.bytes, limit);
    const std::string what = (c.file ? c.file->string() : "none") + " " + (c.bytes ? std::to_string(*c.bytes) : "?");
    EXPECT_EQ(option.enabled, c.enabled) << what;
    EXPECT_EQ(option.tooBig, c.tooBig) << what;
    EXPECT_EQ(option.title, c.title) << what;
    EXPECT_EQ(option.note, c.note) << what;
  }
}

}  // namespace
}  // namespace quova
