// The page: the picture on a canvas at 4:3, keys from the page's key events by their
// physical key and the character of the player's layout, the mouse over the picture,
// the voice through Web Audio, and the score files in the browser's storage. The
// page's own script (web/page.js) holds the canvas, the audio context and the queue of
// events; the functions below reach it through web_library.js.
#include "console/web/web_front_end.h"

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

#include "console/colours.h"
#include "console/frame_pace.h"
#include "console/key_codes.h"
#include "console/machine.h"
#include "console/pc_keys.h"
#include "console/render.h"
#include "console/view/player_input.h"
#include "console/view/view.h"
#include "tones/synth.h"

extern "C" {
// Gives the browser its turn for up to `ms` milliseconds, ending early when the page
// has an event for the program.
void gamepack_web_wait(int ms);
// Takes the page's next event: its kind (0 when there is none), four numbers, and for
// a key the name of the physical key (KeyboardEvent.code).
int gamepack_web_next_event(int* numbers, char* code, int code_size);
// Shows a frame (see WebFrontEnd::present): the 640x350 RGBA picture, or null for the
// one shown last, and the frame's numbers.
void gamepack_web_present(const uint8_t* rgba, const int* frame);
// Shows the mouse pointer over the canvas or hides it.
void gamepack_web_pointer(int shown);
// Plays `count` samples from sample `first` of the voice (44,100 a second of machine
// time); the machine is at sample `now`. `after_gap`: silence was skipped before them.
void gamepack_web_play(const int16_t* samples, int count, double first, double now, int after_gap);
// The browser's storage under `path`: mounted, its reading in begun (open) and waited
// for (read); locked against the other pages of the site (the browser's Web Locks: a
// page saving into the same storage waits) and unlocked; read in again (what other
// pages saved meanwhile) before the file `updated` is updated, keeping its folder that
// may not be saved yet; written out after the file `saved` was replaced.
void gamepack_web_open_storage(const char* path);
void gamepack_web_storage_read(const char* path);
void gamepack_web_lock_storage(const char* path);
void gamepack_web_unlock_storage(const char* path);
void gamepack_web_load_storage(const char* path, const char* updated);
void gamepack_web_save_storage(const char* path, const char* saved);
// As the page goes away: keeps the file `saved` (or that it was removed) in the page's
// own storage at once, without waiting, for the next opening of its storage to take in.
void gamepack_web_keep_file(const char* saved);
// The program ended with exit status `status`.
void gamepack_web_exited(int status);
// A loaded save's game goes on live (its tape replayed).
void gamepack_web_resumed();
}

namespace gamepack {

namespace {

// A program busy for this long without waiting gives the browser its turn all the same,
// so the page shows what it draws and stays responsive.
constexpr int64_t kYieldUs = 50'000;
// While the voice has more queued than was handed to the audio output, a wait wakes
// at least this often to hand on more.
constexpr int64_t kAudioWakeUs = 100'000;

// The page's events (gamepack_web_next_event's kinds).
enum EventKind {
    kNoEvent = 0,
    kKeyDown = 1,    // numbers: the character the key brings (0: none), the modifiers
    kModifiers = 2,  // numbers: the modifiers held (a key went up, the page lost focus)
    kPointer = 3,  // numbers: x and y in canvas pixels, the buttons (bit 0 left, 1 right, 2 middle)
    kResize = 4,   // numbers: the canvas's width and height in pixels
    kClose = 5,    // the player left the game
};

// The page's modifier bits.
enum : int {
    kModLeftShift = 1,
    kModRightShift = 2,
    kModCtrl = 4,
    kModAlt = 8,
    kModCapsLock = 16,
    kModNumLock = 32,
    kModScrollLock = 64,
    kModAltGraph = 128,
};

// The keys that bring no text, by their physical name; the keypad's digits and point
// stand for the cursor keys unless they bring a character (Num Lock on).
struct NamedKey {
    std::string_view code;
    PcKey key;
    bool keypad = false;
};
constexpr NamedKey kNamedKeys[] = {
    {"Enter", PcKey::kEnter},
    {"NumpadEnter", PcKey::kEnter},
    {"Escape", PcKey::kEsc},
    {"Backspace", PcKey::kBackspace},
    {"Tab", PcKey::kTab},
    {"ArrowUp", PcKey::kUp},
    {"ArrowDown", PcKey::kDown},
    {"ArrowLeft", PcKey::kLeft},
    {"ArrowRight", PcKey::kRight},
    {"Home", PcKey::kHome},
    {"End", PcKey::kEnd},
    {"PageUp", PcKey::kPgUp},
    {"PageDown", PcKey::kPgDn},
    {"Insert", PcKey::kIns},
    {"Delete", PcKey::kDel},
    {"Numpad8", PcKey::kUp, true},
    {"Numpad2", PcKey::kDown, true},
    {"Numpad4", PcKey::kLeft, true},
    {"Numpad6", PcKey::kRight, true},
    {"Numpad7", PcKey::kHome, true},
    {"Numpad1", PcKey::kEnd, true},
    {"Numpad9", PcKey::kPgUp, true},
    {"Numpad3", PcKey::kPgDn, true},
    {"Numpad0", PcKey::kIns, true},
    {"NumpadDecimal", PcKey::kDel, true},
    {"F1", function_key(0)},
    {"F2", function_key(1)},
    {"F3", function_key(2)},
    {"F4", function_key(3)},
    {"F5", function_key(4)},
    {"F6", function_key(5)},
    {"F7", function_key(6)},
    {"F8", function_key(7)},
    {"F9", function_key(8)},
    {"F10", function_key(9)},
};

const NamedKey* named_key(std::string_view code) {
    for (const NamedKey& k : kNamedKeys)
        if (k.code == code) return &k;
    return nullptr;
}

bool is_modifier(std::string_view code) {
    for (std::string_view m :
         {"Shift", "Control", "Alt", "Meta", "OS", "CapsLock", "NumLock", "ScrollLock", "AltGraph"})
        if (code.substr(0, m.size()) == m) return true;
    return false;
}

// The shift keys, Ctrl, Alt and the locks among the page's modifier bits.
constexpr ModifierBits kModifierBits{kModRightShift, kModLeftShift, kModCtrl,    kModAlt,
                                     kModScrollLock, kModNumLock,   kModCapsLock};

int64_t sample_at(int64_t us) {
    return us * kSampleRate / 1'000'000;
}
int64_t us_at(int64_t sample) {
    return sample * 1'000'000 / kSampleRate;
}

// The voice, rendered a little ahead of machine time as far as its queued stretches
// are known and handed to the page's audio output in pieces. The pieces join into the
// samples of the harness's WAV file.
class WebVoice {
  public:
    void keep_up(const SoundTimeline& timeline, int64_t now_us) {
        const int64_t end_us = timeline.end_us();
        // While a stretch still plays, the samples at its end wait for what follows it
        // (the ramp of an edge spans both); once the voice is idle, its last edge is
        // rendered whole.
        const int64_t to =
            end_us > now_us ? std::min(sample_at(end_us) - kHalfRamp, sample_at(now_us + kAheadUs))
                            : sample_at(end_us) + kHalfRamp;
        if (to <= rendered_until_) return;
        const auto stretches =
            timeline.between(std::max<int64_t>(0, us_at(rendered_until_) - 1000), us_at(to) + 1000);
        int64_t first = to;
        for (const Stretch& s : stretches) {
            if (s.freq_hz <= 0 || s.duration_us <= 0 || s.end_us() <= us_at(rendered_until_))
                continue;
            first = std::max(rendered_until_, sample_at(s.start_us) - kHalfRamp);
            break;
        }
        if (first < to) {
            chunk_.resize(static_cast<size_t>(to - first));
            render_samples(stretches, first, chunk_);
            gamepack_web_play(chunk_.data(), static_cast<int>(chunk_.size()),
                              static_cast<double>(first), static_cast<double>(sample_at(now_us)),
                              first != rendered_until_ ? 1 : 0);
        }
        rendered_until_ = to;
    }

    // Nothing before `us` is to be played (a loaded game's replayed part).
    void start_at(int64_t us) { rendered_until_ = std::max(rendered_until_, sample_at(us)); }

    // Whether more is queued than was handed on.
    bool behind(const SoundTimeline& timeline) const {
        return sample_at(timeline.end_us()) + kHalfRamp > rendered_until_;
    }
    // The earliest machine time of the timeline still to render.
    int64_t needed_from_us() const { return us_at(rendered_until_) - 1000; }

  private:
    static constexpr int64_t kHalfRamp = 8;  // samples: the ramp of an edge and then some
    static constexpr int64_t kAheadUs = 500'000;
    int64_t rendered_until_ = 0;  // the samples before it were handed on
    std::vector<int16_t> chunk_;
};

// The score files' place in the browser's storage. Another page may run a program
// that saves into the same place: an update holds the place's lock from reading what
// is stored to writing it out, so that both pages' results are kept.
//
// While the page goes away nothing can wait for the storage: what is saved then is kept
// at once in the page's own storage, and taken in when the storage next opens.
class WebStorage : public FileStorage {
  public:
    explicit WebStorage(std::string path) : path_(std::move(path)) {}
    // Begins reading the storage in; read() waits until it is.
    void open() { gamepack_web_open_storage(path_.c_str()); }
    void read() { gamepack_web_storage_read(path_.c_str()); }
    void update_begins(const std::string& file) override {
        if (leaving_) return;
        gamepack_web_lock_storage(path_.c_str());
        gamepack_web_load_storage(path_.c_str(), file.c_str());
    }
    void update_ends(const std::string&) override {
        if (!leaving_) gamepack_web_unlock_storage(path_.c_str());
    }
    void saved(const std::string& file) override {
        if (leaving_)
            gamepack_web_keep_file(file.c_str());
        else
            gamepack_web_save_storage(path_.c_str(), file.c_str());
    }
    void set_leaving(bool leaving) { leaving_ = leaving; }

  private:
    std::string path_;
    bool leaving_ = false;
};

std::string storage_path(const std::string& name) {
    return "/scores/" + name;
}

class WebFrontEnd;
WebFrontEnd* the_front_end = nullptr;  // the module's one

class WebFrontEnd : public FrontEnd {
  public:
    explicit WebFrontEnd(const std::string& name) : storage_(storage_path(name)) {
        storage_.open();
        the_front_end = this;
    }
    ~WebFrontEnd() override {
        if (the_front_end == this) the_front_end = nullptr;
    }
    WebFrontEnd(const WebFrontEnd&) = delete;
    WebFrontEnd& operator=(const WebFrontEnd&) = delete;

    // The page goes away, or out of sight, while the program runs: the game in play is
    // kept as closing the program keeps it (the pack's menu's automatic slot), at once.
    void leaving() {
        if (!pc_ || pc_->resuming() || pc_->close_requested() || !pc_->menu_host()) return;
        storage_.set_leaving(true);
        try {
            pc_->menu_host()->closing(*pc_);
        } catch (...) {
            // nothing more can be done as the page goes
        }
        storage_.set_leaving(false);
    }

    DisplayCaps caps() const override { return DisplayCaps{true, true, true}; }
    // A three-button mouse over the picture; the shift state follows the real modifiers.
    InputCaps input_caps() const override { return InputCaps{3, false}; }
    bool virtual_time() const override { return false; }

    // The first picture goes out while the browser reads the storage in; the program
    // starts once its files are there.
    void attach(Machine& pc) override {
        voice_ = WebVoice{};
        pc_ = &pc;
        pc.files().keep_in(&storage_);
        take_events(pc);
        present(pc);
        storage_.read();
    }

    void detach(Machine&) override { pc_ = nullptr; }

    // A loaded save's game goes on: its picture shows at once.
    void resumed(Machine& pc) override {
        voice_.start_at(pc.timeline_us());
        force_present(pc);
        gamepack_web_resumed();
    }

    void pump(Machine& pc) override {
        if (pc.frame_us() - yielded_us_ >= kYieldUs) {
            gamepack_web_wait(0);
            yielded_us_ = pc.frame_us();
        }
        take_events(pc);
        maybe_present(pc);
        voice_.keep_up(pc.sound(), pc.timeline_us());
    }

    int64_t sound_needed_from_us(const Machine& pc) const override {
        return std::min(pc.timeline_us(), voice_.needed_from_us());
    }

    void sleep_us(Machine& pc, int64_t us) override {
        if (pc.close_requested() || us <= 0) return;
        // Wake in time for a picture that is waiting for its frame
        // and the voice.
        int64_t wait_us = frames_.sleep_us(pc, us);
        if (voice_.behind(pc.sound())) wait_us = std::min(wait_us, kAudioWakeUs);
        gamepack_web_wait(static_cast<int>(std::clamp<int64_t>((wait_us + 999) / 1000, 0, 1000)));
        yielded_us_ = pc.frame_us();
    }

    void finish(Machine& pc, const ProgramExit& how) override {
        if (how.status == ProgramExit::kFailure && !pc.close_requested()) {
            // The report stays on the page, as the screen of the time kept it, until a
            // key or the player leaves.
            force_present(pc);
            input_.keep_report(pc);
        }
        pc.files().keep_in(nullptr);
        pc_ = nullptr;
    }

  private:
    void take_events(Machine& pc) {
        int numbers[4];
        char code[32];
        for (;;) {
            std::fill(std::begin(numbers), std::end(numbers), 0);
            code[0] = '\0';
            const int kind = gamepack_web_next_event(numbers, code, sizeof code);
            if (kind == kNoEvent) break;
            switch (kind) {
                case kKeyDown:
                    modifiers_ = numbers[1];
                    key_down(pc, code, static_cast<char32_t>(numbers[0]));
                    break;
                case kModifiers:
                    modifiers_ = numbers[0];
                    break;
                case kPointer:
                    input_.pointer(pc, layout_, numbers[0], numbers[1], numbers[2] & 7);
                    break;
                case kResize:
                    canvas_w_ = std::max(numbers[0], 1);
                    canvas_h_ = std::max(numbers[1], 1);
                    layout_ = view::fit(canvas_w_, canvas_h_);
                    frames_.redraw();
                    break;
                case kClose:
                    pc.input(InputEvent::close());
                    break;
                default:
                    break;
            }
        }
        after_events(pc);
    }

    void key_down(Machine& pc, std::string_view code, char32_t character) {
        if (!input_.reaches_program(is_modifier(code))) return;
        const Modifiers held =
            modifiers_of(held_keys(static_cast<unsigned>(modifiers_), kModifierBits));
        const bool alt_graph = (modifiers_ & kModAltGraph) != 0;
        // F11 opens the pack's menu.
        if (code == "F11") {
            input_.key(pc, Key{0, scan::kF11, 0});
            return;
        }
        const NamedKey* named = named_key(code);
        // A keypad key that brings a digit or the point has Num Lock on: that is the key.
        if (named && !(named->keypad && character != 0)) {
            input_.key(pc, pc_key(named->key, held));
            return;
        }
        if (held.ctrl && !alt_graph) {
            if (const auto key = ctrl_letter(character, held)) input_.key(pc, *key);
            return;
        }
        input_.text(pc, character);
    }

    void after_events(Machine& pc) {
        // The shift state follows the real modifiers.
        input_.held(pc, held_keys(static_cast<unsigned>(modifiers_), kModifierBits));
        // The pointer is shown as the program asks.
        if (const auto shown = input_.pointer_change(pc)) gamepack_web_pointer(*shown ? 1 : 0);
    }

    // The text cursor shows on the text screen where the program shows it; the page
    // blinks it every quarter second by itself, so a program waiting at a prompt is
    // not woken for the blink.
    bool cursor_shows(const Machine& pc) const {
        return pc.mode() == ScreenMode::kText && pc.cursor().visible;
    }
    // The cursor's rectangle on the canvas (x, y, width, height; all 0 when it does not
    // show) and its colour as 0xRRGGBB.
    std::array<int, 5> cursor_now(const Machine& pc) const {
        if (!cursor_shows(pc)) return {};
        const auto box = view::cursor_box(layout_, pc);
        if (!box) return {};
        const Rgb& rgb = box->colour;
        return {box->x, box->y, box->w, box->h, (rgb.r << 16) | (rgb.g << 8) | rgb.b};
    }

    void maybe_present(Machine& pc) {
        if (!frames_.waiting(pc) && cursor_now(pc) == cursor_sent_) return;
        if (!frames_.due(pc)) return;
        present(pc);
    }

    void force_present(Machine& pc) {
        frames_.renew(pc);
        present(pc);
    }

    // Hands the page a frame: the picture when it changed, where the 4:3 area lies on
    // the canvas (and the whole-number enlargement it is filtered from), and the text
    // cursor when it shows.
    void present(Machine& pc) {
        const uint8_t* rgba = nullptr;
        if (frames_.show(pc).picture_changed) {
            render_picture(pc, picture_);
            rgba_.resize(picture_.size() * 4);
            for (size_t i = 0; i < picture_.size(); ++i) {
                rgba_[i * 4] = picture_[i].r;
                rgba_[i * 4 + 1] = picture_[i].g;
                rgba_[i * 4 + 2] = picture_[i].b;
                rgba_[i * 4 + 3] = 255;
            }
            rgba = rgba_.data();
        }
        int frame[13] = {canvas_w_, canvas_h_, layout_.x,       layout_.y,
                         layout_.w, layout_.h, layout_.scale_x, layout_.scale_y};
        cursor_sent_ = cursor_now(pc);
        std::copy(cursor_sent_.begin(), cursor_sent_.end(), frame + 8);
        gamepack_web_present(rgba, frame);
    }

    WebStorage storage_;
    Machine* pc_ = nullptr;  // the machine attached
    WebVoice voice_;
    int canvas_w_ = view::kPictureWidth, canvas_h_ = 480;
    view::Layout layout_ = view::fit(view::kPictureWidth, 480);
    std::vector<Rgb> picture_;
    std::vector<uint8_t> rgba_;
    FramePace frames_;
    int64_t yielded_us_ = 0;
    std::array<int, 5> cursor_sent_{};  // the cursor of the last frame (cursor_now)
    int modifiers_ = 0;
    view::PlayerInput input_{true};  // the page starts with the pointer shown
};

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void gamepack_web_leaving() {
    if (the_front_end) the_front_end->leaving();
}

std::unique_ptr<FrontEnd> make_web_front_end(const std::string& name) {
    return std::make_unique<WebFrontEnd>(name);
}

void web_program_ended(int status) {
    gamepack_web_exited(status);
}

FilePlaces web_file_places(const std::string& name) {
    FilePlaces places;
    places.installed_data_dir = "/data";
    places.xdg_data_home = storage_path(name);
    places.current_dir = "/";
    return places;
}

}  // namespace gamepack
