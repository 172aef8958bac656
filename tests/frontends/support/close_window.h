#pragma once
// Asking a window to close as a window manager's close button does.
#include <string>

namespace gamepack::real_clients {

// Sends the window `window_id` (decimal, as xdotool prints it) on `display` the
// WM_DELETE_WINDOW message of its WM_PROTOCOLS. False when it could not be sent.
bool send_close_request(const std::string& display, const std::string& authority,
                        const std::string& window_id);

}  // namespace gamepack::real_clients
