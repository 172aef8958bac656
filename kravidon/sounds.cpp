// Kravidon's sound effects, each named by the option-page key that plays it, and its
// random melody. Sound mode 2 plays everything, 1 beeps only, 0 is silent (but for the
// countdown beep).
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "kravidon/kravidon.h"
#include "modules/basic.h"

namespace gamepack {

namespace {

// A number in a music string: its text with the sign position replaced by the
// command letter, so a negative number loses its sign.
std::string command(char letter, int number) {
    return letter + std::to_string(std::abs(number));
}

}  // namespace

void Kravidon::sweep(double from, double to, double step, double length_factor) {
    for (double f = from; step < 0 ? f >= to : f <= to; f += step)
        tones.sound(std::nearbyint(f), length_factor / f);
}

void Kravidon::warble(double start, double drop, double length) {
    for (double f = start; f >= -start; f -= drop)
        tones.sound(std::nearbyint(2400 - std::abs(f)), length);
}

void Kravidon::effect(char which, int repetitions) {
    if (which == 'X') {
        // The countdown beep sounds whatever the sound mode.
        for (int i = 0; i < repetitions; ++i) {
            tones.sound(1200, 0.3);
            tick();
        }
        return;
    }
    if (sound_ == 0) return;
    const bool full = sound_ >= 2;
    switch (which) {
        case 'A':
            for (int i = 0; i < 3; ++i) {
                tones.sound(987, 4);
                tones.sound(329, 4);
            }
            return;
        case 'B':
            tones.sound(745, 5);
            return;
        case 'C':
            tones.sound(1056, 4);
            return;
        default:
            break;
    }
    if (!full) {
        tones.beep();
        return;
    }
    switch (which) {
        case 'D':
            for (int i = 0; i < 2; ++i) {
                sweep(2200, 800, -10, 50);
                sweep(800, 2200, 10, 50);
            }
            break;
        case 'P':
            sweep(1500, 300, -10, 30);
            break;
        case 'R':
            sweep(800, 2200, 10, 50);
            break;
        case 'S':
            for (int i = 0; i < 2; ++i) warble(250, 4.008, 0.07);
            break;
        case 'T':
            for (int i = 0; i < 2; ++i) warble(300, 4.006, 0.03);
            break;
        default:
            break;
    }
}

void Kravidon::melody(float& sound, int16_t& notes, std::string& text, int16_t& tempo) {
    if (!(sound > 1)) return;
    if (notes == 0) notes = 12;
    if (tempo == 0) tempo = 150;
    int lowest = 27, highest = 40;
    text = "MB MN L32N0" + command('T', tempo);
    tones.play(text);
    Random& random = pc.random();
    auto pick = [&random](double scale, int low, int high) {
        int v = 0;
        do {
            v = basic::round_even(random.next() * scale);
        } while (v < low || v > high);
        return v;
    };
    for (int i = 1; i <= notes; ++i) {
        int note = pick(highest, lowest, highest);
        int length = pick(18, 1, 16);
        const int step = pick(6, 1, 5);
        std::string piece;
        if (note < 20) {
            // A quick two-note figure; the same index is drawn again.
            highest = 55;
            --i;
            piece = "L32" + command('N', note - 8) + "L16" + command('N', note);
        } else {
            lowest = 5;
            const int previous = static_cast<int>(previous_note_);
            if (note > previous + 5) note = previous + step;
            if (note < previous - 5) note = previous - step;
            if (note < 23) note = 23 + step;
            if (note > highest) note = highest;
            // The melody ends on a note that is not above the one before it.
            if (i > notes - 2 && note > previous) --i;
            if (i == notes) length = 1;
            previous_note_ = static_cast<float>(note);
            if (i % 3 == 0) piece = "L32" + command('N', note - 12);
            piece += command('L', length) + command('N', note);
        }
        tones.play(piece);
        text += piece;
    }
}

}  // namespace gamepack
