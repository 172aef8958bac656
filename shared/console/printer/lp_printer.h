#pragma once
// The printer of the window and terminal front ends: the system's `lp` command, and
// the text of a page as every printer of the pack receives it.
#include <string>
#include <vector>

namespace gamepack {

// A page of CP437 lines as the printer takes it: UTF-8 lines, trailing blanks dropped,
// each ended by a line end, then a form feed.
std::string printer_page_text(const std::vector<std::string>& cp437_lines);

// Prints a page through `lp`, started with a fixed argument list and no shell; its
// output goes to /dev/null and the page to its standard input. False when there is no
// `lp`, when it exits with a status other than 0, or when it has not finished within
// `limit_ms` (it is killed then).
bool print_with_lp(const std::vector<std::string>& cp437_lines, int limit_ms = 5000);

}  // namespace gamepack
