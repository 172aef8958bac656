#include "console/machine.h"

#include <algorithm>
#include <cmath>

#include "console/colours.h"
#include "console/program.h"

namespace gamepack {

namespace {
constexpr int64_t kEmptyPollUs = 1000;        // what an empty poll costs in virtual time
constexpr int64_t kRealSliceUs = 16'000;      // real-time waits pump the front end this often
constexpr int kLongIdlePolls = 250;           // after this many empty polls in a row...
constexpr int64_t kLongIdleSleepUs = 25'000;  // ...a real-time poll may sleep this long (front
                                              // ends with input wake at once for it)
constexpr int64_t kHoldSliceUs = 1'000'000;   // a front end that holds the program is asked
                                              // this often whether it still does
}  // namespace

Machine::Machine(FrontEnd& front_end, Clock clock, Files files)
    : front_end_(front_end),
      caps_(front_end.caps()),
      clock_(std::move(clock)),
      files_(std::move(files)) {
    palette_ = kDefaultPalette;
    for (auto& page : pages_) page.fill(Cell{});
    graphics_text_.fill(Cell{0, 0, 0});
    cursor_.visible = true;
    const InputCaps input_caps = front_end.input_caps();
    keyboard_.set_shift_from_keys(input_caps.keys_carry_shift);
    mouse_.installed = input_caps.mouse_buttons > 0;
    mouse_.buttons = input_caps.mouse_buttons;
    frame_zero_us_ = steady_now_us();
}

int64_t Machine::frame_us() const {
    return clock_.virtual_time() ? clock_.now_us() : steady_now_us() - frame_zero_us_;
}

void Machine::pump() {
    front_end_.pump(*this);
    while (!close_requested_ && front_end_.holds()) {
        front_end_.sleep_us(*this, kHoldSliceUs);
        front_end_.pump(*this);
    }
    if (close_requested_) throw ProgramExit{ProgramExit::kNormal, {}};
}

// ---- input

void Machine::input(const InputEvent& event) {
    switch (event.kind) {
        case InputEvent::Kind::kKey:
            keyboard_.push(event.key);  // a full buffer drops it, as a PC's did
            break;
        case InputEvent::Kind::kShift:
            keyboard_.set_shift_state(event.shift);
            break;
        case InputEvent::Kind::kPointer:
            if (mouse_.hand(event.x, event.y, event.buttons) && mouse_.shown) touch();
            break;
        case InputEvent::Kind::kClose:
            close_requested_ = true;
            break;
    }
}

// ---- screen modes

void Machine::reset_palette() {
    palette_ = kDefaultPalette;
}

bool Machine::set_screen(ScreenMode m) {
    if (m == ScreenMode::kGraphics && !caps_.graphics) return false;
    mode_ = m;
    width_ = 80;
    active_page_ = visible_page_ = 0;
    reset_palette();
    if (m == ScreenMode::kGraphics) {
        graphics_.clear(0);
        graphics_text_.fill(Cell{0, 0, 0});
    } else {
        pages_[0].fill(Cell{' ', static_cast<uint8_t>(fg_), static_cast<uint8_t>(bg_)});
    }
    cursor_.row = cursor_.column = 1;
    wrap_pending_ = false;
    touch();
    return true;
}

void Machine::set_width(int columns) {
    if (columns != 40 && columns != 80) return;
    if (mode_ != ScreenMode::kText) return;
    width_ = columns;
    reset_palette();
    active_text().fill(Cell{' ', static_cast<uint8_t>(fg_), static_cast<uint8_t>(bg_)});
    cursor_.row = cursor_.column = 1;
    wrap_pending_ = false;
    touch();
}

bool Machine::set_pages(int active, int visible) {
    const int pages = mode_ == ScreenMode::kText ? kTextPages : 1;
    if (active < 0 || active >= pages || visible < 0 || visible >= pages) return false;
    active_page_ = active;
    if (visible_page_ != visible) touch();
    visible_page_ = visible;
    return true;
}

bool Machine::set_palette(int attribute, int colour) {
    if (!caps_.palette) return false;
    if (attribute < 0 || attribute > 15 || colour < 0 || colour > 63) return false;
    if (palette_[attribute] != colour) {
        palette_[attribute] = static_cast<uint8_t>(colour);
        touch();
    }
    return true;
}

// ---- text output

TextPage& Machine::active_text() {
    return mode_ == ScreenMode::kText ? pages_[active_page_] : graphics_text_;
}

const TextPage& Machine::visible_text() const {
    return mode_ == ScreenMode::kText ? pages_[visible_page_] : graphics_text_;
}

const Cell& Machine::cell(int row, int column) const {
    const TextPage& page = mode_ == ScreenMode::kText ? pages_[active_page_] : graphics_text_;
    return page.at(std::clamp(row, 1, kRows), std::clamp(column, 1, TextPage::kMaxColumns));
}

void Machine::cls() {
    if (mode_ == ScreenMode::kText) {
        active_text().fill(Cell{' ', static_cast<uint8_t>(fg_), static_cast<uint8_t>(bg_)});
    } else {
        graphics_.clear(bg_ & 15);
        graphics_text_.fill(Cell{0, 0, 0});
    }
    cursor_.row = cursor_.column = 1;
    wrap_pending_ = false;
    touch();
}

void Machine::locate(std::optional<int> row, std::optional<int> column, std::optional<int> cursor,
                     std::optional<int> start, std::optional<int> stop) {
    if (row && *row >= 1 && *row <= kRows) {
        cursor_.row = *row;
        wrap_pending_ = false;
    }
    if (column && *column >= 1 && *column <= width_) {
        cursor_.column = *column;
        wrap_pending_ = false;
    }
    if (cursor && (*cursor == 0 || *cursor == 1)) cursor_.visible = *cursor == 1;
    if (start && *start >= 0 && *start <= 31) cursor_.start = *start;
    if (stop && *stop >= 0 && *stop <= 31) cursor_.stop = *stop;
    if (mode_ == ScreenMode::kText && cursor_.visible) touch();
}

void Machine::color(std::optional<int> fg, std::optional<int> bg) {
    if (fg && *fg >= 0 && *fg <= 31) fg_ = *fg;
    if (bg && *bg >= 0 && *bg <= 15) bg_ = *bg;
}

int Machine::pos() const {
    return cursor_.column;
}

void Machine::put_char(unsigned char ch) {
    if (wrap_pending_) line_feed();
    const uint8_t fg = static_cast<uint8_t>(fg_ & 15), bg = static_cast<uint8_t>(bg_);
    active_text().at(cursor_.row, cursor_.column) = Cell{ch, fg, bg};
    if (mode_ == ScreenMode::kGraphics)
        graphics_.draw_char(cursor_.row, cursor_.column, ch, fg, bg & 15);
    if (cursor_.column >= width_)
        wrap_pending_ = true;
    else
        ++cursor_.column;
}

void Machine::print(std::string_view text) {
    if (text.empty()) return;
    for (unsigned char ch : text) put_char(ch);
    empty_polls_ = 0;
    touch();
}

void Machine::line_feed() {
    cursor_.column = 1;
    wrap_pending_ = false;
    if (cursor_.row < kRows)
        ++cursor_.row;
    else
        scroll();
}

void Machine::newline() {
    line_feed();
    touch();
}

void Machine::print_comma() {
    if (wrap_pending_) {
        newline();
        return;
    }
    const int next = ((cursor_.column - 1) / 14 + 1) * 14 + 1;
    if (next > width_) {
        newline();
        return;
    }
    print(std::string(next - cursor_.column, ' '));
}

void Machine::scroll() {
    const Cell blank{' ', static_cast<uint8_t>(fg_ & 15), static_cast<uint8_t>(bg_)};
    if (mode_ == ScreenMode::kText) {
        active_text().scroll_up(1, kRows, blank);
        return;
    }
    graphics_text_.scroll_up(1, kRows, Cell{0, 0, 0});
    constexpr int kCell = 14;
    for (int y = 0; y < GraphicsScreen::kHeight - kCell; ++y)
        for (int x = 0; x < GraphicsScreen::kWidth; ++x)
            graphics_.pset(x, y, graphics_.point(x, y + kCell));
    graphics_.fill_box(0, GraphicsScreen::kHeight - kCell, GraphicsScreen::kWidth - 1,
                       GraphicsScreen::kHeight - 1, bg_ & 15);
}

// ---- keyboard

std::string Machine::inkey() {
    pump();
    const auto key = keyboard_.pop();
    if (!key) {
        idle_poll();
        return {};
    }
    empty_polls_ = 0;
    if (key->ch != 0) return std::string(1, static_cast<char>(key->ch));
    return std::string{'\0', static_cast<char>(key->scan)};
}

uint16_t Machine::shift_state() {
    pump();
    return keyboard_.shift_state();
}

void Machine::clear_keys() {
    pump();
    keyboard_.clear();
}

// ---- mouse driver

void Machine::mouse_call(int16_t& ax, int16_t& bx, int16_t& cx, int16_t& dx) {
    pump();
    if (mouse_.call(ax, bx, cx, dx)) touch();
}

// ---- time

void Machine::wait_until_us(int64_t t_us) {
    wait_until_us(t_us, nullptr);
}

bool Machine::wait_until_us(int64_t t_us, const std::function<bool()>& done) {
    empty_polls_ = 0;
    if (clock_.virtual_time()) {
        for (;;) {
            pump();
            if (done && done()) return true;
            const int64_t now = clock_.now_us();
            if (now >= t_us) return false;
            int64_t step = std::min(t_us, front_end_.next_event_us());
            if (step <= now) step = t_us;  // the front end has nothing due before t
            clock_.advance_to(step);
        }
    }
    for (;;) {
        pump();
        if (done && done()) return true;
        const int64_t now = clock_.now_us();
        if (now >= t_us) return false;
        front_end_.sleep_us(*this, std::min(t_us - now, kRealSliceUs));
    }
}

bool Machine::wait_s_or_mouse(double seconds) {
    const uint64_t activity = mouse_.activity;
    const auto moved = [&] { return mouse_.activity != activity; };
    if (!(seconds > 0)) {
        pump();
        return moved();
    }
    return wait_until_us(clock_.now_us() + static_cast<int64_t>(std::llround(seconds * 1e6)),
                         moved);
}

void Machine::wait_s(double seconds) {
    if (!(seconds > 0)) {
        pump();
        return;
    }
    wait_until_us(clock_.now_us() + static_cast<int64_t>(std::llround(seconds * 1e6)));
}

void Machine::idle_poll() {
    if (clock_.virtual_time()) {
        const int64_t now = clock_.now_us();
        int64_t t = now + kEmptyPollUs;
        const int64_t next = front_end_.next_event_us();
        if (next > now) t = std::min(t, next);
        clock_.advance_to(t);
        return;
    }
    ++empty_polls_;
    front_end_.sleep_us(*this, empty_polls_ > kLongIdlePolls ? kLongIdleSleepUs : kEmptyPollUs);
}

}  // namespace gamepack
