/*
 * Checks the steps around applying redactions: the question asked first, the choice of embedded
 * files, the report put into words, the choice of another file name, and the cleaning of texts
 * kept beside the document. The engine's answers reach this code as JSON text inside a JSON value,
 * and malformed ones are read as empty. Most tests compare plain values, but two work on real
 * files in a temporary folder named after the process. The last test covers a run started from the
 * command line.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "core/redaction/RedactionApply.hpp"

namespace quova {
namespace {

namespace fs = std::filesystem;

// The page is a Json value and not a number, so that a row can pass a string, a fraction or null.
Json applyMark(Json page) { return Json{{"type", "redact"}, {"page", std::move(page)}}; }

// Sheets are counted once each, so marks on pages 0, 0, 0, 4 and 4 make 5 redactions on 2 sheets.
// A page that isn't a whole number still counts as a mark but adds no sheet.
TEST(RedactionApply, TheConfirmationCountsMarksAndSheets) {
  struct Case {
    std::vector<Json> marks;
    std::string want;
  };
  const std::vector<Case> cases{
      {{applyMark(0)}, "Apply 1 redaction on 1 sheet?"},
      {{applyMark(0), applyMark(0), applyMark(0), applyMark(4), applyMark(4)}, "Apply 5 redactions on 2 sheets?"},
      {{applyMark("1"), applyMark(1.5), applyMark(nullptr)}, "Apply 3 redactions on 0 sheets?"},
  };
  for (const auto& c : cases) EXPECT_EQ(Redaction::confirmMessage(c.marks), c.want);
}

// With four terms the fourth is dropped without a hint that there are more. With none, the
// sentence about bookmarks is left out altogether.
TEST(RedactionApply, TheConfirmationNamesTheFirstThreeTermsOnly) {
  const std::string none = Redaction::confirmText({});
  EXPECT_EQ(none.find("Bookmarks"), std::string::npos);
  EXPECT_TRUE(none.ends_with("\n\nThis can\u2019t be undone, so unless you choose to replace the original, the redacted copy "
                             "is written as a new file and this document keeps its marks."));
  const std::string four = Redaction::confirmText({"invoice", "salary", "account", "phone"});
  // The leading space and the blank line after it fix the place of the sentence: it ends its
  // paragraph, just before the closing one.
  EXPECT_NE(four.find(" Bookmarks that mention \u201cinvoice\u201d, \u201csalary\u201d, \u201caccount\u201d are removed too.\n\n"),
            std::string::npos);
  EXPECT_EQ(four.find("phone"), std::string::npos);
}

// The title names at most three files and counts the rest, so five files read "a, b, c and 2
// more", while the tooltip lists them all. A missing name becomes "attachment" and a missing place
// becomes "document".
TEST(RedactionApply, TheEmbeddedFilesTitleAndTooltip) {
  struct Case {
    Json files;
    std::string title;
    std::string tooltip;
  };
  const std::vector<Case> cases{
      {Json::array({{{"name", "spec.xlsx"}, {"where", "document"}}}), "Also remove the embedded file (spec.xlsx)",
       "spec.xlsx (document)"},
      {Json::array({{{"name", "a"}}, {{"name", "b"}}, {{"name", "c"}}, {{"name", "d"}}, {{"name", "e"}, {"where", "sheet 2"}}}),
       "Also remove the 5 embedded files (a, b, c and 2 more)", "a (document)\nb (document)\nc (document)\nd (document)\ne (sheet 2)"},
      {Json::array({Json::object(), {{"name", "x.txt"}}}), "Also remove the 2 embedded files (attachment, x.txt)",
       "attachment (document)\nx.txt (document)"},
  };
  for (const auto& c : cases) {
    std::vector<Json> files(c.files.begin(), c.files.end());
    EXPECT_EQ(Redaction::filesTitle(files), c.title);
    EXPECT_EQ(Redaction::filesTooltip(files), c.tooltip);
  }
}

// An absent value, a number, text that isn't JSON and lists with the wrong kind of entries all end
// as empty lists, so the caller needs no error path.
TEST(RedactionApply, WhatTheEngineInvolvesReadsOnlyWellFormedAnswers) {
  auto good = Redaction::involved(Json(R"({"files":[{"name":"a.txt","where":"document"}],"searches":["secret","plan"]})"));
  EXPECT_EQ(good.files.size(), 1u);
  EXPECT_EQ(good.searches, (std::vector<std::string>{"secret", "plan"}));
  for (const std::optional<Json>& bad : {std::optional<Json>{}, std::optional<Json>{Json(3)}, std::optional<Json>{Json("not json")},
                                        std::optional<Json>{Json(R"({"files":[1,2],"searches":[1]})")}}) {
    auto got = Redaction::involved(bad);
    EXPECT_TRUE(got.files.empty());
    EXPECT_TRUE(got.searches.empty());
  }
  EXPECT_EQ(Redaction::options(true, false, true, false),
            (Json{{"removeMetadata", true}, {"removeEmbeddedFiles", false}, {"replace", false}}));
  EXPECT_EQ(Redaction::options(false, true, true, true),
            (Json{{"removeMetadata", false}, {"removeEmbeddedFiles", true}, {"replace", true}}));
}

// Counts that are zero, missing or not numbers are left out of the sentence: "glyphs": "7" is a
// string and so isn't mentioned. Font names stop after four, so six fonts read "A, B, C, D and 2
// more". Warnings are sorted and repeated ones dropped, which turns b, a, b into a and b.
TEST(RedactionApply, TheReportInWords) {
  struct Case {
    std::string report;
    std::string want;
  };
  const std::vector<Case> cases{
      {R"({"glyphs": 1, "marks": 1, "pages": 1})", "Removed 1 character of text. 1 mark on 1 sheet."},
      {R"({"glyphs": 120, "paths": 4, "pathsCut": 2, "images": 1, "marks": 3, "pages": 2, "fontGlyphs": 40, "fonts": 2, "bookmarks": 1})",
       "Removed 120 characters of text, 4 paths (2 cut at a mark\u2019s edge) and a picture or part of one. 3 marks on 2 sheets. "
       "40 letter shapes taken out of 2 fonts and 1 bookmark removed."},
      {R"({"glyphs": 6, "marks": 1, "pages": 1, "fontGlyphs": 4, "fonts": 1, "fontNames": ["ABCDEF+DejaVuSans"]})",
       "Removed 6 characters of text. 1 mark on 1 sheet. 4 letter shapes taken out of 1 font (ABCDEF+DejaVuSans)."},
      {R"({"glyphs": 9, "marks": 1, "pages": 1, "fontGlyphs": 9, "fonts": 6, "fontNames": ["A", "B", "C", "D", "E", "F"]})",
       "Removed 9 characters of text. 1 mark on 1 sheet. 9 letter shapes taken out of 6 fonts (A, B, C, D and 2 more)."},
      {"{}", "Nothing was found under the marks; their areas were painted over. 0 marks on 0 sheets."},
      {R"({"shadings": 2, "images": 3, "forms": 1, "annotations": 2, "fields": 1, "marks": 2, "pages": 1, "embeddedFiles": 1, "glyphs": "7"})",
       "Removed 2 shadings, 3 pictures or parts of them, 1 nested drawing edited, 2 comments and 1 form field. 2 marks on 1 sheet. "
       "1 embedded file removed."},
      {R"({"marks": 1, "pages": 1, "warnings": ["b", "a", "b"], "verification": "Checked."})",
       "Nothing was found under the marks; their areas were painted over. 1 mark on 1 sheet.\n\na\nb\n\nChecked."},
  };
  // The parse result is dereferenced unchecked, so each report in the table must be valid JSON.
  for (const auto& c : cases) EXPECT_EQ(Redaction::summary(*json::parse(c.report)), c.want) << c.report;
  EXPECT_EQ(Redaction::report(Json("nonsense")), Json::object());
  EXPECT_EQ(Redaction::resultMessage(false), "Redactions applied");
  EXPECT_EQ(Redaction::resultMessage(true), "Redacted copy saved");
  EXPECT_TRUE(Redaction::resultText(Json::object(), false).ends_with("until the next session\u2019s first save."));
  // The flag is true for a saved copy. Its text must not mention the folder that is kept beside a
  // document.
  EXPECT_EQ(Redaction::resultText(Json::object(), true).find(".quova"), std::string::npos);
}

// Two paths are the same when they lead to the same file on disk. The hard link shows that
// resolving the path isn't enough, since it has a name of its own and no target to follow. Equal
// contents don't count, as other.pdf shows, and a file that doesn't exist yet is simply a
// different one.
TEST(RedactionApply, AnotherNameIsAskedForTheSameFileByAnyPath) {
  // The process id keeps parallel runs apart, and removing the folder first clears what an earlier
  // run with the same id may have left.
  const fs::path dir = fs::temp_directory_path() / ("redact-same-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  // The sub folder must really exist, because the path through "sub/.." is resolved on disk.
  fs::create_directories(dir / "sub");
  const fs::path file = dir / "A-101.pdf";
  std::ofstream(file) << "%PDF-1.7\n";
  fs::create_symlink(file, dir / "link.pdf");
  fs::create_hard_link(file, dir / "hard.pdf");
  std::ofstream(dir / "other.pdf") << "%PDF-1.7\n";
  struct Case {
    fs::path chosen;
    bool same;
  };
  const std::vector<Case> cases{
      {file, true},
      {dir / "sub" / ".." / "." / "A-101.pdf", true},
      {dir / "link.pdf", true},
      {dir / "hard.pdf", true},
      {dir / "other.pdf", false},
      {dir / "A-101 redacted.pdf", false},
  };
  for (const auto& c : cases) EXPECT_EQ(Redaction::sameFile(c.chosen, file), c.same) << c.chosen;
  EXPECT_EQ(Redaction::suggestedName(file), "A-101 redacted.pdf");
  // The message shows the name the user chose, link.pdf, and not the file behind it.
  EXPECT_EQ(Redaction::anotherNameText(dir / "link.pdf"),
            "\u201clink.pdf\u201d is open in Quova PDF. To write over the document itself, choose Replace the original.");
  fs::remove_all(dir);
}

// A markup loses its text when it is a redaction mark itself or lies under one on the same page.
// The note n1 at [80,490 to 505] falls inside the mark, n2 is far from it, and n3 has the same
// rectangle as n1 but on page 1.
TEST(RedactionApply, TheSaveLogLosesTheTextsOfMarkupsUnderTheMarks) {
  const std::vector<Json> marks{*json::parse(R"({"type":"redact","page":0,"geometry":{"rect":[70,490,130,512]}})")};
  const std::string line =
      R"({"at":"2026-12-12T21:03:44Z","op":"save","ops":[)"
      R"({"op":"put","id":"m1","markup":{"id":"m1","type":"redact","page":0,"contents":"SECRET","geometry":{"rect":[70,490,130,512]}}},)"
      R"({"op":"put","id":"n1","markup":{"id":"n1","type":"note","page":0,"contents":"the SECRET plan","geometry":{"rect":[80,495,100,505]}}},)"
      R"({"op":"put","id":"n2","markup":{"id":"n2","type":"note","page":0,"contents":"far away","geometry":{"rect":[400,100,420,120]}}},)"
      R"({"op":"put","id":"n3","markup":{"id":"n3","type":"note","page":1,"contents":"other sheet","geometry":{"rect":[80,495,100,505]}}}]})";
  const std::string scrubbed = Redaction::scrubbedLogLine(line, marks);
  EXPECT_EQ(scrubbed.find("SECRET"), std::string::npos) << scrubbed;
  EXPECT_NE(scrubbed.find("far away"), std::string::npos);
  EXPECT_NE(scrubbed.find("other sheet"), std::string::npos);
  // Only the text goes. The entry keeps its id, so the log still tells which markup was saved.
  EXPECT_NE(scrubbed.find(R"("id":"n1")"), std::string::npos);
  // A line that can't be parsed comes back unchanged.
  EXPECT_EQ(Redaction::scrubbedLogLine("not json", marks), "not json");
}

// The word index, the recognised words and the autosave are deleted, while the log is rewritten in
// place and the backup is left alone.
TEST(RedactionApply, AReplacedFileLosesItsWordFilesAndItsLogLosesTheMarkedTexts) {
  const fs::path dir = fs::temp_directory_path() / ("redact-beside-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / ".quova" / "text-index");
  fs::permissions(dir / ".quova", fs::perms::owner_all, fs::perm_options::replace);
  const fs::path file = dir / "A-101.pdf";
  // Each stream is a temporary that closes at the end of its statement, so the contents are on
  // disk before the clearing starts.
  std::ofstream(file) << "%PDF-1.7\n";
  std::ofstream(dir / ".quova" / "text-index" / "A-101.pdf.json") << R"({"index":"SECRET"})";
  std::ofstream(dir / "A-101.pdf.ocr.json") << R"({"words":["SECRET"]})";
  std::ofstream(dir / ".quova" / "A-101.pdf.autosave.pdf") << "SECRET";
  std::ofstream(dir / ".quova" / "A-101.pdf.bak") << "SECRET";
  // These entries have no geometry, so the first loses its text only for being a redaction mark,
  // and the second keeps its own because nothing places it under the mark.
  std::ofstream(dir / ".quova" / "A-101.pdf.log.jsonl")
      << R"({"op":"save","ops":[{"op":"put","id":"m1","markup":{"id":"m1","type":"redact","page":0,"contents":"SECRET"}}]})" "\n"
      << R"({"op":"save","ops":[{"op":"put","id":"n2","markup":{"id":"n2","type":"note","page":0,"contents":"kept"}}]})" "\n";
  Redaction::clearWordsBeside(file, {*json::parse(R"({"type":"redact","page":0,"geometry":{"rect":[0,0,10,10]}})")});
  EXPECT_FALSE(fs::exists(dir / ".quova" / "text-index" / "A-101.pdf.json"));
  EXPECT_FALSE(fs::exists(dir / "A-101.pdf.ocr.json"));
  EXPECT_FALSE(fs::exists(dir / ".quova" / "A-101.pdf.autosave.pdf"));
  EXPECT_TRUE(fs::exists(dir / ".quova" / "A-101.pdf.bak")) << "the backup the result names stays";
  std::ifstream in(dir / ".quova" / "A-101.pdf.log.jsonl");
  const std::string log((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(log.find("SECRET"), std::string::npos) << log;
  EXPECT_NE(log.find("kept"), std::string::npos);
  // The log holds one entry per line, and both lines must remain: an entry that loses its text
  // isn't dropped.
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 2);
  fs::remove_all(dir);
}

TEST(RedactionApply, TheDeveloperRunReadsItsArguments) {
  using Args = std::vector<std::string>;
  EXPECT_FALSE(Redaction::devRun(Args{"a.pdf"}));
  EXPECT_FALSE(Redaction::devRun(Args{"a.pdf", "--redact"})) << "the flag as the last argument does nothing";
  // Flags are found wherever they stand, so --replace may come before --redact. The argument right
  // after --redact is the list of marks.
  auto run = Redaction::devRun(Args{"--replace", "--redact", R"([{"page":0,"rect":[1,2,3,4]}])", "--out", "/tmp/r.pdf", "a.pdf"});
  ASSERT_TRUE(run);
  EXPECT_EQ(run->marks.size(), 1u);
  EXPECT_EQ(run->out, fs::path("/tmp/r.pdf"));
  EXPECT_TRUE(run->replace);
  EXPECT_FALSE(run->marksOnly || run->meta || run->files);
  EXPECT_EQ(Redaction::devEndMilliseconds(*run), 2500);
  // Marks that don't parse give an empty list and not a refused run. With --out as the last
  // argument there is no path to take, so the output stays unset.
  auto bad = Redaction::devRun(Args{"--redact", "{nope", "--marks-only", "--meta", "--files", "a.pdf", "--out"});
  ASSERT_TRUE(bad);
  EXPECT_EQ(bad->marks, Json::array());
  EXPECT_FALSE(bad->out);
  EXPECT_TRUE(bad->marksOnly && bad->meta && bad->files);
  EXPECT_EQ(Redaction::devEndMilliseconds(*bad), 300);
  EXPECT_EQ(Redaction::devArguments(*bad),
            (Json{{"marks", Json::array()}, {"meta", true}, {"files", true}, {"replace", false}, {"marksOnly", true}}));
  // A string answer is printed as it is, without another layer of quotes. An answer of another
  // type, with no error to report, is printed as null.
  EXPECT_EQ(Redaction::devLine(Json("{\"marks\":1}"), std::nullopt), "[redact] {\"marks\":1}");
  EXPECT_EQ(Redaction::devLine(std::nullopt, std::string("boom")), "[redact] error boom");
  EXPECT_EQ(Redaction::devLine(Json(3), std::nullopt), "[redact] null");
}

}  // namespace
}  // namespace quova
