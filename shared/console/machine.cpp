#include "console/machine.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <utility>

#include "console/colours.h"
#include "console/live_outside.h"
#include "console/program_exit.h"
#include "console/recording_outside.h"
#include "console/render.h"
#include "console/replaying_outside.h"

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

// The front end of a machine that replays a tape of another's silently: the display
// and mouse the tape names, virtual time, nothing shown.
class SilentFrontEnd : public FrontEnd {
  public:
    // `stop_us`: the moment a look at an earlier moment stops at; a wait that spans it
    // stops there, so that the program is held as it was then, not at the wait's end.
    SilentFrontEnd(const RecordingHeader& header, int64_t stop_us)
        : caps_(header.caps), mouse_buttons_(header.mouse_buttons), stop_us_(stop_us) {}
    DisplayCaps caps() const override { return caps_; }
    InputCaps input_caps() const override { return InputCaps{mouse_buttons_, true}; }
    bool virtual_time() const override { return true; }
    void pump(Machine&) override {}
    int64_t next_event_us() const override { return stop_us_; }
    void sleep_us(Machine&, int64_t) override {}
    void finish(Machine&, const ProgramExit&) override {}

  private:
    DisplayCaps caps_;
    int mouse_buttons_;
    int64_t stop_us_;
};

// A replay's budget of empty key polls: in a live run an empty poll costs 1 ms, or less
// when a scripted key is due sooner, so a run within the limit holds about limit / 1 ms
// of them, never twice as many. A recording that holds more is no recording of play
// within the limit.
int64_t polls_allowed_within(int64_t limit_us) {
    return limit_us > 0 ? 2 * (limit_us / kEmptyPollUs) : 0;
}

std::string two_digits(int v) {
    return std::string{static_cast<char>('0' + v / 10 % 10), static_cast<char>('0' + v % 10)};
}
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
    put_over(std::make_unique<LiveOutside>(*this));
    files_.go_through(this);
}

Machine::~Machine() = default;

int64_t Machine::frame_us() const {
    return clock_.virtual_time() ? clock_.now_us() + paused_us_ : steady_now_us() - frame_zero_us_;
}

int64_t Machine::front_end_due_us() const {
    const int64_t due = front_end_.next_event_us();
    return due == std::numeric_limits<int64_t>::max() ? due : due - paused_us_;
}

// The default suits a front end that needs no past sound: what lies before the present may be
// forgotten.
int64_t FrontEnd::sound_needed_from_us(const Machine& pc) const {
    return pc.timeline_us();
}

// The follower gets its turn before anything is forgotten, since it may not have taken those
// stretches yet. Then the earlier need wins: with a front end at 5.0 s and a follower at 4.2 s,
// the sound from 4.2 s on is kept.
void Machine::follow_sound() {
    int64_t needed_from_us = front_end_.sound_needed_from_us(*this);
    if (sound_follower_) {
        sound_follower_->follow(sound_, timeline_us());
        needed_from_us = std::min(needed_from_us, sound_follower_->sound_needed_from_us());
    }
    sound_.forget_until(needed_from_us);
}

void Machine::pump_front_end() {
    front_end_.pump(*this);
    while (!close_requested_ && front_end_.holds()) {
        front_end_.sleep_us(*this, kHoldSliceUs);
        front_end_.pump(*this);
    }
    follow_sound();
    if (menu_requested_ && !close_requested_) {
        menu_requested_ = false;
        if (menu_host_) menu_host_->run_menu(*this, std::exchange(menu_at_start_, false));
    }
    if (close_requested_) {
        if (menu_host_) menu_host_->closing(*this);
        throw ProgramExit{ProgramExit::kNormal, {}};
    }
}

// ---- the outside

Outside& Machine::let_in() {
    ++calls_;
    pump();
    return *outside_;
}

void Machine::pump() {
    outside_->enter(calls_);
}

int64_t Machine::read_clock() {
    return outside_->clock();
}

std::optional<std::string> Machine::read(const std::string& path, FileKind kind,
                                         ReadProblem* problem) {
    return outside_->read_file(path, kind, problem);
}

Files::Saved Machine::lock(const std::string& path, const std::function<Files::Saved()>& lock) {
    return outside_->lock_file(path, lock);
}

bool Machine::write(const std::string& path, std::string_view content) {
    return outside_->write_file(path, content);
}

bool Machine::print_page(const std::vector<std::string>& cp437_lines) {
    return outside_->print_page(cp437_lines);
}

// ---- recording and replay

void Machine::put_over(std::unique_ptr<Outside> outside) {
    outside_ = outside.get();
    outsides_.push_back(std::move(outside));
}

void Machine::replay_from(Tape tape, int64_t until, int64_t limit_us) {
    if (recording_) throw std::logic_error("a replay goes under its recording, not over it");
    put_over(std::make_unique<ReplayingOutside>(std::move(tape), until,
                                                polls_allowed_within(limit_us), *outside_, clock_));
}

// ---- saves

Save Machine::save_now() const {
    if (!recording_) throw std::logic_error("a save needs the machine's recording");
    Save save;
    save.program = program_.name;
    save.version = program_.version;
    // When the save was made, for the list of saves: the player's own time, or in
    // virtual time the program's.
    int64_t time_of_day_us = 0;
    CivilDate date;
    if (clock_.virtual_time()) {
        const int64_t now = clock_.now_us();
        date = clock_.date_at(now);
        time_of_day_us = (clock_.start_of_day_us() + now) % Clock::kDayUs;
    } else {
        Clock::local_now(time_of_day_us, date);
    }
    const int64_t s = time_of_day_us / 1'000'000;
    std::string year = std::to_string(date.year);
    year.insert(0, year.size() < 4 ? 4 - year.size() : 0, '0');
    save.saved_at = year + "-" + two_digits(date.month) + "-" + two_digits(date.day) + " " +
                    two_digits(static_cast<int>(s / 3600)) + ":" +
                    two_digits(static_cast<int>(s / 60 % 60)) + ":" +
                    two_digits(static_cast<int>(s % 60));
    save.moment_us = clock_.now_us();
    save.input = input_text();
    // The program's own picture, not the pack's menu over it.
    std::vector<Rgb> picture;
    render_program_picture(*this, picture);
    save.picture = save_picture_of(picture);
    save.files = recording_->files_read();
    save.tape = recording_->tape();
    return save;
}

void Machine::continue_from(Save save) const {
    throw ProgramRestart{std::make_shared<const Save>(std::move(save))};
}

void Machine::load_from(std::shared_ptr<const Save> save, Tape tape, bool real_time,
                        int64_t limit_us) {
    if (recording_) throw std::logic_error("a save's replay goes under its recording, not over it");
    const RecordingHeader& header = tape.header();
    // The program goes on on the display and mouse it had.
    caps_ = header.caps;
    mouse_.installed = header.mouse_buttons > 0;
    mouse_.buttons = header.mouse_buttons;
    resumed_from_ = std::move(save);
    resuming_ = true;
    resume_real_ = real_time;
    auto replay = std::make_unique<ReplayingOutside>(
        std::move(tape), polls_allowed_within(limit_us), *outside_, clock_,
        SaveReplay{&resumed_from_->files, [this] { hand_over(); }, 0, &mouse_});
    resume_replay_ = replay.get();
    put_over(std::move(replay));
}

void Machine::go_on_from_frame(int64_t frame_us) {
    if (clock_.virtual_time())
        frame_goes_on_us_ = frame_us;
    else
        frame_zero_us_ = steady_now_us() - frame_us;
}

void Machine::hand_over() {
    resuming_ = false;
    if (recording_)
        recording_->go_on_after(resumed_from_->tape, resumed_from_->files,
                                resume_replay_->tape().clock_us());
    // The time that passed after the tape's last reading, up to the save.
    clock_.advance_to(resumed_from_->moment_us);
    // The front end's time goes on from where it was: ahead of the program's by as much.
    if (frame_goes_on_us_) paused_us_ = *frame_goes_on_us_ - clock_.now_us();
    if (resume_real_) clock_.continue_in_real_time();
    if (!restore_input(resumed_from_->input))
        throw ProgramExit{ProgramExit::kInternal, "the save's input line is malformed"};
    if (mode_ == ScreenMode::kGraphics && !front_end_.caps().graphics)
        throw ProgramExit{ProgramExit::kInternal,
                          "the game loaded is on the graphics screen, which this display cannot "
                          "show"};
    changed_everything();
    touch();
    front_end_.resumed(*this);
}

std::unique_ptr<Machine> Machine::replay_to(int64_t program_us) const {
    auto save = std::make_shared<const Save>(save_now());
    std::string error;
    auto tape = Tape::parse(save->tape, error);
    if (!tape) throw std::runtime_error("the machine's own tape cannot be read: " + error);
    const RecordingHeader header = tape->header();
    auto front_end = std::make_unique<SilentFrontEnd>(header, program_us);
    auto m = std::make_unique<Machine>(*front_end, Clock(true, header.start_of_day_us, header.date),
                                       files_);
    m->owned_front_end_ = std::move(front_end);
    m->set_program(program_);
    m->resumed_from_ = save;
    m->put_over(
        std::make_unique<ReplayingOutside>(std::move(*tape), 0, *m->outside_, m->clock_,
                                           SaveReplay{&save->files, {}, program_us, &m->mouse_}));
    m->record_to(Recorder::in_memory(header));
    try {
        program_.body(*m);
    } catch (const MomentReached&) {
        // The moment asked for: the machine holds the program as it was then.
    } catch (const ProgramExit& e) {
        // The program ended before it (a tape that ends the program): as it then was.
        if (e.status == ProgramExit::kInternal) throw;
    }
    return m;
}

std::string Machine::input_text() const {
    std::string out = "keys " + std::to_string(keyboard_.waiting().size());
    for (const Key& k : keyboard_.waiting())
        out += " " + std::to_string(k.ch) + " " + std::to_string(k.scan) + " " +
               std::to_string(k.shift);
    out += " shift " + std::to_string(keyboard_.shift_state());
    const MouseDriver& m = mouse_;
    out += " mouse " + std::to_string(m.x) + " " + std::to_string(m.y) + " " +
           std::to_string(m.button_bits);
    for (const auto* counts :
         {&m.presses, &m.releases, &m.press_x, &m.press_y, &m.release_x, &m.release_y})
        for (const int v : *counts) out += " " + std::to_string(v);
    return out;
}

bool Machine::restore_input(std::string_view text) {
    if (text.empty()) return true;  // nothing waited
    std::vector<int64_t> numbers;
    std::vector<std::string_view> words;
    for (size_t at = 0; at < text.size();) {
        const size_t end = std::min(text.find(' ', at), text.size());
        const std::string_view w = text.substr(at, end - at);
        at = end + 1;
        int64_t v = 0;
        const auto [p, ec] = std::from_chars(w.data(), w.data() + w.size(), v);
        if (ec == std::errc{} && p == w.data() + w.size() && !w.empty())
            numbers.push_back(v);
        else
            words.push_back(w);
    }
    // keys N (3 numbers a key) shift S mouse X Y BITS (18 counts and places)
    if (words.size() != 3 || words[0] != "keys" || words[1] != "shift" || words[2] != "mouse" ||
        numbers.empty() || numbers[0] < 0 ||
        numbers[0] > static_cast<int64_t>(Keyboard::kCapacity) ||
        numbers.size() != static_cast<size_t>(1 + 3 * numbers[0] + 1 + 3 + 18))
        return false;
    const auto in = [](int64_t v, int64_t lo, int64_t hi) { return v >= lo && v <= hi; };
    size_t i = 1;
    keyboard_.clear();
    for (int64_t k = 0; k < numbers[0]; ++k, i += 3) {
        if (!in(numbers[i], 0, 255) || !in(numbers[i + 1], 0, 255) ||
            !in(numbers[i + 2], 0, 0xffff))
            return false;
        keyboard_.push(Key{static_cast<uint8_t>(numbers[i]), static_cast<uint8_t>(numbers[i + 1]),
                           static_cast<uint16_t>(numbers[i + 2])});
    }
    if (!in(numbers[i], 0, 0xffff)) return false;
    keyboard_.set_shift_state(static_cast<uint16_t>(numbers[i++]));
    MouseDriver& m = mouse_;
    if (!in(numbers[i], 0, 639) || !in(numbers[i + 1], 0, 349) || !in(numbers[i + 2], 0, 7))
        return false;
    m.x = static_cast<int>(numbers[i]);
    m.y = static_cast<int>(numbers[i + 1]);
    m.button_bits = static_cast<int>(numbers[i + 2]);
    i += 3;
    for (auto* counts :
         {&m.presses, &m.releases, &m.press_x, &m.press_y, &m.release_x, &m.release_y})
        for (int& v : *counts) {
            if (!in(numbers[i], 0, 1'000'000)) return false;
            v = static_cast<int>(numbers[i++]);
        }
    return true;
}

// ---- the program paused

void Machine::pause_program(bool paused) {
    clock_.stand_still(paused);
}

void Machine::wait_while_paused() {
    if (clock_.virtual_time()) {
        const int64_t next = front_end_.next_event_us(), now = frame_us();
        if (next != std::numeric_limits<int64_t>::max() && next > now) paused_us_ += next - now;
    } else {
        front_end_.sleep_us(*this, kIdleSliceUs);
    }
    pump_front_end();
}

void Machine::record_to(std::unique_ptr<Recorder> recorder) {
    auto recording = std::make_unique<RecordingOutside>(std::move(recorder), *outside_, clock_);
    recording_ = recording.get();
    // A loaded game's tape holds what its replay takes: the recording goes on after it.
    if (resuming_) recording_->stand_by();
    put_over(std::move(recording));
}

bool Machine::finish_recording() {
    return !recording_ || recording_->finish();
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

// A refused mode leaves the screen as it was. On a change to text only page 0 is cleared; the
// other pages keep their cells.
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

// Other widths, and calls in graphics mode, are ignored. An accepted call clears the active page
// even when the width stays the same.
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
    // Both numbers are checked before either is stored, so a refused call changes nothing.
    // Graphics mode has one page and accepts only 0 and 0.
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
    // A cell is 8 pixels wide at 80 columns and 16 at 40. Row 2, column 3 at 80 columns gives x
    // from 16 to 24 and y from 14 to 28.
    const int cell_width = GraphicsScreen::kWidth / width_;
    const int x = (column - 1) * cell_width, y = (row - 1) * kCellHeight;
    text_changed_.add(Box{x, y, x + cell_width, y + kCellHeight});
}

PictureChanges Machine::take_picture_changes() {
    PictureChanges changes;
    // exchange() empties what it reads, so a change of text is handed over once. When everything
    // has changed, the single boxes give way to one over the whole picture.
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
    // Positions outside the page read the nearest edge cell: row 0 gives row 1. The limit is the
    // page's full width, not the current one.
    return page.at(std::clamp(row, 1, kRows), std::clamp(column, 1, TextPage::kMaxColumns));
}

void Machine::cls() {
    if (mode_ == ScreenMode::kText) {
        active_text().fill(Cell{' ', static_cast<uint8_t>(fg_), static_cast<uint8_t>(bg_)});
        // Text changes have to be noted here; those of the graphics screen are fetched from
        // graphics_ when they are collected.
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
    // Each argument stands alone: one that is absent or out of range is skipped and the others
    // still count. Placing the cursor cancels a pending wrap, or the next character would first go
    // to a new line.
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

// Affects only what is written later. The foreground is kept up to 31, but put_char() uses its low
// four bits, so 20 prints as 4.
void Machine::color(std::optional<int> fg, std::optional<int> bg) {
    if (fg && *fg >= 0 && *fg <= 31) fg_ = *fg;
    if (bg && *bg >= 0 && *bg <= 15) bg_ = *bg;
}

int Machine::pos() const {
    return cursor_.column;
}

void Machine::put_char(unsigned char ch) {
    // A character in the last column leaves the cursor there, and the move to the next row waits
    // until another one follows. A full bottom row therefore does not scroll the screen before
    // there is more to print.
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
    touch();  // which also ends a run of empty polls (see idle_poll)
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
    // Print zones are 14 columns wide: from column 5 the next starts at (4 / 14 + 1) * 14 + 1 =
    // 15, so 10 blanks are printed. From column 71 it would be 85, past the edge, and a new line
    // begins instead.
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
    // Copies from the top down, so that each pixel row is read before it is overwritten. The
    // bottom 14 rows have no source and get the background colour.
    for (int y = 0; y < GraphicsScreen::kHeight - kCell; ++y)
        for (int x = 0; x < GraphicsScreen::kWidth; ++x)
            graphics_.pset(x, y, graphics_.point(x, y + kCell));
    graphics_.fill_box(0, GraphicsScreen::kHeight - kCell, GraphicsScreen::kWidth - 1,
                       GraphicsScreen::kHeight - 1, bg_ & 15);
}

// ---- keyboard

std::string Machine::inkey() {
    return let_in().key().text();
}

uint16_t Machine::shift_state() {
    return let_in().shift_state();
}

void Machine::clear_keys() {
    let_in();
    keyboard_.clear();
}

// ---- mouse driver

void Machine::mouse_call(int16_t& ax, int16_t& bx, int16_t& cx, int16_t& dx) {
    Outside& outside = let_in();
    // Functions 0, 3, 5 and 6 read the driver; the others are the program's own doing.
    if (ax == 0 || ax == 3 || ax == 5 || ax == 6) {
        const MouseRegisters r = outside.mouse({ax, bx, cx, dx}).registers;
        ax = r.ax, bx = r.bx, cx = r.cx, dx = r.dx;
        return;
    }
    if (mouse_.call(ax, bx, cx, dx)) touch();
}

// ---- time

void Machine::wait_until_us(int64_t t_us) {
    wait_core(t_us, nullptr);
}

bool Machine::wait_until_us(int64_t t_us, const std::function<bool()>& done) {
    return wait_core(t_us, done);
}

bool Machine::wait_core(int64_t t_us, const std::function<bool()>& done) {
    empty_polls_ = 0;
    let_in();
    if (clock_.virtual_time()) {
        for (;;) {
            if (done && done()) return true;
            const int64_t now = clock_.now_us();
            if (now >= t_us) return false;
            int64_t step = std::min(t_us, front_end_due_us());
            if (step <= now) step = t_us;  // the front end has nothing due before t
            clock_.advance_to(step);
            pump();
        }
    }
    for (;;) {
        if (done && done()) return true;
        const int64_t now = clock_.now_us();
        if (now >= t_us) return false;
        front_end_.sleep_us(*this, std::min(t_us - now, kIdleSliceUs));
        pump();
    }
}

bool Machine::wait_s_or_mouse(double seconds) {
    const int64_t wait_us = seconds > 0 ? static_cast<int64_t>(std::llround(seconds * 1e6)) : 0;
    return outside_->hand_wait(clock_.now_us() + wait_us).woke;
}

void Machine::wait_s(double seconds) {
    if (!(seconds > 0)) {
        let_in();
        return;
    }
    wait_core(clock_.now_us() + static_cast<int64_t>(std::llround(seconds * 1e6)), nullptr);
}

void Machine::idle_poll() {
    if (clock_.virtual_time()) {
        const int64_t now = clock_.now_us();
        int64_t t = now + kEmptyPollUs;
        const int64_t next = front_end_due_us();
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
