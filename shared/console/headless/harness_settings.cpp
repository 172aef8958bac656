/*
 * Turns named text values into one checked settings object. Values come through a lookup function,
 * so a source other than the process environment can be passed in. read_harness_settings starts
 * from the defaults, overwrites a field when its variable is set, and stops at the first value it
 * cannot take. The order of its blocks matters: a replay overrides the display, clock, date and
 * script read before it, and a load overrides the display, clock and date. The result reaches the
 * caller only after the last check, so a failed read leaves the caller's settings as they were.
 */
#include "console/headless/harness_settings.h"

#include <cstdlib>

#include "console/files.h"
#include "console/quote.h"

namespace gamepack {

namespace {

// The largest number of seconds a harness limit takes (about 31 years).
constexpr int64_t kLongestUs = 1'000'000'000LL * 1'000'000;

// Reads exactly two decimal digits at `at`, so "07" gives 7. The length test comes first and keeps
// both indexes inside the string; value is written only on success.
bool two_digits(const std::string& s, size_t at, int& value) {
    if (at + 2 > s.size() || s[at] < '0' || s[at] > '9' || s[at + 1] < '0' || s[at + 1] > '9')
        return false;
    value = (s[at] - '0') * 10 + (s[at + 1] - '0');
    return true;
}

// Returns false in every case, so that a caller can report and give up in one return statement.
bool bad(std::string& error, const char* name, const std::string& value, const char* expected) {
    error = std::string(name) + ": cannot take " + quote_outside(value) + " (" + expected + ")";
    return false;
}

}  // namespace

Environment process_environment() {
    return [](const char* name) -> std::optional<std::string> {
        const char* v = std::getenv(name);
        if (!v) return std::nullopt;
        // Copied into a string, because the pointer from getenv may stop being valid when the
        // environment changes.
        return std::string(v);
    };
}

std::optional<int64_t> parse_time_of_day(const std::string& s) {
    int h = 0, m = 0, sec = 0, hundredths = 0;
    // The exact length makes the fixed positions below valid: 8 characters without hundredths, 11
    // with them.
    if (s.size() != 8 && s.size() != 11) return std::nullopt;
    if (!two_digits(s, 0, h) || s[2] != ':' || !two_digits(s, 3, m) || s[5] != ':' ||
        !two_digits(s, 6, sec))
        return std::nullopt;
    if (s.size() == 11 && (s[8] != '.' || !two_digits(s, 9, hundredths))) return std::nullopt;
    // 24:00:00 and a 60th second are refused, so the result stays below one day.
    if (h > 23 || m > 59 || sec > 59) return std::nullopt;
    // "01:02:03.50" gives (1 * 60 + 2) * 60 + 3 = 3723 seconds, and 50 hundredths add 500,000,
    // which makes 3,723,500,000 microseconds.
    return ((h * 60LL + m) * 60 + sec) * 1'000'000 + hundredths * 10'000LL;
}

std::optional<CivilDate> parse_date(const std::string& s) {
    int month = 0, day = 0, century = 0, year = 0;
    if (s.size() != 10 || !two_digits(s, 0, month) || s[2] != '-' || !two_digits(s, 3, day) ||
        s[5] != '-' || !two_digits(s, 6, century) || !two_digits(s, 8, year))
        return std::nullopt;
    // The four-digit year is read as two pairs: "1990" is 19 * 100 + 90.
    const CivilDate d{century * 100 + year, month, day};
    // Only the lower limit of the day is tested here. A day past the end of its month, such as
    // 02-30, is left to the round trip below, which comes back as another date.
    if (d.year < 1 || month < 1 || month > 12 || day < 1) return std::nullopt;
    // A real date survives the round trip through a day count.
    if (civil_from_days(days_from_civil(d)) != d) return std::nullopt;
    return d;
}

bool read_harness_settings(const Environment& env, HarnessSettings& out, std::string& error) {
    HarnessSettings s;
    // Turns an empty value into an unset one, so the blocks below keep the default in both cases.
    auto get = [&env](const char* name) -> std::optional<std::string> {
        auto v = env(name);
        if (v && v->empty()) return std::nullopt;
        return v;
    };

    if (const auto v = get("GAMEPACK_VIDEO")) {
        if (*v == "sdl")
            s.video = HarnessSettings::Video::kSdl;
        else if (*v == "terminal")
            s.video = HarnessSettings::Video::kTerminal;
        else if (*v == "web")
            s.video = HarnessSettings::Video::kWeb;
        else if (*v == "headless")
            s.video = HarnessSettings::Video::kHeadless;
        else
            return bad(error, "GAMEPACK_VIDEO", *v, "sdl, terminal, web or headless");
    }
    if (const auto v = get("GAMEPACK_CLOCK")) {
        const auto t = parse_time_of_day(*v);
        if (!t) return bad(error, "GAMEPACK_CLOCK", *v, "HH:MM:SS or HH:MM:SS.hh");
        s.start_of_day_us = *t;
    }
    if (const auto v = get("GAMEPACK_DATE")) {
        const auto d = parse_date(*v);
        if (!d) return bad(error, "GAMEPACK_DATE", *v, "a date MM-DD-YYYY");
        s.date = *d;
    }
    if (const auto v = get("GAMEPACK_TIME")) {
        if (*v == "virtual")
            s.virtual_time = true;
        else if (*v == "real")
            s.virtual_time = false;
        else
            return bad(error, "GAMEPACK_TIME", *v, "virtual or real");
    }
    if (const auto v = get("GAMEPACK_DISPLAY")) {
        if (*v == "ega")
            s.caps = DisplayCaps{true, true, true};
        else if (*v == "cga")
            s.caps = DisplayCaps{false, true, false};
        else if (*v == "mono")
            s.caps = DisplayCaps{false, false, false};
        else
            return bad(error, "GAMEPACK_DISPLAY", *v, "ega, cga or mono");
    }
    // Both limits follow the same rules, so one loop parses them and stores through a pointer into
    // s.
    const struct {
        const char* name;
        int64_t* target;
    } limits[] = {{"GAMEPACK_TAIL", &s.tail_us}, {"GAMEPACK_MAX_SECONDS", &s.max_us}};
    for (const auto& limit : limits) {
        if (const auto v = get(limit.name)) {
            const auto us = parse_seconds_us(*v);
            if (!us || *us > kLongestUs) return bad(error, limit.name, *v, "a number of seconds");
            *limit.target = *us;
        }
    }
    // The script is read and checked even when a replay is set as well. A malformed one therefore
    // fails the whole read, although the replay would drop it.
    if (const auto v = get("GAMEPACK_KEYS")) {
        // A device, a FIFO or a huge file in the script's place is refused, not read.
        ReadProblem problem = ReadProblem::kNone;
        const auto text = read_bounded(*v, FileKind::kScript, &problem);
        if (!text) {
            error = "GAMEPACK_KEYS: the key script " + quote_outside(*v) + " " +
                    describe_read_problem(problem, FileKind::kScript);
            return false;
        }
        std::string why;
        if (!parse_key_script(*text, s.script, why)) {
            error = "GAMEPACK_KEYS: " + quote_outside(*v) + " " + why;
            return false;
        }
    }
    s.record_path = get("GAMEPACK_RECORD").value_or("");
    if (const auto v = get("GAMEPACK_REPLAY")) {
        ReadProblem problem = ReadProblem::kNone;
        const auto text = read_bounded(*v, FileKind::kScript, &problem);
        if (!text) {
            error = "GAMEPACK_REPLAY: the recording " + quote_outside(*v) + " " +
                    describe_read_problem(problem, FileKind::kScript);
            return false;
        }
        std::string why;
        auto tape = Tape::parse(*text, why);
        if (!tape) {
            error = "GAMEPACK_REPLAY: " + quote_outside(*v) + " " + why;
            return false;
        }
        // h refers into the tape, so its fields must be copied before the tape is moved into
        // s.replay below.
        const RecordingHeader& h = tape->header();
        s.video = HarnessSettings::Video::kHeadless;
        s.virtual_time = true;
        s.start_of_day_us = h.start_of_day_us;
        s.date = h.date;
        s.caps = h.caps;
        s.script = KeyScript{};
        s.replay = std::make_shared<const Tape>(std::move(*tape));
    }
    if (const auto v = get("GAMEPACK_LOAD")) {
        // s.replay is set only by the block above, so this test depends on the replay being read
        // first.
        if (s.replay) {
            error = "GAMEPACK_LOAD: a save cannot be loaded in a replay (GAMEPACK_REPLAY)";
            return false;
        }
        ReadProblem problem = ReadProblem::kNone;
        const auto text = read_bounded(*v, FileKind::kSave, &problem);
        if (!text) {
            error = "GAMEPACK_LOAD: the save " + quote_outside(*v) + " " +
                    describe_read_problem(problem, FileKind::kSave);
            return false;
        }
        std::string why;
        auto save = parse_save(*text, why);
        if (!save) {
            error = "GAMEPACK_LOAD: the save " + quote_outside(*v) + " " + why;
            return false;
        }
        std::string tape_why;
        // The tape is text inside the save, so a save that parses can still be refused for its
        // tape.
        auto tape = Tape::parse(save->tape, tape_why);
        if (!tape) {
            error = "GAMEPACK_LOAD: the save " + quote_outside(*v) + " holds a damaged tape (" +
                    tape_why + ")";
            return false;
        }
        // The harness goes on with the program's display, mouse, clock and date, and in
        // virtual time its key script runs from the moment the save was made.
        const RecordingHeader& h = tape->header();
        s.start_of_day_us = h.start_of_day_us;
        s.date = h.date;
        s.caps = h.caps;
        if (s.virtual_time) {
            // With a save made at 5,000,000, an event at 100,000 moves to 5,100,000. The end moves
            // by the same amount, so a tail counted from it keeps its length.
            for (ScriptEvent& e : s.script.events) e.at_us += save->moment_us;
            s.script.end_us += save->moment_us;
        }
        // The moves come last because h and the shift above still read from the tape and the save.
        s.load = std::make_shared<const Save>(std::move(*save));
        s.load_tape = std::make_shared<const Tape>(std::move(*tape));
    }
    if (const auto v = get("GAMEPACK_REPLAY_UNTIL")) {
        int64_t n = 0;
        // Fifteen digits fit easily in 64 bits, so std::stoll below cannot throw for range, and
        // the digit test keeps out signs and blanks.
        bool ok = !v->empty() && v->size() <= 15;
        for (char c : *v) ok = ok && c >= '0' && c <= '9';
        if (ok) n = std::stoll(*v);
        // Zero is refused because replay_until uses it for no stop at all.
        if (!ok || n < 1) return bad(error, "GAMEPACK_REPLAY_UNTIL", *v, "an event number from 1");
        s.replay_until = n;
    }
    // The output paths are only stored here, so one that cannot be written does not fail this
    // read.
    s.screen_path = get("GAMEPACK_SCREEN").value_or("");
    s.png_path = get("GAMEPACK_PNG").value_or("");
    s.sound_log_path = get("GAMEPACK_SOUND_LOG").value_or("");
    s.wav_path = get("GAMEPACK_WAV").value_or("");
    s.printer_path = get("GAMEPACK_PRINTER").value_or("");
    out = std::move(s);
    return true;
}

}  // namespace gamepack
