#pragma once
// The page: the picture on a canvas at 4:3, keys and the mouse from the page's events,
// the voice through Web Audio, and score files kept in the browser's storage. Built
// with Emscripten; waits give the browser its turn (Asyncify).
#include <memory>
#include <string>

#include "console/files.h"
#include "console/frontend.h"

namespace gamepack {

// The front end of the program `name`: the page's storage is read in while its first
// picture shows, before the program goes on (attach).
std::unique_ptr<FrontEnd> make_web_front_end(const std::string& name);

// Tells the page that the program ended with exit status `status`.
void web_program_ended(int status);

// Where the program `name` finds its data files (packed with it) and keeps its score
// files (in the browser's storage).
FilePlaces web_file_places(const std::string& name);

}  // namespace gamepack
