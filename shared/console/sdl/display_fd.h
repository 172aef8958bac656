#pragma once
// The file descriptor of the window's display connection, so that an idle program
// can wait on it directly instead of through the event loop's own polling.
struct SDL_Window;

namespace gamepack {

// -1 where the display is not reached through a descriptor this can find (then the
// event loop's own wait is used).
int display_fd(SDL_Window* window);

}  // namespace gamepack
