/*
 * Writes what passed between a program and its surroundings as a text of one-letter event lines,
 * and plays such a text back event by event. Recorder::add folds equal neighbours into one pending
 * entry; complete() then matches finished entries against an open group or hands them to
 * take_in(), which writes them or counts them as a copy of earlier ones. Tape::parse expands
 * copies, keeps a group repeat as a marker entry and checks the totals before peek, take and
 * take_run walk the entries. Both sides have to count entries alike, since copies and group
 * repeats refer back by number of entries.
 */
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

// The blank at the end belongs to it: the format digit follows directly, and Tape::parse takes
// whatever stands after this prefix as the format.
constexpr std::string_view kFirstLine = "# gamepack recording ";
// Unsent text of this size goes out at once, whatever the time since the last send.
constexpr size_t kBlockBytes = 64 * 1024;
constexpr int64_t kSendEveryUs = 1'000'000;
// The most events one entry may stand for, and a whole recording: far beyond any play.
constexpr int64_t kMostEvents = int64_t{1} << 50;
// The latest clock reading a recording may reach: about 285 years.
constexpr int64_t kLatestUs = int64_t{1} << 53;

// Splits at blanks only, and a run of blanks counts as one, so no field is ever empty. The fields
// are views into `line` and must not outlive its text.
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

// The whole of `s` has to be the number: trailing characters, a leading blank or plus sign, and a
// value that does not fit T all give nothing. Base 16 takes bare digits, without a 0x.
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

// Makes a name one field of a line: blanks, control bytes, bytes from 0x7f up and the percent sign
// become % and two hex digits, so "A B%" is written "A%20B%25".
std::string escape_name(std::string_view name) {
    std::string out;
    static constexpr char kHex[] = "0123456789ABCDEF";
    // Taken as unsigned, since a negative char would index kHex out of its bounds.
    for (unsigned char c : name) {
        if (c <= 0x20 || c >= 0x7f || c == '%') {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    // An empty name would leave no field at all and shift the ones after it; a lone % stands for
    // it, which no escaped name can be.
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
        // Two digits have to follow the percent sign: in "%41" the last index used is 2 of a size
        // of 3, while "%4" is refused.
        if (i + 2 >= s.size()) return std::nullopt;
        const auto v = number<unsigned>(s.substr(i + 1, 2), 16);
        if (!v) return std::nullopt;
        out += static_cast<char>(*v);
        i += 2;
    }
    return out;
}

// The last two decimal digits of a value that is not negative: 7 gives "07", 123 gives "23".
std::string two(int v) {
    return std::string{static_cast<char>('0' + v / 10 % 10), static_cast<char>('0' + v % 10)};
}

// Time of day from microseconds: 3,723,000,045 is 3723 s and 45 us, written "01:02:03.000045". The
// fraction is padded to six digits because parse_clock reads fixed columns.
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
    // The 60LL makes the sum 64 bits wide before it is multiplied up to microseconds, which an int
    // could not hold.
    return ((*h * 60LL + *m) * 60 + *sec) * 1'000'000 + *micro;
}

// Reads month-day-year in fixed columns, the order date_text writes, whereas CivilDate is filled
// with the year first.
std::optional<CivilDate> parse_civil(std::string_view s) {
    if (s.size() != 10 || s[2] != '-' || s[5] != '-') return std::nullopt;
    const auto mo = number<int>(s.substr(0, 2)), d = number<int>(s.substr(3, 2)),
               y = number<int>(s.substr(6, 4));
    if (!mo || !d || !y) return std::nullopt;
    const CivilDate date{*y, *mo, *d};
    // The trip through the day count finds days a month does not have: 02-30 comes back as another
    // date and is refused.
    if (date.year < 1 || date.month < 1 || date.month > 12 || date.day < 1 ||
        civil_from_days(days_from_civil(date)) != date)
        return std::nullopt;
    return date;
}

std::string date_text(const CivilDate& d) {
    std::string y = std::to_string(d.year);
    // Padded to four digits for parse_civil's columns; the size test keeps the subtraction from
    // wrapping round for a longer year.
    y.insert(0, y.size() < 4 ? 4 - y.size() : 0, '0');
    return two(d.month) + "-" + two(d.day) + "-" + y;
}

// Sixteen digits with leading zeros, plus the terminator in the buffer. parse_event_line refuses a
// digest of any other length.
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
        case Kind::kHandWait:
            return "a wait the mouse may end";
        case Kind::kEnd:
            return "the end of the program";
    }
    return "an event";
}

// The 64-bit FNV-1a hash. Its results are stored in recordings as the digests of files, so a
// change here would make the files of existing recordings seem different.
uint64_t digest_of(std::string_view bytes) {
    uint64_t h = 0xcbf29ce484222325ULL;
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 0x100000001b3ULL;
    }
    return h;
}

// Three answers in one number: 1 for a lock gained, -1 for a failed write, 0 for the rest.
// event_line writes the -1 as "-".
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

// Goes by the sign alone, so whatever lock_event_value put under 0 comes back as kNoLock.
Files::Saved lock_of_event_value(int64_t value) {
    return value > 0   ? Files::Saved::kYes
           : value < 0 ? Files::Saved::kWriteFailed
                       : Files::Saved::kNoLock;
}

// Keeps the part after the last '/', so a recording does not depend on the directory the program
// ran in. A path that ends in '/' gives an empty name.
std::string recorded_file_name(std::string_view path) {
    const size_t slash = path.find_last_of('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

namespace {
// The words of a file's read problems in a recording, by ReadProblem (kNone: none).
constexpr std::string_view kProblemWords[] = {"", "missing", "not-a-file", "too-large",
                                              "unreadable"};
}  // namespace

// A read that failed has the value -1, and its digest field then carries the ReadProblem instead
// of a hash. An empty file is a read that worked: value 0 and the digest of no bytes.
TapeEvent file_read_event(std::string_view path, const std::optional<std::string>& bytes,
                          ReadProblem problem) {
    TapeEvent e{TapeEvent::Kind::kFile};
    e.text = recorded_file_name(path);
    e.value = bytes ? static_cast<int64_t>(bytes->size()) : -1;
    e.digest = bytes ? digest_of(*bytes) : static_cast<uint64_t>(problem);
    return e;
}

// The bound matters to event_line, which uses the result as an index into kProblemWords. With a
// value of 0 or more the digest is a real hash and says nothing about a problem.
ReadProblem read_problem_of(const TapeEvent& e) {
    if (e.value >= 0 || e.digest >= std::size(kProblemWords)) return ReadProblem::kNone;
    return static_cast<ReadProblem>(e.digest);
}

// ---- lines

std::string event_line(const TapeEvent& e) {
    using Kind = TapeEvent::Kind;
    switch (e.kind) {
        case Kind::kKey: {
            // No text is a poll that found no key: a bare "k", or "k ~ N" when the poll carries a
            // time.
            if (e.text.empty()) return e.at_us >= 0 ? "k ~ " + std::to_string(e.at_us) : "k";
            const auto c0 = static_cast<unsigned char>(e.text[0]);
            // The first byte goes out as a decimal number: 'A' at 1500 us is "k 65 1500". A first
            // byte of 0 announces a second one, as in "k 0 72 1500".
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
            // The time is left out when negative; the parser tells the two forms apart by the
            // number of fields.
            if (e.at_us >= 0) line += " " + std::to_string(e.at_us);
            return line;
        }
        case Kind::kFile:
            if (e.value < 0) {
                // A failed read without a known problem gets the empty word and is written as "f
                // NAME -" with nothing after it.
                const std::string_view why = kProblemWords[static_cast<int>(read_problem_of(e))];
                return "f " + escape_name(e.text) + " -" +
                       (why.empty() ? "" : " " + std::string(why));
            }
            return "f " + escape_name(e.text) + " " + std::to_string(e.value) + " " +
                   hex64(e.digest);
        case Kind::kLock:
            return "l " + escape_name(e.text) + " " + (e.value < 0 ? "-" : std::to_string(e.value));
        case Kind::kWrite:
            return "w " + escape_name(e.text) + " " + std::to_string(e.value);
        case Kind::kPrinter:
            return "p " + std::to_string(e.value);
        case Kind::kHandWait:
            return "a " + std::to_string(e.value) + " " + std::to_string(e.at_us);
        case Kind::kEnd:
            // The text is the word of an end brought from outside; it is added only when there is
            // one, since an extra field changes which statuses the parser accepts.
            return "q " + std::to_string(e.value) + " " + std::to_string(e.steps) +
                   (e.text.empty() ? std::string() : " " + e.text);
    }
    return {};
}

// The reverse of event_line for one line. Each kind checks its exact number of fields, so a line
// with something extra is refused and not read in part. The value of a clock event is still the
// step since the reading before; the Tape adds the steps up.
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
            if (f[1] == "~") {
                const auto passed = f.size() == 3 ? non_negative(f[2]) : std::nullopt;
                // Only 0 to 999 is accepted for a poll that found no key.
                if (!passed || *passed >= 1000) return std::nullopt;
                e.at_us = *passed;
                return e;
            }
            const auto c = number<int>(f[1]);
            if (!c || *c < 0 || *c > 255) return std::nullopt;
            // Byte 0 has to be followed by a scan code, which makes four fields; any other byte
            // makes three.
            if (*c == 0) {
                if (f.size() != 4) return std::nullopt;
                const auto scan_code = number<int>(f[2]);
                if (!scan_code || *scan_code < 0 || *scan_code > 255) return std::nullopt;
                // Built from single characters, because a string made from a C string would end at
                // the zero byte.
                e.text = std::string{'\0', static_cast<char>(*scan_code)};
            } else {
                if (f.size() != 3) return std::nullopt;
                e.text = std::string(1, static_cast<char>(*c));
            }
            // The time is the last field in both forms, the one with a scan code and the one
            // without.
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
            // The letter and six registers make 7 fields; an eighth is the time.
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
            if (f[2] == "-") {
                e.value = -1;
                if (f.size() == 3) return e;
                // Starts at 1 because word 0 is the empty one for no problem. A word that matches
                // none leaves the digest at 0, and the line is refused.
                for (size_t i = 1; i < std::size(kProblemWords); ++i)
                    if (f[3] == kProblemWords[i]) e.digest = i;
                if (e.digest == 0) return std::nullopt;
                return e;
            }
            if (f.size() != 4) return std::nullopt;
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
            // Only a lock has the third answer "-"; a write either worked or did not.
            if (f.size() != 3 || (f[2] != "0" && f[2] != "1" && !(lock && f[2] == "-")))
                return std::nullopt;
            const auto name = unescape_name(f[1]);
            if (!name) return std::nullopt;
            e.text = *name;
            e.value = f[2] == "-" ? -1 : f[2] == "1";
            return e;
        }
        case 'a': {
            e.kind = TapeEvent::Kind::kHandWait;
            if (f.size() != 3 || (f[1] != "0" && f[1] != "1")) return std::nullopt;
            const auto at = non_negative(f[2]);
            if (!at) return std::nullopt;
            e.value = f[1] == "1";
            e.at_us = *at;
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

// The escaped names keep each header entry to its fixed number of fields, which Tape::parse
// insists on. The first line has to stay first; the parser takes the others in any order, and does
// without the mouse, front-end and time lines.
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
    out += std::string("# time ") + (h.virtual_time ? "virtual" : "real") + "\n";
    return out;
}

// ---- the recorder

std::unique_ptr<Recorder> Recorder::create(const std::string& path, const RecordingHeader& header,
                                           std::string& error) {
    // Binary mode keeps the line ends as written on each platform. An existing file at this path
    // is emptied.
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        error = "cannot create the recording " + quote_outside(path);
        return nullptr;
    }
    std::unique_ptr<Recorder> r(new Recorder(file));
    // The header goes through write() like any other text, so text() begins with it too.
    r->write(header_text(header));
    r->virtual_time_ = header.virtual_time;
    return r;
}

// A recorder without a file: the lines gather in text_ alone, and send() merely marks them as
// sent.
std::unique_ptr<Recorder> Recorder::in_memory(const RecordingHeader& header) {
    std::unique_ptr<Recorder> r(new Recorder(nullptr));
    r->write(header_text(header));
    r->virtual_time_ = header.virtual_time;
    return r;
}

// The result of finish() is lost here; a caller that wants to know whether the file was written
// has to call it first.
Recorder::~Recorder() {
    if (!finished_) finish();
}

// text_ keeps the whole recording, sent or not, because text() returns it; sent_ marks how far the
// file has it.
void Recorder::write(std::string_view text) {
    text_ += text;
    if (text_.size() - sent_ >= kBlockBytes) send();
}

void Recorder::send() {
    if (!file_) {
        sent_ = text_.size();
        return;
    }
    const size_t n = text_.size() - sent_;
    // A short write is noted and not tried again: sent_ moves on all the same, and failed_ stays
    // set until finish() reports it.
    if (n > 0 && std::fwrite(text_.data() + sent_, 1, n, file_) != n) failed_ = true;
    sent_ = text_.size();
    // Flushed each time, so that another process reading the file sees the lines without waiting
    // for the C library's buffer to fill.
    if (std::fflush(file_) != 0) failed_ = true;
}

// Puts an earlier recording's text in place of what is held so far, so it belongs before the first
// event, while the header from create() is still unsent; `text` has to bring its own header. With
// sent_ at 0 the next send puts all of it into the file. The window is left alone, so copies reach
// back only to entries added through this recorder.
void Recorder::go_on_after(std::string text, int64_t last_clock_us) {
    text_ = std::move(text);
    if (!text_.empty() && text_.back() != '\n') text_ += '\n';
    sent_ = 0;
    // The next clock step is measured from here, which lets the steps of the joined text add up
    // without a jump.
    last_clock_us_ = last_clock_us;
}

// One line for the event and one for its further repeats: an entry counted 4 times gives its line
// and "* 3".
std::string Recorder::lines_of(const Entry& entry) {
    std::string out = event_line(entry.event) + "\n";
    if (entry.count > 1) out += "* " + std::to_string(entry.count - 1) + "\n";
    return out;
}

void Recorder::add(const TapeEvent& event, int64_t now_us) {
    if (finished_) return;
    TapeEvent e = event;
    // Steps let a steady clock fold into one entry: after a reading at 1000, readings at 1500,
    // 2000 and 2500 are three times the step 500, written "c 500" and "* 2".
    if (e.kind == TapeEvent::Kind::kClock) {
        // Clock readings are written as the time since the reading before.
        const int64_t delta = e.value - last_clock_us_;
        last_clock_us_ = e.value;
        e.value = delta;
    }
    // Compared after a clock reading has become a step; the absolute times would differ and never
    // form a run.
    if (pending_ && pending_->event == e) {
        ++pending_->count;
    } else {
        // The run before has to be completed first, or the order of the lines would no longer be
        // the order of the events.
        if (pending_) complete(*pending_);
        pending_ = Entry{e, 1};
    }
    // A key and an end go out as they come, whoever watches the file sees each key as
    // the program takes it; a run of the same answer, or of the same few answers over
    // and over, stays open until something else comes, so that how the file was sent
    // never shows in its lines.
    const bool key = e.kind == TapeEvent::Kind::kKey && !e.text.empty();
    if (key || e.kind == TapeEvent::Kind::kEnd) {
        complete(*pending_);
        pending_.reset();
    }
    if (key || e.kind == TapeEvent::Kind::kEnd || now_us - sent_us_ >= kSendEveryUs) {
        send();
        sent_us_ = now_us;
    }
}

// With a group open, entries are checked against its next expected member and nothing is written
// while they match. Take the entries A B A B, which open the group A B, then A B A C: one round is
// counted, A is a begun round, and C ends the group, so "+ 1 2" is written, A is taken in as an
// ordinary entry, and C after it.
void Recorder::complete(const Entry& entry) {
    if (!group_.empty()) {
        if (entry == group_[group_done_]) {
            if (++group_done_ == group_.size()) {
                ++group_repeats_;
                group_done_ = 0;
            }
            return;
        }
        // The group ends; what is taken in of it may begin another, which this entry
        // meets in turn.
        end_group();
        complete(entry);
        return;
    }
    take_in(entry);
}

// Equal entries have to hash alike; unequal ones may collide, which does no harm because take_in
// compares the entries themselves before it uses a place.
uint64_t Recorder::hash_of(const Entry& entry) {
    const TapeEvent& e = entry.event;
    uint64_t h = digest_of(e.text) ^ (static_cast<uint64_t>(e.kind) << 56);
    for (const int64_t v : {e.value, static_cast<int64_t>(e.digest), e.at_us, e.steps, entry.count})
        h = (h ^ static_cast<uint64_t>(v)) * 0x100000001b3ULL;
    for (const int16_t r : e.mouse) h = (h ^ static_cast<uint16_t>(r)) * 0x100000001b3ULL;
    return h;
}

// Adds to window_ and earlier_ together; the two have to stay the same length, since one index
// serves both. Places are counted from the start of the recording, not of the window, so they stay
// valid when trim_window drops the front.
void Recorder::append(const Entry& entry) {
    const size_t here = window_start_ + window_.size();
    // A marker of a group repeat matches nothing, and is looked for by no one.
    if (entry.count > 0) {
        // last_at_ holds the latest place of a hash, and earlier_ links each place to the one
        // before. An entry seen at 3, 10 and 20 gives 20 in last_at_, then 10, 3 and kNone along
        // the links.
        auto [at, fresh] = last_at_.try_emplace(hash_of(entry), here);
        earlier_.push_back(fresh ? kNone : at->second);
        at->second = here;
    } else {
        earlier_.push_back(kNone);
    }
    window_.push_back(entry);
}

// Lets the window grow to twice the reach of a copy before cutting it back to that reach, so the
// costly erase at the front is rare. With M for kMostCopyBack, 2M + 1 entries lose M + 1 and keep
// M.
void Recorder::trim_window() {
    if (window_.size() <= 2 * kMostCopyBack) return;
    const size_t drop = window_.size() - kMostCopyBack;
    window_.erase(window_.begin(), window_.begin() + static_cast<std::ptrdiff_t>(drop));
    earlier_.erase(earlier_.begin(), earlier_.begin() + static_cast<std::ptrdiff_t>(drop));
    // Places below this are gone from the window. last_at_ and earlier_ may still name them, so
    // take_in checks against window_start_ before it indexes.
    window_start_ += drop;
}

// Three outcomes: the entry carries on the open copy, begins a new one, or is written as lines. In
// each it is appended to the window, so that later entries can refer to it, and look_for_group()
// is asked whether a round has just repeated.
void Recorder::take_in(const Entry& entry) {
    if (copy_length_ > 0) {
        // The copies still running on: those whose next entry is this one.
        std::vector<size_t> still;
        // The window grows with each entry, so the same distance back gives the next entry of the
        // source: after A B C D A, with a distance of 4 and 5 entries held, B is compared with
        // place 1, which is B. The length stays within the distance, because Tape::parse refuses a
        // copy longer than that.
        for (const size_t back : copy_backs_)
            if (copy_length_ < back && window_[window_.size() - back] == entry)
                still.push_back(back);
        // Sources that stop matching drop out here, so those left at the end are the ones that ran
        // longest.
        if (!still.empty()) {
            copy_backs_ = std::move(still);
            append(entry);
            ++copy_length_;
            look_for_group();
            return;
        }
        // No source goes on with this entry. The copy is written first, and the entry is then
        // looked at afresh and may begin another.
        end_copy();
    }
    // The same entry not long before: a copy of what followed it may begin, from each of
    // its last few times; the one that runs longest is written.
    const size_t here = window_start_ + window_.size();
    const auto seen = last_at_.find(hash_of(entry));
    size_t at = seen == last_at_.end() ? kNone : seen->second;
    // Follows the links from the latest place to older ones, and stops at the end of the chain, at
    // a place no longer in the window, or after kCopiesTried places, which bounds the work for an
    // entry that turns up often.
    for (int looked = 0; at != kNone && at >= window_start_ && looked < kCopiesTried; ++looked) {
        const size_t back = here - at;
        // Each link leads further back, so once one place is too far, the rest are as well.
        if (back > kMostCopyBack) break;
        // A distance of 1 could carry a copy of one entry only. The comparison rules out another
        // entry with the same hash.
        if (back >= 2 && window_[at - window_start_] == entry) copy_backs_.push_back(back);
        at = earlier_[at - window_start_];
    }
    if (!copy_backs_.empty()) {
        // Nothing is written yet for this entry: copy_text() works out its line when the copy
        // ends, or when text() asks in between.
        copy_length_ = 1;
        append(entry);
        look_for_group();
        return;
    }
    write(lines_of(entry));
    append(entry);
    trim_window();
    look_for_group();
}

// Looks for the last k entries standing twice at the end of the window, trying the shortest k
// first. After A B A B, k = 2 opens the group A B. Both rounds are already written or held in the
// copy, so counting starts from 0.
void Recorder::look_for_group() {
    // The last few entries twice in a row: what follows is counted as their repeats.
    const size_t n = window_.size();
    for (size_t k = 2; k <= kMostGroupLines && 2 * k <= n; ++k) {
        // A cheap test of the last entry, which saves comparing whole rounds for most lengths.
        if (!(window_[n - 1] == window_[n - 1 - k])) continue;
        if (!std::equal(window_.end() - static_cast<std::ptrdiff_t>(k), window_.end(),
                        window_.end() - static_cast<std::ptrdiff_t>(2 * k)))
            continue;
        // A "+" line refers to the entries right before it, so an open copy has to be in the text
        // first. Ending it may trim the window; the group is therefore taken from the window's
        // end, where the places still hold.
        if (copy_length_ > 0) end_copy();
        group_.assign(window_.end() - static_cast<std::ptrdiff_t>(k), window_.end());
        group_repeats_ = 0;
        group_done_ = 0;
        return;
    }
}

// Gives the shorter of the two ways to write the open copy, the plain lines winning a tie: the
// entries "k" and "s 0" take 6 bytes as lines, as does "= 5 2", so the lines are used. Needs at
// least one distance in copy_backs_; the first is the nearest source.
std::string Recorder::copy_text() const {
    const std::string copy =
        "= " + std::to_string(copy_backs_.front()) + " " + std::to_string(copy_length_) + "\n";
    std::string lines;
    for (size_t i = window_.size() - copy_length_; i < window_.size(); ++i)
        lines += lines_of(window_[i]);
    return lines.size() <= copy.size() ? lines : copy;
}

// The text has to be made before the distances and the length are cleared, since it is built from
// them.
void Recorder::end_copy() {
    write(copy_text());
    copy_backs_.clear();
    copy_length_ = 0;
    trim_window();
}

void Recorder::end_group() {
    // Copied out first: group_ is cleared below, and taking the part in again may fill it with a
    // new group.
    const std::vector<Entry> part(group_.begin(),
                                  group_.begin() + static_cast<std::ptrdiff_t>(group_done_));
    // With no full round beyond the two that opened the group there is nothing to count, as those
    // two stand in the text already.
    if (group_repeats_ > 0) {
        write("+ " + std::to_string(group_repeats_) + " " + std::to_string(group_.size()) + "\n");
        // The repeats are no entries of the window: in their place stands one that
        // nothing matches, as a reader holds one entry for the group repeat, so that no
        // copy or group takes it in.
        Entry marker;
        // A count of 0 occurs in no real entry, and it tells append() to leave the marker out of
        // the hash chains.
        marker.count = 0;
        // The running number makes each marker differ from the others; two alike could be taken by
        // look_for_group for part of a repeated round.
        marker.event.steps = ++markers_;
        append(marker);
    }
    // Cleared before the part is taken in, or complete() would go on matching it against the group
    // that has just ended.
    group_.clear();
    group_repeats_ = 0;
    group_done_ = 0;
    // The part is taken in as if it came now (it may begin another group).
    for (const Entry& e : part) complete(e);
}

// What the open group or copy and the pending entry would read as if written now, without changing
// any of them. A group and a copy are not open together: look_for_group ends the copy as it opens
// a group, and take_in is not reached while one is open.
std::string Recorder::open_text() const {
    std::string out;
    if (!group_.empty()) {
        if (group_repeats_ > 0)
            out +=
                "+ " + std::to_string(group_repeats_) + " " + std::to_string(group_.size()) + "\n";
        // What comes after a group repeat stands in lines of its own.
        for (size_t i = 0; i < group_done_; ++i) out += lines_of(group_[i]);
    } else if (copy_length_ > 0) {
        out += copy_text();
    }
    // The pending entry is the newest and has not been through complete() yet, so it comes last.
    if (pending_) out += lines_of(*pending_);
    return out;
}

std::string Recorder::text() const {
    return text_ + open_text();
}

// Closes the file and reports whether each write to it worked. A second call does nothing but give
// the result again, and add() ignores events from here on.
bool Recorder::finish() {
    if (finished_) return !failed_;
    finished_ = true;
    if (pending_) complete(*pending_);
    pending_.reset();
    if (!group_.empty()) end_group();
    if (copy_length_ > 0) end_copy();
    send();
    if (file_ && std::fclose(file_) != 0) failed_ = true;
    file_ = nullptr;
    return !failed_;
}

// ---- the tape

namespace {
// How many entries a recording's text makes, copies expanded (at most `most` + 1): one
// a line but for a copy's, which makes its N. Counted first, so that the entries are
// put in place once and not moved as they grow (an hour of play makes a million).
size_t entries_in(std::string_view text, size_t most) {
    // An estimate for reserving memory only: a malformed line is counted as one entry here and
    // refused later by the parser.
    size_t entries = 0;
    for (size_t at = 0; at < text.size() && entries <= most;) {
        size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(at, end - at);
        at = end + 1;
        size_t n = 1;
        if (line.starts_with("= ")) {
            // In "= 40 12" the number after the last blank is 12, the entries the copy makes. With
            // one number only, the last blfound blank is the one after the sign, and the line
            // counts as one.
            const size_t blank = line.rfind(' ');
            if (const auto v = number<size_t>(line.substr(blank + 1)); v && blank > 1) n = *v;
        }
        // Capped before it is added, so that a huge number in the text can neither overflow the
        // sum nor ask for a huge reservation.
        entries += std::min(n, most + 1);
    }
    return std::min(entries, most + 1);
}
}  // namespace

// Reads the text line by line into entries, and gives nothing, with the reason in `error`, at the
// first line it cannot accept. The running totals of events, readings and clock time are checked
// before each addition, as a few short lines can stand for an enormous number of events.
std::optional<Tape> Tape::parse(std::string_view text, std::string& error) {
    Tape tape;
    auto entries = std::make_shared<std::vector<Entry>>();
    entries->reserve(entries_in(text, kMostEntries));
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
        // Accepts text whose line ends were turned into CR LF on the way.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        auto fail = [&](const std::string& why) {
            error = "line " + std::to_string(line_no) + ": " + why;
            return std::nullopt;
        };
        if (line_no == 1) {
            // The min keeps substr within bounds when the first line is shorter than the prefix;
            // starts_with then refuses it.
            const std::string_view format = line.substr(std::min(line.size(), kFirstLine.size()));
            if (!line.starts_with(kFirstLine) || (format != "1" && format != "2" && format != "3"))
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
            } else if (key == "time") {
                if (f.size() != 2 || (f[1] != "virtual" && f[1] != "real"))
                    return fail("a malformed time");
                h.virtual_time = f[1] == "virtual";
            } else if (key == "mouse") {
                const auto v = f.size() == 2 ? number<int>(f[1]) : std::nullopt;
                if (!v || *v < 0 || *v > 3) return fail("a malformed mouse");
                h.mouse_buttons = *v;
            }
            // A header line whose key is none of the above is passed over without an error.
            continue;
        }
        // Checked once, at the first line that is not a header line, even an empty one. From there
        // on a line that begins with # is an error.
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
            if (entries->empty()) return fail("a repeat with no event before it");
            Entry& last = entries->back();
            if (last.group > 0) return fail("a repeat of a group repeat");
            // Written as a subtraction from the limit, since adding first could overflow; both
            // sides are known to lie within the limit. The later checks follow the same pattern.
            if (last.count > kMostEvents - *n || tape.total_ > kMostEvents - *n)
                return fail("too many events");
            if (last.event.kind == TapeEvent::Kind::kClock) {
                // Each repeat of a clock reading moves the clock on by the same step.
                if (last.event.value > 0 && *n > (kLatestUs - clock_us) / last.event.value)
                    return fail("a clock reading out of range");
                clock_us += last.event.value * *n;
            }
            // Polls that found no key are left out of the limit on readings, as an idle program
            // makes them in great numbers.
            if (!empty_poll(last.event) && (readings += *n) > kMostReadings)
                return fail(more_readings);
            // The number counts the repeats after the first: an event line and "* 3" make a count
            // of 4, and a second such line would add to it.
            last.count += *n;
            tape.total_ += *n;
            continue;
        }
        if (line[0] == '+') {
            const auto f = fields_of(line);
            const auto n = f.size() == 3 ? number<int64_t>(f[1]) : std::nullopt;
            const auto k = f.size() == 3 ? number<size_t>(f[2]) : std::nullopt;
            // The group may not be longer than the recorder's own limit, which also bounds the
            // loop over its entries below.
            if (!n || !k || *n < 1 || *n > kMostEvents || *k < 1 || *k > Recorder::kMostGroupLines)
                return fail("a malformed group repeat");
            if (tape.header_.format < 3)
                return fail("a group repeat in a recording of format " +
                            std::to_string(tape.header_.format) + ", which holds none");
            if (entries->size() < *k) return fail("a group repeat of entries that are not there");
            // What one round of the group holds: events, readings and the clock's steps.
            int64_t events = 0, group_readings = 0, steps_us = 0;
            for (size_t i = entries->size() - *k; i < entries->size(); ++i) {
                const Entry& entry = (*entries)[i];
                // Playback keeps a single count of rounds left, so a group inside a group could
                // not be followed.
                if (entry.group > 0) return fail("a group repeat that takes in another");
                events += entry.count;
                if (!empty_poll(entry.event)) group_readings += entry.count;
                if (entry.event.kind == TapeEvent::Kind::kClock) {
                    if (entry.event.value > 0 &&
                        entry.count > (kLatestUs - steps_us) / entry.event.value)
                        return fail("a clock reading out of range");
                    steps_us += entry.event.value * entry.count;
                }
            }
            // Divides where a multiplication might overflow. With entries counted 1 and 3, one
            // round is 4 events, and "+ 5 2" adds 20 to the total.
            if (events > (kMostEvents - tape.total_) / *n) return fail("too many events");
            if (group_readings > 0 && group_readings > (kMostReadings - readings) / *n)
                return fail(more_readings);
            if (steps_us > 0 && steps_us > (kLatestUs - clock_us) / *n)
                return fail("a clock reading out of range");
            tape.total_ += events * *n;
            readings += group_readings * *n;
            clock_us += steps_us * *n;
            // The group is not expanded: one entry stands for it, with the further rounds as its
            // count and the number of entries to go back as its group. It counts as one entry for
            // the distances of later copies, as the recorder's marker does.
            Entry marker{TapeEvent{}, *n};
            marker.group = *k;
            entries->push_back(std::move(marker));
            continue;
        }
        if (line[0] == '=') {
            const auto f = fields_of(line);
            const auto back = f.size() == 3 ? number<size_t>(f[1]) : std::nullopt;
            const auto n = f.size() == 3 ? number<size_t>(f[2]) : std::nullopt;
            if (!back || !n || *back < 1 || *back > Recorder::kMostCopyBack || *n < 1 || *n > *back)
                return fail("a malformed copy");
            if (tape.header_.format < 3)
                return fail("a copy in a recording of format " +
                            std::to_string(tape.header_.format) + ", which holds none");
            // The min keeps the subtraction from wrapping round when the distance is too large;
            // the next line then refuses it.
            const size_t from = entries->size() - std::min(*back, entries->size());
            if (entries->size() < *back) return fail("a copy of entries that are not there");
            for (size_t i = from; i < from + *n; ++i)
                if ((*entries)[i].group > 0) return fail("a copy that takes in a group repeat");
            if (entries->size() + *n > kMostEntries) return fail("too many events");
            for (size_t i = from; i < from + *n; ++i) {
                // Taken by value, because push_back below may move the vector's contents while a
                // reference into it is in use.
                const Entry entry = (*entries)[i];
                if (entry.count > kMostEvents - tape.total_) return fail("too many events");
                if (!empty_poll(entry.event) && (readings += entry.count) > kMostReadings)
                    return fail(more_readings);
                if (entry.event.kind == TapeEvent::Kind::kClock) {
                    if (entry.event.value > 0 &&
                        entry.count > (kLatestUs - clock_us) / entry.event.value)
                        return fail("a clock reading out of range");
                    // The entry copied holds a step and not a time, so the same entry is right at
                    // its new place and only the running clock moves on.
                    clock_us += entry.event.value * entry.count;
                }
                tape.total_ += entry.count;
                entries->push_back(entry);
            }
            continue;
        }
        auto e = parse_event_line(line);
        if (!e) return fail("a malformed event " + quote_outside(line));
        if ((e->kind == TapeEvent::Kind::kWrite || e->kind == TapeEvent::Kind::kLock) &&
            tape.header_.format < 2)
            return fail("a lock or write in a recording of format 1, which holds none");
        if (e->kind == TapeEvent::Kind::kHandWait && tape.header_.format < 3)
            return fail("a wait the mouse may end in a recording of format " +
                        std::to_string(tape.header_.format) + ", which holds none");
        if (e->kind == TapeEvent::Kind::kClock) {
            // Entries keep the step; the tape adds the steps up as it is taken.
            if (e->value > kLatestUs - clock_us) return fail("a clock reading out of range");
            clock_us += e->value;
        }
        if (tape.total_ >= kMostEvents || entries->size() >= kMostEntries)
            return fail("too many events");
        // The count includes this event, so exactly kMostReadings of them are still accepted.
        if (!empty_poll(*e) && ++readings > kMostReadings) return fail(more_readings);
        entries->push_back(Entry{std::move(*e), 1});
        ++tape.total_;
    }
    // Reached with the header unchecked when the text has no event lines or is empty. A complete
    // header alone gives a tape with nothing on it.
    if (!header_done) {
        for (bool h : have)
            if (!h) {
                error = "the header lacks the program, version, clock, date or display";
                return std::nullopt;
            }
    }
    tape.entries_ = std::move(entries);
    // Prepares the first event, so that peek() has it before anything is taken.
    tape.settle();
    return tape;
}

// Steps to the next entry to play, going back at a group marker while rounds are left. With A B
// and a marker of 5 rounds over 2 entries, the marker is met after the first A B, sets group_left_
// to 5 and sends the place back to A each time, so A B is played 6 times in all.
void Tape::next_entry() {
    ++at_;
    used_ = 0;
    while (at_ < entries_->size() && (*entries_)[at_].group > 0) {
        const Entry& marker = (*entries_)[at_];
        if (group_left_ < 0) group_left_ = marker.count;
        if (group_left_ > 0) {
            --group_left_;
            at_ -= marker.group;
            return;
        }
        // A negative value means no group is running. Without this reset the next marker would
        // find 0 rounds left and be skipped.
        group_left_ = -1;
        ++at_;
    }
}

// Puts the event at the current place into current_, with a clock step turned into the time it
// leads to. At the end of the tape current_ keeps its old content, and peek() tells by the place
// that there is none.
void Tape::settle() {
    if (at_ >= entries_->size()) return;
    current_ = (*entries_)[at_].event;
    if (current_.kind == TapeEvent::Kind::kClock) current_.value = clock_us_ + current_.value;
}

// The pointer leads to current_, which take() and take_run() overwrite; what is needed from the
// event has to be read before either is called.
const TapeEvent* Tape::peek() const {
    return at_ < entries_->size() ? &current_ : nullptr;
}

void Tape::take() {
    if (at_ >= entries_->size()) return;
    ++taken_;
    // Moved on before settle(), which adds the next step to this time.
    if (current_.kind == TapeEvent::Kind::kClock) clock_us_ = current_.value;
    if (++used_ >= (*entries_)[at_].count) next_entry();
    settle();
}

// Takes the rest of the current entry's repeats at once and returns how many there were, 0 at the
// end. For a clock step of 500 with 3 repeats left and 2000 as the current reading, the clock ends
// at 2000 + 500 * 2 = 3000, as three calls of take() would leave it. It stays within one round of
// a group.
int64_t Tape::take_run() {
    if (at_ >= entries_->size()) return 0;
    const Entry& entry = (*entries_)[at_];
    const int64_t left = entry.count - used_;
    taken_ += left;
    // Each repeat of a clock reading moves the clock on by the same step.
    if (current_.kind == TapeEvent::Kind::kClock)
        clock_us_ = current_.value + entry.event.value * (left - 1);
    next_entry();
    settle();
    return left;
}

// ---- a key script from a tape

namespace {

// The word a key script uses for a key, or an empty string when it has none, which key_script_from
// turns into a remark.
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
        // The function keys have consecutive codes, so the number comes from the distance to F1.
        if (s >= scan::kF1 && s <= scan::kF10)
            return "<F" + std::to_string(s - scan::kF1 + 1) + ">";
        return {};
    }
    // Tested before the control range below, in which Tab, for one, would come out as Ctrl and a
    // letter.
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
    // Codes 1 to 26 are Ctrl with a letter: 3 gives "<C-C>".
    if (c >= 1 && c <= 26) return std::string("<C-") + static_cast<char>('A' + c - 1) + ">";
    if (c < 32 || c == 127) return {};
    std::string utf8 = cp437_to_utf8(std::string(1, static_cast<char>(c)), false);
    std::string quoted = "\"";
    for (char ch : utf8) {
        // Escaped so that a typed quote or backslash does not end or alter the quoted word.
        if (ch == '"' || ch == '\\') quoted += '\\';
        quoted += ch;
    }
    return quoted + "\"";
}

}  // namespace

std::string key_script_from(const Tape& source) {
    // Works on a copy, so the caller's tape keeps its place; the script begins at the place where
    // that tape stands.
    Tape tape = source;
    std::string out =
        "# keys and mouse moves of a recording of " + quote_outside(tape.header().program) + "\n";
    int64_t previous_us = 0;
    int last_x = -1, last_y = -1, last_buttons = -1;
    // Gives the wait since the latest moment so far: from 1,000,000 us to 2,500,000 us it is "wait
    // 1.500000 ". A moment earlier than that gives a wait of 0 and does not move previous_us back,
    // so later waits stay right.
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
            // The time and the word are fetched before take_run(), which replaces the event `e`
            // points to.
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
            // The first line carries the wait; the repeats have the same moment and so wait 0.
            for (int64_t i = 0; i < std::min(times, kBufferKeys); ++i)
                out += at(at_us) + token + "\n";
            if (times > kBufferKeys)
                out += "# " + std::to_string(times - kBufferKeys) +
                       " more of it at the same moment, more than the keyboard buffer holds\n";
            continue;
        }
        const int x = e->mouse[4], y = e->mouse[5], buttons = e->mouse[3] & 7;
        // A line is written only when the position or the low three button bits changed. Readings
        // outside 0 to 639 by 0 to 349 are left out and do not touch the last values, which start
        // at -1 so that the first reading within the range is written.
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
