#include "console/program.h"

#include <unistd.h>

#include <cstdio>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "console/cp437.h"
#include "console/headless/harness_settings.h"
#include "console/headless/headless_front_end.h"
#include "console/headless/outputs.h"
#include "console/menu/menu_runner.h"
#include "console/quote.h"
#include "console/recording.h"
#ifdef GAMEPACK_HAVE_SDL
#include "console/sdl/sdl_front_end.h"
#endif
#ifdef GAMEPACK_HAVE_TERMINAL
#include "console/terminal/terminal_front_end.h"
#endif
#ifdef GAMEPACK_HAVE_WEB
#include "console/web/web_front_end.h"
#endif

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GAMEPACK_LEAK_CHECKED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define GAMEPACK_LEAK_CHECKED 1
#endif

#ifdef GAMEPACK_LEAK_CHECKED
// In the sanitizer build: the system's D-Bus library, which SDL starts when it looks for
// a display, keeps a buffer to the end of the process. Not a leak of ours.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}
#endif

namespace gamepack {

namespace {

void complain(const std::string& name, const std::string& message) {
    std::fprintf(stderr, "%s: %s\n", name.c_str(), one_line(message).c_str());
}

#ifndef GAMEPACK_VERSION
#define GAMEPACK_VERSION "unknown"
#endif
constexpr const char* kVersion = GAMEPACK_VERSION;

struct Chosen {
    std::unique_ptr<FrontEnd> front_end;
    std::string name;                      // "sdl", "terminal" or "headless"
    HeadlessFrontEnd* headless = nullptr;  // when the harness runs
    bool real_clock = true;
};

#if !defined(GAMEPACK_HAVE_SDL) || !defined(GAMEPACK_HAVE_TERMINAL) || !defined(GAMEPACK_HAVE_WEB)
// The front ends this build has besides the headless one, for messages.
std::string front_ends_built() {
    std::string built;
#ifdef GAMEPACK_HAVE_SDL
    built += "sdl, ";
#endif
#ifdef GAMEPACK_HAVE_TERMINAL
    built += "terminal, ";
#endif
#ifdef GAMEPACK_HAVE_WEB
    built += "web, ";
#endif
    return built + "headless";
}

// Where GAMEPACK_VIDEO names a front end this build left out.
bool not_built(const char* value, std::string& error) {
    error = std::string("GAMEPACK_VIDEO=") + value + ": this build has no such front end (it has " +
            front_ends_built() + ")";
    return false;
}
#endif

#ifdef GAMEPACK_HAVE_TERMINAL
bool terminals() {
    return isatty(STDIN_FILENO) && isatty(STDOUT_FILENO);
}
#endif

// Opens the front end GAMEPACK_VIDEO names, or when it is unset the best one there
// is among those built: the page, else the window, else the terminal, else the harness.
bool choose_front_end(const std::string& name, HarnessSettings& settings, Chosen& chosen,
                      std::string& error) {
    using Video = HarnessSettings::Video;
    const Video video = settings.video;
#ifdef GAMEPACK_HAVE_WEB
    if (video == Video::kWeb || video == Video::kAuto) {
        chosen.front_end = make_web_front_end(name);
        chosen.name = "web";
        return true;
    }
#else
    if (video == Video::kWeb) return not_built("web", error);
#endif
#ifdef GAMEPACK_HAVE_SDL
    const bool named = (video == Video::kSdl || video == Video::kAuto) && sdl_display_named();
    if (video == Video::kSdl && !named) {
        error =
            "GAMEPACK_VIDEO=sdl: no display can be opened (none is reachable through DISPLAY, "
            "WAYLAND_DISPLAY or SDL_VIDEODRIVER)";
        return false;
    }
    // The window is opened straight away where a display is named: one connection to
    // it, no probe before. Where none answers (or SDL finds only its invisible
    // off-screen driver) the window is not made.
    if (named) {
        chosen.front_end = make_sdl_front_end(name, error);
        chosen.name = "sdl";
        if (chosen.front_end) return true;
        if (video == Video::kSdl) {
            error = "GAMEPACK_VIDEO=sdl: " +
                    (error.empty() ? std::string("no display can be opened") : error);
            return false;
        }
    }
#else
    if (video == Video::kSdl) return not_built("sdl", error);
#endif
#ifdef GAMEPACK_HAVE_TERMINAL
    if (video == Video::kTerminal || (video == Video::kAuto && terminals())) {
        chosen.front_end = make_terminal_front_end(name, error);
        chosen.name = "terminal";
        if (chosen.front_end) return true;
        if (video == Video::kTerminal) {
            error = "GAMEPACK_VIDEO=terminal: " +
                    (error.empty() ? std::string("the terminal cannot be used") : error);
            return false;
        }
    }
#else
    if (video == Video::kTerminal) return not_built("terminal", error);
#endif
    error.clear();
    chosen.name = "headless";
    auto headless = std::make_unique<HeadlessFrontEnd>(std::move(settings));
    chosen.headless = headless.get();
    chosen.real_clock = !headless->virtual_time();
    chosen.front_end = std::move(headless);
    return true;
}

}  // namespace

namespace {

// Why a save is not this program's to load (another program's, or another version's),
// in a few words; nothing when it is.
std::optional<std::string> refusal_of(const Save& save, const std::string& name) {
    if (save.program != name)
        return "the save is of " + quote_outside(save.program) + ", not of " + name;
    if (save.version != kVersion)
        return "the save was made by version " + quote_outside(save.version) +
               ", this is version " + kVersion;
    return std::nullopt;
}

int run_program_once(const std::string& name, int argc, char** argv,
                     const std::function<void(Machine&)>& body) {
    HarnessSettings settings;
    std::string error;
    if (!read_harness_settings(process_environment(), settings, error)) {
        complain(name, error);
        return ProgramExit::kInternal;
    }
    const int64_t start_of_day_us = settings.start_of_day_us;
    const CivilDate date = settings.date;
    const OutputPaths outputs{settings.screen_path, settings.png_path, settings.sound_log_path,
                              settings.wav_path};
    const std::string record_path = settings.record_path;
    const std::shared_ptr<const Tape> replay = settings.replay;
    const int64_t replay_until = settings.replay_until;
    const int64_t time_limit_us = settings.max_us;
    if (replay) {
        // A recording of another program, or of another version, is not this one's.
        const RecordingHeader& h = replay->header();
        if (h.program != name) {
            complain(name, "GAMEPACK_REPLAY: the recording is of " + quote_outside(h.program) +
                               ", not of " + name);
            return ProgramExit::kInternal;
        }
        if (h.version != kVersion) {
            complain(name, "GAMEPACK_REPLAY: the recording was made by version " +
                               quote_outside(h.version) + ", this is version " + kVersion);
            return ProgramExit::kInternal;
        }
    }

    // The save the program starts from: GAMEPACK_LOAD's, then each one it continues from.
    std::shared_ptr<const Save> load = settings.load;
    std::shared_ptr<const Tape> load_tape = settings.load_tape;
    if (load) {
        if (const auto refused = refusal_of(*load, name)) {
            complain(name, "GAMEPACK_LOAD: " + *refused);
            return ProgramExit::kInternal;
        }
    }

    Chosen chosen;
    if (!choose_front_end(name, settings, chosen, error)) {
        complain(name, error);
        return ProgramExit::kInternal;
    }

    ProgramExit how;
    std::vector<std::string> write_errors;
    try {
        const std::string program_path = argc > 0 && argv && argv[0] ? argv[0] : name;
        // Written as the run goes, so that a long run's sound costs disk, not memory.
        SoundOutputs sound_outputs(outputs.sound_log, outputs.wav);
#ifdef GAMEPACK_HAVE_WEB
        const FilePlaces places = chosen.name == "web" ? web_file_places(name)
                                                       : FilePlaces::from_environment(program_path);
#else
        const FilePlaces places = FilePlaces::from_environment(program_path);
#endif
        // When the program starts again in the run, the front end's time at that moment.
        std::optional<int64_t> frame_goes_on_us;
        for (;;) {
            // A loaded game's clock and date go on from its own; its tape is replayed in
            // virtual time, and the clock then goes on as the front end's does.
            Clock clock(false, 0, {});
            if (load) {
                clock = Clock(true, load_tape->header().start_of_day_us, load_tape->header().date);
            } else if (chosen.real_clock) {
                int64_t now_of_day_us = 0;
                CivilDate today;
                Clock::local_now(now_of_day_us, today);
                clock = Clock(false, now_of_day_us, today);
            } else {
                clock = Clock(true, start_of_day_us, date);
            }
            Machine pc(*chosen.front_end, clock, Files(places));
            pc.set_program({name, kVersion, body});
            if (frame_goes_on_us) pc.go_on_from_frame(*frame_goes_on_us);
            if (!outputs.sound_log.empty() || !outputs.wav.empty()) pc.follow_sound(&sound_outputs);
            if (replay) pc.replay_from(*replay, replay_until, time_limit_us);
            if (load) pc.load_from(load, *load_tape, chosen.real_clock, time_limit_us);
            // Every run is recorded, in memory at least: a save is its tape so far.
            const RecordingHeader header{
                name, kVersion, clock.start_of_day_us(), clock.start_date(), pc.caps(),
                pc.mouse_state().installed ? pc.mouse_state().buttons : 0, chosen.name,
                // a replay's clock goes as the recording's did
                replay ? replay->header().virtual_time : !chosen.real_clock};
            std::unique_ptr<Recorder> recorder = Recorder::in_memory(header);
            if (!record_path.empty()) {
                recorder = Recorder::create(record_path, header, error);
                if (!recorder) throw std::runtime_error("GAMEPACK_RECORD: " + error);
            }
            pc.record_to(std::move(recorder));
            // The pack's menu. The window, the terminal and the page keep the game in play
            // when they are closed, and offer it when the program starts again; the
            // harness does neither.
            MenuRunner menu(pc.files(),
                            MenuRunner::Settings{name, kVersion,
                                                 /*pictures=*/chosen.name != "terminal",
                                                 /*last_game=*/chosen.name != "headless"});
            pc.attach_menu(&menu);
            std::shared_ptr<const Save> restart;
            try {
                chosen.front_end->attach(pc);
                // Once attached: the page's front end reads its storage in there, after
                // the first picture, and the last game waits in it.
                if (!load && menu.last_game_waiting()) pc.open_menu_at_start();
                body(pc);
            } catch (const ProgramRestart& r) {
                restart = r.save;
            } catch (const ProgramExit& e) {
                how = e;
            } catch (const std::exception& e) {
                how = ProgramExit{ProgramExit::kInternal, e.what()};
            } catch (...) {
                how = ProgramExit{ProgramExit::kInternal, "unexpected error"};
            }
            if (restart) {
                // The program starts again from the save, on a machine of its own.
                std::string why;
                auto tape = Tape::parse(restart->tape, why);
                const auto refused = refusal_of(*restart, name);
                if (tape && !refused) {
                    frame_goes_on_us = pc.frame_us();
                    chosen.front_end->detach(pc);
                    sound_outputs.start_over();
                    load = std::move(restart);
                    load_tape = std::make_shared<const Tape>(std::move(*tape));
                    continue;
                }
                how = ProgramExit{
                    ProgramExit::kInternal,
                    "the save " + (refused ? *refused : "holds a damaged tape (" + why + ")")};
            }
            // A program that ended by itself leaves nothing to continue. One that failed
            // (its data file missing, no graphics screen in a terminal), or ended before
            // the menu could offer the last game, keeps that game for a start that can
            // go on with it.
            if (how.status == ProgramExit::kNormal && !pc.close_requested() &&
                !pc.menu_waits_at_start())
                menu.program_ended();
            pc.attach_menu(nullptr);
            // The program's run is over: nothing more is recorded.
            if (!pc.finish_recording())
                write_errors.push_back("cannot write the recording " + quote_outside(record_path));
            try {
                chosen.front_end->finish(pc, how);
            } catch (const std::exception& e) {
                if (how.status != ProgramExit::kInternal)
                    how = ProgramExit{ProgramExit::kInternal, e.what()};
            } catch (...) {
                if (how.status != ProgramExit::kInternal)
                    how = ProgramExit{ProgramExit::kInternal, "unexpected error"};
            }
            for (auto& message : write_outputs(pc, outputs, &sound_outputs))
                write_errors.push_back(std::move(message));
            break;
        }
    } catch (const std::exception& e) {
        how = ProgramExit{ProgramExit::kInternal, e.what()};
    }
    // The front end is gone (the terminal restored) before anything is written.
    if (chosen.headless)
        write_errors.insert(write_errors.begin(), chosen.headless->write_errors().begin(),
                            chosen.headless->write_errors().end());
    chosen.front_end.reset();

    switch (how.status) {
        case ProgramExit::kNormal:
        case ProgramExit::kHarnessStop:
            break;
        case ProgramExit::kFailure:
            if (!how.report.empty())
                std::fprintf(stderr, "%s\n", cp437_to_utf8(how.report, false).c_str());
            break;
        default:
            how.status = ProgramExit::kInternal;
            complain(name, how.report.empty() ? std::string("internal error") : how.report);
            break;
    }
    // Outputs the harness asked for and did not get make the run a failure.
    for (const auto& message : write_errors) complain(name, message);
    if (!write_errors.empty()) return ProgramExit::kInternal;
    return how.status;
}

}  // namespace

int run_program(const std::string& name, int argc, char** argv,
                const std::function<void(Machine&)>& body) {
    const int status = run_program_once(name, argc, argv, body);
#ifdef GAMEPACK_HAVE_WEB
    // Once a program has given the browser its turn, the return from main reaches no
    // one: the page is told of the end, and its status, here.
    web_program_ended(status);
#endif
    return status;
}

}  // namespace gamepack
