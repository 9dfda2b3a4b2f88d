// Connecting a drawing to a project: the projects offered, the link made from the choice and the
// texts and arguments of the steps.
#include <gtest/gtest.h>

#include "core/sync/SyncConnect.hpp"

using namespace quova;
using SyncConnect::Project;

// Entries that are not objects are skipped, but an object without an id stays, with an empty id. A
// name that is missing or not text becomes empty, and the title then shows the id. Two projects of
// the same name both stay.
TEST(SyncConnect, ProjectsKeepTheServersOrderAndTitleByNameElseId) {
  const Json answer = Json::parse(R"([{"id":"p1","name":"Tower A"},{"id":"p2"},{"id":"p3","name":"Tower A"},
                                       "stray",{"name":"No id"},{"id":"p4","name":7}])");
  const std::vector<Project> want{{"p1", "Tower A", "Tower A"}, {"p2", "", "p2"}, {"p3", "Tower A", "Tower A"},
                                  {"", "No id", "No id"}, {"p4", "", "p4"}};
  EXPECT_EQ(SyncConnect::projects(answer), want);
  EXPECT_TRUE(SyncConnect::projects(Json::object()).empty());
  // This is a JSON text that happens to read "[]", not an array, so it yields no projects.
  EXPECT_TRUE(SyncConnect::projects(Json("[]")).empty());
}

// Only the ends of the path are trimmed, and the space inside "A 101.pdf" stays. A path of nothing
// but whitespace still gives a link, with an empty path.
TEST(SyncConnect, TheLinkTakesTheProjectAndTheTrimmedPathAndStartsEmpty) {
  struct Case {
    const char* typed;
    const char* path;
  };
  const Case cases[] = {{" \tArch/A-101.pdf \t", "Arch/A-101.pdf"}, {"A 101.pdf", "A 101.pdf"}, {" \t ", ""}};
  for (const auto& c : cases) {
    const SyncLink link = SyncConnect::link({"p2", "", "p2"}, "https://sync.acme.example", c.typed);
    EXPECT_EQ(link.path, c.path) << c.typed;
    EXPECT_EQ(link.server, "https://sync.acme.example");
    EXPECT_EQ(link.project, "p2");
    // The link takes the project's name and not its title, so it stays empty although the title
    // fell back to p2.
    EXPECT_EQ(link.projectName, "");
    // A new link has no history: head at 0, an empty array rather than null as its queue, and no
    // revision or protocol version yet.
    EXPECT_EQ(link.head, 0);
    EXPECT_EQ(link.queue, Json::array());
    EXPECT_FALSE(link.docRev || link.protocolVersion);
  }
}

TEST(SyncConnect, TextsAndArguments) {
  EXPECT_EQ(SyncConnect::title("A-101.pdf"), "Connect \u201CA-101.pdf\u201D to a project");
  EXPECT_EQ(SyncConnect::noProjectsDetail("https://s"),
            "You are not a member of any project on https://s yet. Ask for an invite code.");
  EXPECT_EQ(SyncConnect::connectedLine("exists"), "[sync] connected (exists)");
  const SyncLink link = SyncConnect::link({"p1", "Tower A", "Tower A"}, "https://s", "A.pdf");
  // Whole objects are compared, so an extra key would fail too. The project goes by its id, and
  // its name is not sent.
  EXPECT_EQ(SyncConnect::ensureArguments(link, "tok"),
            Json({{"server", "https://s"}, {"token", "tok"}, {"project", "p1"}, {"path", "A.pdf"}}));
  EXPECT_EQ(SyncConnect::listArguments("https://s", "tok"), Json({{"server", "https://s"}, {"token", "tok"}}));
}
