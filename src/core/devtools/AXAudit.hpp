#pragma once
// The accessibility audits of our own windows, dialogs and menus, as logic over what the views answer:
// the tree walk that prints every element with its role and names and lists the controls that need a
// name and have none; the report and summary of a window's audit; the "[dialog-ax]" lines of a dialog's
// keyboard audit (default and cancel buttons, first responder, disabled controls without a tool tip,
// the tab chain against the layout order); the menu audit; and the keyboard probe's lines.
//
// Pure: the views are read through an AxSource that the window side implements over its widgets
// (tests hand in a table). Main thread, like the views it reads.
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace quova::AXAudit {

// The roles whose elements must carry a name. The window side maps the toolkit's roles onto these.
inline constexpr std::string_view kButton = "button";
inline constexpr std::string_view kCheckBox = "checkbox";
inline constexpr std::string_view kRadio = "radio";
inline constexpr std::string_view kPopUp = "pop-up-button";
inline constexpr std::string_view kMenuButton = "menu-button";
inline constexpr std::string_view kTextField = "text-field";
inline constexpr std::string_view kTextArea = "text-area";
inline constexpr std::string_view kSlider = "slider";
inline constexpr std::string_view kColorWell = "color-well";
inline constexpr std::string_view kComboBox = "combo-box";
inline constexpr std::string_view kIncrementor = "incrementor";
inline constexpr std::string_view kImage = "image";
inline constexpr std::string_view kRow = "row";
inline constexpr std::string_view kLink = "link";
inline constexpr std::string_view kDisclosure = "disclosure";
const std::set<std::string, std::less<>>& namedRoles();
// Parts the system draws (a window's title-bar controls, a spin field's arrows): printed, never counted.
inline constexpr std::string_view kWindowControl = "window-control";
inline constexpr std::string_view kIncrementArrow = "increment-arrow";
const std::set<std::string, std::less<>>& systemSubroles();

// What the walk reads of one element.
struct AxFacts {
  bool hidden = false;        // its own visibility is off: the element and its subtree are skipped
  bool shown = true;          // an accessibility element; one that is not prints nothing, its children
                              // are walked at the same depth
  std::string role;           // empty: prints nothing, its children are walked one level deeper
  std::string subrole;
  std::string label, title, titleUI, value, help;
  bool selected = false;
  bool webView = false;       // not descended into
  std::string tooltip;        // of the view that draws it
  std::string className;      // of that view, without namespace
  bool leaf = false;          // a control whose parts belong to it: its children are not walked
};

// Reads the views. Nodes are identities (a view's address); a node the source does not know gives none.
class AxSource {
 public:
  virtual ~AxSource() = default;
  virtual std::optional<AxFacts> facts(const void* node) const = 0;
  virtual std::vector<const void*> children(const void* node) const = 0;
};

struct Result {
  std::vector<std::string> lines;                 // the printed tree, without the output prefix
  long long elements = 0;                          // elements printed
  long long named = 0;                             // elements of a named role that have a name
  std::vector<std::string> unlabeled;              // one description per named-role element without a name
  std::map<std::string, long long> unlabeledByRole;
};

// Walks `node` and its subtree into `result`; `seen` holds the nodes met, each printed once.
void walk(const AxSource& source, const void* node, Result& result, int depth, std::set<const void*>& seen,
          const std::string& path);

// The report of a window's audit: each line with "[ax] ", each unlabeled entry with "[ax] unlabeled: ",
// then the "[axdump] elements …" summary.
std::vector<std::string> reportLines(const Result& result);
std::string summary(const Result& result);
// The walk of a sheet as another harness reports it under its own tag (such as "[bugreport] "): each
// unlabeled entry with "<tag>ax unlabeled: ", then "<tag>ax elements N, named M, unlabeled K".
std::vector<std::string> taggedLines(const std::string& tag, const Result& result);

// The dialog audit, from what the window side gathered.
struct ChainView {
  std::string name;           // display name: class name, a space and the text in double quotes
  double top = 0, left = 0;   // in window coordinates, y growing downwards
};
struct ButtonFacts {
  std::string title;
  bool disabled = false;
};
struct DialogFacts {
  Result walked;
  std::string firstResponder;                  // display name; empty when there is none
  std::string initialResponder = "-";          // display name of the initial focus, used without one
  std::vector<std::string> disabledWithoutTip; // display names
  std::optional<ButtonFacts> defaultButton;
  std::optional<ButtonFacts> cancelButton;
  std::vector<ChainView> chain;
};
// Top edges within this many points are one row, ordered left to right.
inline constexpr double kRowTolerance = 6;
// The longest tab chain followed, with a root view given and without.
inline constexpr int kChainLimitInRoot = 600;
inline constexpr int kChainLimit = 200;
// The views' layout order: rows from the top (tops within kRowTolerance are one row), each left to right;
// the indexes into `views`.
std::vector<std::size_t> placeOrder(const std::vector<ChainView>& views);
// The number of positions where the chain and its layout order hold different views.
int outOfOrder(const std::vector<ChainView>& chain);
// The "[dialog-ax] <name> …" lines.
std::vector<std::string> dialogLines(const std::string& name, const DialogFacts& facts);

// The menu audit over the menu model, each item enabled as its action is.
struct MenuItemFacts {
  std::string title;
  bool separator = false;
  bool hidden = false;
  bool enabled = true;
  bool hasTip = false;
  std::vector<MenuItemFacts> submenu;  // an item with entries here is a submenu
};
std::vector<std::string> menuLines(const std::string& name, const std::vector<MenuItemFacts>& items);

// The keyboard probe: one line per target, then the pane cycle and the count of wrong outcomes.
struct ProbeOutcome {
  std::string name;      // "Sheets filter", "Markups filter", "Properties …", "Drawing"
  bool isDrawing = false;
  bool focused = true;   // the target took the focus
  bool consumed = false; // the tool-key handler chose a tool
};
bool wrong(const ProbeOutcome& outcome);
std::vector<std::string> probeLines(const std::string& atOpen, const std::vector<ProbeOutcome>& outcomes,
                                    const std::string& cycleKey, const std::vector<std::string>& cycled);

// The run's exit status by the harness rule: 1 when the report has an unlabeled control or a wrong
// key outcome, else 0.
int exitStatus(const Result& result, const std::vector<ProbeOutcome>& outcomes);

}  // namespace quova::AXAudit
