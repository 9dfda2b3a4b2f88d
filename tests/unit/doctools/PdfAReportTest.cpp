// The PDF/A copy dialog's reading of the engine's report, its proposed name and the refusal of the
// open document as the target.
#include <gtest/gtest.h>

#include <fstream>

#include "core/doctools/PdfAReport.hpp"
#include "tests/support/TempFolder.hpp"

namespace quova {

namespace PdfAReport {
// GoogleTest finds this printer by argument-dependent lookup, so it has to stand in the namespace
// of Shown. In the anonymous namespace below it would not be found, and a failed comparison would
// lose its readable text.
void PrintTo(const Shown& s, std::ostream* os) {
  *os << "{\"" << s.title << "\", [";
  for (const auto& l : s.body) *os << "\"" << l << "\" ";
  *os << "], " << s.ready << "}";
}
}  // namespace PdfAReport

namespace {

namespace P = PdfAReport;

struct PdfAReportCase {
  const char* what;
  // The report is kept as text because fromEngine takes a JSON string and parses it itself.
  const char* report;
  P::Shown shown;
};

TEST(PdfAReport, ReportsReadAsATitleAndLinesInTheirFixedOrder) {
  // Sizes count in thousands: 250000 bytes read as 250 KB and 1500000 as 1.5 MB, while 0 or a
  // missing "after" reads as Zero KB. A missing part reads as 2, and so does "3" given as text.
  // Scripts and actions are added up, so javascript 1 and removed 2 give 3. The case with every
  // entry lists them in a jumbled order, which shows that the lines follow the dialog's order and
  // not the report's.
  const PdfAReportCase cases[] = {
      {"part 2, nothing changed", R"({"part":2,"after":0})", {"Ready: PDF/A-2b, Zero KB", {"Fonts: all already embedded"}, true}},
      {"part 3 when attachments were kept", R"({"part":3,"after":250000,"attachments":{"kept":["a.txt","b.dwg"],"dropped":[]}})",
       {"Ready: PDF/A-3b, 250 KB", {"Fonts: all already embedded", "Attachments kept (PDF/A-3): a.txt, b.dwg"}, true}},
      {"a refusal wins over everything else", R"({"refused":"The font Futura is not embedded.","part":3,"after":9,"markupsFlattened":4})",
       {"Can't make a PDF/A copy", {"The font Futura is not embedded."}, false}},
      {"links dropped without notes keep the dash", R"({"links":{"dropped":2}})",
       {"Ready: PDF/A-2b, Zero KB", {"Fonts: all already embedded", "Links dropped: 2 \u2014 "}, true}},
      {"links dropped with their notes", R"({"links":{"dropped":2,"notes":["a program on sheet 1","a file on sheet 2"]}})",
       {"Ready: PDF/A-2b, Zero KB",
        {"Fonts: all already embedded", "Links dropped: 2 \u2014 a program on sheet 1; a file on sheet 2"}, true}},
      {"scripts and actions are counted together", R"({"javascript":1,"actions":{"removed":2}})",
       {"Ready: PDF/A-2b, Zero KB", {"Fonts: all already embedded", "Scripts and actions removed: 3"}, true}},
      {"every line, whatever order the entries come in",
       R"({"warnings":["w1","w2"],"annotations":{"hidden":1,"notes":2},"javascript":1,"attachments":{"dropped":["spec.docx"],"kept":[]},
           "links":{"dropped":1,"notes":["x"]},"markupsFlattened":5,"fonts":{"embedded":[{"name":"Helvetica","as":"LiberationSans"},{"name":"Arial"}]},
           "part":2,"after":1500000})",
       {"Ready: PDF/A-2b, 1.5 MB",
        {"Fonts embedded: Helvetica (as LiberationSans), Arial (as )", "Markups flattened into the sheets: 5", "Notes given an icon: 2",
         "Links dropped: 1 \u2014 x", "Attachments dropped: spec.docx", "Scripts and actions removed: 1", "Hidden annotations dropped: 1",
         "Note: w1", "Note: w2"},
        true}},
      {"entries of another type count as absent", R"({"part":"3","markupsFlattened":"4","links":[1],"fonts":{"embedded":{}},"warnings":"w"})",
       {"Ready: PDF/A-2b, Zero KB", {"Fonts: all already embedded"}, true}},
  };
  // Json(c.report) wraps the text as one string value. Json::parse here would hand over an object
  // instead, and that is not the form the engine's answer takes in these cases.
  for (const auto& c : cases) EXPECT_EQ(P::fromEngine(Json(c.report)), c.shown) << c.what;
}

TEST(PdfAReport, AnAnswerThatIsNoReportIsAFailedCheckNeverReady) {
  const P::Shown failed{"Couldn't make a PDF/A copy", {"The engine gave no report."}, false};
  // The cases fail at successive stages: no value at all, a value that is not text, text that does
  // not parse, and text that parses to something other than an object. Each must give the same
  // failure, with ready false.
  const std::pair<const char*, std::optional<Json>> cases[] = {
      {"no value", std::nullopt},           {"not text", Json(3)},       {"text that is not JSON", Json("{part")},
      {"a list", Json("[1]")},              {"null", Json("null")},      {"a number as text", Json("2")},
  };
  for (const auto& [what, value] : cases) EXPECT_EQ(P::fromEngine(value), failed) << what;
  // Here "refused" is a boolean, so there is no sentence to put under the refusal title. The title
  // is then built as usual, from the default part 2 and 1000 bytes as 1 KB, but the mere presence
  // of the entry keeps ready false. Code that offers the copy must therefore go by ready, not by
  // the title.
  const auto odd = P::fromEngine(Json(R"({"refused":true,"after":1000})"));
  EXPECT_FALSE(odd.ready) << "a refusal of another type is no text to show, but never ready";
  EXPECT_EQ(odd.title, "Ready: PDF/A-2b, 1 KB");
}

TEST(PdfAReport, TheLogLineJoinsTheLines) {
  EXPECT_EQ(P::logLine({"Ready: PDF/A-2b, 1 KB", {"Fonts: all already embedded", "Note: x"}, true}),
            "[pdfa] Ready: PDF/A-2b, 1 KB: Fonts: all already embedded | Note: x");
}

TEST(PdfAReport, TheProposedNameAndTheOpenDocumentRefusedAsTheTarget) {
  EXPECT_EQ(P::proposedName(std::filesystem::path("/d/Plans.pdf")), "Plans PDF-A.pdf");
  // Just the last extension is taken off, so a name with a dot in its middle keeps ".v2".
  EXPECT_EQ(P::proposedName(std::filesystem::path("/d/A-101 Plan.v2.pdf")), "A-101 Plan.v2 PDF-A.pdf");
  EXPECT_EQ(P::proposedName(std::nullopt), "Document PDF-A.pdf");

  // Real files are needed because a link can be told to be the document only by asking the file
  // system.
  test::TempFolder folder{"quova-pdfa-name"};
  const auto plans = folder.path() / "Plans.pdf";
  std::ofstream(plans) << "%PDF-1.7\n";
  // The folder must exist for "sub/.." to lead back to its parent when the file system resolves
  // the path.
  std::filesystem::create_directory(folder.path() / "sub");
  std::filesystem::create_symlink(plans, folder.path() / "link.pdf");
  EXPECT_TRUE(P::isOwnFile(plans, plans));
  EXPECT_TRUE(P::isOwnFile(folder.path() / "sub" / ".." / "Plans.pdf", plans)) << "the same path written another way";
  EXPECT_TRUE(P::isOwnFile(folder.path() / "link.pdf", plans)) << "a link to the document";
  // The target does not exist yet, the usual state of a new copy, and that has to come out as a
  // plain false rather than an error.
  EXPECT_FALSE(P::isOwnFile(folder.path() / "Plans PDF-A.pdf", plans));
  EXPECT_FALSE(P::isOwnFile(plans, std::nullopt)) << "a document without a file";
}

}  // namespace
}  // namespace quova
