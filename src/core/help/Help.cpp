/*
 * Decides what the help window loads, runs or refuses, and turns texts and sizes into the forms it
 * needs. Requests pass through the navigator, which returns a step for the caller to carry out: an
 * address, scripts, or nothing. Scripts asked for before the page is ready collect in a queue. The
 * caller must report the end of a load, since that report releases the queue.
 */
#include "core/help/Help.hpp"

#include <cctype>
#include <charconv>

#include "core/foundation/Json.hpp"
#include "core/sets/LinkTarget.hpp"

namespace quova::Help {

std::string jsString(std::string_view text) {
  std::string literal;
  try {
    // Dumping throws on invalid UTF-8, which the handler turns into an empty literal.
    literal = Json(std::string(text)).dump();
  } catch (const std::exception&) {
    return "\"\"";
  }
  // A slash is written escaped, so that "</script>" in a text can never end a script element.
  std::string out;
  out.reserve(literal.size());
  for (char c : literal) {
    if (c == '/') out += '\\';
    out += c;
  }
  return out;
}

namespace {
// A fragment with every byte outside the characters a fragment may hold percent-encoded.
std::string helpFragment(std::string_view section) {
  // The percent sign is not among the kept characters, so "50% off" becomes "50%25%20off" and
  // decodes back to the same text.
  static constexpr std::string_view kept = "-._~!$&'()*+,;=:@/?";
  std::string out;
  for (unsigned char c : section) {
    if (std::isalnum(c) || kept.find(static_cast<char>(c)) != std::string_view::npos) {
      out += static_cast<char>(c);
    } else {
      static constexpr char hex[] = "0123456789ABCDEF";
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}
}  // namespace

LinkDecision decideLink(std::string_view uri) {
  auto scheme = LinkTarget::urlScheme(uri);
  if (!scheme || scheme->empty()) return LinkDecision::refuse;
  if (*scheme == Help::scheme) return uri.starts_with(base) ? LinkDecision::load : LinkDecision::refuse;
  if (*scheme == "about") return LinkDecision::load;
  if (*scheme == "http" || *scheme == "https" || *scheme == "mailto") return LinkDecision::desktop;
  return LinkDecision::refuse;
}

std::string capturePath(std::string_view out) {
  std::string path;
  for (std::size_t i = 0; i < out.size();) {
    if (out.substr(i).starts_with(".png")) {
      // "run/a.png" becomes "run/a-help.png"; a path without ".png" comes back unchanged.
      path += "-help.png";
      i += 4;
    } else {
      path += out[i++];
    }
  }
  return path;
}

std::optional<Size> parseFrame(std::string_view text) {
  double values[4];
  const char* p = text.data();
  const char* end = text.data() + text.size();
  for (double& v : values) {
    while (p < end && *p == ' ') ++p;
    // from_chars does not skip spaces itself, hence the loop before it.
    auto [next, error] = std::from_chars(p, end, v);
    if (error != std::errc()) return std::nullopt;
    p = next;
  }
  while (p < end && *p == ' ') ++p;
  // The tests are negated so that a NaN size fails them too, and the upper bound keeps the casts
  // to int in range. "10 20 800.7 600" gives 800 by 600; x and y are read but not returned.
  if (p != end || !(values[2] >= 1 && values[2] < 1e6) || !(values[3] >= 1 && values[3] < 1e6)) return std::nullopt;
  return Size{static_cast<int>(values[2]), static_cast<int>(values[3])};
}

// The position is written as 0 0, since parseFrame returns just the size.
std::string frameText(Size size) { return "0 0 " + std::to_string(size.width) + " " + std::to_string(size.height); }

Navigator::Step Navigator::show(const std::optional<std::string>& section, const std::optional<std::string>& page,
                                const std::function<bool(const std::string&)>& exists) {
  std::string name = page.value_or("index.html");
  if (!exists(name)) name = "index.html";
  // This holds while the page is still loading too: the script then waits in the queue until the
  // load finishes.
  if (loaded_ && shown_ == name) {
    if (!section) return {};
    return run("location.hash = " + jsString(*section));
  }
  std::string address = std::string(base) + name;
  if (section) address += "#" + helpFragment(*section);
  // Cleared before the address is handed out, so that scripts asked for from now on wait for the
  // new page.
  ready_ = false;
  loaded_ = true;
  shown_ = name;
  return Step{address, {}};
}

Navigator::Step Navigator::find(std::string_view text) {
  // The leading test makes the script do nothing in a page that does not define quovaHelp.
  return run("window.quovaHelp && quovaHelp.find(" + jsString(text) + ")");
}

Navigator::Step Navigator::focusSearch() { return run("window.quovaHelp && quovaHelp.focusSearch()"); }

Navigator::Step Navigator::run(std::string script) {
  if (ready_) return Step{std::nullopt, {std::move(script)}};
  pending_.push_back(std::move(script));
  return {};
}

Navigator::Step Navigator::finished() {
  ready_ = true;
  Step step;
  // The swap empties the queue as it fills the step, so a second finished load does not run the
  // same scripts again.
  step.run.swap(pending_);
  return step;
}

void Navigator::failed() { pending_.clear(); }

}  // namespace quova::Help
