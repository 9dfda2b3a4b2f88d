// The engine lets go of the file's bytes once the drawing is read and nothing needs them. A save made
// after that writes from the file as it was read: when another program put a new file in its place, the
// save still follows the file as read; when another program wrote the file itself, nothing is written,
// the user is told why, and the markups stay in the window.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/document/Doc.hpp"
#include "app/shell/ScreenshotRun.hpp"
#include "tests/support/DrawingWindow.hpp"
#include "tests/support/TempFolder.hpp"
#include "tests/support/UiTestSupport.hpp"

using namespace quova;
namespace fs = std::filesystem;

namespace {

std::string fileAsReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The visible message dialog whose title is `title`, or none.
Gtk::MessageDialog* fileAsReadDialog(const std::string& title) {
  for (auto* w : Gtk::Window::list_toplevels())
    if (auto* d = dynamic_cast<Gtk::MessageDialog*>(w);
        d && d->get_visible() && std::string(d->property_text().get_value()) == title)
      return d;
  return nullptr;
}

// With QUOVA_CAPTURE_DIR set, the dialog is captured as the user sees it.
void fileAsReadCapture(Gtk::Window& dialog, const std::string& name) {
  if (const char* captures = g_getenv("QUOVA_CAPTURE_DIR")) {
    const std::string shot = (fs::path(captures) / name).string();
    EXPECT_TRUE(test::runUntil([&] { return ScreenshotRun::capture(dialog, shot).has_value(); }, 3));
  }
}

}  // namespace

TEST(FileAsReadWindow, ASaveAfterTheBytesWentFollowsTheFileAsReadOrIsRefusedWithItsReason) {
  test::startGtk();
  test::TempFolder folder("quova-as-read");
  const fs::path fixture = fs::path(QUOVA_SOURCE_DIR) / "tests/fixtures/outline.pdf";
  const std::string asRead = fileAsReadBytes(fixture);
  struct Case {
    std::string name;
    std::function<void(const fs::path&)> change;
    bool saved;
  };
  const std::vector<Case> cases = {
      {"renamed-over",
       [&](const fs::path& file) {
         fs::copy_file(fs::path(QUOVA_SOURCE_DIR) / "resources/Samples/A-101 First Floor Plan.pdf",
                       file.string() + ".new");
         fs::rename(file.string() + ".new", file);
       },
       true},
      {"written-in-place",
       [&](const fs::path& file) {
         // Another program's save into the same file: same length, other bytes, a later time.
         std::string other = asRead;
         other[other.size() / 2] = other[other.size() / 2] == ' ' ? '\n' : ' ';
         std::fstream(file, std::ios::binary | std::ios::in | std::ios::out).write(other.data(), std::streamsize(other.size()));
         const timespec later[2] = {{0, UTIME_OMIT}, {::time(nullptr) + 5, 0}};
         ::utimensat(AT_FDCWD, file.c_str(), later, 0);
       },
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = folder.path() / (c.name + ".pdf");
    fs::copy_file(fixture, file);
    auto doc = Doc::create(1000, 800);
    auto letGo = std::make_shared<bool>(false);
    auto watch = doc->messages().add({"log"}, [letGo](const Json& body, const std::string&) {
      if (json::str(body, "text").value_or("").find("bytes were let go") != std::string::npos) *letGo = true;
    });
    doc->window().present();
    doc->open(file);
    ASSERT_TRUE(test::drawingRead(*doc, 2));
    ASSERT_TRUE(test::runUntil([&] { return *letGo; }, 60)) << "the engine let the file's bytes go";
    c.change(file);
    const std::string onDisk = fileAsReadBytes(file);

    doc->call(
        "window.quova.applyEdits([{op: 'put', markup: {id: 'as-read', type: 'rect', page: 0, "
        "geometry: {rect: [50, 50, 150, 120]}}}])");
    ASSERT_TRUE(test::runUntil([&] { return test::markupWithId(*doc, "as-read") != nullptr; }, 20));
    if (c.saved) {
      ASSERT_TRUE(doc->save());
      ASSERT_TRUE(test::runUntil([&] { return !doc->isDirty(); }, 30));
      const std::string saved = fileAsReadBytes(file);
      EXPECT_GT(saved.size(), asRead.size());
      EXPECT_EQ(saved.substr(0, asRead.size()), asRead) << "the changes follow the file as read";
      EXPECT_EQ(fileAsReadDialog("\u201C" + file.filename().string() + "\u201D was changed by another program"), nullptr);
    } else {
      const std::string title = "\u201C" + file.filename().string() + "\u201D was changed by another program";
      Gtk::MessageDialog* told = nullptr;
      ASSERT_TRUE(test::runUntil([&] { return (told = fileAsReadDialog(title)) != nullptr; }, 30));
      EXPECT_TRUE(std::string(told->property_secondary_text().get_value())
                      .starts_with("The file was changed by another program since it was opened"))
          << std::string(told->property_secondary_text().get_value());
      fileAsReadCapture(*told, "file-changed.png");
      told->response(Gtk::ResponseType::OK);
      ASSERT_TRUE(test::runUntil([&] { return fileAsReadDialog(title) == nullptr; }, 10));
      // A save asked for now is refused with the same reason.
      ASSERT_TRUE(doc->save());
      Gtk::MessageDialog* refused = nullptr;
      ASSERT_TRUE(test::runUntil(
          [&] { return (refused = fileAsReadDialog("Couldn't save \u201C" + file.filename().string() + "\u201D")) != nullptr; },
          30));
      EXPECT_TRUE(std::string(refused->property_secondary_text().get_value())
                      .starts_with("The file was changed by another program since it was opened"));
      EXPECT_EQ(std::string(refused->property_secondary_text().get_value()).find("Save As"), std::string::npos)
          << "a copy can't be saved either";
      fileAsReadCapture(*refused, "save-refused.png");
      refused->response(Gtk::ResponseType::OK);
      test::pump(0.3);
      EXPECT_EQ(fileAsReadBytes(file), onDisk) << "nothing was written";
      EXPECT_TRUE(doc->isDirty());
      EXPECT_NE(test::markupWithId(*doc, "as-read"), nullptr) << "the markup stays";
    }
    doc->window().destroy();
    doc.reset();
    test::pump(0.2);
  }
}
