#pragma once
// The window's display connection: its file descriptor, so that an idle program can
// wait on it directly instead of through the event loop's own polling; its loss; and
// the atoms SDL asks of it as it opens.
#include <cstddef>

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

// Held across SDL's video start. SDL asks its X display for some forty atoms (names
// the server numbers) one at a time as its video starts and its window is made, each a
// wait for the server's answer; the first display connection opened meanwhile, SDL's
// own, is asked for all of them at once as it opens, and the X library then answers
// SDL's questions from what it already knows. (A display of another kind, or an X
// library that SDL reaches other than through the program's own symbols, goes
// without: nothing else changes.)
class AtomsAskedAhead {
  public:
    AtomsAskedAhead();
    ~AtomsAskedAhead();
    AtomsAskedAhead(const AtomsAskedAhead&) = delete;
    AtomsAskedAhead& operator=(const AtomsAskedAhead&) = delete;

    // How many atoms were asked ahead since the last of these was made (0 where no
    // display opened while it was held, or none could be asked).
    static size_t asked();
};

}  // namespace gamepack
