#include "platform/crash/CrashWriter.hpp"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <exception>
#include <string>
#include <system_error>

#include "core/shell/ProductName.hpp"

namespace quova::CrashWriter {

namespace {

constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};

// Prepared at install, read by the handlers.
struct CrashWriterState {
  std::atomic<int> folder{-1};
  char folderPath[4096] = {};  // the folder's path and the product's name, for the line on stderr
  char product[64] = {};
  char header[512] = {};
  std::size_t headerLength = 0;
  long utcOffset = 0;  // seconds east of UTC when the writer was installed
  std::atomic<bool> entered{false};
};
CrashWriterState crashWriterState;
alignas(16) char crashWriterStack[64 * 1024];

// A small buffer filled with async-signal-safe appends.
template <std::size_t Size>
struct CrashText {
  char text[Size];
  std::size_t length = 0;
  void add(const char* s) {
    while (*s && length < sizeof text) text[length++] = *s++;
  }
  void number(unsigned long long v, int width = 0) {
    char digits[24];
    int n = 0;
    do {
      digits[n++] = static_cast<char>('0' + v % 10);
      v /= 10;
    } while (v && n < 24);
    while (n < width && n < 24) digits[n++] = '0';
    while (n && length < sizeof text) text[length++] = digits[--n];
  }
  void hex(unsigned long long v) {
    add("0x");
    char digits[16];
    int n = 0;
    do {
      digits[n++] = "0123456789abcdef"[v & 15];
      v >>= 4;
    } while (v && n < 16);
    while (n && length < sizeof text) text[length++] = digits[--n];
  }
};
using CrashLine = CrashText<256>;

void crashWriterPut(int fd, const char* text, std::size_t length) {
  while (length) {
    ssize_t n = ::write(fd, text, length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    text += n;
    length -= static_cast<std::size_t>(n);
  }
}
template <std::size_t Size>
void crashWriterPut(int fd, const CrashText<Size>& line) {
  crashWriterPut(fd, line.text, line.length);
}

// The calendar date of a day count since 1970-01-01 (proleptic Gregorian).
void crashWriterCivil(long long days, long long& year, unsigned& month, unsigned& day) {
  days += 719468;
  const long long era = (days >= 0 ? days : days - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(days - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  day = doy - (153 * mp + 2) / 5 + 1;
  month = mp < 10 ? mp + 3 : mp - 9;
  year = static_cast<long long>(yoe) + era * 400 + (month <= 2);
}

// "yyyy-MM-dd-HHmmss" (or with `isoForm`, "yyyy-MM-ddTHH:mm:ssZ") of a time in seconds.
void crashWriterStamp(CrashLine& line, long long seconds, bool isoForm) {
  long long days = seconds >= 0 ? seconds / 86400 : (seconds - 86399) / 86400;
  long long rest = seconds - days * 86400;
  long long year;
  unsigned month, day;
  crashWriterCivil(days, year, month, day);
  line.number(static_cast<unsigned long long>(year), 4);
  line.add("-");
  line.number(month, 2);
  line.add("-");
  line.number(day, 2);
  line.add(isoForm ? "T" : "-");
  line.number(static_cast<unsigned long long>(rest / 3600), 2);
  if (isoForm) line.add(":");
  line.number(static_cast<unsigned long long>(rest / 60 % 60), 2);
  if (isoForm) line.add(":");
  line.number(static_cast<unsigned long long>(rest % 60), 2);
  if (isoForm) line.add("Z");
}

const char* crashWriterSignalName(int sig) {
  switch (sig) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGILL: return "SIGILL";
    case SIGFPE: return "SIGFPE";
    case SIGABRT: return "SIGABRT";
    default: return "signal";
  }
}

// Creates the report's file; `name` holds its name when it was made.
int crashWriterOpen(long long now, CrashLine& name) {
  const int folder = crashWriterState.folder.load();
  if (folder < 0) return -1;
  for (int attempt = 1; attempt <= 9; ++attempt) {
    name.length = 0;
    name.add("Quova-");
    crashWriterStamp(name, now + crashWriterState.utcOffset, false);
    if (attempt > 1) {
      name.add("-");
      name.number(static_cast<unsigned long long>(attempt));
    }
    name.add(".crash");
    if (name.length >= sizeof name.text) return -1;
    name.text[name.length] = '\0';
    int fd = ::openat(folder, name.text, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// The crash in one line on stderr, where a terminal or a test's output shows it: "[crash] Quova PDF died of
// SIGSEGV at 0x0; report: /…/Quova-2026-03-05-140711.crash".
void crashWriterSummary(int sig, bool fault, const void* address, const char* reason, const CrashLine* name) {
  CrashText<4096 + 1024> line;
  line.add("[crash] ");
  line.add(crashWriterState.product);
  line.add(" died of ");
  line.add(crashWriterSignalName(sig));
  if (fault) {
    line.add(" at ");
    line.hex(reinterpret_cast<unsigned long long>(address));
  }
  if (reason) {
    line.add(" (");
    line.add(reason);
    line.add(")");
  }
  if (name) {
    line.add("; report: ");
    line.add(crashWriterState.folderPath);
    line.add("/");
    line.add(name->text);
  } else {
    line.add("; no crash report could be written");
  }
  line.length = std::min(line.length, sizeof line.text - 1);
  line.text[line.length++] = '\n';
  crashWriterPut(STDERR_FILENO, line);
}

void crashWriterReport(int sig, bool fault, const void* address, const char* reason) {
  const long long now = static_cast<long long>(::time(nullptr));
  CrashLine name;
  int fd = crashWriterOpen(now, name);
  if (fd < 0) return crashWriterSummary(sig, fault, address, reason, nullptr);
  crashWriterPut(fd, crashWriterState.header, crashWriterState.headerLength);
  CrashLine line;
  line.add("Time: ");
  crashWriterStamp(line, now, true);
  line.add("\nProcess: ");
  line.number(static_cast<unsigned long long>(::getpid()));
  line.add("\nThread: ");
  line.number(static_cast<unsigned long long>(::syscall(SYS_gettid)));
  line.add("\nSignal: ");
  line.number(static_cast<unsigned long long>(sig));
  line.add(" (");
  line.add(crashWriterSignalName(sig));
  line.add(")\n");
  if (fault) {
    line.add("Address: ");
    line.hex(reinterpret_cast<unsigned long long>(address));
    line.add("\n");
  }
  crashWriterPut(fd, line);
  if (reason) {
    crashWriterPut(fd, "Reason: ", 8);
    crashWriterPut(fd, reason, std::strlen(reason));
    crashWriterPut(fd, "\n", 1);
  }
  crashWriterPut(fd, "Backtrace:\n", 11);
  void* frames[128];
  int count = ::backtrace(frames, 128);
  ::backtrace_symbols_fd(frames, count, fd);
  ::fsync(fd);
  ::close(fd);
  // Once the report is safe: a stderr nobody reads could block the write.
  crashWriterSummary(sig, fault, address, reason, &name);
}

void crashWriterOnSignal(int sig, siginfo_t* info, void*) {
  const int saved = errno;
  if (!crashWriterState.entered.exchange(true)) {
    // The faulting address, for a fault the kernel raised (not for a signal sent by a process).
    const bool fault = (sig == SIGSEGV || sig == SIGBUS || sig == SIGILL || sig == SIGFPE) && info && info->si_code > 0;
    crashWriterReport(sig, fault, fault ? info->si_addr : nullptr, nullptr);
  }
  // The handler was reset to the default action as it was entered (SA_RESETHAND): the signal raised
  // again is delivered once this handler returns, and a fault that returns faults again.
  ::signal(sig, SIG_DFL);
  errno = saved;
  ::raise(sig);
}

char crashWriterReason[320];

[[noreturn]] void crashWriterOnTerminate() {
  if (!crashWriterState.entered.exchange(true)) {
    std::string reason = "std::terminate";
    if (auto current = std::current_exception()) {
      try {
        std::rethrow_exception(current);
      } catch (const std::exception& e) {
        reason += ", uncaught exception: ";
        reason += e.what();
      } catch (...) {
        reason += ", uncaught exception of an unknown type";
      }
    }
    std::strncpy(crashWriterReason, reason.c_str(), sizeof crashWriterReason - 1);
    crashWriterReport(SIGABRT, false, nullptr, crashWriterReason);
  }
  ::signal(SIGABRT, SIG_DFL);
  std::abort();
}

}  // namespace

bool install(const std::filesystem::path& folder, std::string_view version) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  if (int old = crashWriterState.folder.exchange(fd); old >= 0) ::close(old);

  const std::string folderPath = folder.string();
  std::strncpy(crashWriterState.folderPath, folderPath.c_str(), sizeof crashWriterState.folderPath - 1);
  std::strncpy(crashWriterState.product, std::string(ProductName::display).c_str(), sizeof crashWriterState.product - 1);
  std::string header = std::string(ProductName::display) + " crash report\nVersion: " + std::string(version) + "\n";
  header.resize(std::min(header.size(), sizeof crashWriterState.header));
  std::memcpy(crashWriterState.header, header.data(), header.size());
  crashWriterState.headerLength = header.size();
  std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  crashWriterState.utcOffset = local.tm_gmtoff;

  // backtrace loads its unwinder on first use, which allocates: done now rather than in a handler.
  void* warm[4];
  ::backtrace(warm, 4);

  // A stack of its own for the main thread's handlers, so that a stack overflow can still be reported.
  stack_t stack{};
  stack.ss_sp = crashWriterStack;
  stack.ss_size = sizeof crashWriterStack;
  ::sigaltstack(&stack, nullptr);

  struct sigaction action{};
  action.sa_sigaction = crashWriterOnSignal;
  action.sa_flags = SA_SIGINFO | SA_RESETHAND | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  for (int sig : kCrashSignals) ::sigaction(sig, &action, nullptr);
  std::set_terminate(crashWriterOnTerminate);
  return true;
}

}  // namespace quova::CrashWriter
