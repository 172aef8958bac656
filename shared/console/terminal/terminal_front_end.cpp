// The terminal: text screens through ncursesw, keys through its key decoding, the
// voice through an audio device when one opens. The terminal is given back as it was
// on every way out, signals and crashes included.
#include "console/terminal/terminal_front_end.h"

#include <algorithm>
#include <array>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <vector>

#include "console/audio/audio.h"
#include "console/cp437.h"
#include "console/frame_pace.h"
#include "console/keyboard.h"
#include "console/machine.h"
#include "console/menu/overlay.h"
#include "console/printer/lp_printer.h"
#include "console/quote.h"
#include "console/terminal/terminal_colours.h"

// After the machine's headers: curses defines macros with common names.
#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

namespace gamepack {

namespace {

constexpr int kNeedColumns = 80, kNeedRows = 25;
constexpr const char* kTooSmall = "Please make the terminal at least 80 columns by 25 rows.";
// Ctrl+P opens the pack's menu as F11 does, for terminals that keep F11 for
// themselves; no program of the pack takes it (in a field it would only beep).
constexpr wint_t kMenuCtrlKey = 16;

// ---- giving the terminal back from a signal handler
//
// A signal handler can only use what it finds ready, so the state needed to restore
// the terminal is prepared when the terminal is taken: the escape sequences that undo
// curses' set-up, the terminal modes from before, and the real standard error.
// Process-wide by nature, like the signals themselves.
struct Restore {
    // Filled by open() and then only read, so a handler needs no allocation and no terminal
    // lookup. What does not fit in 512 bytes is cut off.
    char sequence[512] = {};
    size_t length = 0;
    termios modes{};
    bool have_modes = false;
    int saved_stderr = -1;
    // Nonzero only while the terminal is ours to give back; whoever restores it clears this first.
    volatile sig_atomic_t armed = 0;
};
Restore g_restore;
volatile sig_atomic_t g_interrupted = 0;

// Runs in signal handlers as well as at exit, so it keeps to write, tcsetattr and dup2, which a
// handler may call. Clearing armed before the work makes a second call, say from a crash during
// exit, do nothing.
void restore_from_signal() {
    if (!g_restore.armed) return;
    g_restore.armed = 0;
    if (g_restore.length > 0) {
        ssize_t ignored = write(STDOUT_FILENO, g_restore.sequence, g_restore.length);
        (void)ignored;
    }
    if (g_restore.have_modes) tcsetattr(STDIN_FILENO, TCSANOW, &g_restore.modes);
    if (g_restore.saved_stderr >= 0) dup2(g_restore.saved_stderr, STDERR_FILENO);
}

// Termination and crash signals: restore, then let the signal take its course (the
// handler is installed to reset itself, so raising it again does what it would have).
void fatal_signal(int sig) {
    // The signal is blocked while its handler runs, so the one raised here takes effect when the
    // handler returns, after the terminal is restored.
    restore_from_signal();
    raise(sig);
}

// A signal that ends the program through the normal path: it is noted in `flag`,
// which the front end reads; a second one before that happened ends it at once.
void note_signal(volatile sig_atomic_t& flag, int sig) {
    if (flag) {
        restore_from_signal();
        signal(sig, SIG_DFL);
        raise(sig);
        return;
    }
    flag = 1;
}

// Interrupt, as Ctrl+C does in the program.
void interrupt_signal(int sig) {
    note_signal(g_interrupted, sig);
}

// A hang-up: the terminal went away. The program is closed (which saves the game in
// play), and the process then ends by the signal as it would have.
volatile sig_atomic_t g_hung_up = 0;
void hang_up_signal(int sig) {
    note_signal(g_hung_up, sig);
}

// Covers an exit() that skips the front end's destructor. After give_back() armed is 0 and this
// does nothing.
void restore_at_exit() {
    restore_from_signal();
}

constexpr std::array<int, 8> kFatalSignals = {SIGTERM, SIGQUIT, SIGSEGV, SIGBUS,
                                              SIGFPE,  SIGILL,  SIGABRT, SIGPIPE};

// tigetstr answers null for a capability the terminal lacks and -1 for a name that is no string
// capability; both add nothing to the sequence.
void append_cap(std::string& out, const char* name) {
    const char* s = tigetstr(const_cast<char*>(name));
    if (s != nullptr && s != reinterpret_cast<const char*>(-1)) out += s;
}

// ---- keys

struct ExtraKey {
    const char* sequence;
    int code;  // a curses key code, or one of ours (kOwnKey + n)
};
// Starting past KEY_MAX keeps these values apart from the KEY_ constants, with which they share
// the switch in key_for_code.
constexpr int kOwnKey = KEY_MAX + 1;
constexpr int kCtrlEndKey = kOwnKey, kCtrlDelKey = kOwnKey + 1, kCtrlHomeKey = kOwnKey + 2,
              kCtrlLeftKey = kOwnKey + 3, kCtrlRightKey = kOwnKey + 4, kCtrlPgUpKey = kOwnKey + 5,
              kCtrlPgDnKey = kOwnKey + 6, kCtrlUpKey = kOwnKey + 7, kCtrlDownKey = kOwnKey + 8;

// Sequences terminals send that a terminal description may not list; bound only
// where the description leaves them free.
constexpr ExtraKey kExtraKeys[] = {
    {"\033[A", KEY_UP},           {"\033OA", KEY_UP},          {"\033[B", KEY_DOWN},
    {"\033OB", KEY_DOWN},         {"\033[C", KEY_RIGHT},       {"\033OC", KEY_RIGHT},
    {"\033[D", KEY_LEFT},         {"\033OD", KEY_LEFT},        {"\033[H", KEY_HOME},
    {"\033OH", KEY_HOME},         {"\033[1~", KEY_HOME},       {"\033[7~", KEY_HOME},
    {"\033[F", KEY_END},          {"\033OF", KEY_END},         {"\033[4~", KEY_END},
    {"\033[8~", KEY_END},         {"\033[2~", KEY_IC},         {"\033[3~", KEY_DC},
    {"\033[5~", KEY_PPAGE},       {"\033[6~", KEY_NPAGE},      {"\033[Z", KEY_BTAB},
    {"\033OP", KEY_F(1)},         {"\033OQ", KEY_F(2)},        {"\033OR", KEY_F(3)},
    {"\033OS", KEY_F(4)},         {"\033[11~", KEY_F(1)},      {"\033[12~", KEY_F(2)},
    {"\033[13~", KEY_F(3)},       {"\033[14~", KEY_F(4)},      {"\033[15~", KEY_F(5)},
    {"\033[17~", KEY_F(6)},       {"\033[18~", KEY_F(7)},      {"\033[19~", KEY_F(8)},
    {"\033[20~", KEY_F(9)},       {"\033[21~", KEY_F(10)},     {"\033[1;5F", kCtrlEndKey},
    {"\033[4;5~", kCtrlEndKey},   {"\033[8^", kCtrlEndKey},    {"\033[3;5~", kCtrlDelKey},
    {"\033[3^", kCtrlDelKey},     {"\033[1;5H", kCtrlHomeKey}, {"\033[1;5D", kCtrlLeftKey},
    {"\033[1;5C", kCtrlRightKey}, {"\033[5;5~", kCtrlPgUpKey}, {"\033[6;5~", kCtrlPgDnKey},
    {"\033[1;5A", kCtrlUpKey},    {"\033[1;5B", kCtrlDownKey},
};

// Terminal descriptions that name the Ctrl variants.
constexpr std::pair<const char*, int> kCtrlCaps[] = {
    {"kEND5", kCtrlEndKey},  {"kDC5", kCtrlDelKey},    {"kHOM5", kCtrlHomeKey},
    {"kLFT5", kCtrlLeftKey}, {"kRIT5", kCtrlRightKey}, {"kPRV5", kCtrlPgUpKey},
    {"kNXT5", kCtrlPgDnKey}, {"kUP5", kCtrlUpKey},     {"kDN5", kCtrlDownKey},
};

class TerminalFrontEnd : public FrontEnd {
  public:
    explicit TerminalFrontEnd(std::string title) : title_(std::move(title)) {}
    ~TerminalFrontEnd() override {
        give_back();
        // After a hang-up the process ends by the signal, once the program is closed.
        if (g_hung_up) {
            signal(SIGHUP, SIG_DFL);
            raise(SIGHUP);
        }
    }

    bool open(std::string& error) {
        if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
            error = "standard input and output must be a terminal";
            return false;
        }
        const char* term = std::getenv("TERM");
        if (term == nullptr || *term == '\0' || std::strcmp(term, "dumb") == 0) {
            error = "TERM names no terminal that can be drawn on";
            return false;
        }
        // The characters of the screen need a UTF-8 locale.
        std::setlocale(LC_CTYPE, "");
        if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");

        g_restore.have_modes = tcgetattr(STDIN_FILENO, &g_restore.modes) == 0;
        screen_ = newterm(nullptr, stdout, stdin);
        if (screen_ == nullptr) {
            error = "cannot use the terminal " + quote_outside(term);
            return false;
        }
        set_term(screen_);
        raw();
        noecho();
        nonl();
        intrflush(stdscr, FALSE);
        keypad(stdscr, TRUE);
        nodelay(stdscr, TRUE);
        set_escdelay(25);
        leaveok(stdscr, TRUE);
        curs_set(0);
        cursor_mode_ = 0;
        if (has_colors() && start_color() == OK) colours_ = TerminalColours(COLORS, COLOR_PAIRS);
        if (colours_.needs_white_on_black_default())
            assume_default_colors(COLOR_WHITE, COLOR_BLACK);
        for (const TerminalColours::Pair& p : colours_.pairs())
            init_pair(static_cast<short>(p.pair), static_cast<short>(p.fg),
                      static_cast<short>(p.bg));
        bind_keys();

        std::string seq;
        append_cap(seq, "sgr0");
        append_cap(seq, "op");
        append_cap(seq, "cnorm");
        append_cap(seq, "rmkx");
        append_cap(seq, "rmcup");
        g_restore.length = std::min(seq.size(), sizeof g_restore.sequence);
        std::memcpy(g_restore.sequence, seq.data(), g_restore.length);

        // Whatever a library prints (the audio libraries do) must not reach the screen.
        g_restore.saved_stderr = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 10);
        const int null_fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (null_fd >= 0) {
            dup2(null_fd, STDERR_FILENO);
            close(null_fd);
        }
        g_interrupted = 0;
        g_hung_up = 0;
        g_restore.armed = 1;
        install_signals();
        static bool at_exit_registered = false;
        if (!at_exit_registered) at_exit_registered = std::atexit(restore_at_exit) == 0;
        taken_ = true;
        shadow_.fill(Shown{});
        return true;
    }

    DisplayCaps caps() const override { return DisplayCaps{false, true, false}; }
    bool virtual_time() const override { return false; }

    // The first screen is the program's, drawn at its first pump; the audio device
    // opens after it.
    void attach(Machine& pc) override {
        check_size();
        speaker_ = Speaker{};
        speaker_.begin(pc.timeline_us());
    }
    void detach(Machine&) override { speaker_.close(); }
    void resumed(Machine& pc) override { speaker_.begin(pc.timeline_us()); }

    void pump(Machine& pc) override {
        read_keys(pc);
        if (too_small_) {
            // The machine waits, pumping, until the terminal is large enough again.
            show_too_small();
        } else if (frames_.waiting(pc) && frames_.due(pc)) {
            draw(pc);
        }
        speaker_.keep_up(pc.sound(), pc.timeline_us(), screen_shown_);
    }

    // Once a close was handed over the hold is released, so the program can end although the
    // terminal is still too small.
    bool holds() const override { return too_small_ && !closing_; }

    int64_t sound_needed_from_us(const Machine& pc) const override {
        return speaker_.needed_from_us(pc.timeline_us());
    }

    void sleep_us(Machine& pc, int64_t us) override {
        if (us <= 0) return;
        us = frames_.sleep_us(pc, us);
        wait_for_input(static_cast<int>(std::clamp<int64_t>((us + 999) / 1000, 0, 1000)));
    }

    bool print_page(Machine&, const std::vector<std::string>& cp437_lines) override {
        return print_with_lp(cp437_lines);
    }

    void finish(Machine& pc, const ProgramExit& how) override {
        speaker_.close();
        give_back();
    }

  private:
    static constexpr uint8_t kAnyForeground = 0xfe;  // a blank, whatever its foreground
    // What a cell was last sent as. draw() stores a foreground of 0-15 or kAnyForeground, so the
    // initial 0xff matches no drawn cell and forces it to be sent.
    struct Shown {
        char32_t ch = 0;
        uint8_t fg = 0xff, bg = 0xff;
        bool operator==(const Shown&) const = default;
    };

    void install_signals() {
        struct sigaction sa {};
        sigemptyset(&sa.sa_mask);
        sa.sa_handler = fatal_signal;
        sa.sa_flags = SA_RESETHAND;
        for (size_t i = 0; i < kFatalSignals.size(); ++i)
            sigaction(kFatalSignals[i], &sa, &old_fatal_[i]);
        struct sigaction si {};
        sigemptyset(&si.sa_mask);
        si.sa_handler = interrupt_signal;
        sigaction(SIGINT, &si, &old_int_);
        si.sa_handler = hang_up_signal;
        sigaction(SIGHUP, &si, &old_hup_);
    }

    void give_back() {
        if (!taken_) return;
        taken_ = false;
        g_restore.armed = 0;
        endwin();
        if (g_restore.have_modes) tcsetattr(STDIN_FILENO, TCSANOW, &g_restore.modes);
        for (size_t i = 0; i < kFatalSignals.size(); ++i)
            sigaction(kFatalSignals[i], &old_fatal_[i], nullptr);
        sigaction(SIGINT, &old_int_, nullptr);
        sigaction(SIGHUP, &old_hup_, nullptr);
        if (g_restore.saved_stderr >= 0) {
            dup2(g_restore.saved_stderr, STDERR_FILENO);
            close(g_restore.saved_stderr);
            g_restore.saved_stderr = -1;
        }
        delscreen(screen_);
        screen_ = nullptr;
    }

    // Makes curses report the Ctrl variants and the extra sequences as single key codes. A
    // sequence the description already binds keeps its code, and ctrl_codes_ translates that
    // later.
    void bind_keys() {
        for (const auto& [name, code] : kCtrlCaps) {
            const char* s = tigetstr(const_cast<char*>(name));
            if (s == nullptr || s == reinterpret_cast<const char*>(-1)) continue;
            // Positive is the code already bound and 0 means free. A negative answer means the
            // sequence conflicts with a longer one, and it is left alone.
            const int bound = key_defined(s);
            if (bound > 0)
                ctrl_codes_[bound] = code;
            else if (bound == 0)
                define_key(s, code);
        }
        for (const ExtraKey& k : kExtraKeys)
            if (key_defined(k.sequence) == 0) define_key(k.sequence, k.code);
    }

    void wait_for_input(int timeout_ms) {
        if (g_interrupted || g_hung_up || hung_up_) return;
        pollfd p{STDIN_FILENO, POLLIN, 0};
        const int n = poll(&p, 1, timeout_ms);
        // A terminal that went away (its hang-up ignored) would wake this at once forever.
        if (n > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL))) hung_up_ = true;
    }

    void check_size() {
        int rows = 0, cols = 0;
        getmaxyx(stdscr, rows, cols);
        // Changes only here, at attach and on each resize, so pump and draw can rely on it in
        // between.
        too_small_ = rows < kNeedRows || cols < kNeedColumns;
    }

    void show_too_small() {
        // Written once per resize; force_redraw clears the flag so that the message is laid out
        // again for the new size.
        if (too_small_shown_) return;
        erase();
        mvaddnstr(0, 0, kTooSmall, std::max(1, COLS));
        refresh();
        too_small_shown_ = true;
    }

    void force_redraw() {
        shadow_.fill(Shown{});
        frames_.redraw();
        too_small_shown_ = false;
        clearok(curscr, TRUE);
    }

    // Every key that waits, into the keyboard buffer; Ctrl+C and a lost terminal end
    // the program.
    void read_keys(Machine& pc) {
        for (;;) {
            if (g_interrupted || g_hung_up || hung_up_) {
                // Ctrl+C or a lost terminal: the program is closed.
                closing_ = true;
                pc.input(InputEvent::close());
                return;
            }
            wint_t wc = 0;
            const int r = wget_wch(stdscr, &wc);
            if (r == ERR) return;
            if (r == KEY_CODE_YES) {
                if (wc == KEY_RESIZE) {
                    check_size();
                    force_redraw();
                    continue;
                }
                if (const auto key = key_for_code(static_cast<int>(wc)); key && !too_small_)
                    pc.input(InputEvent::key_press(*key));
                continue;
            }
            if (wc == 3) {  // Ctrl+C, as Break
                g_interrupted = 1;
                continue;
            }
            if (wc == kMenuCtrlKey && !too_small_) {  // where the terminal keeps F11 itself
                pc.input(InputEvent::key_press(Key{0, scan::kF11, 0}));
                continue;
            }
            if (too_small_) continue;
            if (const auto key = key_for_char(wc)) pc.input(InputEvent::key_press(*key));
        }
    }

    std::optional<Key> key_for_char(wint_t wc) const {
        if (wc == chr::kCtrlBackspace || wc == chr::kBackspace) return Key{chr::kBackspace, 0, 0};
        if (wc == chr::kTab || wc == chr::kEnter || wc == chr::kEsc)
            return Key{static_cast<uint8_t>(wc), 0, 0};
        if (wc >= 1 && wc <= 26) return Key{static_cast<uint8_t>(wc), 0, kCtrl};
        const int code = unicode_to_cp437(static_cast<char32_t>(wc));
        // A character with no CP437 code from 1 to 255 is ignored.
        if (code < 1 || code > 255) return std::nullopt;
        return Key{static_cast<uint8_t>(code), 0, 0};
    }

    std::optional<Key> key_for_code(int code) const {
        auto ext = [](uint8_t scan, uint16_t shift = 0) { return Key{0, scan, shift}; };
        if (const auto it = ctrl_codes_.find(code); it != ctrl_codes_.end()) code = it->second;
        switch (code) {
            case KEY_UP:
                return ext(scan::kUp);
            case KEY_DOWN:
                return ext(scan::kDown);
            case KEY_LEFT:
                return ext(scan::kLeft);
            case KEY_RIGHT:
                return ext(scan::kRight);
            case KEY_HOME:
            case KEY_A1:
                return ext(scan::kHome);
            case KEY_END:
            case KEY_C1:
                return ext(scan::kEnd);
            case KEY_PPAGE:
            case KEY_A3:
                return ext(scan::kPgUp);
            case KEY_NPAGE:
            case KEY_C3:
                return ext(scan::kPgDn);
            case KEY_IC:
                return ext(scan::kIns);
            case KEY_DC:
                return ext(scan::kDel);
            case KEY_BTAB:
                return ext(scan::kShiftTab, kLeftShift);
            case KEY_BACKSPACE:
                return Key{chr::kBackspace, 0, 0};
            case KEY_ENTER:
                return Key{chr::kEnter, 0, 0};
            case kCtrlEndKey:
                return ext(scan::kCtrlEnd, kCtrl);
            case kCtrlDelKey:
                return ext(scan::kCtrlDel, kCtrl);
            case kCtrlHomeKey:
                return ext(scan::kCtrlHome, kCtrl);
            case kCtrlLeftKey:
                return ext(scan::kCtrlLeft, kCtrl);
            case kCtrlRightKey:
                return ext(scan::kCtrlRight, kCtrl);
            case kCtrlPgUpKey:
                return ext(scan::kCtrlPgUp, kCtrl);
            case kCtrlPgDnKey:
                return ext(scan::kCtrlPgDn, kCtrl);
            case kCtrlUpKey:
                return ext(scan::kCtrlUp, kCtrl);
            case kCtrlDownKey:
                return ext(scan::kCtrlDown, kCtrl);
            default:
                break;
        }
        if (code == KEY_F(11)) return ext(scan::kF11);  // the pack's menu
        // F1-F10; terminals send Shift+F1-F10 as F13-F22 and Ctrl+F1-F10 as F25-F34.
        for (int n = 0; n < 10; ++n) {
            if (code == KEY_F(1 + n)) return ext(static_cast<uint8_t>(scan::kF1 + n));
            if (code == KEY_F(13 + n))
                return ext(static_cast<uint8_t>(scan::kShiftF1 + n), kLeftShift);
            if (code == KEY_F(25 + n)) return ext(static_cast<uint8_t>(scan::kCtrlF1 + n), kCtrl);
        }
        return std::nullopt;
    }

    // Sends the cells that changed since the last update, and the cursor.
    void draw(Machine& pc) {
        frames_.show(pc);
        if (too_small_) return;
        // With the pack's menu open: the menu over the screen, 80 columns of text.
        const bool menu = pc.menu_open();
        const TextPage menu_page = menu ? menu_text(pc) : TextPage{};
        const TextPage& page = menu ? menu_page : pc.visible_text();
        const int width = menu ? kNeedColumns : pc.width();
        const int left = (kNeedColumns - width) / 2;  // a 40-column screen sits in the middle
        // A blank shows no foreground, so it takes the colours of the cell drawn just
        // before it where it can: the terminal then needs no change of colours for it.
        const bool blanks_free = colours_.blanks_show_no_foreground();
        int last_fg = -1, last_bg = -1;
        for (int row = 1; row <= kNeedRows; ++row) {
            for (int x = 0; x < kNeedColumns; ++x) {
                const int column = x - left + 1;
                Cell cell{' ', 7, 0};
                if (column >= 1 && column <= width) cell = page.at(row, column);
                const bool blank = blanks_free && (cell.ch == ' ' || cell.ch == 0);
                int fg = cell.fg & 15;
                if (blank && last_bg == cell.bg && last_fg >= 0) fg = last_fg;
                const char32_t ch = blank ? U' ' : cp437_to_unicode(cell.ch, true);
                const Shown shown{ch, blank ? kAnyForeground : static_cast<uint8_t>(fg), cell.bg};
                Shown& old = shadow_[(row - 1) * kNeedColumns + x];
                if (old == shown) continue;
                old = shown;
                last_fg = fg;
                last_bg = cell.bg;
                const TerminalColours::Look look = colours_.look(fg, cell.bg);
                const wchar_t text[2] = {static_cast<wchar_t>(ch == 0 ? U' ' : ch), 0};
                cchar_t cc;
                const attr_t attributes =
                    (look.bold ? A_BOLD : A_NORMAL) | (look.reverse ? A_REVERSE : A_NORMAL);
                setcchar(&cc, text, attributes, static_cast<short>(look.pair), nullptr);
                mvadd_wch(row - 1, x, &cc);
            }
        }
        const Cursor& c = pc.cursor();
        const bool show = pc.mode() == ScreenMode::kText && c.visible && c.start >= 0 &&
                          c.start <= 7 && c.stop >= c.start && !menu;
        const int mode = show ? (c.start <= 2 ? 2 : 1) : 0;
        if (mode != cursor_mode_) {
            curs_set(mode);
            leaveok(stdscr, mode == 0 ? TRUE : FALSE);
            cursor_mode_ = mode;
        }
        if (show) move(c.row - 1, std::min(c.column, width) - 1 + left);
        refresh();
        screen_shown_ = true;
    }

    std::string title_;
    SCREEN* screen_ = nullptr;
    bool taken_ = false;
    TerminalColours colours_{0, 0};
    std::map<int, int> ctrl_codes_;  // key codes the description gave the Ctrl variants
    Speaker speaker_;
    std::array<Shown, kNeedRows * kNeedColumns> shadow_{};
    FramePace frames_;
    bool screen_shown_ = false;  // the program's screen has been drawn
    int cursor_mode_ = -1;
    bool too_small_ = false;
    bool too_small_shown_ = false;
    bool hung_up_ = false;
    bool closing_ = false;  // a close was handed to the machine
    std::array<struct sigaction, kFatalSignals.size()> old_fatal_{};
    struct sigaction old_int_ {};
    struct sigaction old_hup_ {};
};

}  // namespace

// Returns null with the reason in `error` when the terminal cannot be used; the half-opened object
// is destroyed on the way.
std::unique_ptr<FrontEnd> make_terminal_front_end(const std::string& title, std::string& error) {
    auto fe = std::make_unique<TerminalFrontEnd>(title);
    if (!fe->open(error)) return nullptr;
    return fe;
}

}  // namespace gamepack
