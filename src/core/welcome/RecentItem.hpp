#pragma once
// One remembered document or folder set of the recents list: a plain value, identified by its path and
// whether it is a set. The instant it was opened keeps microseconds in memory; the list's file keeps
// whole seconds. Any thread.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace quova {

struct RecentItem {
  using Instant = std::chrono::sys_time<std::chrono::microseconds>;

  // The absolute, standardized path of the document file or of the set's folder.
  std::string path;
  bool isSet = false;
  Instant opened{};
  // A document's sheets, or the number of files of a set; absent until known.
  std::optional<std::int64_t> sheets;
  // A document's markups, or the total over a set's files; absent until known.
  std::optional<std::int64_t> markups;
  // A document's first sheet: its label, a line feed and its title; absent without a title.
  std::optional<std::string> firstSheet;

  bool operator==(const RecentItem&) const = default;

  // "file://" and the escaped path, with a closing "/" for a set.
  std::string url() const;
  // The document's file name with its extension, or the set folder's name.
  std::string name() const;
  // The name of the folder that holds it.
  std::string folder() const;
  // Something exists at the path, and it is a folder exactly when this is a set.
  bool exists() const;
};

}  // namespace quova
