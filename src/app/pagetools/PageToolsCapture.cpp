#include "app/pagetools/PageToolsCapture.hpp"

#include <filesystem>
#include <memory>
#include <vector>

#include <glibmm/main.h>

#include "app/commands/PopUpChoice.hpp"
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

// The crop tool's detour: the Crop sheet with margins in millimetres hands over to Draw on Sheet, and the
// Escape pressed on the drawing's stage brings it back as it was.
void pageToolsCaptureEscape(Doc& doc) {
  PageToolsActions::prepare(doc, [](Doc& d, std::vector<PageTools::Frame> frames) {
    auto sheet = CropSheet::make(d, std::move(frames), Json{{"top", 36}, {"bottom", 18}, {"left", 9}, {"right", 72}});
    sheet->show();
    sheet->units().choose(1);
    std::weak_ptr<Doc> weak = d.weak_from_this();
    std::weak_ptr<PageToolSheet> shown = sheet;
    Glib::signal_timeout().connect_once(
        [weak, shown] {
          auto held = shown.lock();
          auto* crop = dynamic_cast<CropSheet*>(held.get());
          if (!crop || PageToolSheet::current() != crop) return;
          crop->draw();
          Glib::signal_timeout().connect_once(
              [weak] {
                if (auto doc = weak.lock()) doc->call("document.getElementById('stage').dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true }))");
              },
              250);
        },
        150);
  });
}

// After a moment the Apply Stamp to Every Sheet dialog, on its own or with the library's first stamp
// placed on the current sheet first (the dialog then starts from that stamp).
void pageToolsCaptureStampAll(Doc& doc, bool placeFirst) {
  if (placeFirst) doc.call("window.quova.placeStamp(JSON.parse(window.quova.stampLibrary())[0], [2300, 140])");
  std::weak_ptr<Doc> weak = doc.weak_from_this();
  Glib::signal_timeout().connect_once(
      [weak] {
        if (auto held = weak.lock()) StampAllSheet::make(*held)->show();
      },
      placeFirst ? 900 : 400);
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
  } else if (name == "stampall" || name == "stampallsel") {
    pageToolsCaptureStampAll(doc, name == "stampallsel");
  } else if (name == "croprect") {
    CropSheet::drawn(doc, Json{{"pageIndex", doc.pageIndex()}, {"rect", {144, 72, 2448, 1584}}});
  } else if (name == "imagepages") {
    auto files = pageToolsCapturePictures();
    pageToolsCaptureWithFrames(doc, [files](Doc& d, auto frames) { return ImagePagesSheet::make(d, std::move(frames), files); });
  } else if (name == "cropescape") {
    pageToolsCaptureEscape(doc);
  } else {
    return false;
  }
  return true;
}

}  // namespace quova::PageToolsCapture
