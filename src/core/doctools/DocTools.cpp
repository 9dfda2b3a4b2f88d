/*
 * Reads developer-run arguments and turns engine messages into display text. jsonArg() feeds a
 * flag's text through parse(), which falls back to an empty object, so callers get an object
 * either way. size() formats byte counts with the two digit helpers, while progressView() and
 * reportLine() each read a progress message on their own, one for display and one for the log.
 */
#include "core/doctools/DocTools.hpp"

#include <algorithm>

namespace quova::DocTools {

namespace {

// A whole number with a comma between each group of three digits.
std::string groupedDigits(std::uint64_t n) {
  std::string digits = std::to_string(n);
  // Works from the right so that each comma leaves the positions still to come unchanged: 1234567
  // becomes 1234,567 and then 1,234,567. The index is signed because it may drop below zero.
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) digits.insert(static_cast<std::size_t>(at), ",");
  return digits;
}

// A value given in units of 1/`scale` (10 or 100) as a decimal without trailing zeros.
std::string decimalText(std::uint64_t units, std::uint64_t scale) {
  std::string text = groupedDigits(units / scale);
  std::uint64_t fraction = units % scale;
  if (fraction == 0) return text;
  std::string digits = std::to_string(fraction);
  // Restores the leading zeros lost in the conversion: 1205 with scale 100 leaves 5, padded to
  // "05", giving 12.05. The trimming loop below ends because the fraction is not zero.
  digits.insert(0, std::to_string(scale).size() - 1 - digits.size(), '0');
  while (digits.back() == '0') digits.pop_back();
  return text + "." + digits;
}

// A member as the message gives it: text as it stands, numbers as JSON writes them.
std::string memberAsGiven(const Json& message, std::string_view key) {
  const Json* v = json::member(message, key);
  if (!v || v->is_null()) return "0";
  if (v->is_string()) return v->get<std::string>();
  return v->dump();
}

}  // namespace

std::optional<std::string_view> devFlag(const LaunchArgs& args) { return args.docToolsFlag(); }

std::optional<std::string> arg(const LaunchArgs& args, std::string_view flag) { return args.after(flag); }

Json jsonArg(const LaunchArgs& args, std::string_view flag) {
  auto text = arg(args, flag);
  // The text is wrapped as a JSON string because parse() accepts only strings.
  return text ? parse(Json(*text)) : Json::object();
}

// A value that is already an object also gives the empty object, as does text that parses to an
// array or a number.
Json parse(const std::optional<Json>& value) {
  if (value && value->is_string())
    if (auto parsed = json::parse(value->get_ref<const std::string&>()); parsed && parsed->is_object())
      return *parsed;
  return Json::object();
}

std::string size(std::int64_t bytes) {
  if (bytes == 0) return "Zero KB";
  // Negating after the cast to unsigned also covers the smallest int64, whose positive value does
  // not fit the signed type.
  const std::uint64_t n = bytes < 0 ? 0 - static_cast<std::uint64_t>(bytes) : static_cast<std::uint64_t>(bytes);
  const std::string sign = bytes < 0 ? "-" : "";
  // Rounds to the nearest thousand but shows at least 1, so 200 bytes reads "1 KB".
  const std::uint64_t kb = std::max<std::uint64_t>((n + 500) / 1000, 1);
  if (kb < 1000) return sign + std::to_string(kb) + " KB";
  // Each unit is chosen after rounding: 999,500 bytes rounds to 1000 KB and so appears as "1 MB",
  // and 999,950,000 bytes appears as "1 GB".
  const std::uint64_t tenthsMB = (n + 50'000) / 100'000;
  if (tenthsMB < 10'000) return sign + decimalText(tenthsMB, 10) + " MB";
  return sign + decimalText((n + 5'000'000) / 10'000'000, 100) + " GB";
}

std::optional<ProgressView> progressView(const std::string& title, const Json& message) {
  const auto label = json::str(message, "label");
  const auto done = json::integer(message, "done");
  const auto total = json::integer(message, "total");
  // The done/total form comes first and needs a positive total; otherwise the step/steps form
  // below is tried.
  if (done && total && *total > 0) {
    ProgressView view{"", static_cast<double>(*done), static_cast<double>(*total)};
    if (label) {
      view.label = *label + "\u2026";
    } else if (*done < *total) {
      // `done` counts finished files, so 2 of 5 without a label reads "file 3 of 5", and the file
      // named after it is given as the one before.
      view.label = title + " file " + std::to_string(*done + 1) + " of " + std::to_string(*total) + "\u2026";
      if (auto file = json::str(message, "file")) view.label += " (after " + *file + ")";
    } else {
      view.label = "Writing the combined file\u2026";
    }
    return view;
  }
  const auto step = json::integer(message, "step");
  const auto steps = json::integer(message, "steps");
  if (step && steps)
    return ProgressView{label ? *label + "\u2026" : title + "\u2026", static_cast<double>(*step),
                        static_cast<double>(*steps)};
  return std::nullopt;
}

std::optional<std::string> reportLine(const LaunchArgs& args, const Json& message) {
  auto label = json::str(message, "label");
  if (!args.has("--report") || !label) return std::nullopt;
  return "[reduce] step " + memberAsGiven(message, "step") + "/" + memberAsGiven(message, "steps") + " " + *label;
}

}  // namespace quova::DocTools
