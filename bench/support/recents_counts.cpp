// The recents' sheet counts (Recents::fillSheetCounts with poppler on its worker) over 12 generated PDFs
// of 500 sheets each, beside poppler-utils' pdfinfo over the same files in the same run, and the longest
// the main loop went without a turn meanwhile (a 1 ms timer notes each turn). Prints "[bench-recents]"
// lines: the best of five rounds of each, after one round of each to warm the file cache.
#include <glib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/foundation/NotificationCenter.hpp"
#include "core/welcome/Recents.hpp"
#include "platform/files/RecentsServices.hpp"
#include "platform/pdf/PageCounts.hpp"

namespace fs = std::filesystem;
using namespace quova;

namespace {

constexpr int files = 12;
constexpr int sheets = 500;

double nowMs() { return static_cast<double>(g_get_monotonic_time()) / 1000.0; }

// A PDF of `count` tabloid sheets, each with a border and a title block drawn.
void writePdf(const fs::path& file, int count) {
  std::string out = "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n";
  std::vector<std::size_t> offsets;
  auto object = [&](const std::string& body) {
    offsets.push_back(out.size());
    out += std::to_string(offsets.size()) + " 0 obj\n" + body + "\nendobj\n";
  };
  object("<< /Type /Catalog /Pages 2 0 R >>");
  std::string kids;
  for (int i = 0; i < count; ++i) kids += std::to_string(4 + 2 * i) + " 0 R ";
  object("<< /Type /Pages /Count " + std::to_string(count) + " /Kids [" + kids + "] >>");
  object("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  for (int i = 0; i < count; ++i) {
    object("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 1224 792] /Resources << /Font << /F1 3 0 R >> >> /Contents " +
           std::to_string(5 + 2 * i) + " 0 R >>");
    const std::string content = "36 36 1152 720 re S 1000 36 188 90 re S BT /F1 18 Tf 1010 100 Td (A-" +
                                std::to_string(100 + i) + ") Tj ET";
    object("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream");
  }
  const std::size_t xref = out.size();
  out += "xref\n0 " + std::to_string(offsets.size() + 1) + "\n0000000000 65535 f \n";
  char line[32];
  for (auto o : offsets) {
    std::snprintf(line, sizeof line, "%010zu 00000 n \n", o);
    out += line;
  }
  out += "trailer\n<< /Size " + std::to_string(offsets.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
         std::to_string(xref) + "\n%%EOF\n";
  std::ofstream(file, std::ios::binary) << out;
}

// The number after "Pages:" in pdfinfo's report.
int pagesOf(const std::string& report) {
  const auto at = report.find("Pages:");
  return at == std::string::npos ? -1 : std::atoi(report.c_str() + at + 6);
}

// The time pdfinfo takes over every file, one after the other; -1 when it failed.
double pdfinfoRound(const std::vector<std::string>& paths) {
  const double t0 = nowMs();
  for (const auto& path : paths) {
    const char* argv[] = {"pdfinfo", path.c_str(), nullptr};
    gint status = 0;
    gchar* out = nullptr;
    if (!g_spawn_sync(nullptr, const_cast<gchar**>(argv), nullptr, static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_STDERR_TO_DEV_NULL),
                      nullptr, nullptr, &out, nullptr, &status, nullptr) ||
        status != 0 || !out || pagesOf(out) != sheets) {
      std::fprintf(stderr, "[bench-recents] pdfinfo %s: status %d\n%s", path.c_str(), status, out ? out : "");
      g_free(out);
      return -1;
    }
    g_free(out);
  }
  return nowMs() - t0;
}

struct CountRound {
  double total = 0;      // from the call to the counts in the list
  double call = 0;       // the call itself, on the main loop
  double longestGap = 0; // the longest time between two turns of the main loop meanwhile
  bool counted = false;
};

CountRound countRound(const std::vector<std::string>& paths, const fs::path& folder) {
  Recents::Services services;
  services.store = std::make_unique<InMemoryRecentsStore>();
  services.directory = folder;
  services.overridden = true;
  services.png = &RecentsServices::png;
  services.countSheets = &PageCounts::count;
  Recents recents(std::move(services));
  for (const auto& path : paths) recents.noteOpened(path);

  CountRound round;
  bool done = false;
  auto observer = NotificationCenter::defaultCenter().observe(std::string(Recents::didChange), [&](const Notification&) {
    done = std::all_of(recents.items().begin(), recents.items().end(), [](const RecentItem& e) { return e.sheets == sheets; });
  });
  struct Ticks {
    double last = 0;
    double longest = 0;
  } ticks{nowMs(), 0};
  const guint timer = g_timeout_add(1, [](gpointer data) -> gboolean {
    auto* t = static_cast<Ticks*>(data);
    const double now = nowMs();
    t->longest = std::max(t->longest, now - t->last);
    t->last = now;
    return G_SOURCE_CONTINUE;
  }, &ticks);
  const double t0 = nowMs();
  recents.fillSheetCounts();
  round.call = nowMs() - t0;
  ticks.longest = std::max(ticks.longest, round.call);
  while (!done && nowMs() - t0 < 60000) g_main_context_iteration(nullptr, TRUE);
  round.total = nowMs() - t0;
  g_source_remove(timer);
  round.longestGap = ticks.longest;
  round.counted = done;
  return round;
}

}  // namespace

int main() {
  gchar* made = g_dir_make_tmp("quova-bench-recents.XXXXXX", nullptr);
  if (!made) return 1;
  const fs::path folder(made);
  g_free(made);
  std::vector<std::string> paths;
  for (int i = 0; i < files; ++i) {
    paths.push_back((folder / ("set-" + std::to_string(i) + ".pdf")).string());
    writePdf(paths.back(), sheets);
  }
  int status = 0;
  pdfinfoRound(paths);
  countRound(paths, folder);
  std::vector<double> pdfinfo, counts, gaps, calls;
  for (int r = 0; r < 5; ++r) {
    const double p = pdfinfoRound(paths);
    const auto c = countRound(paths, folder);
    if (p < 0 || !c.counted) {
      std::fprintf(stderr, "[bench-recents] %s failed\n", p < 0 ? "pdfinfo" : "fillSheetCounts");
      status = 1;
      break;
    }
    pdfinfo.push_back(p);
    counts.push_back(c.total);
    gaps.push_back(c.longestGap);
    calls.push_back(c.call);
  }
  if (!status) {
    const double p = *std::min_element(pdfinfo.begin(), pdfinfo.end());
    const double c = *std::min_element(counts.begin(), counts.end());
    const double gap = *std::max_element(gaps.begin(), gaps.end());
    std::printf("[bench-recents] %d files of %d sheets: fillSheetCounts %.1f ms, pdfinfo %.1f ms, ratio %.2f "
                "(target at most 1.50)\n", files, sheets, c, p, c / p);
    std::printf("[bench-recents] longest main loop stall %.1f ms over five rounds (target at most 20), the call "
                "itself at most %.2f ms\n", gap, *std::max_element(calls.begin(), calls.end()));
    // The lines make bench gathers into its table (bench/support/result.mjs).
    std::printf("[bench-result] name=recents_counts figure=%.1f unit=ms reference=pdfinfo reference_figure=%.1f "
                "ratio=%.2f aim=\"at most 1.5x\" met=%s\n", c, p, c / p, c / p <= 1.5 ? "yes" : "no");
    std::printf("[bench-result] name=recents_counts.stall figure=%.1f unit=ms reference=- reference_figure=- ratio=- "
                "aim=\"at most 20 ms\" met=%s\n", gap, gap <= 20 ? "yes" : "no");
  }
  std::error_code ec;
  fs::remove_all(folder, ec);
  return status;
}
