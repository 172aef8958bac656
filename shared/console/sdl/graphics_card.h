#pragma once
// Whether a graphics card can draw the window, found out without making an OpenGL
// context (which costs a tenth of a second, and where no card is at hand brings OpenGL
// drawn by the processor, slower than SDL's own software path).
#include <filesystem>
#include <optional>

struct SDL_Window;

namespace gamepack {

// Whether the machine has a graphics card a program can draw through: a render node
// of the kernel's DRM (dri/renderD*) or NVIDIA's device (nvidiactl) under `dev`.
bool graphics_card_present(const std::filesystem::path& dev = "/dev");

// Whether the window's X server lets a program draw through the card directly (it
// offers DRI3, DRI2 or NVIDIA's GLX); a virtual X server (Xvfb, a VNC server) offers
// none. Nothing where the window is not on an X server this can ask.
std::optional<bool> display_renders_directly(SDL_Window* window);

}  // namespace gamepack
