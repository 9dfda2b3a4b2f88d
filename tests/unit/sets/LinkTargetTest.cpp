/*
 * Checks what a link in a drawing leads to. The first test covers the text helpers that take the
 * file name, path and scheme out of a link. The second builds a small set on disk and resolves
 * whole link bodies into one of several actions: open a PDF, report it missing or not a PDF,
 * follow a web address, or do nothing.
 */
#include "core/sets/LinkTarget.hpp"

#include <gtest/gtest.h>

#include "tests/unit/disk/DiskTestSupport.hpp"

namespace fs = std::filesystem;
using namespace quova;
using quova::test::TempFolder;
using quova::test::writeFile;

TEST(LinkTarget, FileNamesPathsAndSchemes) {
  EXPECT_EQ(LinkTarget::fileName("A-201.pdf#page=3"), "A-201.pdf");
  // The name is the first piece between # signs that is not empty, so a leading # is skipped. With
  // no such piece, as in "##", the text comes back whole.
  EXPECT_EQ(LinkTarget::fileName("#view#A-201.pdf"), "view");
  EXPECT_EQ(LinkTarget::fileName("##"), "##");
  EXPECT_EQ(LinkTarget::pathOf("Sheet%20B.pdf"), "Sheet B.pdf");
  EXPECT_EQ(LinkTarget::pathOf("100%.pdf"), "100%.pdf") << "a malformed escape keeps the name";
  EXPECT_EQ(LinkTarget::pathOf("%FF.pdf"), "%FF.pdf") << "bytes that are no UTF-8 keep the name";
  // An empty host and localhost both mean this machine and give a plain path. With another host
  // the address stays as written.
  EXPECT_EQ(LinkTarget::pathOf("file:///srv/Set%202/A.pdf"), "/srv/Set 2/A.pdf");
  EXPECT_EQ(LinkTarget::pathOf("file://localhost/srv/A.pdf"), "/srv/A.pdf");
  EXPECT_EQ(LinkTarget::pathOf("file://server/share/A.pdf"), "file://server/share/A.pdf");

  struct Case {
    const char* href;
    std::optional<std::string> scheme;
  };
  // The scheme is lower-cased. An empty scheme means a well-formed relative address, while no
  // value means that the text is empty or no address at all, for example because of a blank in the
  // host.
  for (const auto& c : std::vector<Case>{{"https://example.com/a?b=1#c", "https"},
                                         {"HTTP://EXAMPLE.COM", "http"},
                                         {"mailto:site@example.com", "mailto"},
                                         {"javascript:alert(1)", "javascript"},
                                         {"plans/A-101.pdf", ""},
                                         {"http://exa mple.com", std::nullopt},
                                         {"http://example.com/%zz", std::nullopt},
                                         {"", std::nullopt}})
    EXPECT_EQ(LinkTarget::urlScheme(c.href), c.scheme) << c.href;
}

TEST(LinkTarget, LinksToFilesOpenOnlyExistingPdfs) {
  TempFolder dir;
  fs::create_directories(dir / "Set/Details");
  fs::create_directories(dir / "Other");
  const fs::path doc = dir / "Set/A-101.pdf";
  for (const char* name : {"Set/A-101.pdf", "Set/A-201.pdf", "Set/Sheet B.pdf", "Set/Details/D-1.pdf", "Other/X-1.pdf"})
    writeFile(dir / name, "%PDF-1.7\n");
  // Has the extension but not the content of a PDF, so the check has to look into the file.
  writeFile(dir / "Set/notes.pdf", "just text");
  fs::create_symlink(dir / "Other", dir / "Set/Linked");

  struct Case {
    Json body;
    std::string want;  // "open <relative path> <page> <outside>", "missing <name>", "notpdf <name>", "web <href>", "nothing"
  };
  // Puts each action on one line so that a row can state its result as text; an action of no
  // listed type reads "nothing".
  auto describe = [&](const LinkTarget::Action& a) -> std::string {
    // The path is folded before it is made relative to the temporary folder, so "Set/../Other"
    // compares as "Other". A dash stands for no page.
    if (auto* o = std::get_if<LinkTarget::OpenFile>(&a))
      return "open " + o->file.lexically_normal().lexically_relative(dir.path()).string() + " " + (o->page ? std::to_string(*o->page) : "-") +
             (o->outsideFolder ? " outside" : " inside");
    if (auto* m = std::get_if<LinkTarget::Missing>(&a)) return "missing " + m->name;
    if (auto* n = std::get_if<LinkTarget::NotPdf>(&a)) return "notpdf " + n->name;
    if (auto* w = std::get_if<LinkTarget::WebAddress>(&a)) return "web " + w->href;
    return "nothing";
  };
  const std::string abs = (dir / "Set/A-201.pdf").string();
  // A file given as text comes before the web address, even when it is missing. If it is not text,
  // the href decides, and ftp and javascript lead nowhere. Page 0 counts as no page, and a folder
  // is reported like a file that is no PDF.
  for (const auto& c : std::vector<Case>{
           {{{"file", "A-201.pdf#page=3"}, {"filePage", 3}}, "open Set/A-201.pdf 3 inside"},
           {{{"file", "A-201.pdf"}, {"filePage", 0}}, "open Set/A-201.pdf - inside"},
           {{{"file", "Sheet%20B.pdf"}}, "open Set/Sheet B.pdf - inside"},
           {{{"file", "Details/D-1.pdf"}}, "open Set/Details/D-1.pdf - inside"},
           {{{"file", abs}}, "open Set/A-201.pdf - inside"},
           {{{"file", "file://" + abs}}, "open Set/A-201.pdf - inside"},
           {{{"file", "../Other/X-1.pdf"}}, "open Other/X-1.pdf - outside"},
           {{{"file", "Linked/X-1.pdf"}}, "open Other/X-1.pdf - outside"  /* opened as what the link resolves to */},
           {{{"file", "A-999.pdf#x"}, {"href", "https://example.com"}}, "missing A-999.pdf"},
           {{{"file", "notes.pdf"}}, "notpdf notes.pdf"},
           {{{"file", "Details"}}, "notpdf Details"},
           {{{"file", 7}, {"href", "Https://example.com"}}, "web Https://example.com"},
           {{{"href", "ftp://example.com/a.pdf"}}, "nothing"},
           {{{"href", "javascript:alert(1)"}}, "nothing"},
           {{{"href", 3}}, "nothing"},
       })
    EXPECT_EQ(describe(LinkTarget::resolve(c.body, doc)), c.want) << c.body.dump();

  // A window without a file follows the web address.
  EXPECT_EQ(describe(LinkTarget::resolve({{"file", "A-201.pdf"}, {"href", "mailto:a@b.c"}}, std::nullopt)),
            "web mailto:a@b.c");
}
