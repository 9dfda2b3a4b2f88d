/*
 * Opens the columns editor once the markups are listed and captures its window a second later; the
 * later step holds the document weakly, so one closed by then leaves no picture.
 */
#include "app/devtools/ColumnsCapture.hpp"

#include <glib.h>
#include <glibmm/main.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/devtools/ListViewsCheck.hpp"
#include "app/document/Doc.hpp"
#include "app/markups/ListAlert.hpp"
#include "app/markups/MarkupsListController.hpp"
#include "app/shell/AppServices.hpp"
#include "app/devtools/QAShots.hpp"

namespace quova::ColumnsCapture {

void start(Doc& doc) {
  const char* column = g_getenv("QUOVA_SCREENSHOT_COLUMNS");
  auto out = doc.app().args().after("--screenshot");
  if (!column || !out) return;
  std::string png = QAShots::picturePath(*out, "columns");
  // The variable counts from 1 and manageColumns is given an index from 0: "3" selects 2. Text
  // without a leading number reads as 0 and gives -1.
  const long long select = std::atoll(column) - 1;
  ListViewsCheck::whenListed(
      doc.weak_from_this(),
      [select, png](Doc& d) {
        d.list().manageColumns(select);
        Glib::signal_timeout().connect_once(
            [weak = d.weak_from_this(), png] {
              auto d = weak.lock();
              if (!d) return;
              QAShots::capture(d && d->list().columnsSheet() ? &d->list().columnsSheet()->window() : nullptr, png);
            },
            1000);
      },
      "screenshot");
}

}  // namespace quova::ColumnsCapture
