#pragma once
// A question asked as a sheet on a document window, with buttons in the given order; the first is
// the default (Return), the last answers Escape and the window's close button. Developer runs ask no
// questions: they write the question as an "[alert]" line and take the last button.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace quova {

class Doc;

namespace SheetQuestion {
// `done` receives the index of the chosen button; it does not run when the window is gone.
void ask(Doc& doc, const std::string& title, const std::string& detail, const std::vector<std::string>& buttons,
         std::function<void(std::size_t choice)> done);
}  // namespace SheetQuestion

}  // namespace quova
