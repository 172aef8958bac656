#pragma once
// The window's display connection: its file descriptor, so that an idle program can
// wait on it directly instead of through the event loop's own polling; and its loss.
struct SDL_Window;

namespace gamepack {

// -1 where the display is not reached through a descriptor this can find (then the
// event loop's own wait is used).
int display_fd(SDL_Window* window);

// From now on the loss of the window's display connection (its server ended, the
// connection broke) returns to whatever call met it, which then does nothing, and is
// told by display_connection_lost(); the window system's library would otherwise print
// its own lines and end the process from inside that call. The front end ends the
// program at its next pump, so that the program's outputs are still written. False
// where this cannot be arranged (a display reached otherwise, a library too old to
// hand the loss back).
bool hand_back_display_loss(SDL_Window* window);
bool display_connection_lost();

}  // namespace gamepack
