// Turngate's sound effects, its two fixed tunes and the melody maker.
#include <cmath>
#include <cstdlib>

#include "turngate/turngate.h"

namespace gamepack {

namespace {

struct Tone {
    double freq_hz, ticks;
};

// A number in a music string: decimal digits, no sign.
std::string digits(int n) {
    return std::to_string(std::abs(n));
}

}  // namespace

void Turngate::rising_steps(int times) {
    if (sound_ <= 0) return;
    for (int i = 0; i < times; ++i) {
        for (const Tone t : {Tone{110, 0.4}, Tone{125, 0.2}, Tone{150, 0.2}, Tone{175, 0.2},
                             Tone{200, 3}, Tone{300, 0.2}, Tone{32000, 0.2}}) {
            tones.sound(t.freq_hz, t.ticks);
        }
    }
}

void Turngate::gem_chime(int row, int column) {
    if (sound_ <= 0) return;
    // The pitch follows the cell: row 10, column 30 adds 400, so the first tone is 2100 Hz. The
    // 32767 Hz tones are above hearing and act as gaps.
    const double f = 10.0 * (row + column);
    for (const Tone t :
         {Tone{f + 1700, 0.05}, Tone{f + 1435, 2}, Tone{32767, 2}, Tone{f + 1440, 1.25},
          Tone{32767, 1.5}, Tone{f + 1450, 0.7}, Tone{32767, 0.5}, Tone{f + 1575, 0.3},
          Tone{32767, 0.3}, Tone{f + 1800, 0.1}}) {
        tones.sound(t.freq_hz, t.ticks);
    }
}

void Turngate::key_tune() {
    if (sound_ <= 0) return;
    for (const Tone t : {Tone{500, 0.2}, Tone{1535, 2}, Tone{400, 0.2}, Tone{1340, 1.25},
                         Tone{600, 0.2}, Tone{1450, 1.7}, Tone{700, 0.2}, Tone{1675, 1.3},
                         Tone{800, 0.2}, Tone{1900, 1.1}, Tone{700, 0.2}, Tone{1725, 1.3}}) {
        tones.sound(t.freq_hz, t.ticks);
    }
}

void Turngate::sweep(int step) {
    if (sound_ < 2) return;
    if (step == 0) step = 10;
    // Dividing 50 by the frequency gives every tone the same number of cycles. A step of 5 makes
    // 241 tones; a negative step would never reach 2200.
    for (int f = 1000; f <= 2200; f += step) tones.sound(f, 50.0 / f);
}

void Turngate::fixed_tune(int number) {
    if (sound_ <= 0) return;
    if (number == 2) tones.play("MBMNT150o3L8<G>CL16ECL8<G>ECL16ECL8<G>ECL16ECL8<G>CL4EC..");
    if (number == 4) tones.play("MFMLT220o3L4EL2AMNL4EL8EL1AP4");
}

// Plays a random tune of count main notes and leaves its music string in text. A zero count or
// tempo is replaced by the default in the caller's own variable. Below level 2 nothing is played
// and text stays as it was.
void Turngate::melody_maker(float& level, int16_t& count, std::string& text, int16_t& tempo) {
    if (level < 2) return;
    if (count == 0) count = 12;
    if (tempo == 0) tempo = 150;
    int lo = 27, hi = 40;
    // The last main note is kept between calls, so the next tune carries on from it.
    int& p = melody_previous_;
    text = "MB MN L32N0T" + std::to_string(tempo);
    tones.play(text);
    for (int k = 1; k <= count; ++k) {
        int note = pc.random().draw_between(hi, lo, hi);
        int length = pc.random().draw_between(18, 1, 16);
        const int step = pc.random().draw_between(6, 1, 5);
        std::string piece;
        // Can happen only after a main note has lowered lo to 5. It plays an extra pair of notes,
        // raises the upper limit to 55 and does not use up a count.
        if (note < 20) {
            hi = 55;
            --k;
            piece = "L32N" + digits(note - 8) + "L16N" + digits(note);
        } else {
            lo = 5;
            // Keeps the melody from leaping: after 30, a draw of 38 with step 3 becomes 33. The
            // floor and the upper limit come afterwards, so they have the last word.
            if (note > p + 5) note = p + step;
            if (note < p - 5) note = p - step;
            if (note < 23) note = step + 23;
            if (note > hi) note = hi;
            // In the last two places a rising note is played but not counted, so the tune closes
            // on a level or falling note, held as a whole note.
            if (k > count - 2 && note > p) --k;
            if (k == count) length = 1;
            p = note;
            // A short note an octave lower leads into the main note when the count is a multiple
            // of three.
            if (k % 3 == 0) piece = "L32N" + digits(note - 12);
            piece += "L" + digits(length) + "N" + digits(note);
        }
        tones.play(piece);
        text += piece;
    }
}

}  // namespace gamepack
