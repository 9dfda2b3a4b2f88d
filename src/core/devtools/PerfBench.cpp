/*
 * Supplies the parts of a performance run: the list of steps, the markups and scripts those steps
 * send, the timing records, and memory figures read from a /proc tree. scenario gives the order,
 * stepId ties each added markup to its removal, and putScript and deleteScript turn them into
 * engine calls. FirstModel is the one piece with state: it gathers timings while a document opens
 * and hands out its record once. The /proc readers leave out what they cannot read instead of
 * failing.
 */
#include "core/devtools/PerfBench.hpp"

#include <charconv>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

#include "core/devtools/BenchLine.hpp"
#include "core/document/ModelRecords.hpp"

namespace quova::PerfBench {

namespace {

// The web content process's name as the kernel keeps it (cut to 15 characters).
constexpr std::string_view kPbWebComm = "WebKitWebProces";

// A markup without a "type" string passes too, since a missing value differs from "unknown".
bool pbTyped(const Json& m) { return json::str(m, "type") != "unknown"; }

std::string pbRead(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  // A file that cannot be opened reads as empty text. That is ordinary under /proc, where a
  // process may end between being listed and being read.
  if (!in) return {};
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Scaling by 10 around the rounding keeps one decimal: 2000 kB is 1.953 MB and comes out as 2.0.
double pbMB(std::int64_t kb) { return std::round(static_cast<double>(kb) / 1024.0 * 10.0) / 10.0; }

struct PbStat {
  int parent = 0;
  unsigned long long started = 0;
};

// The parent and start time of /proc/<pid>/stat: the fields after the command's closing parenthesis.
std::optional<PbStat> pbStat(const std::string& text) {
  // The last parenthesis is the one to find, because a command name may itself contain ")" or
  // spaces, as in "12 (a) b) S 1".
  auto close = text.rfind(')');
  if (close == std::string::npos) return std::nullopt;
  std::istringstream rest(text.substr(close + 1));
  std::string field;
  PbStat s;
  // state, ppid, then fields 5 to 21, then starttime (field 22).
  if (!(rest >> field >> s.parent)) return std::nullopt;
  // Seventeen fields have to be skipped here so that the next read lands on the start time.
  for (int i = 5; i <= 21; ++i)
    if (!(rest >> field)) return std::nullopt;
  if (!(rest >> s.started)) return std::nullopt;
  return s;
}

}  // namespace

Switches switches(const LaunchArgs& args) {
  Switches s;
  s.enabled = args.has("--bench");
  // The full variant counts only together with "--bench".
  s.full = s.enabled && args.benchFull();
  s.save = args.has("--out");
  s.doc = args.has("--benchdoc");
  return s;
}

std::string fullBenchScript(const Switches& s) {
  return std::string("window.quova.bench({ full: true, save: ") + (s.save ? "true" : "false") +
         ", doc: " + (s.doc ? "true" : "false") + " })";
}

std::optional<Json> refreshRecord(std::string_view kind, std::size_t bytes, const std::vector<double>& stamps,
                                  double now) {
  // Five stamps bound the four measured stages; with fewer there is no record. The total runs up
  // to `now` and not to the last stamp, so it can exceed the sum of the stages.
  if (stamps.size() < 5) return std::nullopt;
  Json r = {{"kind", std::string(kind)},
            {"bytes", bytes},
            {"bridgeMs", BenchLine::ms(stamps[0], stamps[1])},
            {"parseMs", BenchLine::ms(stamps[1], stamps[2])},
            {"sheetsMs", BenchLine::ms(stamps[2], stamps[3])},
            {"listMs", BenchLine::ms(stamps[3], stamps[4])},
            {"totalMs", BenchLine::ms(stamps[0], now)}};
  if (stamps.size() >= 6) r["inspectorMs"] = BenchLine::ms(stamps[4], stamps[5]);
  return r;
}

void FirstModel::noteBlock(double start, double end, std::size_t bytes, bool part) {
  // Once the record has been handed out, later blocks no longer change the figures.
  if (done_) return;
  longestBlockMs_ = std::max(longestBlockMs_, BenchLine::ms(start, end));
  if (part) {
    parts_ += 1;
    bytes_ += static_cast<std::int64_t>(bytes);
  }
}

std::optional<Json> FirstModel::shown(const Display& d) {
  if (done_) return std::nullopt;
  // Taken before the early return below, so that displays during loading count towards the longest
  // block as well.
  longestBlockMs_ = std::max(longestBlockMs_, BenchLine::ms(d.blockStart, d.now));
  // Set once, by the first display that has markups, even while the document is still loading.
  if (!firstRowMs_ && d.markups > 0) firstRowMs_ = BenchLine::ms(d.openStart, d.now);
  // The record waits until loading has ended and there are pages. Setting `done_` after this test
  // is what makes it come out once.
  if (d.loading || !d.hasPages) return std::nullopt;
  done_ = true;
  const double loaded = BenchLine::ms(d.openStart, d.now);
  // A document without markups has no first row, so its loading time stands in. When no parts were
  // noted the model counts as one part, with the bytes of the last refresh.
  return Json{{"firstRowMs", firstRowMs_.value_or(loaded)},
              {"loadedMs", loaded},
              {"parts", parts_ != 0 ? parts_ : 1},
              {"bytes", parts_ != 0 ? bytes_ : d.lastRefreshBytes.value_or(0)},
              {"longestBlockMs", std::round(longestBlockMs_ * 10.0) / 10.0},
              {"chunked", parts_ != 0},
              {"markups", d.markups}};
}

std::string_view Step::line() const {
  switch (kind) {
    case StepKind::RefreshFull: return "refreshFull";
    case StepKind::Edit: return "refreshEdit";
    case StepKind::Add: return "refreshAdd";
    case StepKind::Remove: return "refreshRemove";
    case StepKind::BySubject: return "bySubject";
    case StepKind::AddGrouped: return "refreshAddGrouped";
    case StepKind::RemoveGrouped: return "refreshRemoveGrouped";
    case StepKind::InOrder: return "inOrder";
    case StepKind::List: return "list";
    case StepKind::Totals: return "totals";
    case StepKind::Memory: return "memory";
  }
  return "";
}

// Each Add is followed at once by the Remove with the same n, so the list is back to its former
// length before the next pair. The grouped pairs sit between BySubject and InOrder because they
// measure the same edits under group headers. With a template there are 23 steps, without one 9.
std::vector<Step> scenario(bool withTemplate) {
  std::vector<Step> steps;
  for (int n = 0; n < 3; ++n) steps.push_back({StepKind::RefreshFull, n});
  for (int n = 0; n < 3; ++n) steps.push_back({StepKind::Edit, n});
  if (withTemplate) {
    for (int n = 0; n < 3; ++n) {
      steps.push_back({StepKind::Add, n});
      steps.push_back({StepKind::Remove, n});
    }
    steps.push_back({StepKind::BySubject, 0});
    for (int n = 0; n < 3; ++n) {
      steps.push_back({StepKind::AddGrouped, n});
      steps.push_back({StepKind::RemoveGrouped, n});
    }
    steps.push_back({StepKind::InOrder, 0});
  }
  steps.push_back({StepKind::List, 0});
  steps.push_back({StepKind::Totals, 0});
  steps.push_back({StepKind::Memory, 0});
  return steps;
}

std::optional<Json> templateMarkup(const std::vector<Json>& markups) {
  for (const auto& m : markups) {
    // Members of a group are passed over: the mere presence of a "group" key is enough.
    if (!m.is_object() || !pbTyped(m) || m.contains("group")) continue;
    Json copy = m;
    ModelRecords::restoreGeometry(copy);
    // Only the copy loses these keys; the markup in the list is untouched. The copy keeps its
    // source's id, if it has one.
    for (const char* key : {"measureText", "columnText", "revision"}) copy.erase(key);
    return copy;
  }
  return std::nullopt;
}

std::optional<Json> editedMarkup(const std::vector<Json>& markups) {
  for (const auto& m : markups) {
    if (!m.is_object() || !pbTyped(m)) continue;
    Json copy = m;
    ModelRecords::restoreGeometry(copy);
    // The added space and middle dot make the contents differ from before: "Wall" becomes "Wall
    // ·", and missing contents become " ·".
    copy["contents"] = json::str(m, "contents").value_or("") + " \u00B7";
    for (const char* key : {"measureText", "columnText"}) copy.erase(key);
    return copy;
  }
  return std::nullopt;
}

std::string stepId(const Step& step) {
  const bool grouped = step.kind == StepKind::AddGrouped || step.kind == StepKind::RemoveGrouped;
  // An Add and its Remove get the same id, "BENCH-ADD-0" for n = 0, while the other prefix keeps
  // grouped steps apart from ungrouped ones.
  return (grouped ? "BENCH-ADDG-" : "BENCH-ADD-") + std::to_string(step.n);
}

std::string putScript(const Json& markup) {
  Json op = Json::object();
  op["op"] = "put";
  op["markup"] = markup;
  // The operation is wrapped in a list of one, the form that deleteScript uses too.
  Json ops = Json::array();
  ops.push_back(std::move(op));
  return "window.quova.applyEdits(" + json::containerText(ops) + ")";
}

std::string deleteScript(const std::string& id) {
  Json op = Json::object();
  op["op"] = "delete";
  op["id"] = id;
  Json ops = Json::array();
  ops.push_back(std::move(op));
  return "window.quova.applyEdits(" + json::containerText(ops) + ")";
}

std::optional<std::int64_t> statusKB(std::string_view status, std::string_view key) {
  std::size_t at = 0;
  while (at < status.size()) {
    std::size_t end = status.find('\n', at);
    if (end == std::string_view::npos) end = status.size();
    std::string_view line = status.substr(at, end - at);
    at = end + 1;
    // The colon must follow the key directly, so a longer name that begins with the key does not
    // match. The length test comes before the index it protects.
    if (!line.starts_with(key) || line.size() <= key.size() || line[key.size()] != ':') continue;
    std::string_view rest = line.substr(key.size() + 1);
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
    std::int64_t value = 0;
    // Parsing stops at the first character that is no digit, so "VmRSS:   1234 kB" gives 1234.
    auto [ptr, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
    if (ec != std::errc() || ptr == rest.data()) return std::nullopt;
    return value;
  }
  return std::nullopt;
}

std::optional<int> webProcess(const std::filesystem::path& proc, int self) {
  std::map<int, PbStat> stats;
  std::vector<int> web;
  std::error_code ec;
  // With the error code argument, a directory that cannot be opened gives an empty loop instead of
  // an exception.
  for (const auto& entry : std::filesystem::directory_iterator(proc, ec)) {
    const std::string name = entry.path().filename().string();
    int pid = 0;
    auto [ptr, perr] = std::from_chars(name.data(), name.data() + name.size(), pid);
    // Keeps the entries whose whole name is a positive number; names such as "meminfo" are no
    // processes.
    if (perr != std::errc() || ptr != name.data() + name.size() || pid <= 0) continue;
    auto stat = pbStat(pbRead(entry.path() / "stat"));
    if (!stat) continue;
    // Every process is stored, not just the web ones, because the walk up the parents may pass
    // through helpers in between.
    stats[pid] = *stat;
    std::string comm = pbRead(entry.path() / "comm");
    while (!comm.empty() && (comm.back() == '\n' || comm.back() == ' ')) comm.pop_back();
    if (comm == kPbWebComm) web.push_back(pid);
  }
  std::optional<int> newest;
  for (int pid : web) {
    // Ours when the chain of parents reaches this process.
    int at = pid;
    bool ours = false;
    // The hop limit ends the walk even if the parents form a loop, which process numbers reused
    // during the scan could cause. With self 100, a helper 120 under it and a web process 130
    // under 120, the walk goes 130, 120, 100 and stops there.
    for (int hops = 0; hops < 64 && at > 1; ++hops) {
      auto it = stats.find(at);
      if (it == stats.end()) break;
      at = it->second.parent;
      if (at == self) {
        ours = true;
        break;
      }
    }
    // Among several matches the one started last wins.
    if (ours && (!newest || stats[pid].started > stats[*newest].started)) newest = pid;
  }
  return newest;
}

Json memory(const std::filesystem::path& proc, int self) {
  Json r = Json::object();
  const std::string own = pbRead(proc / std::to_string(self) / "status");
  auto rss = statusKB(own, "VmRSS");
  auto hwm = statusKB(own, "VmHWM");
  // The shell's two figures are written together or not at all, while each figure of the web
  // process stands on its own.
  if (rss && hwm) {
    r["shellResidentMB"] = pbMB(*rss);
    r["shellPeakMB"] = pbMB(*hwm);
  }
  if (auto web = webProcess(proc, self)) {
    const auto dir = proc / std::to_string(*web);
    const std::string status = pbRead(dir / "status");
    if (auto v = statusKB(status, "VmRSS")) r["webResidentMB"] = pbMB(*v);
    // Pss charges each shared page in proportion to the number of processes that map it, so it can
    // be lower than the resident size.
    if (auto v = statusKB(pbRead(dir / "smaps_rollup"), "Pss")) r["webFootprintMB"] = pbMB(*v);
    if (auto v = statusKB(status, "VmHWM")) r["webPeakMB"] = pbMB(*v);
  }
  return r;
}

}  // namespace quova::PerfBench
