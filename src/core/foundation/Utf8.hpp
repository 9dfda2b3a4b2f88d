#pragma once
// Small UTF-8 helpers shared by the text operations.
#include <string>
#include <string_view>

namespace quova::utf8 {

// Appends one code point as UTF-8.
void append(std::string& out, char32_t codePoint);

// Whether the bytes are UTF-8 throughout (no overlong forms, surrogates or values past U+10FFFF).
bool valid(std::string_view bytes);

// The bytes as UTF-8, with every invalid sequence replaced by U+FFFD.
std::string lossy(std::string_view bytes);

}  // namespace quova::utf8
