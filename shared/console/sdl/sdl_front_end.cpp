// The desktop window: the picture on a 4:3 area, keys from text input and scan
// codes, the mouse over the picture, and the voice through the audio device.
#include "console/sdl/sdl_front_end.h"

#include <SDL.h>
#include <poll.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <optional>
#include <vector>

#include "console/audio/audio.h"
#include "console/audio/quiet_stderr.h"
#include "console/audio/session_bus.h"
#include "console/colours.h"
#include "console/cp437.h"
#include "console/frame_pace.h"
#include "console/keyboard.h"
#include "console/machine.h"
#include "console/pc_keys.h"
#include "console/picture/png.h"
#include "console/printer/lp_printer.h"
#include "console/render.h"
#include "console/sdl/display_connection.h"
#include "console/sdl/graphics_card.h"
#include "console/sdl/input_method.h"
#include "console/view/player_input.h"
#include "console/view/view.h"

namespace gamepack {

namespace {

constexpr int64_t kBlinkUs = 250'000;  // the cursor blinks every quarter second
constexpr int64_t kLookUs = 20'000;    // events are read from the display at least this often
constexpr int kWidth = view::kPictureWidth, kHeight = view::kPictureHeight;

template <typename T, void (*Destroy)(T*)>
struct SdlDeleter {
    void operator()(T* p) const {
        if (p) Destroy(p);
    }
};
using WindowPtr = std::unique_ptr<SDL_Window, SdlDeleter<SDL_Window, SDL_DestroyWindow>>;
using RendererPtr = std::unique_ptr<SDL_Renderer, SdlDeleter<SDL_Renderer, SDL_DestroyRenderer>>;
using TexturePtr = std::unique_ptr<SDL_Texture, SdlDeleter<SDL_Texture, SDL_DestroyTexture>>;

// Whether the video driver SDL settled on shows a window to anyone. Failing every real
// display (a stale DISPLAY, a display server gone), SDL falls back on drivers that
// show nothing; a driver the user names is taken as it is.
bool shows_something() {
    const char* named = std::getenv("SDL_VIDEODRIVER");
    if (named && *named) return true;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr) return false;
    for (const char* unseen : {"offscreen", "dummy", "evdev"})
        if (std::strcmp(driver, unseen) == 0) return false;
    return true;
}

// The video subsystem, held while the window lives.
class VideoSubsystem {
  public:
    bool init() {
        no_session_bus_autolaunch();
        InputMethodHeldBack input_method;
        AtomsAskedAhead atoms;
        ok_ = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        input_method_held_back_ = input_method.held_back();
        input_method_modifiers_ = input_method.modifiers();
        return ok_;
    }
    // Whether the window opens the input method itself, and with what modifiers.
    bool input_method_held_back() const { return input_method_held_back_; }
    const std::string& input_method_modifiers() const { return input_method_modifiers_; }
    ~VideoSubsystem() {
        // Once the display has gone, closing SDL's other connection to it would meet
        // the loss where Xlib ends the process (that connection's loss is not handed
        // back): it is left to go with the process, which ends soon after.
        if (ok_ && !display_connection_lost()) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

  private:
    bool ok_ = false;
    bool input_method_held_back_ = false;
    std::string input_method_modifiers_;
};

// The cursor and editing keys, on their own keys and on the numeric keypad.
struct CursorKey {
    SDL_Scancode key, keypad_key;
    PcKey pc;
};
constexpr CursorKey kCursorKeys[] = {
    {SDL_SCANCODE_UP, SDL_SCANCODE_KP_8, PcKey::kUp},
    {SDL_SCANCODE_DOWN, SDL_SCANCODE_KP_2, PcKey::kDown},
    {SDL_SCANCODE_LEFT, SDL_SCANCODE_KP_4, PcKey::kLeft},
    {SDL_SCANCODE_RIGHT, SDL_SCANCODE_KP_6, PcKey::kRight},
    {SDL_SCANCODE_HOME, SDL_SCANCODE_KP_7, PcKey::kHome},
    {SDL_SCANCODE_END, SDL_SCANCODE_KP_1, PcKey::kEnd},
    {SDL_SCANCODE_PAGEUP, SDL_SCANCODE_KP_9, PcKey::kPgUp},
    {SDL_SCANCODE_PAGEDOWN, SDL_SCANCODE_KP_3, PcKey::kPgDn},
    {SDL_SCANCODE_INSERT, SDL_SCANCODE_KP_0, PcKey::kIns},
    {SDL_SCANCODE_DELETE, SDL_SCANCODE_KP_PERIOD, PcKey::kDel},
};
// The entry whose `which` key (its own or its keypad key) is `code`, if any.
const CursorKey* cursor_key(SDL_Scancode code, SDL_Scancode CursorKey::*which) {
    for (const CursorKey& k : kCursorKeys)
        if (k.*which == code) return &k;
    return nullptr;
}

// The shift keys, Ctrl, Alt and the locks in SDL's word of modifiers.
constexpr ModifierBits kModifierBits{KMOD_RSHIFT, KMOD_LSHIFT, KMOD_CTRL, KMOD_ALT,
                                     KMOD_SCROLL, KMOD_NUM,    KMOD_CAPS};

Modifiers held(const SDL_Keysym& ks) {
    return modifiers_of(held_keys(ks.mod, kModifierBits));
}

// The PC's code for a key that brings no text: cursor and editing keys, function
// keys, Enter, Esc, Tab, Backspace and Ctrl+letter.
std::optional<Key> key_for(const SDL_Keysym& ks) {
    const Modifiers mods = held(ks);
    switch (ks.scancode) {
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER:
            return pc_key(PcKey::kEnter, mods);
        case SDL_SCANCODE_ESCAPE:
            return pc_key(PcKey::kEsc, mods);
        case SDL_SCANCODE_BACKSPACE:
            return pc_key(PcKey::kBackspace, mods);
        case SDL_SCANCODE_TAB:
            return pc_key(PcKey::kTab, mods);
        default:
            break;
    }
    const CursorKey* move = cursor_key(ks.scancode, &CursorKey::key);
    if (move) return pc_key(move->pc, mods);
    if (ks.scancode == SDL_SCANCODE_F11) return Key{0, scan::kF11, 0};  // the pack's menu
    if (ks.scancode >= SDL_SCANCODE_F1 && ks.scancode <= SDL_SCANCODE_F10)
        return pc_key(function_key(ks.scancode - SDL_SCANCODE_F1), mods);
    // Ctrl+letter, by the letter of the player's layout.
    if (ks.sym >= SDLK_a && ks.sym <= SDLK_z)
        return ctrl_letter(static_cast<char32_t>(ks.sym), mods);
    return std::nullopt;
}

// Whether an OpenGL renderer is in fact a software rasteriser (as on a virtual or
// headless X server).
bool rasterises_in_software(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || (info.flags & SDL_RENDERER_SOFTWARE))
        return false;
    if (std::string_view(info.name).substr(0, 6) != "opengl") return false;
    using GetString = const unsigned char* (*)(unsigned);
    const auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (get_string == nullptr) return false;
    constexpr unsigned kGlRenderer = 0x1F01;
    const auto* name = reinterpret_cast<const char*>(get_string(kGlRenderer));
    if (name == nullptr) return false;
    const std::string_view n(name);
    return n.find("llvmpipe") != n.npos || n.find("softpipe") != n.npos ||
           n.find("swrast") != n.npos || n.find("Software Rasterizer") != n.npos;
}

// Whether OpenGL for the window would be drawn by a graphics card. On an X server, only
// where the machine has one and the server lets the program reach it directly; other
// window systems are left to SDL (some have no software path of their own).
bool graphics_card_draws(SDL_Window* window) {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr || std::strcmp(driver, "x11") != 0) return true;
    return graphics_card_present() && display_renders_directly(window).value_or(true);
}

// The cursor key of the numeric keypad's digits and point, as with Num Lock off. With
// it on, the same keys bring text as well (see the front end's handling).
std::optional<Key> keypad_key(const SDL_Keysym& ks) {
    const CursorKey* move = cursor_key(ks.scancode, &CursorKey::keypad_key);
    if (move == nullptr) return std::nullopt;
    return pc_key(move->pc, held(ks));
}

class SdlFrontEnd : public FrontEnd {
  public:
    explicit SdlFrontEnd(std::string title) : title_(std::move(title)) {}
    ~SdlFrontEnd() override {
        if (!display_connection_lost()) return;
        // Taking the window down waits for the display to answer, which it never will:
        // what SDL holds of it goes with the process, which ends soon after.
        for (TexturePtr* texture : {&picture_tex_, &scaled_, &frame_})
            static_cast<void>(texture->release());
        static_cast<void>(renderer_.release());
        static_cast<void>(window_.release());
    }
    SdlFrontEnd(const SdlFrontEnd&) = delete;
    SdlFrontEnd& operator=(const SdlFrontEnd&) = delete;

    bool open(std::string& error) {
        {
            QuietStderr quiet;  // the drivers SDL tries in turn say why each fails
            if (!video_.init()) {
                error = std::string("no display can be opened (") + SDL_GetError() + ")";
                return false;
            }
        }
        if (!shows_something()) {
            error = "no display can be opened (SDL found only its \"" +
                    std::string(SDL_GetCurrentVideoDriver()) + "\" driver, which shows nothing)";
            return false;
        }
        SDL_Rect bounds{0, 0, 1024, 768};
        if (SDL_GetDisplayUsableBounds(0, &bounds) != 0) SDL_GetDisplayBounds(0, &bounds);
        int w = 0, h = 0;
        view::first_window_size(bounds.w, bounds.h, w, h);
        // Hidden until the renderer is settled: SDL replaces the window when a renderer
        // needs another kind of window, which would show a window that vanishes again.
        window_.reset(
            SDL_CreateWindow(title_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN));
        if (!window_) {
            error = std::string("no window can be opened (") + SDL_GetError() + ")";
            return false;
        }
        SDL_SetWindowMinimumSize(window_.get(), 160, 120);
        // A graphics card draws faster than the processor; OpenGL drawn by the processor
        // (where no card is at hand) costs far more than scaling into the window's own
        // pixels here, and so does making an OpenGL context only to find that out. A
        // renderer the user names is taken as it is; SDL's software renderer, named,
        // is the window's own pixels, drawn here (SDL would back them with OpenGL).
        const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
        const bool named = driver != nullptr;
        const bool card =
            named ? SDL_strcasecmp(driver, "software") != 0 : graphics_card_draws(window_.get());
        if (card) {
            renderer_.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_ACCELERATED));
            if (renderer_ && !named && rasterises_in_software(renderer_.get())) renderer_.reset();
        }
        if (!renderer_) {
            // The window's own pixels, which must not reach for OpenGL either.
            if (!SDL_GetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION))
                SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
            software_ = SDL_GetWindowSurface(window_.get()) != nullptr;
        }
        if (!renderer_ && !software_ && !card)
            renderer_.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_ACCELERATED));
        if (!renderer_ && !software_) {
            error = std::string("no renderer (") + SDL_GetError() + ")";
            return false;
        }
        if (renderer_) {
            targets_ = SDL_RenderTargetSupported(renderer_.get()) == SDL_TRUE;
            // The picture as the renderer takes it, to enlarge and filter there.
            picture_tex_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_RGB24,
                                                 SDL_TEXTUREACCESS_STREAMING, view::kPictureWidth,
                                                 view::kPictureHeight));
            if (!picture_tex_) {
                error = std::string("no texture (") + SDL_GetError() + ")";
                return false;
            }
            SDL_SetTextureScaleMode(picture_tex_.get(), SDL_ScaleModeNearest);
        }
        picture_.assign(static_cast<size_t>(kWidth) * kHeight, Rgb{0, 0, 0});
        SDL_StartTextInput();
        display_fd_ = display_fd(window_.get());
        hand_back_display_loss(window_.get());
        return true;
    }

    DisplayCaps caps() const override { return DisplayCaps{true, true, true}; }
    // A three-button mouse over the picture; the shift state follows the real modifiers.
    InputCaps input_caps() const override { return InputCaps{3, false}; }
    bool virtual_time() const override { return false; }

    // The window shows with the program's first picture, and the audio device opens
    // after it.
    void attach(Machine& pc) override {
        speaker_ = Speaker{};
        speaker_.begin(pc.timeline_us());
    }
    void detach(Machine&) override { speaker_.close(); }
    void resumed(Machine& pc) override { speaker_.begin(pc.timeline_us()); }

    void pump(Machine& pc) override {
        read_events(pc);
        end_if_display_lost();
        after_events(pc);
        maybe_present(pc);
        end_if_display_lost();
        speaker_.keep_up(pc.sound(), pc.timeline_us(), shown_);
        if (shown_) open_input_method();
    }

    int64_t sound_needed_from_us(const Machine& pc) const override {
        return speaker_.needed_from_us(pc.timeline_us());
    }

    void sleep_us(Machine& pc, int64_t us) override {
        if (pc.close_requested() || display_connection_lost() || us <= 0) return;
        // Wake in time for a picture that is waiting for its frame, or the cursor's blink.
        int64_t wait_us = frames_.sleep_us(pc, us);
        const int64_t now = pc.frame_us();
        if (blinking(pc)) wait_us = std::min(wait_us, kBlinkUs - now % kBlinkUs);
        const int ms = static_cast<int>(std::clamp<int64_t>((wait_us + 999) / 1000, 0, 1000));
        if (display_fd_ >= 0) {
            // Presenting can read events off the connection into the client library,
            // where the connection no longer shows them: take them first, and do not
            // sleep over any.
            if (pumped_us_ < 0) {
                SDL_PumpEvents();
                pumped_us_ = now;
                if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) return;
            }
            // The next pump reads whatever woke this (input, or a signal, which turns
            // into an event only when events are read).
            pollfd p{display_fd_, POLLIN, 0};
            if (poll(&p, 1, ms) != 0) pumped_us_ = -1;
            return;
        }
        SDL_Event ev;
        if (SDL_WaitEventTimeout(&ev, ms) == 1) {
            handle(pc, ev);
            // Its text, if it brings one, is already queued.
            while (SDL_PeepEvents(&ev, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0)
                handle(pc, ev);
            flush_keypad(pc);
            after_events(pc);
        }
    }

    bool print_page(Machine&, const std::vector<std::string>& cp437_lines) override {
        return print_with_lp(cp437_lines);
    }

    void finish(Machine& pc, const ProgramExit& how) override {
        if (how.status == ProgramExit::kFailure && !pc.close_requested() &&
            !display_connection_lost()) {
            // The report stays in the window, as the screen of the time kept it, until
            // a key or the close button.
            force_present(pc);
            input_.keep_report(pc);
        }
        speaker_.close();
        if (!display_connection_lost()) SDL_StopTextInput();
    }

  private:
    // The display went away, in this pump or while the program slept: the program ends
    // here, where the machine is whole, and writes its outputs.
    void end_if_display_lost() const {
        if (display_connection_lost()) throw ProgramExit::display_lost();
    }

    static bool is_modifier(SDL_Scancode s) {
        return (s >= SDL_SCANCODE_LCTRL && s <= SDL_SCANCODE_RGUI) || s == SDL_SCANCODE_CAPSLOCK ||
               s == SDL_SCANCODE_NUMLOCKCLEAR || s == SDL_SCANCODE_SCROLLLOCK;
    }

    // Events from the display are read when its connection has something, and at
    // least every kLookUs whatever it says (events can wait inside the client library,
    // and signals turn into events only there); what is queued already is taken always.
    void read_events(Machine& pc) {
        const int64_t now = pc.frame_us();
        bool look = display_fd_ < 0 || pumped_us_ < 0 || now - pumped_us_ >= kLookUs;
        if (!look) {
            pollfd p{display_fd_, POLLIN, 0};
            look = poll(&p, 1, 0) > 0;
        }
        if (look) {
            SDL_PumpEvents();
            pumped_us_ = now;
        }
        SDL_Event ev;
        while (SDL_PeepEvents(&ev, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0)
            handle(pc, ev);
        flush_keypad(pc);
    }

    // The input method SDL was kept from opening as it started, opened once the first
    // picture (and the sound after it) is out.
    void open_input_method() {
        if (input_method_tried_) return;
        input_method_tried_ = true;
        if (!video_.input_method_held_back() ||
            !input_method_.open(window_.get(), video_.input_method_modifiers()))
            return;
        input_method_.focus(SDL_GetKeyboardFocus() == window_.get());
        // Its finished sequences come as messages of the window system.
        SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    }

    void typed(Machine& pc, std::string_view text) {
        // A keypad key that brings a digit has Num Lock on: the digit is the key.
        pending_keypad_.reset();
        for (size_t pos = 0; pos < text.size();) input_.text(pc, decode_utf8(text, pos));
    }

    void handle(Machine& pc, const SDL_Event& ev) {
        if (ev.type == SDL_SYSWMEVENT) {
            if (ev.syswm.msg == nullptr) return;
            const std::string text = input_method_.composed(*ev.syswm.msg);
            if (!text.empty()) typed(pc, text);
            return;
        }
        if (ev.type != SDL_TEXTINPUT && ev.type != SDL_TEXTEDITING) flush_keypad(pc);
        switch (ev.type) {
            case SDL_QUIT:
                pc.input(InputEvent::close());
                break;
            case SDL_WINDOWEVENT:
                if (ev.window.event == SDL_WINDOWEVENT_CLOSE)
                    pc.input(InputEvent::close());
                else if (ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED ||
                         ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
                    input_method_.focus(ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED);
                else if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                         ev.window.event == SDL_WINDOWEVENT_EXPOSED ||
                         ev.window.event == SDL_WINDOWEVENT_RESTORED)
                    frames_.redraw();
                break;
            case SDL_RENDER_TARGETS_RESET:
            case SDL_RENDER_DEVICE_RESET:
                picture_valid_ = ev.type != SDL_RENDER_DEVICE_RESET && picture_valid_;
                scaled_valid_ = frame_valid_ = false;
                frames_.redraw();
                break;
            case SDL_TEXTINPUT:
                typed(pc, ev.text.text);
                break;
            case SDL_KEYDOWN:
                key_down(pc, ev.key.keysym);
                break;
            case SDL_MOUSEMOTION:
                mouse_at(pc, ev.motion.x, ev.motion.y);
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                int bit = 0;
                if (ev.button.button == SDL_BUTTON_LEFT)
                    bit = 1;
                else if (ev.button.button == SDL_BUTTON_RIGHT)
                    bit = 2;
                else if (ev.button.button == SDL_BUTTON_MIDDLE)
                    bit = 4;
                if (ev.type == SDL_MOUSEBUTTONDOWN)
                    buttons_ |= bit;
                else
                    buttons_ &= ~bit;
                mouse_at(pc, ev.button.x, ev.button.y);
                break;
            }
            default:
                break;
        }
    }

    void key_down(Machine& pc, const SDL_Keysym& ks) {
        if (!input_.reaches_program(is_modifier(ks.scancode))) return;
        const bool alt = (ks.mod & KMOD_ALT) != 0;
        if (alt && (ks.scancode == SDL_SCANCODE_RETURN || ks.scancode == SDL_SCANCODE_KP_ENTER)) {
            const bool full =
                (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
            SDL_SetWindowFullscreen(window_.get(), full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
            frames_.redraw();
            return;
        }
        if (ks.scancode == SDL_SCANCODE_F12) {
            save_screenshot(pc);
            return;
        }
        // The keypad's digits: a cursor key unless text follows (Num Lock on). The
        // lock's state is not trusted for this: not every display reports it.
        if (const auto key = keypad_key(ks)) {
            pending_keypad_ = key;
            return;
        }
        if (const auto key = key_for(ks)) input_.key(pc, *key);
    }

    void flush_keypad(Machine& pc) {
        if (!pending_keypad_) return;
        const Key key = *pending_keypad_;
        pending_keypad_.reset();
        input_.key(pc, key);
    }

    // The window's size in pixels (which on some displays differ from its points).
    void output_size(int& w, int& h) const {
        if (renderer_) {
            SDL_GetRendererOutputSize(renderer_.get(), &w, &h);
            return;
        }
#if SDL_VERSION_ATLEAST(2, 26, 0)
        SDL_GetWindowSizeInPixels(window_.get(), &w, &h);
#else
        SDL_GetWindowSize(window_.get(), &w, &h);
#endif
    }

    // Window pixels (in points) to the pointer on the picture; the driver keeps it within
    // the range the program set.
    void mouse_at(Machine& pc, int x, int y) {
        int ww = 0, wh = 0, ow = 0, oh = 0;
        SDL_GetWindowSize(window_.get(), &ww, &wh);
        output_size(ow, oh);
        if (ww > 0 && wh > 0) {
            x = static_cast<int>(static_cast<long>(x) * ow / ww);
            y = static_cast<int>(static_cast<long>(y) * oh / wh);
        }
        input_.pointer(pc, layout_, x, y, buttons_);
        reported_x_ = pc.mouse_state().x;
        reported_y_ = pc.mouse_state().y;
    }

    void after_events(Machine& pc) {
        // The shift state follows the real modifiers.
        input_.held(pc, held_keys(SDL_GetModState(), kModifierBits));

        // The pointer: shown as the program asks, and moved where it moves it.
        if (const auto shown = input_.pointer_change(pc))
            SDL_ShowCursor(*shown ? SDL_ENABLE : SDL_DISABLE);
        const MouseDriver& m = pc.mouse_state();
        if (m.x != reported_x_ || m.y != reported_y_) {
            reported_x_ = m.x;
            reported_y_ = m.y;
            if (SDL_GetMouseFocus() == window_.get()) {
                int ox = 0, oy = 0, ww = 0, wh = 0, ow = 0, oh = 0;
                view::to_window(layout_, m.x, m.y, ox, oy);
                SDL_GetWindowSize(window_.get(), &ww, &wh);
                output_size(ow, oh);
                if (ow > 0 && oh > 0) {
                    ox = static_cast<int>(static_cast<long>(ox) * ww / ow);
                    oy = static_cast<int>(static_cast<long>(oy) * wh / oh);
                }
                SDL_WarpMouseInWindow(window_.get(), ox, oy);
            }
        }
    }

    bool blinking(const Machine& pc) const {
        return pc.mode() == ScreenMode::kText && pc.cursor().visible && !pc.menu_open();
    }
    bool blink_on(const Machine& pc) const {
        return (pc.frame_us() / kBlinkUs) % 2 == 0;
    }

    void maybe_present(Machine& pc) {
        const bool cursor_now = blinking(pc) && blink_on(pc);
        if (!frames_.waiting(pc) && cursor_now == cursor_drawn_) return;
        if (!frames_.due(pc)) return;
        present(pc);
    }

    void force_present(Machine& pc) {
        frames_.renew(pc);
        present(pc);
    }

    // Shows what changed: the picture's pixels that changed since the last frame are
    // drawn again, and only they are scaled and sent where the renderer lets them be.
    // A new window size, lost textures or a change of everything (the palette, a mode)
    // redraw it all; an expose sends it all again.
    void present(Machine& pc) {
        if (!shown_) {
            // Mapped only now, with its first picture, so no empty window shows first.
            SDL_ShowWindow(window_.get());
            shown_ = true;
        }
        const FramePace::Frame frame = frames_.show(pc);
        const bool resend = frame.redraw;
        int ow = 0, oh = 0;
        bool new_surface = false;
        if (software_) {
            // Made again after a change of size: what was drawn into it is gone.
            SDL_Surface* surface = SDL_GetWindowSurface(window_.get());
            new_surface = surface != surface_;
            surface_ = surface;
            if (surface_ == nullptr) return;
            ow = surface_->w;
            oh = surface_->h;
        } else {
            SDL_GetRendererOutputSize(renderer_.get(), &ow, &oh);
        }
        const view::Layout layout = view::fit(ow, oh);
        const bool new_size =
            new_surface || ow != frame_w_ || oh != frame_h_ || !(layout == layout_);
        frame_w_ = ow;
        frame_h_ = oh;
        layout_ = layout;
        Region changed;
        if (frame.picture_changed) {
            for (const Box& box : pc.take_picture_changes().region)
                changed.add(render_box(pc, picture_, box));
        }
        if (software_)
            present_on_surface(pc, new_size, resend, changed);
        else
            present_rendered(pc, new_size, changed);
        if (!pointer_hidden_once_) {
            // The pointer is hidden over the picture (unless the program shows it) once
            // the first picture is out: making its empty shape can wait until then.
            pointer_hidden_once_ = true;
            if (!input_.pointer_shown()) SDL_ShowCursor(SDL_DISABLE);
        }
        pumped_us_ = -1;  // presenting can read events off the connection: look again soon
    }

    // Without a graphics card the frame is scaled straight into the window's own
    // pixels, which last from one frame to the next: only where the picture changed and
    // where the cursor was and is, and only those parts are sent.
    void present_on_surface(Machine& pc, bool new_size, bool resend, const Region& changed) {
        if (new_size) {
            choose_packing(surface_->format);
            scaler_ = view::Scaler::of(layout_);
            frame_valid_ = false;
        }
        std::vector<SDL_Rect> sent;
        if (!frame_valid_) {
            scale_onto_surface(Box{0, 0, frame_w_, frame_h_});
            frame_valid_ = true;
            resend = true;
        } else {
            // The picture again where the cursor was, and where it changed.
            if (cursor_drawn_ && !SDL_RectEmpty(&cursor_rect_)) {
                scale_onto_surface(box_of(cursor_rect_));
                sent.push_back(cursor_rect_);
            }
            for (const Box& part : changed) {
                const Box box = scaler_.window_box(part);
                if (box.empty()) continue;
                scale_onto_surface(box);
                sent.push_back(rect_of(box));
            }
        }
        cursor_drawn_ = blinking(pc) && blink_on(pc);
        if (cursor_drawn_) {
            sent.push_back(cursor_cell(pc));
            draw_cursor(pc);
        }
        if (resend)
            SDL_UpdateWindowSurface(window_.get());
        else if (!sent.empty())
            SDL_UpdateWindowSurfaceRects(window_.get(), sent.data(), static_cast<int>(sent.size()));
    }

    // The window pixels of `box` from the picture: straight into the window's pixels
    // where they are of 32 bits each, otherwise through a copy the window converts.
    void scale_onto_surface(const Box& box) {
        SDL_Surface* s = surface_;
        const int w = box.right - box.left, h = box.bottom - box.top;
        if (packed_directly_) {
            if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return;
            auto* row = static_cast<uint8_t*>(s->pixels) + static_cast<size_t>(box.top) * s->pitch;
            view::scale(picture_, scaler_, box, packing_,
                        reinterpret_cast<uint32_t*>(row) + box.left, s->pitch / 4);
            if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
            return;
        }
        staging_.resize(static_cast<size_t>(w) * h);
        view::scale(picture_, scaler_, box, packing_, staging_.data(), w);
        SDL_Surface* part = SDL_CreateRGBSurfaceWithFormatFrom(staging_.data(), w, h, 32, w * 4,
                                                               SDL_PIXELFORMAT_ARGB8888);
        if (part == nullptr) return;
        SDL_SetSurfaceBlendMode(part, SDL_BLENDMODE_NONE);
        SDL_Rect to = rect_of(box);
        SDL_BlitSurface(part, nullptr, s, &to);
        SDL_FreeSurface(part);
    }

    // Renderers that draw elsewhere (a graphics card): the picture's changed part is
    // uploaded and enlarged, the filtered frame redrawn within the window pixels that
    // show it, and the whole frame copied into the window and presented.
    void present_rendered(Machine& pc, bool new_size, const Region& changed) {
        SDL_Renderer* r = renderer_.get();
        if (targets_ && (new_size || !scaled_ || !frame_)) {
            scaled_.reset(SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                            view::kPictureWidth * layout_.scale_x,
                                            view::kPictureHeight * layout_.scale_y));
            if (scaled_) SDL_SetTextureScaleMode(scaled_.get(), SDL_ScaleModeLinear);
            frame_.reset(SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                           frame_w_, frame_h_));
            if (frame_) SDL_SetTextureScaleMode(frame_.get(), SDL_ScaleModeNearest);
            scaler_ = view::Scaler::of(layout_);
            scaled_valid_ = frame_valid_ = false;
        }
        Region upload = changed;
        if (!picture_valid_) {
            upload = Region{};
            upload.add(Box{0, 0, kWidth, kHeight});
            picture_valid_ = true;
        }
        for (const Box& box : upload) {
            const SDL_Rect part = rect_of(box);
            SDL_UpdateTexture(picture_tex_.get(), &part,
                              &picture_[static_cast<size_t>(part.y) * kWidth + part.x], kWidth * 3);
        }
        const SDL_Rect dest{layout_.x, layout_.y, layout_.w, layout_.h};
        if (scaled_ && frame_) {
            SDL_SetRenderTarget(r, scaled_.get());
            if (!scaled_valid_) {
                // Whole-number enlargement first, pixel for pixel...
                SDL_RenderCopy(r, picture_tex_.get(), nullptr, nullptr);
                scaled_valid_ = true;
                frame_valid_ = false;
            } else {
                for (const Box& box : upload) {
                    const SDL_Rect part = rect_of(box);
                    const SDL_Rect enlarged{part.x * layout_.scale_x, part.y * layout_.scale_y,
                                            part.w * layout_.scale_x, part.h * layout_.scale_y};
                    SDL_RenderCopy(r, picture_tex_.get(), &part, &enlarged);
                }
            }
            // ...then filtered to the exact area, which only blends at pixel edges.
            SDL_SetRenderTarget(r, frame_.get());
            if (!frame_valid_) {
                SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
                SDL_RenderClear(r);
                SDL_RenderCopy(r, scaled_.get(), nullptr, &dest);
                frame_valid_ = true;
            } else {
                // The whole copy, clipped: every pixel is filtered as a whole copy filters it.
                for (const Box& part : upload) {
                    const Box box = scaler_.window_box(part);
                    if (box.empty()) continue;
                    const SDL_Rect clip = rect_of(box);
                    SDL_RenderSetClipRect(r, &clip);
                    SDL_RenderCopy(r, scaled_.get(), nullptr, &dest);
                }
                SDL_RenderSetClipRect(r, nullptr);
            }
            // The finished frame is kept, so the cursor's blink costs only a copy.
            SDL_SetRenderTarget(r, nullptr);
            SDL_RenderCopy(r, frame_.get(), nullptr, nullptr);
        } else {
            SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
            SDL_RenderClear(r);
            SDL_SetTextureScaleMode(picture_tex_.get(), SDL_ScaleModeLinear);
            SDL_RenderCopy(r, picture_tex_.get(), nullptr, &dest);
        }
        cursor_drawn_ = blinking(pc) && blink_on(pc);
        if (cursor_drawn_) draw_cursor(pc);
        SDL_RenderPresent(r);
    }

    static SDL_Rect rect_of(const Box& b) {
        return SDL_Rect{b.left, b.top, b.right - b.left, b.bottom - b.top};
    }
    static Box box_of(const SDL_Rect& r) {
        return Box{r.x, r.y, r.x + r.w, r.y + r.h};
    }

    // The window pixels of the cursor's cell, with a pixel more on each side where the
    // scaling blends the cell's edges; kept as the place the cursor was drawn.
    SDL_Rect cursor_cell(const Machine& pc) {
        const Cursor& c = pc.cursor();
        const int cell_w = view::kPictureWidth / pc.width();
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        view::to_window(layout_, (c.column - 1) * cell_w, (c.row - 1) * 14, x0, y0);
        view::to_window(layout_, c.column * cell_w, c.row * 14, x1, y1);
        SDL_Rect cell{x0 - 1, y0 - 1, x1 - x0 + 2, y1 - y0 + 2};
        const SDL_Rect window{0, 0, frame_w_, frame_h_};
        if (!SDL_IntersectRect(&cell, &window, &cursor_rect_)) cursor_rect_ = SDL_Rect{0, 0, 0, 0};
        return cursor_rect_;
    }

    void draw_cursor(const Machine& pc) {
        const auto box = view::cursor_box(layout_, pc);
        if (!box) return;
        const SDL_Rect rect{box->x, box->y, box->w, box->h};
        if (software_) {
            SDL_FillRect(surface_, &rect,
                         SDL_MapRGB(surface_->format, box->colour.r, box->colour.g, box->colour.b));
            return;
        }
        SDL_SetRenderDrawColor(renderer_.get(), box->colour.r, box->colour.g, box->colour.b, 255);
        SDL_RenderFillRect(renderer_.get(), &rect);
    }

    // The frame is scaled straight into the window's pixels where they hold 32 bits
    // without loss; otherwise into a copy of SDL's 32 bits that the window converts.
    void choose_packing(const SDL_PixelFormat* f) {
        packed_directly_ = f->BytesPerPixel == 4 && !SDL_ISPIXELFORMAT_INDEXED(f->format) &&
                           f->Rloss == 0 && f->Gloss == 0 && f->Bloss == 0;
        packing_ = packed_directly_ ? view::Packing{f->Rshift, f->Gshift, f->Bshift, f->Amask}
                                    : view::Packing{};
    }

    // F12: a PNG of the picture, beside the score files; nothing shows on the screen.
    void save_screenshot(Machine& pc) {
        std::vector<Rgb> pixels;
        render_picture(pc, pixels);
        const std::string png = encode_png(pixels, view::kPictureWidth, view::kPictureHeight);
        if (png.empty()) return;
        std::string upper = title_;
        for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        std::string stem = title_;
        for (char& ch : stem)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        const std::time_t t = std::time(nullptr);
        std::tm local{};
        localtime_r(&t, &local);
        char stamp[32];
        std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
        for (int n = 1; n < 100; ++n) {
            const std::string name =
                stem + "-" + stamp + (n > 1 ? "-" + std::to_string(n) : std::string()) + ".png";
            const std::string path = pc.files().score_file(name, upper + ".DAT");
            std::error_code ec;
            if (std::filesystem::exists(path, ec)) continue;
            pc.files().replace(path, png);
            return;
        }
    }

    std::string title_;
    VideoSubsystem video_;
    WindowPtr window_;
    WindowInputMethod input_method_;  // after the window: its context goes first
    bool input_method_tried_ = false;
    RendererPtr renderer_;
    TexturePtr picture_tex_;
    TexturePtr scaled_;  // the picture enlarged by whole factors
    TexturePtr frame_;   // the finished window contents, without the cursor
    int frame_w_ = 0, frame_h_ = 0;
    bool targets_ = false;
    bool software_ = false;           // drawn into the window's own pixels (no renderer): they last
    SDL_Surface* surface_ = nullptr;  // the window's pixels (the window's own)
    bool packed_directly_ = false;
    std::vector<uint32_t> staging_;  // where the window's pixels are not of 32 bits
    bool picture_valid_ = false;
    bool scaled_valid_ = false;
    bool frame_valid_ = false;
    view::Scaler scaler_;               // how the window shows the picture, at its size now
    view::Packing packing_;             // of the frame scaled here
    SDL_Rect cursor_rect_{0, 0, 0, 0};  // where the cursor was drawn last
    int display_fd_ = -1;     // the display connection, where it can be waited on directly
    int64_t pumped_us_ = -1;  // when events were last read from the display
    view::Layout layout_{};
    std::vector<Rgb> picture_;
    Speaker speaker_;
    bool shown_ = false;  // the window is mapped, with its first picture

    FramePace frames_;
    bool cursor_drawn_ = false;
    view::PlayerInput input_{false};     // the window starts with the pointer hidden
    int buttons_ = 0;                    // the mouse buttons held, as the window last reported them
    std::optional<Key> pending_keypad_;  // a keypad key waiting to see whether text follows
    bool pointer_hidden_once_ = false;
    int reported_x_ = 0, reported_y_ = 0;
};

}  // namespace

std::unique_ptr<FrontEnd> make_sdl_front_end(const std::string& title, std::string& error) {
    auto fe = std::make_unique<SdlFrontEnd>(title);
    if (!fe->open(error)) return nullptr;
    return fe;
}

bool sdl_display_named() {
    for (const char* name : {"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(name);
        if (value && *value) return true;
    }
    return false;
}

}  // namespace gamepack
