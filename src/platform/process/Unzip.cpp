#include "platform/process/Unzip.hpp"

#include "platform/process/ChildProcess.hpp"

namespace quova {

namespace {
// The archive as the descriptor the child inherits: its path is never read as a wildcard.
constexpr const char* kArchiveArgument = "/dev/fd/3";
}  // namespace

Unzip::Unzip(std::string program, GCancellable* cancellable)
    : program_(std::move(program)), cancellable_(cancellable) {}

std::string Unzip::literalPattern(std::string_view name) {
  std::string out;
  out.reserve(name.size() + 4);
  for (std::size_t i = 0; i < name.size(); ++i) {
    char c = name[i];
    if (c == '\\' || c == '[' || c == ']' || c == '*' || c == '?' || (i == 0 && c == '-')) out.push_back('\\');
    out.push_back(c);
  }
  return out;
}

std::optional<std::string> Unzip::run(std::vector<std::string> arguments, const std::filesystem::path& archive,
                                      std::size_t limit) {
  ChildRequest request;
  request.argv.push_back(program_);
  for (auto& a : arguments) request.argv.push_back(std::move(a));
  request.outputLimit = limit;
  request.descriptor3 = archive;
  request.cancellable = cancellable_;
  auto output = ChildProcess::run(request);
  if (!output) return std::nullopt;
  return std::move(*output);
}

std::optional<std::string> Unzip::list(const std::filesystem::path& archive) {
  return run({"-Z1", kArchiveArgument}, archive, kMaxListingBytes);
}

std::optional<std::string> Unzip::extract(const std::filesystem::path& archive, const std::string& entry) {
  if (entry.empty() || entry.find('\n') != std::string::npos) return std::nullopt;
  const std::string pattern = literalPattern(entry);
  // The pattern has to name exactly one entry: an archive may hold two entries of the same name,
  // and unzip would expand them one after the other.
  auto matches = run({"-Z1", kArchiveArgument, pattern}, archive, 2 * entry.size() + 4);
  if (!matches || *matches != entry + "\n") return std::nullopt;
  return run({"-p", kArchiveArgument, pattern}, archive, ToolSetFiles::kMaxTextBytes);
}

}  // namespace quova
