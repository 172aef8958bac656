// When a program's first picture reaches the X server: starts COMMAND and reports the
// seconds from its launch to the first moment a pixel of the screen is not black (the
// screen must be black before: an X server started with -br, no window on it).
//
// The screen is watched through the DAMAGE extension, which reports every drawing into
// any window as the server carries it out, so no polling sets the resolution: each
// report is read off the connection at once and its area fetched and looked at (a few
// tenths of a millisecond on Xvfb). The resolution, the cost of the slowest such check
// of the run, is printed beside the figure.
//
//   bench_first_picture [-t SECONDS] [-a] COMMAND [ARGUMENT...]
//
// With -a, the first drawing counts even when all it draws is black (a program whose
// first screen is black: its first frame, not its first colour).
//
// Prints "SECONDS RESOLUTION_SECONDS PID" on one line (PID: the program's process), or
// "none" when nothing showed within the limit (default 10 s). The program is then ended (SIGTERM to
// its process group, SIGKILL after a second).
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

double now_s() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

xcb_extension_t damage_extension = {"DAMAGE", 0};

// The DAMAGE requests this needs, as they go on the wire (the major opcode and the
// length are filled in by xcb).
struct QueryVersionRequest {
    uint8_t major, minor = 0;
    uint16_t length = 0;
    uint32_t client_major = 1, client_minor = 1;
};
struct CreateRequest {
    uint8_t major, minor = 1;
    uint16_t length = 0;
    uint32_t damage, drawable;
    uint8_t level = 0;  // one report for every rectangle drawn
    uint8_t pad[3] = {};
};
struct NotifyEvent {
    uint8_t response_type, level;
    uint16_t sequence;
    uint32_t drawable, damage, timestamp;
    xcb_rectangle_t area, geometry;
};

template <typename Request>
unsigned send(xcb_connection_t* c, Request& request, bool has_reply) {
    iovec parts[1] = {{&request, sizeof request}};
    xcb_protocol_request_t info = {1, &damage_extension, request.minor,
                                   static_cast<uint8_t>(has_reply ? 0 : 1)};
    return xcb_send_request(c, has_reply ? XCB_REQUEST_CHECKED : 0, parts, &info);
}

class Screen {
  public:
    bool open() {
        c_ = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(c_)) return false;
        const xcb_screen_t* s = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
        root_ = s->root;
        width_ = s->width_in_pixels;
        height_ = s->height_in_pixels;
        const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c_, &damage_extension);
        if (ext == nullptr || !ext->present) return false;
        first_event_ = ext->first_event;
        QueryVersionRequest version{};
        const unsigned seq = send(c_, version, true);
        free(xcb_wait_for_reply(c_, seq, nullptr));
        CreateRequest create{};
        create.damage = xcb_generate_id(c_);
        create.drawable = root_;  // the root's damage takes in every window on it
        send(c_, create, false);
        xcb_flush(c_);
        return true;
    }
    ~Screen() {
        if (c_) xcb_disconnect(c_);
    }

    // Whether any pixel of the rectangle is not black; `cost_s` is what looking took.
    bool shows(int x, int y, int w, int h, double& cost_s) {
        const double t0 = now_s();
        bool lit = false;
        // In bands, so that a large rectangle is never one huge reply.
        for (int top = y; top < y + h && !lit; top += 64) {
            const int rows = std::min(64, y + h - top);
            auto cookie = xcb_get_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, root_,
                                        static_cast<int16_t>(x), static_cast<int16_t>(top),
                                        static_cast<uint16_t>(w), static_cast<uint16_t>(rows), ~0u);
            xcb_get_image_reply_t* reply = xcb_get_image_reply(c_, cookie, nullptr);
            if (reply == nullptr) continue;
            const uint8_t* data = xcb_get_image_data(reply);
            const int length = xcb_get_image_data_length(reply);
            // 24-bit depth in 32-bit pixels: the fourth byte of each is padding.
            for (int i = 0; i + 3 < length && !lit; i += 4)
                lit = (data[i] | data[i + 1] | data[i + 2]) != 0;
            free(reply);
        }
        cost_s = now_s() - t0;
        return lit;
    }
    bool shows_anything(double& cost_s) { return shows(0, 0, width_, height_, cost_s); }

    // Waits up to `limit_s` for a report of drawing; its area, clipped to the screen.
    bool next_drawing(double limit_s, xcb_rectangle_t& area) {
        const double end = now_s() + limit_s;
        for (;;) {
            while (xcb_generic_event_t* ev = xcb_poll_for_event(c_)) {
                const bool damage = (ev->response_type & 0x7f) == first_event_;
                if (damage) area = reinterpret_cast<NotifyEvent*>(ev)->area;
                free(ev);
                if (damage) return true;
            }
            if (xcb_connection_has_error(c_)) return false;
            const double left = end - now_s();
            if (left <= 0) return false;
            pollfd p{xcb_get_file_descriptor(c_), POLLIN, 0};
            poll(&p, 1, static_cast<int>(left * 1000) + 1);
        }
    }

    // Throws away the reports that came so far.
    void drain() {
        while (xcb_generic_event_t* ev = xcb_poll_for_event(c_)) free(ev);
    }

  private:
    xcb_connection_t* c_ = nullptr;
    xcb_window_t root_ = 0;
    int width_ = 0, height_ = 0;
    uint8_t first_event_ = 0;
};

pid_t launch(char** argv) {
    const pid_t pid = fork();
    if (pid == 0) {
        setpgid(0, 0);
        execvp(argv[0], argv);
        _exit(127);
    }
    return pid;
}

void end(pid_t pid) {
    kill(-pid, SIGTERM);
    for (int i = 0; i < 100; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) return;
        usleep(10'000);
    }
    kill(-pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

}  // namespace

int main(int argc, char** argv) {
    double limit_s = 10;
    bool any = false;
    int first = 1;
    for (; first < argc && argv[first][0] == '-'; ++first) {
        if (std::strcmp(argv[first], "-t") == 0 && first + 1 < argc)
            limit_s = std::atof(argv[++first]);
        else if (std::strcmp(argv[first], "-a") == 0)
            any = true;
        else
            break;
    }
    if (first >= argc) {
        std::fprintf(stderr,
                     "usage: bench_first_picture [-t SECONDS] [-a] COMMAND [ARGUMENT...]\n");
        return 2;
    }
    Screen screen;
    if (!screen.open()) {
        std::fprintf(stderr, "bench_first_picture: no X server with DAMAGE on DISPLAY\n");
        return 1;
    }
    double cost_s = 0, worst_s = 0;
    // A screen left lit by an earlier program is waited out.
    for (int i = 0; i < 200 && screen.shows_anything(cost_s); ++i) usleep(10'000);
    if (screen.shows_anything(cost_s)) {
        std::fprintf(stderr, "bench_first_picture: the screen is not black to begin with\n");
        return 1;
    }
    screen.drain();

    const double t0 = now_s();
    const pid_t pid = launch(argv + first);
    if (pid < 0) return 1;
    double shown_s = -1;
    xcb_rectangle_t area{};
    while (now_s() - t0 < limit_s) {
        if (!screen.next_drawing(limit_s - (now_s() - t0), area)) break;
        // The drawing reported was done by now; one after it, before the look, at most
        // the look's cost later.
        const double reported_s = now_s() - t0;
        const bool lit = any || screen.shows(area.x, area.y, area.width, area.height, cost_s);
        worst_s = std::max(worst_s, cost_s);
        if (lit) {
            shown_s = reported_s;
            break;
        }
    }
    if (shown_s < 0)
        std::printf("none\n");
    else
        std::printf("%.4f %.4f %d\n", shown_s, worst_s, static_cast<int>(pid));
    std::fflush(stdout);
    end(pid);
    return shown_s < 0 ? 1 : 0;
}
