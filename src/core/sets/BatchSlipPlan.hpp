#pragma once
// Which files of a set a newer issue replaces: each set file is paired with the newer file that has
// the same sheet key (the file name without extension, case and revision mark). When several newer
// files share a key, the one with the highest revision mark wins, then the newest file; the others
// are reported so that the user sees which one is used.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace quova {

struct SlipPair {
  std::filesystem::path current;  // the set's file
  std::filesystem::path newer;    // the newer issue of it
  bool operator==(const SlipPair&) const = default;
};

// A newer file as the plan weighs it.
struct NewerFile {
  std::filesystem::path path;
  std::filesystem::file_time_type modified{};
};

// Several newer files with one key, of which `chosen` pairs with a set file.
struct SlipAmbiguity {
  std::string key;
  std::filesystem::path chosen;
  std::vector<std::filesystem::path> passedOver;  // in the order they were found
  bool operator==(const SlipAmbiguity&) const = default;
};

struct SlipPlan {
  std::vector<SlipPair> pairs;              // in set order
  std::size_t distinctKeys = 0;             // keys among the newer PDFs
  std::vector<SlipAmbiguity> ambiguities;   // only for keys that pair with a set file, in set order
};

// The trailing revision mark of a file name ("_R2", " rev 3", "-Revision 4b"): its number without
// leading zeros and its letter; none without a mark.
struct RevisionMark {
  std::string number;
  char letter = 0;
  bool operator==(const RevisionMark&) const = default;
};
std::optional<RevisionMark> revisionMark(const std::filesystem::path& file);
// Whether `a` is a later issue than `b` (no mark is earlier than any mark).
bool laterRevision(const std::optional<RevisionMark>& a, const std::optional<RevisionMark>& b);

namespace BatchSlipPlan {

// The PDF files in a folder and in all its subfolders, hidden files and folders left out, in the
// file manager's order of their paths, with their modification times.
std::vector<NewerFile> newerIssue(const std::filesystem::path& folder);

// Pairs the set's files (in set order) with the newer files.
SlipPlan plan(const std::vector<std::filesystem::path>& setFiles, const std::vector<NewerFile>& newer);

}  // namespace BatchSlipPlan
}  // namespace quova
