// A bug report's zip with a 200 MB drawing: libzip (ReportZip, on a worker with the result hopping back
// to the main loop, as the delivery runs it) beside `zip -j -q -X` on the same files in the same run,
// and the main loop's longest stall while libzip works. The drawing is generated: compressed-looking
// streams between short runs of PDF text, as drawings are. Three rounds each, medians printed.
#include <glib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <thread>
#include <vector>

#include "core/support/BugReportSend.hpp"
#include "platform/loop/MainLoop.hpp"
#include "platform/process/ChildProcess.hpp"
#include "platform/support/ReportZip.hpp"

using namespace quova;
namespace fs = std::filesystem;
using BenchClock = std::chrono::steady_clock;

namespace {

void benchWrite(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

void benchDrawing(const fs::path& file, std::size_t bytes) {
  std::ofstream out(file, std::ios::binary);
  std::mt19937_64 random(42);
  std::vector<std::uint64_t> block(1 << 14);
  std::size_t written = 0;
  out << "%PDF-1.7\n";
  for (int n = 1; written < bytes; ++n) {
    std::string head = std::to_string(n) + " 0 obj\n<< /Length 131072 /Filter /FlateDecode >>\nstream\n";
    out << head;
    for (auto& v : block) v = random();
    out.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(block.size() * 8));
    std::string tail = "\nendstream\nendobj\n";
    for (int i = 0; i < 40; ++i) tail += "0 0 m 612 792 l S q 1 0 0 1 36 36 cm BT /F1 12 Tf (A-101 First Floor) Tj ET Q\n";
    out << tail;
    written += head.size() + block.size() * 8 + tail.size();
  }
}

struct BenchTicks {
  BenchClock::time_point last;
  double worst = 0;
  void tick() {
    auto now = BenchClock::now();
    worst = std::max(worst, std::chrono::duration<double, std::milli>(now - last).count());
    last = now;
  }
};

double benchMedian(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main() {
  std::string pattern = (fs::temp_directory_path() / "quova-bench-zip.XXXXXX").string();
  const fs::path dir(g_mkdtemp(pattern.data()));
  const fs::path report = dir / "2026-12-15-1900-00A1";
  fs::create_directories(report);
  BugReport::Written written;
  written.id = report.filename().string();
  written.dir = report;
  benchWrite(report / "report.txt", std::string(2000, 'r'));
  benchWrite(report / "report.json", "{\"id\":\"" + written.id + "\"}\n");
  std::string diagnostics;
  for (int i = 0; i < 400; ++i) diagnostics += "line " + std::to_string(i) + ": a save of the drawing took 120 ms\n";
  benchWrite(report / "diagnostics.txt", diagnostics);
  for (const char* name : {"report.txt", "report.json", "diagnostics.txt"}) written.files.push_back(report / name);
  written.document = dir / "A-101 First Floor Plan.pdf";
  benchDrawing(*written.document, 200u << 20);

  GMainLoop* loop = g_main_loop_new(nullptr, false);
  // Runs `work` on a worker, its end hopping back to the main loop, which ticks every millisecond
  // meanwhile: how long it took and the longest gap between ticks.
  const auto onWorker = [loop](const std::function<void()>& work) {
    BenchTicks ticks;
    guint tick = g_timeout_add(1, [](gpointer data) -> gboolean {
      static_cast<BenchTicks*>(data)->tick();
      return G_SOURCE_CONTINUE;
    }, &ticks);
    SerialQueue worker("bench.zip");
    const auto start = BenchClock::now();
    double took = 0;
    worker.async([&] {
      work();
      runOnMain([&] {
        took = std::chrono::duration<double>(BenchClock::now() - start).count();
        g_main_loop_quit(loop);
      });
    });
    ticks.last = BenchClock::now();
    g_main_loop_run(loop);
    g_source_remove(tick);
    return std::make_pair(took, ticks.worst);
  };

  std::vector<double> ours, theirs, stalls, idle;
  for (int round = 0; round < 3; ++round) {
    const fs::path a = dir / "ours.zip";
    auto [took, worst] = onWorker([&] {
      auto made = ReportZip::write(BugReport::zipEntries(written), a);
      if (!made) std::fprintf(stderr, "libzip: %s\n", made.error().c_str());
    });
    ours.push_back(took);
    stalls.push_back(worst);
    // The same loop with a worker that only waits: the stalls this machine gives any process.
    idle.push_back(onWorker([] { std::this_thread::sleep_for(std::chrono::seconds(2)); }).second);

    const fs::path b = dir / "theirs.zip";
    fs::remove(b);
    std::vector<std::string> args{"/usr/bin/zip", "-j", "-q", "-X", b.string()};
    for (const auto& f : written.files) args.push_back(f.string());
    args.push_back(written.document->string());
    const auto zipStart = BenchClock::now();
    auto ran = ChildProcess::run(ChildRequest{args});
    if (!ran) std::fprintf(stderr, "zip: %s\n", ran.error().c_str());
    theirs.push_back(std::chrono::duration<double>(BenchClock::now() - zipStart).count());
    std::printf("round %d: libzip %.2f s (%.1f MB), zip %.2f s (%.1f MB), longest main loop stall %.1f ms "
                "(%.1f ms with an idle worker)\n",
                round + 1, ours.back(), fs::file_size(a) / 1e6, theirs.back(), fs::file_size(b) / 1e6, worst, idle.back());
  }
  const double o = benchMedian(ours), t = benchMedian(theirs);
  std::printf("report zip, 200 MB drawing: libzip %.2f s, zip -j -q -X %.2f s, ratio %.2f (target at most 1.20); "
              "longest main loop stall %.1f ms, median %.1f ms (target at most 20), with an idle worker %.1f ms\n",
              o, t, o / t, *std::max_element(stalls.begin(), stalls.end()), benchMedian(stalls),
              *std::max_element(idle.begin(), idle.end()));
  // The lines make bench gathers into its table (bench/support/result.mjs).
  const double stall = *std::max_element(stalls.begin(), stalls.end());
  std::printf("[bench-result] name=report_zip figure=%.0f unit=ms reference=\"zip -j -q -X\" reference_figure=%.0f "
              "ratio=%.2f aim=\"at most 1.2x\" met=%s\n", o * 1000, t * 1000, o / t, o / t <= 1.2 ? "yes" : "no");
  std::printf("[bench-result] name=report_zip.stall figure=%.1f unit=ms reference=- reference_figure=- ratio=- "
              "aim=\"at most 20 ms\" met=%s\n", stall, stall <= 20 ? "yes" : "no");
  g_main_loop_unref(loop);
  fs::remove_all(dir);
  return 0;
}
