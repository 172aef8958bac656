#pragma once
// Helpers for the tests that drive the window front end on an X server of their own:
// the environment of a window, the window itself, its screenshots and F12 pictures.
#include "real_clients.h"

namespace gamepack::real_clients {

inline std::string window_env(const fs::path& dir) {
    return "GAMEPACK_VIDEO=sdl SDL_AUDIODRIVER=dummy XDG_DATA_HOME=" + quote(dir.string()) + " ";
}

inline std::string first_line(const std::string& text) {
    const auto lines = lines_of(text);
    return lines.empty() ? std::string() : rtrim(lines[0]);
}

// The X id of the window titled `title` once it shows, with the keyboard focus given
// to it; empty if none shows within the limit.
inline std::string focused_window(const XServer& x, const std::string& title) {
    std::string wid;
    wait_for(
        [&] {
            wid = first_line(
                x.output("xdotool search --onlyvisible --name " + quote("^" + title + "$")));
            return !wid.empty() && x.output("xdotool getwindowgeometry " + wid).find("Geometry") !=
                                       std::string::npos;
        },
        60);
    if (!wid.empty() && x.run("timeout 20 xdotool windowfocus --sync " + wid) != 0) wid.clear();
    return wid;
}

// The window's contents now, cut to `crop` and scaled to `width` x `height` when given.
inline std::optional<Picture> window_shot(const XServer& x, const std::string& wid,
                                          const fs::path& dir, int width = 0, int height = 0,
                                          const std::string& crop = "") {
    const fs::path file = dir / "shot.xwd";
    fs::remove(file);
    if (x.run("xwd -id " + wid + " -silent > " + quote(file.string())) != 0) return std::nullopt;
    return read_picture(file, width, height, crop);
}

// The picture F12 saves beside the score files (in `saved`: the folder of the data
// file when it is the current one, else XDG_DATA_HOME's gamepack folder), if it saves
// one within the limit.
inline std::optional<Picture> f12_picture(const XServer& x, const fs::path& saved,
                                          const std::string& program_name) {
    auto screenshots = [&] {
        std::vector<fs::path> found;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(saved, ec))
            if (e.path().extension() == ".png" &&
                e.path().filename().string().rfind(program_name + "-", 0) == 0)
                found.push_back(e.path());
        return found;
    };
    for (const auto& old : screenshots()) fs::remove(old);
    x.run("xdotool key F12");
    if (!wait_for([&] { return !screenshots().empty(); }, 10)) return std::nullopt;
    std::optional<Picture> got;
    // The file may still be written when it first shows.
    wait_for([&] { return (got = read_picture(screenshots().front())).has_value(); }, 5);
    return got;
}

}  // namespace gamepack::real_clients
