#pragma once
// Small UTF-8 helpers shared by the text operations.
#include <string>

namespace quova::utf8 {

// Appends one code point as UTF-8.
void append(std::string& out, char32_t codePoint);

}  // namespace quova::utf8
