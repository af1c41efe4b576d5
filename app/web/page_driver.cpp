// The driver offered to the page (see app/page_driver.h). The answers of one command are the
// lines the driver wrote while it ran.
#include <memory>
#include <sstream>
#include <string>

#include "app/driver.h"
#include "app/page_driver.h"

namespace {

struct PageDriver {
  std::ostringstream out;
  std::unique_ptr<app::Driver> driver;
  std::string answer;
};
PageDriver page;

}  // namespace

// Runs one command line; gives the answer lines it printed (none before the game offers its
// driver). The page calls it (it is among the program's exported functions, cmake/web.cmake).
extern "C" const char* quillmere_driver_line(const char* line) {
  page.answer.clear();
  if (!page.driver) return "";
  page.out.str({});
  page.driver->runLine(line ? line : "");
  page.answer = page.out.str();
  return page.answer.c_str();
}

namespace app {

void offerDriverToPage(engine::Runtime& runtime, engine::Backend& backend, Recorders recorders) {
  page.driver = std::make_unique<Driver>(runtime, backend, recorders, page.out);
}

}  // namespace app
