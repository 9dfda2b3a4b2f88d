/*
 * Walks a tree of accessibility elements read through an AxSource and turns the findings into
 * report lines, counts and an exit status. walk fills a Result by recursion, and summary,
 * reportLines, taggedLines and dialogLines read what it left there, so the walk has to finish
 * first. Dialog, menu and keyboard findings come in as plain structs, and their functions return
 * text lines for the caller to print. Apart from two constant role sets, state lives in the
 * arguments: the calls of one walk share the Result and the set of seen nodes.
 */
#include "core/devtools/AXAudit.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace quova::AXAudit {

namespace {

// The first `n` characters (code points) of a UTF-8 text.
std::string axauditPrefix(const std::string& text, std::size_t n) {
  // Steps from lead byte to lead byte, whose top bits give the sequence length: 0xC3 >> 5 is 6, so
  // "é" advances two bytes and counts once. A stray continuation byte advances one, which keeps
  // the loop moving on malformed text.
  std::size_t i = 0, count = 0;
  while (i < text.size() && count < n) {
    const auto c = static_cast<unsigned char>(text[i]);
    i += c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    ++count;
  }
  return text.substr(0, std::min(i, text.size()));
}

// The first text a row's cell yields, searching `levels` more levels below it.
std::string axauditCellText(const AxSource& source, const void* node, int levels) {
  auto f = source.facts(node);
  if (!f) return {};
  for (const std::string* t : {&f->label, &f->title, &f->value})
    if (!t->empty()) return *t;
  // The node's own texts come before this test, so levels 0 still reads the node but none of its
  // children.
  if (levels <= 0) return {};
  for (const void* child : source.children(node))
    if (auto t = axauditCellText(source, child, levels - 1); !t.empty()) return t;
  return {};
}

}  // namespace

const std::set<std::string, std::less<>>& namedRoles() {
  static const std::set<std::string, std::less<>> roles{
      std::string(kButton),     std::string(kCheckBox),  std::string(kRadio),     std::string(kPopUp),
      std::string(kMenuButton), std::string(kTextField), std::string(kTextArea),  std::string(kSlider),
      std::string(kColorWell),  std::string(kComboBox),  std::string(kIncrementor), std::string(kImage),
      std::string(kRow),        std::string(kLink),      std::string(kDisclosure)};
  return roles;
}

const std::set<std::string, std::less<>>& systemSubroles() {
  static const std::set<std::string, std::less<>> subroles{std::string(kWindowControl), std::string(kIncrementArrow)};
  return subroles;
}

void walk(const AxSource& source, const void* node, Result& result, int depth, std::set<const void*>& seen,
          const std::string& path) {
  if (!node) return;
  auto facts = source.facts(node);
  if (!facts) return;
  // Recorded before the hidden test, so a node reached by two routes is handled at the first one,
  // and a cycle among children ends here.
  if (!seen.insert(node).second) return;
  if (facts->hidden) return;
  const AxFacts& f = *facts;
  // A row is descended into even when marked leaf, so the controls inside its cells are still
  // audited.
  auto walkChildren = [&](int childDepth, const std::string& childPath) {
    if (f.leaf && f.role != kRow) return;
    for (const void* child : source.children(node)) walk(source, child, result, childDepth, seen, childPath);
  };
  // Nothing of a skipped element enters the path, here or for an empty role below, so its children
  // are reported under the nearest printed ancestor.
  if (!f.shown) {
    walkChildren(depth, path);
    return;
  }
  if (f.role.empty()) {
    walkChildren(depth + 1, path);
    return;
  }
  ++result.elements;
  std::string name;
  // The first non-empty text of the three is the name. A value or help text doesn't count, so a
  // text field that holds only typed text is still unlabeled.
  for (const std::string* t : {&f.label, &f.title, &f.titleUI})
    if (name.empty() && !t->empty()) name = *t;
  std::string rowSuffix;
  // A row without a name of its own borrows the first text found among its children, and here a
  // value does count. The borrowed name satisfies the audit below, and the suffix shows in the
  // printed line where it came from.
  if (name.empty() && f.role == kRow) {
    // Down to three levels below the row's own children.
    for (const void* child : source.children(node)) {
      name = axauditCellText(source, child, 3);
      if (!name.empty()) break;
    }
    if (!name.empty()) rowSuffix = " (named by its cell)";
  }
  // A button whose subrole is window-control fails the second test: it is printed and raises
  // elements, but enters neither named nor unlabeled.
  const bool audited = namedRoles().contains(f.role) && !systemSubroles().contains(f.subrole);
  const bool unlabeled = audited && name.empty();

  std::string line(static_cast<std::size_t>(depth) * 2, ' ');
  line += f.role;
  if (!f.subrole.empty()) line += "/" + f.subrole;
  if (!f.label.empty()) line += " label=\"" + f.label + "\"";
  if (!f.title.empty()) line += " title=\"" + f.title + "\"";
  if (!f.titleUI.empty()) line += " titleUI=\"" + f.titleUI + "\"";
  if (!f.value.empty()) line += " value=\"" + axauditPrefix(f.value, 60) + "\"";
  if (!f.help.empty()) line += " help=\"" + axauditPrefix(f.help, 70) + "\"";
  if (f.selected) line += " selected";
  line += rowSuffix;
  if (unlabeled) line += "   <-- UNLABELED";
  result.lines.push_back(std::move(line));

  // Each audited element lands in exactly one of named and unlabeled; summary relies on that when
  // it adds the two.
  if (audited && !unlabeled) ++result.named;
  if (unlabeled) {
    ++result.unlabeledByRole[f.role];
    std::string entry = path + " > " + f.role;
    if (!f.tooltip.empty()) entry += " (tooltip \"" + f.tooltip + "\")";
    entry += " " + f.className;
    result.unlabeled.push_back(std::move(entry));
  }

  // Only the children see this path; the entry above was built from the parent's. With path
  // "Window" and a button named "Save", they get: Window > button "Save".
  std::string childPath = path;
  if (!childPath.empty()) childPath += " > ";
  childPath += f.role;
  if (!name.empty()) childPath += " \"" + axauditPrefix(name, 24) + "\"";

  if (f.webView) {
    result.lines.push_back(std::string(static_cast<std::size_t>(depth + 1) * 2, ' ') +
                           "(web content: the page's own tree)");
    return;
  }
  walkChildren(depth + 1, childPath);
}

std::string summary(const Result& result) {
  // Three named and two unlabeled elements give "need a name 5, unlabeled 2". The elements figure
  // can be larger, since it includes roles that need no name.
  const auto unlabeled = static_cast<long long>(result.unlabeled.size());
  std::string s = "[axdump] elements " + std::to_string(result.elements) + ", need a name " +
                  std::to_string(result.named + unlabeled) + ", unlabeled " + std::to_string(unlabeled);
  if (!result.unlabeledByRole.empty()) {
    // A std::map is ordered by its keys, the role strings.
    std::string parts;
    for (const auto& [role, count] : result.unlabeledByRole) {
      if (!parts.empty()) parts += ", ";
      parts += role + " " + std::to_string(count);
    }
    s += " (" + parts + ")";
  }
  return s;
}

std::vector<std::string> reportLines(const Result& result) {
  std::vector<std::string> out;
  for (const auto& l : result.lines) out.push_back("[ax] " + l);
  for (const auto& u : result.unlabeled) out.push_back("[ax] unlabeled: " + u);
  out.push_back(summary(result));
  return out;
}

std::vector<std::string> taggedLines(const std::string& tag, const Result& result) {
  std::vector<std::string> out;
  for (const auto& u : result.unlabeled) out.push_back(tag + "ax unlabeled: " + u);
  out.push_back(tag + "ax elements " + std::to_string(result.elements) + ", named " + std::to_string(result.named) +
                ", unlabeled " + std::to_string(result.unlabeled.size()));
  return out;
}

std::vector<std::size_t> placeOrder(const std::vector<ChainView>& views) {
  std::vector<std::size_t> order(views.size());
  // Indexes are sorted and the views stay put, so outOfOrder can compare each position with the
  // index placed there.
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    const auto& va = views[a];
    const auto& vb = views[b];
    if (std::abs(va.top - vb.top) > kRowTolerance) return va.top < vb.top;
    return va.left < vb.left;
  });
  return order;
}

int outOfOrder(const std::vector<ChainView>& chain) {
  const auto order = placeOrder(chain);
  int n = 0;
  // Counts displaced positions, not moves: three views with equal tops and lefts 0, 20 and 10 are
  // laid out as 0, 2, 1, so one swapped pair counts 2.
  for (std::size_t i = 0; i < order.size(); ++i) n += order[i] != i ? 1 : 0;
  return n;
}

std::vector<std::string> dialogLines(const std::string& name, const DialogFacts& facts) {
  const std::string tag = "[dialog-ax] " + name + " ";
  std::vector<std::string> out;
  const auto& r = facts.walked;
  // Twelve entries are listed at most; the count in the next line still covers all of them.
  for (std::size_t i = 0; i < r.unlabeled.size() && i < 12; ++i) out.push_back(tag + "unlabeled: " + r.unlabeled[i]);
  out.push_back(tag + "ax elements " + std::to_string(r.elements) + ", named " + std::to_string(r.named) +
                ", unlabeled " + std::to_string(r.unlabeled.size()));
  // The word "initial" tells the fallback from an actual first responder.
  out.push_back(tag + "first responder " +
                (facts.firstResponder.empty() ? "initial " + facts.initialResponder : facts.firstResponder));
  for (const auto& d : facts.disabledWithoutTip) out.push_back(tag + "disabled without tip: " + d);
  if (facts.defaultButton)
    out.push_back(tag + "default \"" + facts.defaultButton->title + "\"" +
                  (facts.defaultButton->disabled ? " (disabled)" : ""));
  else
    out.push_back(tag + "default none");
  out.push_back(tag + "cancel " + (facts.cancelButton ? "\"" + facts.cancelButton->title + "\"" : std::string("none")));
  out.push_back(tag + "disabled without tip " + std::to_string(facts.disabledWithoutTip.size()));
  std::string chain;
  for (const auto& v : facts.chain) chain += (chain.empty() ? "" : " > ") + v.name;
  out.push_back(tag + "tab order" + (chain.empty() ? "" : " " + chain));
  out.push_back(tag + "tab order out of order " + std::to_string(outOfOrder(facts.chain)));
  return out;
}

namespace {
// Recursion adds to the caller's two counters, so one pair of totals covers the menu at every
// depth.
void axauditMenuVisit(const std::string& tag, const std::vector<MenuItemFacts>& items, const std::string& path,
                      long long& count, long long& withoutTip, std::vector<std::string>& out) {
  for (const auto& item : items) {
    if (item.separator || item.hidden) continue;
    const std::string itemPath = path.empty() ? item.title : path + " > " + item.title;
    // The parent of a submenu isn't counted and its enabled flag isn't read, so its items are
    // visited even when it is disabled. Export inside File is reported as File > Export.
    if (!item.submenu.empty()) {
      axauditMenuVisit(tag, item.submenu, itemPath, count, withoutTip, out);
      continue;
    }
    ++count;
    if (item.enabled) continue;
    // A disabled item with a tip is listed too, but stays out of the withoutTip total.
    if (item.hasTip) {
      out.push_back(tag + "menu item off tip: " + itemPath);
    } else {
      ++withoutTip;
      out.push_back(tag + "menu item disabled without tip: " + itemPath);
    }
  }
}
}  // namespace

std::vector<std::string> menuLines(const std::string& name, const std::vector<MenuItemFacts>& items) {
  const std::string tag = "[dialog-ax] " + name + " ";
  std::vector<std::string> out;
  long long count = 0, withoutTip = 0;
  axauditMenuVisit(tag, items, "", count, withoutTip, out);
  out.push_back(tag + "menu items " + std::to_string(count) + ", disabled without tip " + std::to_string(withoutTip));
  return out;
}

// The drawing has to consume the tool key and any other target has to let it through, so the test
// flips with isDrawing.
bool wrong(const ProbeOutcome& o) { return o.isDrawing ? !o.consumed : o.consumed; }

std::vector<std::string> probeLines(const std::string& atOpen, const std::vector<ProbeOutcome>& outcomes,
                                    const std::string& cycleKey, const std::vector<std::string>& cycled) {
  std::vector<std::string> out{"[keys] keyboard at open: " + atOpen};
  int wrongs = 0;
  for (const auto& o : outcomes) {
    // A target that could not take the focus is judged like the others; its line just carries a
    // note.
    const bool bad = wrong(o);
    wrongs += bad ? 1 : 0;
    out.push_back("[keys] R with " + o.name + " focused" + (o.focused ? "" : " (could not focus)") + ": " +
                  (o.consumed ? "chose a tool" : "went to the field") + (bad ? "   <-- WRONG" : ""));
  }
  std::string names;
  for (const auto& n : cycled) names += (names.empty() ? "" : " → ") + n;
  out.push_back("[keys] " + cycleKey + " from the drawing: " + names);
  out.push_back("[keys] tool keys reaching text fields: " + std::to_string(wrongs));
  return out;
}

// An empty outcomes list makes any_of false, so an audit run without the keyboard probe can still
// end with 0.
int exitStatus(const Result& result, const std::vector<ProbeOutcome>& outcomes) {
  if (!result.unlabeled.empty()) return 1;
  return std::any_of(outcomes.begin(), outcomes.end(), wrong) ? 1 : 0;
}

}  // namespace quova::AXAudit
