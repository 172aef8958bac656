#include "console/recording.h"

#include <algorithm>
#include <charconv>
#include <cinttypes>
#include <limits>

#include "console/cp437.h"
#include "console/key_codes.h"
#include "console/quote.h"

namespace gamepack {

namespace {

constexpr std::string_view kFirstLine = "# gamepack recording ";
constexpr size_t kBlockBytes = 64 * 1024;
constexpr int64_t kSendEveryUs = 1'000'000;
// The most events one entry may stand for, and a whole recording: far beyond any play.
constexpr int64_t kMostEvents = int64_t{1} << 50;
// The latest clock reading a recording may reach: about 285 years.
constexpr int64_t kLatestUs = int64_t{1} << 53;

std::vector<std::string_view> fields_of(std::string_view line) {
    std::vector<std::string_view> out;
    size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && line[at] == ' ') ++at;
        if (at >= line.size()) break;
        const size_t end = line.find(' ', at);
        out.push_back(line.substr(at, end == std::string_view::npos ? line.size() - at : end - at));
        if (end == std::string_view::npos) break;
        at = end;
    }
    return out;
}

template <class T>
std::optional<T> number(std::string_view s, int base = 10) {
    T v{};
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, base);
    if (ec != std::errc{} || end != s.data() + s.size() || s.empty()) return std::nullopt;
    return v;
}

std::optional<int16_t> register_value(std::string_view s) {
    return number<int16_t>(s);
}

std::string escape_name(std::string_view name) {
    std::string out;
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (unsigned char c : name) {
        if (c <= 0x20 || c >= 0x7f || c == '%') {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out.empty() ? "%" : out;
}

std::optional<std::string> unescape_name(std::string_view s) {
    if (s == "%") return std::string();
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '%') {
            out += s[i];
            continue;
        }
        if (i + 2 >= s.size()) return std::nullopt;
        const auto v = number<unsigned>(s.substr(i + 1, 2), 16);
        if (!v) return std::nullopt;
        out += static_cast<char>(*v);
        i += 2;
    }
    return out;
}

std::string two(int v) {
    return std::string{static_cast<char>('0' + v / 10 % 10), static_cast<char>('0' + v % 10)};
}

std::string clock_text(int64_t us) {
    const int64_t s = us / 1'000'000;
    std::string micro = std::to_string(us % 1'000'000);
    micro.insert(0, 6 - micro.size(), '0');
    return two(static_cast<int>(s / 3600)) + ":" + two(static_cast<int>(s / 60 % 60)) + ":" +
           two(static_cast<int>(s % 60)) + "." + micro;
}

std::optional<int64_t> parse_clock(std::string_view s) {
    if (s.size() != 15 || s[2] != ':' || s[5] != ':' || s[8] != '.') return std::nullopt;
    const auto h = number<int>(s.substr(0, 2)), m = number<int>(s.substr(3, 2)),
               sec = number<int>(s.substr(6, 2));
    const auto micro = number<int64_t>(s.substr(9, 6));
    if (!h || !m || !sec || !micro || *h > 23 || *m > 59 || *sec > 59) return std::nullopt;
    return ((*h * 60LL + *m) * 60 + *sec) * 1'000'000 + *micro;
}

std::optional<CivilDate> parse_civil(std::string_view s) {
    if (s.size() != 10 || s[2] != '-' || s[5] != '-') return std::nullopt;
    const auto mo = number<int>(s.substr(0, 2)), d = number<int>(s.substr(3, 2)),
               y = number<int>(s.substr(6, 4));
    if (!mo || !d || !y) return std::nullopt;
    const CivilDate date{*y, *mo, *d};
    if (date.year < 1 || date.month < 1 || date.month > 12 || date.day < 1 ||
        civil_from_days(days_from_civil(date)) != date)
        return std::nullopt;
    return date;
}

std::string date_text(const CivilDate& d) {
    std::string y = std::to_string(d.year);
    y.insert(0, y.size() < 4 ? 4 - y.size() : 0, '0');
    return two(d.month) + "-" + two(d.day) + "-" + y;
}

std::string hex64(uint64_t v) {
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016" PRIx64, v);
    return buf;
}

}  // namespace

const char* TapeEvent::what(Kind kind) {
    switch (kind) {
        case Kind::kKey:
            return "a key poll";
        case Kind::kShift:
            return "a shift-state reading";
        case Kind::kClock:
            return "a clock reading";
        case Kind::kMouse:
            return "a mouse reading";
        case Kind::kFile:
            return "a file read";
        case Kind::kLock:
            return "a file lock";
        case Kind::kWrite:
            return "a file write";
        case Kind::kPrinter:
            return "a printed page";
        case Kind::kEnd:
            return "the end of the program";
    }
    return "an event";
}

uint64_t digest_of(std::string_view bytes) {
    uint64_t h = 0xcbf29ce484222325ULL;
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 0x100000001b3ULL;
    }
    return h;
}

int64_t lock_event_value(Files::Saved locked) {
    switch (locked) {
        case Files::Saved::kYes:
            return 1;
        case Files::Saved::kWriteFailed:
            return -1;
        default:
            return 0;
    }
}

Files::Saved lock_of_event_value(int64_t value) {
    return value > 0   ? Files::Saved::kYes
           : value < 0 ? Files::Saved::kWriteFailed
                       : Files::Saved::kNoLock;
}

std::string recorded_file_name(std::string_view path) {
    const size_t slash = path.find_last_of('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

TapeEvent file_read_event(std::string_view path, const std::optional<std::string>& bytes) {
    TapeEvent e{TapeEvent::Kind::kFile};
    e.text = recorded_file_name(path);
    e.value = bytes ? static_cast<int64_t>(bytes->size()) : -1;
    e.digest = bytes ? digest_of(*bytes) : 0;
    return e;
}

// ---- lines

std::string event_line(const TapeEvent& e) {
    using Kind = TapeEvent::Kind;
    switch (e.kind) {
        case Kind::kKey: {
            if (e.text.empty()) return "k";
            const auto c0 = static_cast<unsigned char>(e.text[0]);
            std::string line = "k " + std::to_string(c0);
            if (c0 == 0 && e.text.size() > 1)
                line += " " + std::to_string(static_cast<unsigned char>(e.text[1]));
            return line + " " + std::to_string(e.at_us);
        }
        case Kind::kShift:
            return "s " + std::to_string(e.value);
        case Kind::kClock:
            return "c " + std::to_string(e.value);
        case Kind::kMouse: {
            std::string line = "m";
            for (int16_t r : e.mouse) line += " " + std::to_string(r);
            if (e.at_us >= 0) line += " " + std::to_string(e.at_us);
            return line;
        }
        case Kind::kFile:
            if (e.value < 0) return "f " + escape_name(e.text) + " -";
            return "f " + escape_name(e.text) + " " + std::to_string(e.value) + " " +
                   hex64(e.digest);
        case Kind::kLock:
            return "l " + escape_name(e.text) + " " + (e.value < 0 ? "-" : std::to_string(e.value));
        case Kind::kWrite:
            return "w " + escape_name(e.text) + " " + std::to_string(e.value);
        case Kind::kPrinter:
            return "p " + std::to_string(e.value);
        case Kind::kEnd:
            return "q " + std::to_string(e.value) + " " + std::to_string(e.steps) +
                   (e.text.empty() ? std::string() : " " + e.text);
    }
    return {};
}

std::optional<TapeEvent> parse_event_line(std::string_view line) {
    const auto f = fields_of(line);
    if (f.empty() || f[0].size() != 1) return std::nullopt;
    TapeEvent e;
    auto non_negative = [](std::string_view s) -> std::optional<int64_t> {
        const auto v = number<int64_t>(s);
        if (!v || *v < 0) return std::nullopt;
        return v;
    };
    switch (f[0][0]) {
        case 'k': {
            e.kind = TapeEvent::Kind::kKey;
            if (f.size() == 1) return e;
            const auto c = number<int>(f[1]);
            if (!c || *c < 0 || *c > 255) return std::nullopt;
            if (*c == 0) {
                if (f.size() != 4) return std::nullopt;
                const auto scan_code = number<int>(f[2]);
                if (!scan_code || *scan_code < 0 || *scan_code > 255) return std::nullopt;
                e.text = std::string{'\0', static_cast<char>(*scan_code)};
            } else {
                if (f.size() != 3) return std::nullopt;
                e.text = std::string(1, static_cast<char>(*c));
            }
            const auto at = non_negative(f.back());
            if (!at) return std::nullopt;
            e.at_us = *at;
            return e;
        }
        case 's': {
            e.kind = TapeEvent::Kind::kShift;
            const auto v = f.size() == 2 ? number<int>(f[1]) : std::nullopt;
            if (!v || *v < 0 || *v > 0xffff) return std::nullopt;
            e.value = *v;
            return e;
        }
        case 'c': {
            e.kind = TapeEvent::Kind::kClock;
            const auto v = f.size() == 2 ? non_negative(f[1]) : std::nullopt;
            if (!v) return std::nullopt;
            e.value = *v;
            return e;
        }
        case 'm': {
            e.kind = TapeEvent::Kind::kMouse;
            if (f.size() != 7 && f.size() != 8) return std::nullopt;
            for (size_t i = 0; i < 6; ++i) {
                const auto r = register_value(f[i + 1]);
                if (!r) return std::nullopt;
                e.mouse[i] = *r;
            }
            if (f.size() == 8) {
                const auto at = non_negative(f[7]);
                if (!at) return std::nullopt;
                e.at_us = *at;
            }
            return e;
        }
        case 'f': {
            e.kind = TapeEvent::Kind::kFile;
            if (f.size() != 3 && f.size() != 4) return std::nullopt;
            const auto name = unescape_name(f[1]);
            if (!name) return std::nullopt;
            e.text = *name;
            if (f.size() == 3) {
                if (f[2] != "-") return std::nullopt;
                e.value = -1;
                return e;
            }
            const auto size = non_negative(f[2]);
            const auto digest = f[3].size() == 16 ? number<uint64_t>(f[3], 16) : std::nullopt;
            if (!size || !digest) return std::nullopt;
            e.value = *size;
            e.digest = *digest;
            return e;
        }
        case 'l':
        case 'w': {
            const bool lock = f[0][0] == 'l';
            e.kind = lock ? TapeEvent::Kind::kLock : TapeEvent::Kind::kWrite;
            if (f.size() != 3 || (f[2] != "0" && f[2] != "1" && !(lock && f[2] == "-")))
                return std::nullopt;
            const auto name = unescape_name(f[1]);
            if (!name) return std::nullopt;
            e.text = *name;
            e.value = f[2] == "-" ? -1 : f[2] == "1";
            return e;
        }
        case 'p': {
            e.kind = TapeEvent::Kind::kPrinter;
            if (f.size() != 2 || (f[1] != "0" && f[1] != "1")) return std::nullopt;
            e.value = f[1] == "1";
            return e;
        }
        case 'q': {
            e.kind = TapeEvent::Kind::kEnd;
            if (f.size() != 3 && f.size() != 4) return std::nullopt;
            const auto status = number<int>(f[1]);
            const auto steps = non_negative(f[2]);
            if (!status || !steps) return std::nullopt;
            // A closed window and the harness's stop, or an error end that the outside
            // brought and the recording names.
            if (f.size() == 3
                    ? *status != 0 && *status != 3
                    : *status != ProgramExit::kInternal || !ProgramExit::outside_end(f[3]))
                return std::nullopt;
            e.value = *status;
            e.steps = *steps;
            if (f.size() == 4) e.text = std::string(f[3]);
            return e;
        }
        default:
            return std::nullopt;
    }
}

std::string header_text(const RecordingHeader& h) {
    std::string out(kFirstLine);
    out += std::to_string(h.format) + "\n# program " + escape_name(h.program) + "\n";
    out += "# version " + escape_name(h.version) + "\n";
    out += "# clock " + clock_text(h.start_of_day_us) + "\n";
    out += "# date " + date_text(h.date) + "\n";
    out += "# display palette=" + std::to_string(h.caps.palette) +
           " colour=" + std::to_string(h.caps.colour) +
           " graphics=" + std::to_string(h.caps.graphics) + "\n";
    out += "# mouse " + std::to_string(h.mouse_buttons) + "\n";
    out += "# front-end " + escape_name(h.front_end) + "\n";
    return out;
}

// ---- the recorder

std::unique_ptr<Recorder> Recorder::create(const std::string& path, const RecordingHeader& header,
                                           std::string& error) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        error = "cannot create the recording " + quote_outside(path);
        return nullptr;
    }
    std::unique_ptr<Recorder> r(new Recorder(file));
    r->write(header_text(header));
    return r;
}

Recorder::~Recorder() {
    if (file_) finish();
}

void Recorder::write(std::string_view text) {
    buffer_ += text;
    if (buffer_.size() >= kBlockBytes) send();
}

void Recorder::send() {
    if (!file_) return;
    if (!buffer_.empty() && std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size())
        failed_ = true;
    buffer_.clear();
    if (std::fflush(file_) != 0) failed_ = true;
}

void Recorder::flush_repeats() {
    if (repeats_ == 0) return;
    write("* " + std::to_string(repeats_) + "\n");
    repeats_ = 0;
}

void Recorder::add(const TapeEvent& event, int64_t now_us) {
    if (!file_) return;
    TapeEvent e = event;
    if (e.kind == TapeEvent::Kind::kClock) {
        // Clock readings are written as the time since the reading before.
        const int64_t delta = e.value - last_clock_us_;
        last_clock_us_ = e.value;
        e.value = delta;
    }
    if (last_ && *last_ == e) {
        ++repeats_;
    } else {
        flush_repeats();
        write(event_line(e));
        write("\n");
        last_ = e;
    }
    // A run of the same answer stays open until something else comes, so that how the
    // file was sent never shows in its lines.
    const bool key = e.kind == TapeEvent::Kind::kKey && !e.text.empty();
    if (key || e.kind == TapeEvent::Kind::kEnd || now_us - sent_us_ >= kSendEveryUs) {
        send();
        sent_us_ = now_us;
    }
}

bool Recorder::finish() {
    if (!file_) return !failed_;
    flush_repeats();
    send();
    if (std::fclose(file_) != 0) failed_ = true;
    file_ = nullptr;
    return !failed_;
}

// ---- the tape

std::optional<Tape> Tape::parse(std::string_view text, std::string& error) {
    Tape tape;
    size_t at = 0;
    int line_no = 0;
    bool header_done = false;
    bool have[5] = {};  // program, version, clock, date, display
    int64_t clock_us = 0;
    int64_t readings = 0;  // events other than empty key polls
    const std::string more_readings = "more readings than a recording holds (over " +
                                      std::to_string(kMostReadings) + " besides empty key polls)";
    const auto empty_poll = [](const TapeEvent& e) {
        return e.kind == TapeEvent::Kind::kKey && e.text.empty();
    };
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(at, end - at);
        at = end + 1;
        ++line_no;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        auto fail = [&](const std::string& why) {
            error = "line " + std::to_string(line_no) + ": " + why;
            return std::nullopt;
        };
        if (line_no == 1) {
            const std::string_view format = line.substr(std::min(line.size(), kFirstLine.size()));
            if (!line.starts_with(kFirstLine) || (format != "1" && format != "2"))
                return fail("not a recording of the game pack");
            tape.header_.format = format[0] - '0';
            continue;
        }
        if (!line.empty() && line[0] == '#') {
            if (header_done) return fail("a header line among the events");
            const auto f = fields_of(line.substr(1));
            if (f.empty()) continue;
            const std::string_view key = f[0];
            RecordingHeader& h = tape.header_;
            if (key == "program" || key == "version" || key == "front-end") {
                const auto v = f.size() == 2 ? unescape_name(f[1]) : std::nullopt;
                if (!v) return fail("a malformed " + std::string(key));
                if (key == "program") h.program = *v, have[0] = true;
                if (key == "version") h.version = *v, have[1] = true;
                if (key == "front-end") h.front_end = *v;
            } else if (key == "clock") {
                const auto v = f.size() == 2 ? parse_clock(f[1]) : std::nullopt;
                if (!v) return fail("a malformed clock");
                h.start_of_day_us = *v, have[2] = true;
            } else if (key == "date") {
                const auto v = f.size() == 2 ? parse_civil(f[1]) : std::nullopt;
                if (!v) return fail("a malformed date");
                h.date = *v, have[3] = true;
            } else if (key == "display") {
                if (f.size() != 4 || f[1].substr(0, 8) != "palette=" ||
                    f[2].substr(0, 7) != "colour=" || f[3].substr(0, 9) != "graphics=")
                    return fail("a malformed display");
                auto flag = [](std::string_view v) -> std::optional<bool> {
                    if (v == "0" || v == "1") return v == "1";
                    return std::nullopt;
                };
                const auto p = flag(f[1].substr(8)), c = flag(f[2].substr(7)),
                           g = flag(f[3].substr(9));
                if (!p || !c || !g) return fail("a malformed display");
                h.caps = DisplayCaps{*p, *c, *g};
                have[4] = true;
            } else if (key == "mouse") {
                const auto v = f.size() == 2 ? number<int>(f[1]) : std::nullopt;
                if (!v || *v < 0 || *v > 3) return fail("a malformed mouse");
                h.mouse_buttons = *v;
            }
            continue;
        }
        if (!header_done) {
            for (bool h : have)
                if (!h)
                    return fail("the header lacks the program, version, clock, date or display");
            header_done = true;
        }
        if (line.empty()) continue;
        if (line[0] == '*') {
            const auto f = fields_of(line);
            const auto n = f.size() == 2 ? number<int64_t>(f[1]) : std::nullopt;
            if (!n || *n < 1 || *n > kMostEvents) return fail("a malformed repeat");
            if (tape.entries_.empty()) return fail("a repeat with no event before it");
            Entry& last = tape.entries_.back();
            if (last.count > kMostEvents - *n || tape.total_ > kMostEvents - *n)
                return fail("too many events");
            if (last.event.kind == TapeEvent::Kind::kClock) {
                // Each repeat of a clock reading moves the clock on by the same step.
                if (last.event.value > 0 && *n > (kLatestUs - clock_us) / last.event.value)
                    return fail("a clock reading out of range");
                clock_us += last.event.value * *n;
            }
            if (!empty_poll(last.event) && (readings += *n) > kMostReadings)
                return fail(more_readings);
            last.count += *n;
            tape.total_ += *n;
            continue;
        }
        auto e = parse_event_line(line);
        if (!e) return fail("a malformed event " + quote_outside(line));
        if ((e->kind == TapeEvent::Kind::kWrite || e->kind == TapeEvent::Kind::kLock) &&
            tape.header_.format < 2)
            return fail("a lock or write in a recording of format 1, which holds none");
        if (e->kind == TapeEvent::Kind::kClock) {
            // Entries keep the step; the tape adds the steps up as it is taken.
            if (e->value > kLatestUs - clock_us) return fail("a clock reading out of range");
            clock_us += e->value;
        }
        if (tape.total_ >= kMostEvents) return fail("too many events");
        if (!empty_poll(*e) && ++readings > kMostReadings) return fail(more_readings);
        tape.entries_.push_back(Entry{std::move(*e), 1});
        ++tape.total_;
    }
    if (!header_done) {
        for (bool h : have)
            if (!h) {
                error = "the header lacks the program, version, clock, date or display";
                return std::nullopt;
            }
    }
    tape.settle();
    return tape;
}

void Tape::settle() {
    if (at_ >= entries_.size()) return;
    current_ = entries_[at_].event;
    if (current_.kind == TapeEvent::Kind::kClock) current_.value = clock_us_ + current_.value;
}

const TapeEvent* Tape::peek() const {
    return at_ < entries_.size() ? &current_ : nullptr;
}

void Tape::take() {
    if (at_ >= entries_.size()) return;
    ++taken_;
    if (current_.kind == TapeEvent::Kind::kClock) clock_us_ = current_.value;
    if (++used_ >= entries_[at_].count) {
        ++at_;
        used_ = 0;
    }
    settle();
}

int64_t Tape::take_run() {
    if (at_ >= entries_.size()) return 0;
    const Entry& entry = entries_[at_];
    const int64_t left = entry.count - used_;
    taken_ += left;
    // Each repeat of a clock reading moves the clock on by the same step.
    if (current_.kind == TapeEvent::Kind::kClock)
        clock_us_ = current_.value + entry.event.value * (left - 1);
    ++at_;
    used_ = 0;
    settle();
    return left;
}

// ---- a key script from a tape

namespace {

std::string key_token(const std::string& text) {
    if (text.empty()) return {};
    const auto c = static_cast<unsigned char>(text[0]);
    if (c == 0) {
        if (text.size() < 2) return {};
        const auto s = static_cast<uint8_t>(text[1]);
        struct Named {
            uint8_t code;
            const char* name;
        };
        static constexpr Named kScans[] = {
            {scan::kShiftTab, "<S-Tab>"}, {scan::kHome, "<Home>"}, {scan::kUp, "<Up>"},
            {scan::kPgUp, "<PgUp>"},      {scan::kLeft, "<Left>"}, {scan::kRight, "<Right>"},
            {scan::kEnd, "<End>"},        {scan::kDown, "<Down>"}, {scan::kPgDn, "<PgDn>"},
            {scan::kIns, "<Ins>"},        {scan::kDel, "<Del>"},   {scan::kCtrlEnd, "<C-End>"},
            {scan::kCtrlDel, "<C-Del>"},
        };
        for (const Named& n : kScans)
            if (n.code == s) return n.name;
        if (s >= scan::kF1 && s <= scan::kF10)
            return "<F" + std::to_string(s - scan::kF1 + 1) + ">";
        return {};
    }
    switch (c) {
        case chr::kEnter:
            return "<Enter>";
        case chr::kEsc:
            return "<Esc>";
        case chr::kTab:
            return "<Tab>";
        case chr::kBackspace:
            return "<BS>";
        case chr::kSpace:
            return "<Space>";
        case chr::kCtrlEnter:
            return "<C-Enter>";
        default:
            break;
    }
    if (c >= 1 && c <= 26) return std::string("<C-") + static_cast<char>('A' + c - 1) + ">";
    if (c < 32 || c == 127) return {};
    std::string utf8 = cp437_to_utf8(std::string(1, static_cast<char>(c)), false);
    std::string quoted = "\"";
    for (char ch : utf8) {
        if (ch == '"' || ch == '\\') quoted += '\\';
        quoted += ch;
    }
    return quoted + "\"";
}

}  // namespace

std::string key_script_from(const Tape& source) {
    Tape tape = source;
    std::string out =
        "# keys and mouse moves of a recording of " + quote_outside(tape.header().program) + "\n";
    int64_t previous_us = 0;
    int last_x = -1, last_y = -1, last_buttons = -1;
    auto at = [&](int64_t t_us) {
        const int64_t gap = std::max<int64_t>(0, t_us - previous_us);
        previous_us = std::max(previous_us, t_us);
        char buf[40];
        std::snprintf(buf, sizeof buf, "wait %" PRId64 ".%06" PRId64 " ", gap / 1'000'000,
                      gap % 1'000'000);
        return std::string(buf);
    };
    for (const TapeEvent* e; (e = tape.peek()) != nullptr;) {
        const bool key = e->kind == TapeEvent::Kind::kKey && !e->text.empty();
        const bool mouse = e->kind == TapeEvent::Kind::kMouse && e->mouse[0] == 3 && e->at_us >= 0;
        // The events that put nothing into the script, and the repeats of a mouse reading,
        // which move nothing, are passed over a run at a time: a long idle stretch is
        // one line of a recording and millions of events.
        if (!key && !mouse) {
            tape.take_run();
            continue;
        }
        if (key) {
            const int64_t at_us = e->at_us;
            const std::string token = key_token(e->text);
            // A key taken again and again at the same moment is typed as often as the
            // keyboard buffer holds keys; the rest would be dropped there.
            constexpr int64_t kBufferKeys = 15;
            const int64_t times = tape.take_run();
            if (token.empty()) {
                out += "# a key with no name in a key script at " + std::to_string(at_us) + " us\n";
                continue;
            }
            for (int64_t i = 0; i < std::min(times, kBufferKeys); ++i)
                out += at(at_us) + token + "\n";
            if (times > kBufferKeys)
                out += "# " + std::to_string(times - kBufferKeys) +
                       " more of it at the same moment, more than the keyboard buffer holds\n";
            continue;
        }
        const int x = e->mouse[4], y = e->mouse[5], buttons = e->mouse[3] & 7;
        if ((x != last_x || y != last_y || buttons != last_buttons) && x >= 0 && x <= 639 &&
            y >= 0 && y <= 349) {
            last_x = x, last_y = y, last_buttons = buttons;
            out += at(e->at_us) + "mouse " + std::to_string(x) + " " + std::to_string(y) + " " +
                   std::to_string(buttons) + "\n";
        }
        tape.take_run();
    }
    return out;
}

}  // namespace gamepack
