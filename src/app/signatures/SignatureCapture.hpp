#pragma once
// The capture aid of the Add Signature sheet ("QUOVA_SCREENSHOT_SIGN" = draw, type or image, with
// "QUOVA_SCREENSHOT_SIGN_FILE" as the scan in image mode): the sheet opens on the window with a sample
// signer, is captured alone beside the window's picture ("-sheet.png") and closed.
#include <memory>
#include <string>

namespace quova {

class Doc;

namespace SignatureCapture {

// Schedules the aid when the variable is set; whether it did.
bool screenshotAid(const std::shared_ptr<Doc>& doc, const std::string& out);

}  // namespace SignatureCapture
}  // namespace quova
