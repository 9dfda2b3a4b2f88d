// Starts a viewer and watches the whole X screen from the moment it is started, for the first frame
// benchmark measured from outside the application:
//   frame_watch SECONDS CORES [--frames FOLDER EVERY_MS] -- PROGRAM ARG...
// The screen is grabbed (MIT-SHM) again and again for SECONDS, the program started (in a process group of
// its own, on the processors CORES names, "12-13" or "3,5") right after the first grab, and ended with
// its group at the end. Each grab's dark pixels are counted (grey below 96 of 255, every other pixel of
// every other row). Prints one line:
//   appeared MS settled N sheet MS frames K
// MS counted from the program's start: `appeared` is the first grab that differs from the screen before
// the start (the window's first frame), `sheet` the first grab from which every later grab has at least
// 90 % of the settled dark pixels (the median of the last five grabs); "none" when it never happened.
// With --frames the whole screen is also written every EVERY_MS ms as FOLDER/frame-MS.ppm once the watch
// is over (writing them meanwhile would space the grabs).
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sched.h>
#include <signal.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::int64_t frameWatchNow() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// "12-13" or "3,5,7-8" as a processor set; false when it names none.
bool coresFrom(const std::string& text, cpu_set_t& set) {
  CPU_ZERO(&set);
  std::stringstream in(text);
  std::string part;
  int n = 0;
  while (std::getline(in, part, ',')) {
    const auto dash = part.find('-');
    const int from = std::atoi(part.substr(0, dash).c_str());
    const int to = dash == std::string::npos ? from : std::atoi(part.substr(dash + 1).c_str());
    for (int c = from; c <= to && c < CPU_SETSIZE; ++c, ++n) CPU_SET(c, &set);
  }
  return n > 0;
}

// Every process below `root`, read from /proc (the web processes a viewer starts may leave its group).
std::vector<pid_t> frameWatchDescendants(pid_t root) {
  std::vector<std::pair<pid_t, pid_t>> all;
  if (DIR* dir = opendir("/proc")) {
    while (dirent* e = readdir(dir)) {
      const pid_t pid = std::atoi(e->d_name);
      if (pid <= 0) continue;
      std::ifstream in("/proc/" + std::string(e->d_name) + "/stat");
      std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      const auto close = stat.rfind(')');
      if (close == std::string::npos) continue;
      std::istringstream fields(stat.substr(close + 2));
      std::string state;
      pid_t parent = 0;
      fields >> state >> parent;
      all.emplace_back(pid, parent);
    }
    closedir(dir);
  }
  std::set<pid_t> wanted{root};
  std::vector<pid_t> out;
  for (bool grew = true; grew;) {
    grew = false;
    for (const auto& [pid, parent] : all)
      if (!wanted.count(pid) && wanted.count(parent)) {
        wanted.insert(pid);
        out.push_back(pid);
        grew = true;
      }
  }
  return out;
}

struct Grab {
  std::int64_t at;
  std::size_t dark;
  std::uint64_t digest;
};

}  // namespace

int main(int argc, char** argv) {
  int split = 1;
  while (split < argc && std::strcmp(argv[split], "--") != 0) ++split;
  if (split < 3 || split + 1 >= argc) {
    std::fprintf(stderr, "usage: frame_watch SECONDS CORES [--frames FOLDER EVERY_MS] -- PROGRAM ARG...\n");
    return 2;
  }
  const double seconds = std::atof(argv[1]);
  cpu_set_t cores;
  if (!coresFrom(argv[2], cores)) {
    std::fprintf(stderr, "frame_watch: no processors in %s\n", argv[2]);
    return 2;
  }
  std::string folder;
  std::int64_t every = 0;
  if (split >= 6 && std::strcmp(argv[3], "--frames") == 0) {
    folder = argv[4];
    every = static_cast<std::int64_t>(std::atof(argv[5]) * 1e6);
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display || !XShmQueryExtension(display)) {
    std::fprintf(stderr, "frame_watch: no display with MIT-SHM\n");
    return 1;
  }
  const int screen = DefaultScreen(display);
  const Window root = RootWindow(display, screen);
  const int width = DisplayWidth(display, screen), height = DisplayHeight(display, screen);
  XShmSegmentInfo shm{};
  XImage* image = XShmCreateImage(display, DefaultVisual(display, screen), DefaultDepth(display, screen), ZPixmap,
                                  nullptr, &shm, width, height);
  shm.shmid = shmget(IPC_PRIVATE, static_cast<std::size_t>(image->bytes_per_line) * image->height, IPC_CREAT | 0600);
  shm.shmaddr = image->data = static_cast<char*>(shmat(shm.shmid, nullptr, 0));
  shm.readOnly = False;
  XShmAttach(display, &shm);
  XSync(display, False);
  shmctl(shm.shmid, IPC_RMID, nullptr);

  struct Saved {
    std::int64_t ms;
    std::vector<unsigned char> rgb;
  };
  std::vector<Saved> saved;
  const auto grab = [&](std::int64_t at) {
    XShmGetImage(display, root, image, 0, 0, AllPlanes);
    Grab g{at, 0, 1469598103934665603ull};
    for (int y = 0; y < height; y += 2) {
      const auto* row = reinterpret_cast<const std::uint32_t*>(image->data + static_cast<std::size_t>(y) * image->bytes_per_line);
      for (int x = 0; x < width; x += 2) {
        const std::uint32_t p = row[x] & 0xFFFFFF;
        const unsigned grey = (((p >> 16) & 0xFF) * 3 + ((p >> 8) & 0xFF) * 6 + (p & 0xFF)) / 10;
        if (grey < 96) ++g.dark;
        g.digest = (g.digest ^ p) * 1099511628211ull;
      }
    }
    return g;
  };
  const Grab before = grab(0);

  const std::int64_t start = frameWatchNow();
  const pid_t child = fork();
  if (child == 0) {
    setpgid(0, 0);
    sched_setaffinity(0, sizeof cores, &cores);
    execvp(argv[split + 1], argv + split + 1);
    std::fprintf(stderr, "frame_watch: %s could not be started\n", argv[split + 1]);
    _exit(127);
  }
  setpgid(child, child);
  std::vector<Grab> grabs;
  const std::int64_t end = start + static_cast<std::int64_t>(seconds * 1e9);
  std::int64_t nextSave = start;
  for (std::int64_t at = frameWatchNow(); at < end; at = frameWatchNow()) {
    grabs.push_back(grab(at - start));
    if (!folder.empty() && at >= nextSave) {
      Saved s{(at - start) / 1000000, std::vector<unsigned char>(static_cast<std::size_t>(width) * height * 3)};
      for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(image->data + static_cast<std::size_t>(y) * image->bytes_per_line);
        for (int x = 0; x < width; ++x) {
          unsigned char* o = &s.rgb[(static_cast<std::size_t>(y) * width + x) * 3];
          o[0] = (row[x] >> 16) & 0xFF;
          o[1] = (row[x] >> 8) & 0xFF;
          o[2] = row[x] & 0xFF;
        }
      }
      saved.push_back(std::move(s));
      nextSave += every;
    }
    // A short pause between grabs: the X server, which the viewer draws through, is not kept busy.
    timespec pause{0, 2000000};
    nanosleep(&pause, nullptr);
  }

  // The viewer and every process it started end; the group first, then any that left it.
  const auto tree = frameWatchDescendants(child);
  kill(-child, SIGTERM);
  int status = 0;
  bool ended = false;
  for (int i = 0; i < 300 && !ended; ++i) {
    if (waitpid(child, &status, WNOHANG) == child) ended = true;
    else usleep(10000);
  }
  kill(-child, SIGKILL);
  for (pid_t pid : tree) kill(pid, SIGKILL);
  if (!ended) waitpid(child, &status, 0);

  XShmDetach(display, &shm);
  shmdt(shm.shmaddr);
  XCloseDisplay(display);
  for (const auto& s : saved) {
    const std::string path = folder + "/frame-" + std::to_string(s.ms) + ".ppm";
    if (FILE* out = std::fopen(path.c_str(), "wb")) {
      std::fprintf(out, "P6\n%d %d\n255\n", width, height);
      std::fwrite(s.rgb.data(), 1, s.rgb.size(), out);
      std::fclose(out);
    }
  }

  const auto ms = [](std::int64_t ns) { return std::to_string(ns / 1000000); };
  std::string appeared = "none", sheet = "none";
  std::size_t settled = 0;
  if (!grabs.empty()) {
    std::vector<std::size_t> last;
    for (std::size_t i = grabs.size() > 5 ? grabs.size() - 5 : 0; i < grabs.size(); ++i) last.push_back(grabs[i].dark);
    std::sort(last.begin(), last.end());
    settled = last[last.size() / 2];
    for (const auto& g : grabs)
      if (g.digest != before.digest) {
        appeared = ms(g.at);
        break;
      }
    // The first grab from which the screen keeps at least 90 % of its settled dark pixels.
    std::size_t from = grabs.size();
    while (from > 0 && grabs[from - 1].dark * 10 >= settled * 9) --from;
    if (settled > before.dark && from < grabs.size()) sheet = ms(grabs[from].at);
  }
  std::printf("appeared %s settled %zu sheet %s frames %zu\n", appeared.c_str(), settled, sheet.c_str(), grabs.size());
  return 0;
}
