#include "app/devtools/QAShots.hpp"

#include <cstdio>

#include "app/shell/ScreenshotRun.hpp"

namespace quova::QAShots {

void capture(Gtk::Window* window, const std::string& path) {
  if (!window) {
    std::fprintf(stderr, "[screenshot] %s capture failed\n", path.c_str());
    return;
  }
  auto size = ScreenshotRun::capture(*window, path);
  if (size)
    std::fprintf(stderr, "[screenshot] %s %dx%d\n", path.c_str(), size->first, size->second);
  else
    std::fprintf(stderr, "[screenshot] %s %s\n", path.c_str(),
                 size.error() == ScreenshotRun::CaptureFailure::Write ? "write failed" : "capture failed");
}

std::string picturePath(const std::string& out, const std::string& suffix) {
  std::string result;
  const std::string png = ".png";
  size_t from = 0;
  for (size_t at = out.find(png); at != std::string::npos; at = out.find(png, from)) {
    result.append(out, from, at - from).append("-" + suffix + png);
    from = at + png.size();
  }
  // A path without ".png" keeps its name and gets the suffix, never the capture's own file.
  if (from == 0) return out + "-" + suffix + png;
  return result.append(out, from);
}

}  // namespace quova::QAShots
