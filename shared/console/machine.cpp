#include "console/machine.h"

#include <algorithm>
#include <cmath>

#include "console/colours.h"

namespace gamepack {

namespace {
constexpr int64_t kEmptyPollUs = 1000;        // what an empty poll costs in virtual time
constexpr int64_t kRealSliceUs = 16'000;      // real-time waits pump the front end this often
constexpr int kLongIdlePolls = 250;           // after this many empty polls in a row...
constexpr int64_t kLongIdleSleepUs = 25'000;  // ...a real-time poll may sleep this long (front
                                              // ends with input wake at once for it)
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

GraphicsScreen& Machine::graphics() {
    touch();
    return graphics_;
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

// ---- mouse driver

void Machine::mouse_call(int16_t& ax, int16_t& bx, int16_t& cx, int16_t& dx) {
    pump();
    switch (ax) {
        case 0:
            if (mouse_.installed) {
                ax = -1;
                bx = static_cast<int16_t>(mouse_.buttons);
                if (mouse_.shown) touch();
                mouse_.shown = false;
                mouse_.min_x = 0, mouse_.max_x = 639, mouse_.min_y = 0, mouse_.max_y = 349;
            } else {
                ax = 0;
                bx = 0;
            }
            break;
        case 1:
            if (!mouse_.shown) touch();
            mouse_.shown = true;
            break;
        case 2:
            if (mouse_.shown) touch();
            mouse_.shown = false;
            break;
        case 3:
            bx = static_cast<int16_t>(mouse_.button_bits);
            cx = static_cast<int16_t>(mouse_.x);
            dx = static_cast<int16_t>(mouse_.y);
            break;
        case 4:
            mouse_.x = std::clamp<int>(cx, mouse_.min_x, std::max(mouse_.min_x, mouse_.max_x));
            mouse_.y = std::clamp<int>(dx, mouse_.min_y, std::max(mouse_.min_y, mouse_.max_y));
            if (mouse_.shown) touch();
            break;
        case 7:  // the pointer is brought into a new range at once
            mouse_.min_x = std::min(cx, dx), mouse_.max_x = std::max(cx, dx);
            mouse_.x = std::clamp(mouse_.x, mouse_.min_x, mouse_.max_x);
            break;
        case 8:
            mouse_.min_y = std::min(cx, dx), mouse_.max_y = std::max(cx, dx);
            mouse_.y = std::clamp(mouse_.y, mouse_.min_y, mouse_.max_y);
            break;
        default:
            break;
    }
}

// ---- time

void Machine::wait_until_us(int64_t t_us) {
    empty_polls_ = 0;
    if (clock_.virtual_time()) {
        for (;;) {
            pump();
            const int64_t now = clock_.now_us();
            if (now >= t_us) return;
            int64_t step = std::min(t_us, front_end_.next_event_us());
            if (step <= now) step = t_us;  // the front end has nothing due before t
            clock_.advance_to(step);
        }
    }
    for (;;) {
        pump();
        const int64_t now = clock_.now_us();
        if (now >= t_us) return;
        front_end_.sleep_us(*this, std::min(t_us - now, kRealSliceUs));
    }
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
