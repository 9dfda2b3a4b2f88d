#pragma once
// The command palette's matcher: whether the letters of a query occur in a title in order, how well
// they do (word starts, runs of adjacent letters, an early start and a prefix score higher), and which
// of the title's characters they fall on. Characters are user-perceived characters (extended grapheme
// clusters); positions count them from 0 in the title as shown.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quova::Fuzzy {

struct Match {
  int score = 0;
  std::vector<int> hits;  // one position per query character, strictly increasing
  bool operator==(const Match&) const = default;
};

// The user-perceived characters of a text, each as its UTF-8 bytes.
std::vector<std::string> characters(std::string_view text);

// `query`: characters already lower-cased and without white space. None: no match. An empty query
// matches every text with score 0 and no hits.
std::optional<Match> match(const std::vector<std::string>& query, std::string_view text);

// The characters that end a word: the character after one of them starts a word.
const std::vector<char32_t>& breaks();

// The byte ranges [begin, end) in `text` of the characters at `hits`, for highlighting; positions at or
// beyond the last character are left out.
std::vector<std::pair<std::size_t, std::size_t>> byteRanges(std::string_view text, const std::vector<int>& hits);

}  // namespace quova::Fuzzy
