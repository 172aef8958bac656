// The ready-made sounds: beeps, the alarm, clicks, a level tone and a random melody.
// Durations are in clock ticks of 1/18.2 s; 32000 Hz is a rest.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "library.h"
#include "modules/basic.h"

namespace gamepack {

namespace {
// Turns small requests into calls on tones: fixed tone and rest pairs through sound(), and a
// random music string through play(). TUNE keeps its last pitch and its recording choice between
// calls, so a new melody moves on from the pitch where the previous one ended.
constexpr double kRest = 32000;
}

void Library::BEEPS(float& sound, float& count) {
    if (!(sound > 0) || !(count > 0)) return;
    // A fractional count rounds down: 2.5 gives two beeps.
    for (int i = 1; i <= count; ++i) {
        tones.sound(2000, 0.8);
        tones.sound(kRest, 1.4);
    }
}

void Library::ALARM(float& sound) {
    if (!(sound > 0)) return;
    tones.sound(2700, 0.1);
    tones.sound(kRest, 0.3);
    for (int i = 0; i < 2; ++i) {
        tones.sound(2000, 1.2);
        tones.sound(kRest, 0.7);
        tones.sound(2500, 1.2);
        tones.sound(kRest, 0.7);
    }
}

void Library::CLICKS(float& sound, float& count) {
    if (!(sound > 0) || !(count > 0)) return;
    for (int i = 1; i <= count; ++i) {
        tones.sound(2100, 0.3);
        tones.sound(kRest, 1.0);
    }
}

void Library::TONE(float& sound, int16_t& level) {
    if (!(sound > 0)) return;
    // Widened to int so that -32768 has an absolute value. Level 10 gives 60 Hz, then 537 Hz.
    level = static_cast<int16_t>(std::min(std::abs(static_cast<int>(level)), 55));
    tones.sound(level + 50, 0.3);
    tones.sound(level * 50 + 37, 1.5);
}

void Library::TUNE(float& sound, int16_t& count, std::string& melody, int16_t& tempo) {
    if (sound == 0) return;
    const bool kravidon = variant == LibraryVariant::kKravidon;
    const bool empty_on_entry = melody.empty();
    // Only the first call turns a count of 0 into 12 or switches recording on.
    if (!tune_called_) {
        tune_called_ = true;
        if (count == 0) count = 12;
        if (!kravidon && !melody.empty()) tune_recording_ = true;
    }
    tempo = static_cast<int16_t>(std::clamp<int>(tempo, 32, 255));
    const std::string opening = "MB MN L32N0T" + std::to_string(tempo);
    if (kravidon) {
        melody += " MN L32N0T" + std::to_string(tempo);
    } else {
        tones.play(opening);
        if (tune_recording_) melody = opening;
    }
    auto draw = [this](double scale, double offset, int most) {
        int v = 0;
        do {
            // Values above the limit are drawn again, not clipped, so they do not pile up on it.
            v = basic::round_even(pc.random().next() * scale + offset);
        } while (v > most);
        return v;
    };
    for (int i = 1; i <= count; ++i) {
        int pitch = draw(20, 27, 45);
        int length = draw(18, 1, 16);
        const int step = draw(6, 1, 5);
        // Keeps leaps small: after 30, a draw of 42 with step 3 becomes 33.
        if (pitch > tune_previous_ + 5)
            pitch = tune_previous_ + step;
        else if (pitch < tune_previous_ - 5)
            pitch = tune_previous_ - step;
        if (pitch < 23)
            pitch = step + 23;
        else if (pitch > 55)
            pitch = 55;
        if (i > count - 2) {
            // A rising note is played but does not use up its place, so the last two places go to
            // notes that fall or repeat.
            if (pitch > tune_previous_) --i;
            if (i == count) length = 1;
        }
        tune_previous_ = pitch;
        std::string piece;
        // Every third place opens with a short note an octave lower: L32N21 before N33.
        if (i % 3 == 0) piece = "L32N" + std::to_string(pitch - 12);
        piece += "L" + std::to_string(length) + "N" + std::to_string(pitch);
        if (kravidon) {
            melody += piece;
        } else {
            tones.play(piece);
            if (tune_recording_) melody += piece;
        }
    }
    if (kravidon) {
        tones.play(melody);
        // A melody passed in empty goes back empty; otherwise the caller's string keeps the new
        // notes.
        if (empty_on_entry) melody.clear();
    }
}

}  // namespace gamepack
