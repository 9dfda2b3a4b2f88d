/*
 * Small text conversions between the engine's scripts and the core: cutting text, trimming error
 * messages, and writing arguments and numbers as script text.
 */
#include "core/document/EngineText.hpp"

#include <cctype>
#include <charconv>
#include <cmath>

namespace quova::engine {

std::string firstCharacters(std::string_view text, size_t n) {
  size_t i = 0, count = 0;
  while (i < text.size() && count < n) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    // The lead byte tells the length of a UTF-8 sequence; a stray byte counts as one character.
    size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    i += len;
    ++count;
  }
  // A sequence cut off at the end can carry `i` past the text.
  return std::string(text.substr(0, std::min(i, text.size())));
}

std::string errorMessage(std::string_view e) {
  // "<uri>:<line>:<column>: message" — strip up to the column number when that shape is there.
  for (size_t pos = e.find(": "); pos != std::string_view::npos; pos = e.find(": ", pos + 1)) {
    std::string_view head = e.substr(0, pos);
    auto c2 = head.rfind(':');
    if (c2 == std::string_view::npos) continue;
    auto c1 = head.rfind(':', c2 == 0 ? 0 : c2 - 1);
    if (c1 == std::string_view::npos) continue;
    auto isNum = [](std::string_view s) {
      if (s.empty()) return false;
      for (char c : s)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
      return true;
    };
    if (isNum(head.substr(c1 + 1, c2 - c1 - 1)) && isNum(head.substr(c2 + 1))) return std::string(e.substr(pos + 2));
  }
  return std::string(e);
}

AsyncArguments asyncArguments(const Json& arguments) {
  AsyncArguments out;
  if (!arguments.is_object()) return out;
  auto identifier = [](const std::string& name) {
    if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0]))) return false;
    for (unsigned char c : name)
      if (!(std::isalnum(c) || c == '_' || c == '$')) return false;
    return true;
  };
  for (const auto& [name, value] : arguments.items()) {
    // The name is pasted into the script as a variable, so one that could not stand there is left
    // out.
    if (!identifier(name)) continue;
    std::string text;
    try {
      // Strict dumping throws on invalid UTF-8; that argument then arrives as null and the others
      // are kept.
      text = value.dump(-1, ' ', false, Json::error_handler_t::strict);
    } catch (const std::exception&) {
      text = "null";
    }
    out.texts[name] = text;
    out.prefix += name + " = JSON.parse(" + name + "); ";
  }
  return out;
}

std::string decimal(double value) {
  if (!std::isfinite(value)) return "0.0";
  char buffer[64];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  std::string text(buffer, ec == std::errc() ? end : buffer);
  // Keeps a whole number recognisable as a decimal: 3 becomes "3.0", while "1e+22" stays.
  if (text.find_first_of(".e") == std::string::npos) text += ".0";
  return text;
}

// The array of one lets a bare value go through the container writer; "[0]" takes it out again in
// the script.
std::string single(const Json& value) { return json::containerText(Json::array({value})) + "[0]"; }

}  // namespace quova::engine
