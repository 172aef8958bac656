#pragma once
// SDL reaches for the desktop's session bus as it starts (for the screen saver and input
// methods). Where the environment names none and the user runs none, the bus library
// would "autolaunch" one: fork the program to run dbus-launch, which starts a bus that
// outlives the game where it is installed, and costs a fork and a search of the PATH
// (a good part of the time to the first picture) where it is not. The library is told
// there is none, before SDL starts.
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace gamepack {

inline void no_session_bus_autolaunch() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address && *address) return;
    // The user's own bus, which the library finds there by itself.
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::error_code ec;
    if (runtime && *runtime && std::filesystem::exists(std::filesystem::path(runtime) / "bus", ec))
        return;
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
}

}  // namespace gamepack
