// Watches the middle of the X screen for the first visible benchmark: grabs it again and again for a
// number of seconds, then answers when it first looked like the settled picture (the last grab).
// Prints "ready" once it grabs, then at the end "visible <ns> frames <n>" with the moment on the
// monotonic clock (the one node's process.hrtime reads), or "visible none frames <n>".
//   screen_watch SECONDS [FOLDER EVERY_MS]
// With a folder it also grabs the whole screen every EVERY_MS milliseconds and writes the grabs there
// once the watch is over (frame-MS.ppm, MS from its first grab), for looking at the first seconds frame
// by frame: writing each as it is grabbed would space the grabs by the time the writing takes.
// A grab counts as the settled picture when at most 2 % of its blocks of 8 × 8 pixels differ from it by
// more than a small step of mean grey: the sheet drawn by another renderer, or a markup still missing,
// passes; a blank stage or a sheet elsewhere does not.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <ctime>
#include <vector>

namespace {

std::int64_t screenWatchNow() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

struct ScreenWatchFrame {
  std::int64_t at;
  std::vector<std::uint8_t> grey;
};

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 6;
  const std::string folder = argc > 3 ? argv[2] : "";
  const std::int64_t every = argc > 3 ? static_cast<std::int64_t>(std::atof(argv[3]) * 1e6) : 0;
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "screen_watch: no display\n");
    return 1;
  }
  const Window root = DefaultRootWindow(display);
  XWindowAttributes attributes{};
  XGetWindowAttributes(display, root, &attributes);
  // The middle of the screen: where a viewer shows its sheet, away from its bars and side panes.
  const int x0 = attributes.width / 4, y0 = attributes.height / 4;
  const int w = attributes.width / 2, h = attributes.height / 2;
  const int step = 2, block = 8;
  std::vector<ScreenWatchFrame> frames;
  const std::int64_t end = screenWatchNow() + static_cast<std::int64_t>(seconds * 1e9);
  bool told = false;
  const std::int64_t start = screenWatchNow();
  std::int64_t nextSave = start;
  struct Saved {
    std::int64_t ms;
    XImage* image;
  };
  std::vector<Saved> saved;
  while (screenWatchNow() < end) {
    const std::int64_t at = screenWatchNow();
    if (!folder.empty() && at >= nextSave) {
      // Kept as grabbed and written once the watch is over: writing them here would space the grabs.
      if (XImage* whole = XGetImage(display, root, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap)) {
        saved.push_back({(at - start) / 1000000, whole});
      }
      nextSave += every;
    }
    XImage* image = XGetImage(display, root, x0, y0, w, h, AllPlanes, ZPixmap);
    if (!image) continue;
    // The mean grey of each block of 8 × 8 pixels (every other pixel read): the fine grain of a
    // picture, which each renderer samples its own way, averages out; a sheet, a bar or a markup not.
    ScreenWatchFrame frame{at, {}};
    frame.grey.reserve((w / block) * (h / block));
    for (int by = 0; by + block <= h; by += block)
      for (int bx = 0; bx + block <= w; bx += block) {
        unsigned sum = 0, n = 0;
        for (int y = by; y < by + block; y += step)
          for (int x = bx; x < bx + block; x += step, ++n) {
            const unsigned long p = XGetPixel(image, x, y);
            sum += (((p >> 16) & 0xFF) * 3 + ((p >> 8) & 0xFF) * 6 + (p & 0xFF)) / 10;
          }
        frame.grey.push_back(static_cast<std::uint8_t>(sum / n));
      }
    XDestroyImage(image);
    frames.push_back(std::move(frame));
    if (!told) {
      std::printf("ready\n");
      std::fflush(stdout);
      told = true;
    }
  }
  for (const auto& [ms, whole] : saved) {
    const std::string path = folder + "/frame-" + std::to_string(ms) + ".ppm";
    if (FILE* out = std::fopen(path.c_str(), "wb")) {
      std::fprintf(out, "P6\n%d %d\n255\n", whole->width, whole->height);
      std::vector<unsigned char> row(static_cast<std::size_t>(whole->width) * 3);
      for (int y = 0; y < whole->height; ++y) {
        for (int x = 0; x < whole->width; ++x) {
          const unsigned long p = XGetPixel(whole, x, y);
          row[x * 3] = static_cast<unsigned char>((p >> 16) & 0xFF);
          row[x * 3 + 1] = static_cast<unsigned char>((p >> 8) & 0xFF);
          row[x * 3 + 2] = static_cast<unsigned char>(p & 0xFF);
        }
        std::fwrite(row.data(), 1, row.size(), out);
      }
      std::fclose(out);
    }
    XDestroyImage(whole);
  }
  XCloseDisplay(display);
  if (frames.empty()) {
    std::printf("visible none frames 0\n");
    return 0;
  }
  const auto& settled = frames.back().grey;
  for (const auto& frame : frames) {
    std::size_t differing = 0;
    for (std::size_t i = 0; i < settled.size() && i < frame.grey.size(); ++i)
      if (std::abs(static_cast<int>(frame.grey[i]) - static_cast<int>(settled[i])) > 24) ++differing;
    if (differing * 50 <= settled.size()) {
      std::printf("visible %lld frames %zu\n", static_cast<long long>(frame.at), frames.size());
      return 0;
    }
  }
  std::printf("visible none frames %zu\n", frames.size());
  return 0;
}
