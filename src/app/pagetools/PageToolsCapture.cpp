#include "app/pagetools/PageToolsCapture.hpp"

#include <filesystem>
#include <memory>
#include <vector>

#include <glibmm/main.h>

#include "app/document/Doc.hpp"
#include "app/pagetools/BlankPageSheet.hpp"
#include "app/pagetools/CropSheet.hpp"
#include "app/pagetools/ImagePagesSheet.hpp"
#include "app/pagetools/ImagesSheet.hpp"
#include "app/pagetools/PageToolsActions.hpp"
#include "app/pagetools/ResizeSheet.hpp"
#include "app/pagetools/SplitSheet.hpp"
#include "app/pagetools/StampAllSheet.hpp"

namespace quova::PageToolsCapture {

namespace {

// The test pictures of the Insert Image Pages capture that the working directory holds.
std::vector<std::filesystem::path> pageToolsCapturePictures() {
  std::vector<std::filesystem::path> files;
  for (const char* name : {"ip_scan.jpg", "ip_alpha.png", "ip_tiny.png"}) {
    const std::filesystem::path file = std::filesystem::path("test") / "sheets" / name;
    std::error_code error;
    if (std::filesystem::exists(file, error)) files.push_back(std::filesystem::absolute(file, error));
  }
  return files;
}

// Shows the dialog `made` builds from the sheets' frames once the engine has handed them over.
void pageToolsCaptureWithFrames(Doc& doc, std::function<std::shared_ptr<PageToolSheet>(Doc&, std::vector<PageTools::Frame>)> made) {
  PageToolsActions::prepare(doc, [made = std::move(made)](Doc& held, std::vector<PageTools::Frame> frames) {
    if (auto sheet = made(held, std::move(frames))) sheet->show();
  });
}

}  // namespace

bool showForCapture(Doc& doc, std::string_view name) {
  if (name == "splitdoc") {
    SplitSheet::make(doc)->show();
  } else if (name == "blankpage") {
    pageToolsCaptureWithFrames(doc, [](Doc& d, auto frames) { return BlankPageSheet::make(d, std::move(frames)); });
  } else if (name == "crop") {
    pageToolsCaptureWithFrames(doc, [](Doc& d, auto frames) { return CropSheet::make(d, std::move(frames)); });
  } else if (name == "resize") {
    pageToolsCaptureWithFrames(doc, [](Doc& d, auto) { return ResizeSheet::make(d); });
  } else if (name == "sheetimages") {
    pageToolsCaptureWithFrames(doc, [](Doc& d, auto frames) { return ImagesSheet::make(d, std::move(frames)); });
  } else if (name == "stampall") {
    std::weak_ptr<Doc> weak = doc.weak_from_this();
    Glib::signal_timeout().connect_once(
        [weak] {
          if (auto held = weak.lock()) StampAllSheet::make(*held)->show();
        },
        400);
  } else if (name == "croprect") {
    CropSheet::drawn(doc, Json{{"pageIndex", doc.pageIndex()}, {"rect", {144, 72, 2448, 1584}}});
  } else if (name == "imagepages") {
    auto files = pageToolsCapturePictures();
    pageToolsCaptureWithFrames(doc, [files](Doc& d, auto frames) { return ImagePagesSheet::make(d, std::move(frames), files); });
  } else {
    return false;
  }
  return true;
}

}  // namespace quova::PageToolsCapture
