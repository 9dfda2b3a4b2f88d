/*
 * Keeps settings in memory and writes the whole set to a JSON file after each change. The
 * constructor loads the file once; afterwards reads are answered from values_, and write and
 * removeObject change values_ and call saveLocked under the same mutex. The static functions
 * choose the folder and file name, and standard() combines them into the one store shared by the
 * process.
 */
#include "core/foundation/FileSettingsStore.hpp"

#include <algorithm>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

namespace quova {

namespace fs = std::filesystem;

namespace {

std::string envText(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

// Tries HOME, then the user's entry in the password database, then the temporary folder. envText
// gives an empty text for an unset variable, so unset and empty HOME are treated alike.
fs::path homeFolder() {
  std::string home = envText("HOME");
  if (!home.empty()) return home;
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir) return pw->pw_dir;
  return fs::temp_directory_path();
}

// A single write may take part of the text: if 4 of 10 bytes go out, the loop continues with the
// other 6. A call interrupted by a signal is repeated.
bool writeAll(int fd, const std::string& text) {
  const char* p = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

// Flushes the folder entry itself, since flushing a file does not make its new name durable.
// Failure is ignored: the renamed file is already in place.
void syncFolder(const fs::path& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

FileSettingsStore::FileSettingsStore(fs::path file) : file_(std::move(file)) {
  std::error_code ec;
  if (!fs::exists(file_, ec)) return;
  std::ifstream in(file_, std::ios::binary);
  std::stringstream text;
  if (in) text << in.rdbuf();
  auto parsed = in ? json::parseChecked(text.str()) : std::unexpected(std::string("It could not be read."));
  if (parsed && parsed->is_object()) {
    // A null is no setting value (storing one removes the key), so a null in the file is an absent key.
    for (auto& [key, value] : parsed->get_ref<Json::object_t&>())
      if (!value.is_null()) values_.emplace(key, std::move(value));
    return;
  }
  // Reached for a file that cannot be read, does not parse, or parses to something other than an
  // object, such as a list; in that last case there is no parser error to print.
  keepUnreadable_ = true;
  std::cerr << "[settings] " << file_.string() << " holds no settings"
            << (parsed ? std::string() : " (" + parsed.error() + ")") << "; it is kept as " << file_.string()
            << ".unreadable when settings are next written\n";
}

std::optional<Json> FileSettingsStore::object(std::string_view key) const {
  std::lock_guard lock(mutex_);
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

void FileSettingsStore::removeObject(std::string_view key) {
  std::lock_guard lock(mutex_);
  auto it = values_.find(key);
  // Removing a key that is not there leaves the file unwritten.
  if (it == values_.end()) return;
  values_.erase(it);
  saveLocked();
}

void FileSettingsStore::write(std::string_view key, std::optional<Json> value) {
  // A JSON null is no setting value: storing it removes the key, like storing none.
  if (!value || value->is_null()) {
    // Called before the lock is taken: removeObject locks the same mutex, which is not recursive,
    // so holding it here would deadlock.
    removeObject(key);
    return;
  }
  std::lock_guard lock(mutex_);
  values_.insert_or_assign(std::string(key), std::move(*value));
  saveLocked();
}

// The caller must hold mutex_, which also keeps saves from overlapping. A failure is reported on
// stderr and not returned; the change stays in values_ and goes out with the next successful save,
// as every save writes the full set.
void FileSettingsStore::saveLocked() {
  const fs::path folder = file_.parent_path();
  auto fail = [&](const std::string& what) {
    std::cerr << "[settings] could not write " << file_.string() << ": " << what << "\n";
  };
  std::error_code ec;
  if (!folder.empty() && !fs::is_directory(folder, ec)) {
    fs::create_directories(folder, ec);
    if (ec) return fail(ec.message());
    ::chmod(folder.c_str(), 0700);
  }
  // The replace handler writes invalid UTF-8 as replacement characters, where the default one
  // would throw in the middle of a settings change.
  std::string text = Json(values_).dump(2, ' ', false, Json::error_handler_t::replace);
  text += '\n';

  // A rename cannot cross file systems, hence the same folder. mkostemp writes the chosen name
  // into tmpl, which unlink and rename use below.
  std::string tmpl = (folder / ("." + file_.filename().string() + ".XXXXXX")).string();
  int fd = ::mkostemp(tmpl.data(), O_CLOEXEC);
  if (fd < 0) return fail(std::strerror(errno));
  ::fchmod(fd, 0600);
  bool ok = writeAll(fd, text) && ::fsync(fd) == 0;
  // Kept at once, because close may change errno before the message is made.
  int err = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    ::unlink(tmpl.c_str());
    return fail(std::strerror(err));
  }
  // Done after the new file is complete, so a failed write leaves the old file under its own name.
  if (keepUnreadable_) {
    fs::path aside = file_;
    aside += ".unreadable";
    if (::rename(file_.c_str(), aside.c_str()) == 0 || errno == ENOENT) keepUnreadable_ = false;
  }
  if (::rename(tmpl.c_str(), file_.c_str()) != 0) {
    err = errno;
    ::unlink(tmpl.c_str());
    return fail(std::strerror(err));
  }
  syncFolder(folder);
}

fs::path FileSettingsStore::folder() {
  std::string config = envText("XDG_CONFIG_HOME");
  // A relative XDG_CONFIG_HOME is ignored, so the folder never depends on the working directory.
  fs::path base = (!config.empty() && config.front() == '/') ? fs::path(config) : homeFolder() / ".config";
  return base / "quova-pdf";
}

std::optional<std::string> FileSettingsStore::suiteFileName(std::string_view suite) {
  // "<suite>.json" must fit a file name of 255 bytes.
  constexpr std::size_t longest = 250;
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
  // An empty name counts as blank too, so name holds at least one character when front() is called
  // below.
  if (std::all_of(suite.begin(), suite.end(), blank)) return std::nullopt;
  std::string name;
  // Works on bytes: a letter that takes two bytes in UTF-8 becomes "__".
  for (char c : suite.substr(0, longest)) {
    const bool safe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' ||
                      c == '-' || c == '_' || c == '.' || c == '+' || c == '@';
    name += safe ? c : '_';
  }
  if (name.front() == '.') name.front() = '_';
  std::string lowered = name;
  std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                 [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; });
  if (lowered + ".json" == standardFileName) return std::nullopt;
  return name + ".json";
}

bool FileSettingsStore::isSuiteName(std::string_view suite) { return suiteFileName(suite).has_value(); }

fs::path FileSettingsStore::fileFor(const fs::path& folder, std::optional<std::string_view> suite) {
  if (suite)
    if (auto name = suiteFileName(*suite)) return folder / *name;
  return folder / std::string(standardFileName);
}

FileSettingsStore& FileSettingsStore::standard() {
  // Never deleted, so code that still runs while the process exits can use it. The static
  // initialisation makes the first call from several threads create one store.
  static auto* store = new FileSettingsStore(folder() / std::string(standardFileName));
  return *store;
}

}  // namespace quova
