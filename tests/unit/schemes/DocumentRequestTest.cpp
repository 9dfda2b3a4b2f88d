/*
 * Checks the rules that turn a document URL into a write, without writing anything. The raw query
 * is split off the URL and read into flags, the flags together with the request's bytes and the
 * kind of target choose a SaveAction, and that action with the same flags decides what is reported
 * and cleaned up afterwards. Further tests cover the log line and the names of files put beside a
 * document or into an output folder.
 */
#include "core/document/DocumentRequest.hpp"

#include <gtest/gtest.h>

using namespace quova;
namespace fs = std::filesystem;

namespace {
// Puts an action into words, so that a failed comparison prints a readable name on both sides.
std::string describe(SaveAction a) {
  switch (a) {
    case SaveAction::NoBytes: return "no bytes";
    case SaveAction::Print: return "print";
    case SaveAction::Export: return "export";
    case SaveAction::File: return "file";
    case SaveAction::FileReplace: return "file through the safe replace";
    case SaveAction::Autosave: return "autosave";
    case SaveAction::Replace: return "replace";
  }
  // Reached only by a value that is none of the enumerators above.
  return "?";
}
}  // namespace

// The order of precedence: a request without bytes writes nothing whatever its flags say, then
// print beats export, and export and file beat autosave. A flag counts by its presence, so print=0
// still prints, and its name must match whole after percent-decoding: %70rint is print, but
// printing is not. With file, a registered output is written as File and another document as
// FileReplace. Whatever is left over is a Replace.
TEST(DocumentRequest, QueryFlagsChooseWhatAPutWrites) {
  struct Case {
    const char* query;  // nullptr: no query at all
    bool hasBytes;
    bool isOutput;
    SaveAction action;
  } cases[] = {
      {nullptr, true, false, SaveAction::Replace},
      {"", true, false, SaveAction::Replace},
      {"autosave=1", false, false, SaveAction::NoBytes},
      {"print&export", true, false, SaveAction::Print},
      {"print=0", true, false, SaveAction::Print},
      {"export=1&autosave=1", true, false, SaveAction::Export},
      {"file=1&autosave=1", true, true, SaveAction::File},
      {"file=1", true, false, SaveAction::FileReplace},
      {"autosave=1", true, false, SaveAction::Autosave},
      {"batch=1", true, false, SaveAction::Replace},
      {"printing=1&exports", true, false, SaveAction::Replace},
      {"mode=rewrite", true, false, SaveAction::Replace},
      {"%70rint", true, false, SaveAction::Print},
  };
  for (const auto& c : cases) {
    auto query = c.query ? std::optional<std::string_view>(c.query) : std::nullopt;
    EXPECT_EQ(describe(DocumentRequest::action(DocumentRequest::flags(query), c.hasBytes, c.isOutput)),
              describe(c.action))
        << (c.query ? c.query : "(no query)");
  }
}

TEST(DocumentRequest, TheBaseOfAnAppendedSaveIsALengthOrNoneThatAFileHas) {
  // All bits set, 2^64 - 1, marks a base that was given but can't be read. It differs from
  // nullopt, which means no base was given, so a malformed base is not mistaken for an absent one.
  // A number too large for 64 bits ends up here too.
  constexpr std::uint64_t none = ~std::uint64_t{0};
  struct Case {
    const char* query;
    std::optional<std::uint64_t> base;
  } cases[] = {
      {"mode=append", std::nullopt},
      {"mode=append&base=51234567", 51234567},
      {"base=0", 0},
      {"base=", none},
      {"base", none},
      {"base=-5", none},
      {"base=12abc", none},
      {"base=%31%32", 12},
      {"base=99999999999999999999", none},
      {"base=7&base=9", 7},
  };
  // The value is decoded before it is read, so %31%32 is 12, and the first of two bases counts.
  for (const auto& c : cases) EXPECT_EQ(DocumentRequest::flags(std::string_view(c.query)).base, c.base) << c.query;
}

// A piece that is present but empty or misspelt is Unknown, distinct from None for a query without
// one. The comparison is case-sensitive, so First is Unknown.
TEST(DocumentRequest, ThePieceOfAnOutputWrittenInPiecesIsOneOfFourOrUnknown) {
  struct Case {
    const char* query;
    SavePiece piece;
  } cases[] = {
      {"file=1", SavePiece::None},
      {"file=1&piece=first", SavePiece::First},
      {"print=1&piece=next", SavePiece::Next},
      {"piece=last&file=1", SavePiece::Last},
      {"file=1&piece=drop", SavePiece::Drop},
      {"piece=%6Cast", SavePiece::Last},
      {"piece=first&piece=last", SavePiece::First},
      {"piece", SavePiece::Unknown},
      {"piece=", SavePiece::Unknown},
      {"piece=First", SavePiece::Unknown},
  };
  for (const auto& c : cases)
    EXPECT_EQ(static_cast<int>(DocumentRequest::flags(std::string_view(c.query)).piece), static_cast<int>(c.piece))
        << c.query;
}

// A plain save removes the autosaves and is reported; batch=1 drops only the report. An autosave
// keeps the autosaves and writes no log line. Print, export and file leave the autosaves alone
// too, and for file the outcome is the same whether or not the target is an output.
TEST(DocumentRequest, WhatFollowsEachKindOfWrite) {
  struct Case {
    const char* query;
    bool isOutput;
    bool removeAutosaves, reportSaved, reportAutosaved, reportPrintCopy, logWrote;
  } cases[] = {
      {"", false, true, true, false, false, true},
      {"batch=1", false, true, false, false, false, true},
      {"autosave=1", false, false, false, true, false, false},
      {"print=1", false, false, false, false, true, true},
      {"export=1", false, false, false, false, false, true},
      {"file=1", true, false, false, false, false, true},
      {"file=1", false, false, false, false, false, true},
  };
  for (const auto& c : cases) {
    auto flags = DocumentRequest::flags(std::string_view(c.query));
    auto e = DocumentRequest::effects(DocumentRequest::action(flags, true, c.isOutput), flags);
    EXPECT_EQ(e.removeAutosaves, c.removeAutosaves) << c.query;
    EXPECT_EQ(e.reportSaved, c.reportSaved) << c.query;
    EXPECT_EQ(e.reportAutosaved, c.reportAutosaved) << c.query;
    EXPECT_EQ(e.reportPrintCopy, c.reportPrintCopy) << c.query;
    EXPECT_EQ(e.logWrote, c.logWrote) << c.query;
  }
}

// The item must be exactly sign=1 between separators: a substring search would wrongly accept
// resign=1, sign=10 and design=1.
TEST(DocumentRequest, SigningNeedsTheItemSignWithTheValueOne) {
  struct Case {
    const char* query;
    bool signing;
  } cases[] = {
      {"sign=1", true},        {"mode=x&sign=1", true}, {"sign=1&autosave", true},
      {"resign=1", false},     {"sign=10", false},      {"sign", false},
      {"sign=0", false},       {"design=1&x", false},   {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(DocumentRequest::isSigning(std::string_view(c.query)), c.signing) << c.query;
  EXPECT_FALSE(DocumentRequest::isSigning(std::nullopt));
}

TEST(DocumentRequest, UrlPartsAndTheWroteLine) {
  EXPECT_EQ(DocumentRequest::rawQuery("quova-doc://doc/ID?print=1&mode=a%20b#frag"), "print=1&mode=a%20b");
  // The fragment is cut off first, so a question mark after # starts no query.
  EXPECT_EQ(DocumentRequest::rawQuery("quova-doc://doc/ID#x?y"), std::nullopt);
  EXPECT_EQ(DocumentRequest::identifier("/ID-1"), "ID-1");
  // A trailing slash is skipped, and the last component that isn't empty is the identifier.
  EXPECT_EQ(DocumentRequest::identifier("/any/thing/ID-2/"), "ID-2");

  auto mode = DocumentRequest::flags(std::string_view("mode=rewrite&mode=other")).mode;
  EXPECT_EQ(DocumentRequest::wroteLine(2048, "/Jobs/A.pdf", mode), "[save] wrote 2048 bytes to /Jobs/A.pdf (rewrite)");
  EXPECT_EQ(DocumentRequest::wroteLine(1, "/Jobs/A.pdf", std::nullopt), "[save] wrote 1 bytes to /Jobs/A.pdf");
  // %0A decodes to a line break, which the log line shows as a space, so text in the query can't
  // start a second log entry.
  auto forged = DocumentRequest::flags(std::string_view("mode=x%0A%5Bsave%5D%20wrote")).mode;
  EXPECT_EQ(DocumentRequest::wroteLine(1, "/A.pdf", forged), "[save] wrote 1 bytes to /A.pdf (x [save] wrote)")
      << "a mode from the page stays on its one line";

  // A rewrite's reason follows its mode; an empty one counts as none, the first one given counts.
  struct {
    const char* query;
    const char* line;
  } reasons[] = {
      {"mode=rewrite&reason=The%20file%20is%20encrypted.&reason=other",
       "[save] wrote 9 bytes to /A.pdf (rewrite): The file is encrypted."},
      {"mode=rewrite&reason=", "[save] wrote 9 bytes to /A.pdf (rewrite)"},
      {"mode=append&base=12", "[save] wrote 9 bytes to /A.pdf (append)"},
      {"reason=Two%0Alines%0D%0A%5Bsave%5D", "[save] wrote 9 bytes to /A.pdf: Two lines  [save]"},
  };
  // In the last case the carriage return and the line feed each become a space, hence the two
  // spaces before [save].
  for (const auto& c : reasons) {
    auto f = DocumentRequest::flags(std::string_view(c.query));
    EXPECT_EQ(DocumentRequest::wroteLine(9, "/A.pdf", f.mode, f.reason), c.line) << c.query;
  }
}

// A name is accepted only as a single component other than . and .., so any slash refuses it. Two
// leading dots alone do no harm: ..hidden.pdf is an ordinary name.
TEST(DocumentRequest, FilesWrittenBesidesTheDocumentStayInTheirFolder) {
  EXPECT_EQ(DocumentRequest::flattenedCopy("/Jobs/A-101.pdf"), fs::path("/Jobs/A-101.flattened.pdf"));
  EXPECT_EQ(DocumentRequest::printCopy("/tmp/quova-x", "/Jobs/A-101.pdf"), fs::path("/tmp/quova-x/Quova print A-101.pdf"));
  struct Case {
    const char* name;
    bool accepted;
  } cases[] = {{"Sheet A-101.pdf", true}, {"..", false},         {".", false},       {"", false},
               {"../up.pdf", false},      {"a/b.pdf", false},    {"/etc/x", false},  {"..hidden.pdf", true}};
  for (const auto& c : cases) {
    auto file = DocumentRequest::inFolder("/Out", c.name);
    EXPECT_EQ(file.has_value(), c.accepted) << c.name;
    if (file) {
      EXPECT_EQ(file->parent_path(), fs::path("/Out"));
    }
  }
}
