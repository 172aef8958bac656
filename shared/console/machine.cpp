#include "console/machine.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "console/colours.h"
#include "console/program_exit.h"
#include "console/quote.h"

namespace gamepack {

namespace {
constexpr int64_t kEmptyPollUs = 1000;       // what an empty poll costs in virtual time
constexpr int kLongIdlePolls = 30;           // after this many empty polls in a row with nothing
                                             // shown meanwhile, the program is waiting:
constexpr int64_t kTimerTickUs = 54'945;     // one that watches the clock sleeps at most one
                                             // tick of the PC's timer (1/18.2 s) a poll, since
                                             // the timer it reads moves no faster,
constexpr int64_t kIdleSliceUs = 1'000'000;  // one that only waits for input sleeps until the
                                             // front end has something due (a key, a mouse
                                             // event, the cursor's blink, a resize) or this
constexpr int64_t kHoldSliceUs = 1'000'000;  // a front end that holds the program is asked
                                             // this often whether it still does
constexpr int kCellHeight = 14;              // pixel rows of a text row
constexpr Box kWholePicture{0, 0, GraphicsScreen::kWidth, GraphicsScreen::kHeight};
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

int64_t FrontEnd::sound_needed_from_us(const Machine& pc) const {
    return pc.timeline_us();
}

void Machine::follow_sound() {
    int64_t needed_from_us = front_end_.sound_needed_from_us(*this);
    if (sound_follower_) {
        sound_follower_->follow(sound_, timeline_us());
        needed_from_us = std::min(needed_from_us, sound_follower_->sound_needed_from_us());
    }
    sound_.forget_until(needed_from_us);
}

void Machine::pump() {
    try {
        front_end_.pump(*this);
        while (!close_requested_ && front_end_.holds()) {
            front_end_.sleep_us(*this, kHoldSliceUs);
            front_end_.pump(*this);
        }
        follow_sound();
    } catch (const ProgramExit& e) {
        record_end(e);
        throw;
    }
    if (close_requested_) {
        const ProgramExit closed{ProgramExit::kNormal, {}};
        record_end(closed);
        throw closed;
    }
    if (tape_) {
        if (replay_until_ > 0 && tape_->taken() >= replay_until_)
            throw ProgramExit{ProgramExit::kHarnessStop, {}};
        // The outside ended the recorded run here.
        const TapeEvent* next = tape_->peek();
        if (next && next->kind == TapeEvent::Kind::kEnd && next->steps == steps_) {
            const ProgramExit how = next->text.empty()
                                        ? ProgramExit{static_cast<int>(next->value), {}}
                                        : ProgramExit::outside_end(next->text).value();
            tape_->take();
            record_end(how);  // a recording of the replay ends the same way
            steps_ = 0;
            throw how;
        }
    }
}

// ---- the printer

bool Machine::print_page(const std::vector<std::string>& cp437_lines) {
    ++steps_;
    if (tape_) {
        // The page still goes where the harness sends pages; the answer is the recorded one.
        const bool printed = replay_take(TapeEvent::Kind::kPrinter).value != 0;
        if (printed) front_end_.print_page(*this, cp437_lines);
        return printed;
    }
    const bool printed = front_end_.print_page(*this, cp437_lines);
    if (recorder_) {
        TapeEvent e{TapeEvent::Kind::kPrinter};
        e.value = printed;
        record(e);
    }
    return printed;
}

// ---- recording and replay

void Machine::record_to(std::unique_ptr<Recorder> recorder) {
    recorder_ = std::move(recorder);
    files_.watch_reads(recorder_ || tape_ ? this : nullptr);
}

void Machine::replay_from(Tape tape, int64_t until, int64_t limit_us) {
    tape_ = std::move(tape);
    replay_until_ = until;
    // In a live run an empty poll costs 1 ms, or less when a scripted key is due
    // sooner: a run within the limit holds about limit / 1 ms of them, never twice as
    // many. A recording that holds more is no recording of play within the limit.
    replay_polls_allowed_ = limit_us > 0 ? 2 * (limit_us / kEmptyPollUs) : 0;
    files_.watch_reads(this);
}

void Machine::replay_empty_poll() {
    if (replay_polls_allowed_ == 0 || ++replay_polls_ <= replay_polls_allowed_) return;
    const int64_t limit_s = replay_polls_allowed_ / 2 * kEmptyPollUs / 1'000'000;
    char clock_s[32];
    std::snprintf(clock_s, sizeof clock_s, "%.1f", static_cast<double>(clock_.now_us()) / 1e6);
    throw ProgramExit{ProgramExit::kInternal,
                      "replay: event " + std::to_string(tape_->taken()) +
                          ": more empty key polls than the time limit holds (" +
                          std::to_string(replay_polls_) + " at 1 ms each, over twice its " +
                          std::to_string(limit_s) + " s), while the recording's clock moved " +
                          clock_s + " s"};
}

bool Machine::finish_recording() {
    if (!recorder_) return true;
    const bool ok = recorder_->finish();
    recorder_.reset();
    files_.watch_reads(tape_ ? this : nullptr);
    return ok;
}

void Machine::record(const TapeEvent& event) {
    steps_ = 0;
    if (recorder_) recorder_->add(event, clock_.now_us());
}

void Machine::record_end(const ProgramExit& how) {
    if (end_recorded_ || !recorder_) return;
    // Ends of the program's own (its end, a failure path, an internal error) follow
    // from the readings before them.
    const bool outside = how.status == ProgramExit::kNormal ||
                         how.status == ProgramExit::kHarnessStop || !how.outside.empty();
    if (!outside) return;
    end_recorded_ = true;
    TapeEvent e{TapeEvent::Kind::kEnd};
    e.value = how.status;
    e.steps = steps_;
    e.text = how.outside;
    recorder_->add(e, clock_.now_us());
}

TapeEvent Machine::replay_take(TapeEvent::Kind kind) {
    const int64_t number = tape_->taken() + 1;
    if (replay_until_ > 0 && tape_->taken() >= replay_until_)
        throw ProgramExit{ProgramExit::kHarnessStop, {}};
    const TapeEvent* next = tape_->peek();
    if (!next)
        throw ProgramExit{ProgramExit::kInternal,
                          "replay: the recording ends after event " + std::to_string(number - 1) +
                              ", but the program asks for " + TapeEvent::what(kind)};
    if (next->kind != kind)
        throw ProgramExit{ProgramExit::kInternal, "replay: event " + std::to_string(number) +
                                                      " is " + TapeEvent::what(next->kind) +
                                                      ", but the program asks for " +
                                                      TapeEvent::what(kind)};
    TapeEvent e = *next;
    tape_->take();
    steps_ = 0;
    if (recorder_) recorder_->add(e, clock_.now_us());
    return e;
}

int64_t Machine::read_clock() {
    if (tape_) {
        const int64_t t = replay_take(TapeEvent::Kind::kClock).value;
        clock_.set_virtual(t);
        return t;
    }
    const int64_t t = clock_.now_us();
    clock_read_ = true;
    if (recorder_) {
        TapeEvent e{TapeEvent::Kind::kClock};
        e.value = t;
        record(e);
    }
    return t;
}

void Machine::file_read(const std::string& path, const std::optional<std::string>& bytes) {
    TapeEvent e{TapeEvent::Kind::kFile};
    const size_t slash = path.find_last_of('/');
    e.text = slash == std::string::npos ? path : path.substr(slash + 1);
    e.value = bytes ? static_cast<int64_t>(bytes->size()) : -1;
    e.digest = bytes ? digest_of(*bytes) : 0;
    if (!tape_) {
        record(e);
        return;
    }
    const int64_t number = tape_->taken() + 1;
    const TapeEvent recorded = replay_take(TapeEvent::Kind::kFile);
    if (recorded.text != e.text)
        throw ProgramExit{ProgramExit::kInternal,
                          "replay: event " + std::to_string(number) + " is a read of " +
                              quote_outside(recorded.text) + ", but the program reads " +
                              quote_outside(e.text)};
    if (recorded.value != e.value || recorded.digest != e.digest) {
        const std::string now = bytes ? "its bytes differ" : "it cannot be read now";
        throw ProgramExit{ProgramExit::kInternal, "replay: event " + std::to_string(number) + ": " +
                                                      quote_outside(e.text) +
                                                      " is not the file recorded (" + now + ")"};
    }
}

// ---- input

void Machine::input(const InputEvent& event) {
    switch (event.kind) {
        case InputEvent::Kind::kKey:
            if (menu_open()) {
                menu_input_.push_back(MenuInput{event.key});
            } else if (event.key.ch == 0 && event.key.scan == scan::kF11) {
                menu_requested_ = true;
            } else {
                keyboard_.push(event.key);  // a full buffer drops it, as a PC's did
            }
            break;
        case InputEvent::Kind::kShift:
            keyboard_.set_shift_state(event.shift);
            break;
        case InputEvent::Kind::kPointer:
            if (menu_open()) {
                // The program's pointer stays where it was; a press of the main button
                // is a click of the menu's.
                if ((event.buttons & 1) && !(menu_buttons_ & 1))
                    menu_input_.push_back(MenuInput{Key{}, event.y / kCellHeight + 1,
                                                    event.x / (GraphicsScreen::kWidth / 80) + 1});
                menu_buttons_ = event.buttons;
            } else if (mouse_.hand(event.x, event.y, event.buttons) && mouse_.shown) {
                touch();
            }
            break;
        case InputEvent::Kind::kClose:
            close_requested_ = true;
            break;
    }
}

// ---- the pack's menu

void Machine::show_menu(std::shared_ptr<const Overlay> overlay,
                        std::shared_ptr<const Machine> moment) {
    if (!menu_overlay_ && overlay) {
        menu_input_.clear();
        menu_buttons_ = mouse_.button_bits;
    }
    menu_overlay_ = std::move(overlay);
    menu_moment_ = menu_overlay_ ? std::move(moment) : nullptr;
    changed_everything();
    touch();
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
    changed_everything();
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
    changed_everything();
    touch();
}

bool Machine::set_pages(int active, int visible) {
    const int pages = mode_ == ScreenMode::kText ? kTextPages : 1;
    if (active < 0 || active >= pages || visible < 0 || visible >= pages) return false;
    active_page_ = active;
    if (visible_page_ != visible) {
        changed_everything();
        touch();
    }
    visible_page_ = visible;
    return true;
}

bool Machine::set_palette(int attribute, int colour) {
    if (!caps_.palette) return false;
    if (attribute < 0 || attribute > 15 || colour < 0 || colour > 63) return false;
    if (palette_[attribute] != colour) {
        palette_[attribute] = static_cast<uint8_t>(colour);
        changed_everything();
        touch();
    }
    return true;
}

// ---- text output

void Machine::changed_cell(int row, int column) {
    const int cell_width = GraphicsScreen::kWidth / width_;
    const int x = (column - 1) * cell_width, y = (row - 1) * kCellHeight;
    text_changed_.add(Box{x, y, x + cell_width, y + kCellHeight});
}

PictureChanges Machine::take_picture_changes() {
    PictureChanges changes;
    changes.everything = std::exchange(everything_changed_, false);
    changes.region = std::exchange(text_changed_, Region{});
    for (const Box& b : graphics_.take_changed()) changes.region.add(b);
    if (changes.everything) {
        changes.region = Region{};
        changes.region.add(kWholePicture);
    }
    return changes;
}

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
        text_changed_.add(kWholePicture);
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
    else
        changed_cell(cursor_.row, cursor_.column);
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
        text_changed_.add(kWholePicture);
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
    ++steps_;
    pump();
    if (tape_) {
        std::string text = replay_take(TapeEvent::Kind::kKey).text;
        if (text.empty()) replay_empty_poll();
        return text;
    }
    const auto key = keyboard_.pop();
    std::string text;
    if (key) {
        empty_polls_ = 0;
        text = key->ch != 0 ? std::string(1, static_cast<char>(key->ch))
                            : std::string{'\0', static_cast<char>(key->scan)};
    }
    if (recorder_) {
        TapeEvent e{TapeEvent::Kind::kKey};
        e.text = text;
        if (key) e.at_us = clock_.now_us();
        record(e);
    }
    if (!key) idle_poll();
    return text;
}

uint16_t Machine::shift_state() {
    ++steps_;
    pump();
    if (tape_) return static_cast<uint16_t>(replay_take(TapeEvent::Kind::kShift).value);
    const uint16_t s = keyboard_.shift_state();
    if (recorder_) {
        TapeEvent e{TapeEvent::Kind::kShift};
        e.value = s;
        record(e);
    }
    return s;
}

void Machine::clear_keys() {
    ++steps_;
    pump();
    keyboard_.clear();
}

// ---- mouse driver

void Machine::mouse_call(int16_t& ax, int16_t& bx, int16_t& cx, int16_t& dx) {
    ++steps_;
    pump();
    const int16_t function = ax, asked = bx;
    // Functions 0, 3, 5 and 6 read the driver; the others are the program's own doing.
    const bool reading = function == 0 || function == 3 || function == 5 || function == 6;
    if (reading && tape_) {
        const int64_t number = tape_->taken() + 1;
        const TapeEvent e = replay_take(TapeEvent::Kind::kMouse);
        // Functions 5 and 6 count the presses and releases of the button asked for.
        const auto counts = [](int16_t f) { return f == 5 || f == 6; };
        const auto reading = [&](int16_t f, int16_t button) {
            return "mouse function " + std::to_string(f) +
                   (counts(f) ? " for button " + std::to_string(button) : std::string());
        };
        if (e.mouse[0] != function || (counts(function) && e.mouse[1] != asked))
            throw ProgramExit{ProgramExit::kInternal,
                              "replay: event " + std::to_string(number) + " is a reading of " +
                                  reading(e.mouse[0], e.mouse[1]) + ", but the program asks for " +
                                  reading(function, asked)};
        if (function == 0 && mouse_.call(ax, bx, cx, dx)) touch();  // the reset's own doing
        ax = e.mouse[2], bx = e.mouse[3], cx = e.mouse[4], dx = e.mouse[5];
        return;
    }
    if (mouse_.call(ax, bx, cx, dx)) touch();
    if (reading && recorder_) {
        TapeEvent e{TapeEvent::Kind::kMouse};
        e.mouse = {function, asked, ax, bx, cx, dx};
        // The time of a reading that differs from the one before, for key scripts.
        if (e.mouse != last_mouse_reading_[function == 0 ? 0 : function - 2])
            e.at_us = clock_.now_us();
        last_mouse_reading_[function == 0 ? 0 : function - 2] = e.mouse;
        record(e);
    }
}

// ---- time

void Machine::wait_until_us(int64_t t_us) {
    ++steps_;
    wait_core(t_us, nullptr);
}

bool Machine::wait_until_us(int64_t t_us, const std::function<bool()>& done) {
    ++steps_;
    return wait_core(t_us, done);
}

bool Machine::wait_core(int64_t t_us, const std::function<bool()>& done) {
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
        front_end_.sleep_us(*this, std::min(t_us - now, kIdleSliceUs));
    }
}

bool Machine::wait_s_or_mouse(double seconds) {
    ++steps_;
    const uint64_t activity = mouse_.activity;
    const auto moved = [&] { return mouse_.activity != activity; };
    if (!(seconds > 0)) {
        pump();
        return moved();
    }
    return wait_core(clock_.now_us() + static_cast<int64_t>(std::llround(seconds * 1e6)), moved);
}

void Machine::wait_s(double seconds) {
    ++steps_;
    if (!(seconds > 0)) {
        pump();
        return;
    }
    wait_core(clock_.now_us() + static_cast<int64_t>(std::llround(seconds * 1e6)), nullptr);
}

void Machine::idle_poll() {
    // A replay's clock moves only as the recording's readings say.
    if (tape_) return;
    if (clock_.virtual_time()) {
        const int64_t now = clock_.now_us();
        int64_t t = now + kEmptyPollUs;
        const int64_t next = front_end_.next_event_us();
        if (next > now) t = std::min(t, next);
        clock_.advance_to(t);
        return;
    }
    // A change of the picture since the last poll means the program is busy between
    // its polls, not waiting.
    if (picture_serial() != idle_serial_) {
        idle_serial_ = picture_serial();
        empty_polls_ = 0;
    }
    // A program that reads the clock during a run of empty polls is waiting for a tick.
    // A reading from before the run (the end of the last note, say) tells nothing of it.
    if (++empty_polls_ == 1) watching_clock_ = clock_read_ = false;
    watching_clock_ = std::exchange(clock_read_, false) || watching_clock_;
    int64_t sleep_us = kEmptyPollUs;
    if (empty_polls_ > kLongIdlePolls) sleep_us = watching_clock_ ? kTimerTickUs : kIdleSliceUs;
    front_end_.sleep_us(*this, sleep_us);
}

}  // namespace gamepack
