/*
 * Sorts the launch arguments into paths, flags and values once, in the constructor, then answers
 * questions from args_ and the parallel roles_. take() is the one reader of a flag's values: the
 * constructor calls it to mark roles, and values() calls it again to collect the strings. Path
 * queries go by role, while has(), after() and the family queries go by the arguments' text alone.
 */
#include "core/shell/LaunchArgs.hpp"

#include <algorithm>
#include <cctype>

#include "core/shell/LaunchFlags.hpp"

namespace quova {

namespace {

// substr clamps its length, so testing "-" for "--" compares "-" with "--" and fails without
// reading past the end.
bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

bool endsWithPdf(std::string_view s) {
  if (s.size() < 4) return false;
  auto tail = s.substr(s.size() - 4);
  std::string lower;
  // The cast matters: std::tolower is undefined for a negative char, which a byte of a non-ASCII
  // path can be.
  for (char c : tail) lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  return lower == ".pdf";
}

// Tests optional values only; required ones just must not begin with "--". The shapes keep a
// document from being swallowed: after a flag with an optional Json value, "plan.pdf" stays a
// path, while "{}" is taken.
bool fits(std::string_view arg, ValueShape shape) {
  if (startsWith(arg, "--")) return false;
  switch (shape) {
    case ValueShape::Any:
    case ValueShape::UntilFlag:
      return true;
    case ValueShape::Json: {
      auto at = arg.find_first_not_of(" \t\r\n");
      return at != std::string_view::npos && (arg[at] == '{' || arg[at] == '[');
    }
    case ValueShape::Name:
      return !startsWith(arg, "-") && !endsWithPdf(arg);
    case ValueShape::Word:
      return arg.find('/') == std::string_view::npos && !endsWithPdf(arg);
  }
  return false;
}

}  // namespace

LaunchArgs::LaunchArgs(std::vector<std::string> args) : args_(std::move(args)) {
  roles_.assign(args_.size(), Role::Path);
  for (size_t i = 0; i < args_.size(); ++i) {
    // An argument an earlier flag marked as its value is passed over, so a "-" taken as a value
    // does not become a flag.
    if (roles_[i] != Role::Path || !startsWith(args_[i], "-")) continue;
    roles_[i] = Role::Flag;
    take(i, &roles_);
  }
}

LaunchArgs LaunchArgs::fromMain(int argc, char** argv) {
  std::vector<std::string> a;
  for (int i = 1; i < argc; ++i) a.emplace_back(argv[i]);
  return LaunchArgs(std::move(a));
}

// With roles null it only collects, which lets values() repeat the reading without touching the
// marks.
LaunchArgs::Taken LaunchArgs::take(size_t i, std::vector<Role>* roles) const {
  Taken out;
  const FlagArity* a = LaunchFlags::arity(args_[i]);
  if (!a) return out;
  out.required = a->required;
  size_t j = i + 1;
  auto mark = [&](Role r) {
    if (roles) (*roles)[j] = r;
  };
  if (a->leadingPath && j < args_.size() && !startsWith(args_[j], "-")) ++j;  // the folder stays a path
  for (int k = 0; k < a->required && j < args_.size() && !startsWith(args_[j], "--"); ++k, ++j) {
    mark(Role::Value);
    out.values.push_back(args_[j]);
  }
  // The values found so far keep their mark: if two are required and "host --bench" follows, host
  // is not opened as a path, though values() reports nothing.
  if (static_cast<int>(out.values.size()) < a->required) return out;
  // UntilFlag has no count of its own. The number of arguments is a bound the loop cannot pass;
  // the next "--" argument or the end stops it.
  int optional = a->shape == ValueShape::UntilFlag ? static_cast<int>(args_.size()) : a->optional;
  for (int k = 0; k < optional && j < args_.size() && fits(args_[j], a->shape); ++k, ++j) {
    mark(Role::Value);
    out.values.push_back(args_[j]);
  }
  return out;
}

int LaunchArgs::valueCount(std::string_view flag) {
  const FlagArity* a = LaunchFlags::arity(flag);
  return a ? a->required : 0;
}

bool LaunchArgs::has(std::string_view flag) const {
  return std::find(args_.begin(), args_.end(), flag) != args_.end();
}

// Pays no heed to arity: for "--overlay --bench" it gives "--bench".
std::optional<std::string> LaunchArgs::after(std::string_view flag) const {
  auto it = std::find(args_.begin(), args_.end(), flag);
  if (it == args_.end() || std::next(it) == args_.end()) return std::nullopt;
  return *std::next(it);
}

std::optional<std::vector<std::string>> LaunchArgs::values(std::string_view flag) const {
  auto it = std::find(args_.begin(), args_.end(), flag);
  if (it == args_.end()) return std::nullopt;
  Taken t = take(static_cast<size_t>(it - args_.begin()), nullptr);
  if (static_cast<int>(t.values.size()) < t.required) return std::nullopt;
  return t.values;
}

std::vector<std::string> LaunchArgs::paths() const {
  std::vector<std::string> out;
  for (size_t i = 0; i < args_.size(); ++i)
    if (roles_[i] == Role::Path) out.push_back(args_[i]);
  return out;
}

std::optional<std::string> LaunchArgs::firstPath() const {
  for (size_t i = 0; i < args_.size(); ++i)
    if (roles_[i] == Role::Path) return args_[i];
  return std::nullopt;
}

// The list's order decides, not the command line's: a list of a, b with b typed before a gives a.
std::optional<std::string_view> LaunchArgs::firstOf(auto flags) const {
  for (std::string_view f : flags)
    if (has(f)) return f;
  return std::nullopt;
}

bool LaunchArgs::devMode() const {
  return firstOf(LaunchFlags::developerFlags()) || firstOf(LaunchFlags::realFileRunFlags()) || exchangeFlag() || setFlag() || overlaySpec() ||
         docToolsFlag() || pageToolsFlag() || profileFlag() || bugReportFlag() || compareSetsFlag();
}

bool LaunchArgs::hasDoubleDashFlag() const {
  return std::any_of(args_.begin(), args_.end(), [](const std::string& a) { return startsWith(a, "--"); });
}

std::optional<std::string_view> LaunchArgs::hardTimeoutFlag() const { return firstOf(LaunchFlags::hardTimeoutFlags()); }

std::optional<std::pair<std::string, std::string>> LaunchArgs::syncToken() const {
  auto v = values("--sync-token");
  // The size test guards the second element even if the flag's arity required fewer than two.
  if (!v || v->size() < 2) return std::nullopt;
  return std::pair{(*v)[0], (*v)[1]};
}

std::optional<std::string_view> LaunchArgs::setFlag() const { return firstOf(LaunchFlags::setFlags()); }
std::optional<std::string_view> LaunchArgs::exchangeFlag() const { return firstOf(LaunchFlags::exchangeFlags()); }
std::optional<std::string_view> LaunchArgs::docToolsFlag() const { return firstOf(LaunchFlags::docToolsFlags()); }
std::optional<std::string_view> LaunchArgs::pageToolsFlag() const { return firstOf(LaunchFlags::pageToolsFlags()); }
std::optional<std::string_view> LaunchArgs::profileFlag() const { return firstOf(LaunchFlags::profileFlags()); }

std::optional<std::string_view> LaunchArgs::bugReportFlag() const {
  if (has(LaunchFlags::bugReportFlag)) return LaunchFlags::bugReportFlag;
  return std::nullopt;
}

std::optional<std::string_view> LaunchArgs::compareSetsFlag() const {
  if (has(LaunchFlags::compareSetsFlag)) return LaunchFlags::compareSetsFlag;
  return std::nullopt;
}

std::optional<std::string> LaunchArgs::overlaySpec() const {
  if (has("--compare")) return std::nullopt;
  auto spec = after("--overlay");
  // The length is tested first because size() - 5 is unsigned and would wrap for a shorter
  // argument.
  if (!spec || spec->size() < 5 || spec->substr(spec->size() - 5) != ".json") return std::nullopt;
  return spec;
}

// Looks at flags only; whether there is a path to open is not tested here.
bool LaunchArgs::unattendedRun() const {
  if (setFlag() || bugReportFlag()) return true;
  return std::any_of(args_.begin(), args_.end(), [](const std::string& a) {
    if (!startsWith(a, "-")) return false;
    auto list = LaunchFlags::unattendedFlags();
    return std::find(list.begin(), list.end(), a) != list.end();
  });
}

bool LaunchArgs::benchFull() const { return has(LaunchFlags::benchFullFlag); }

}  // namespace quova
