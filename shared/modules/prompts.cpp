// The one-line bars and prompts: press a key, press a key or exit, the selection
// prompt, the flashing warning, and the blanking of parts of the text screen.
#include <algorithm>

#include "library.h"
#include "modules/basic.h"

namespace gamepack {

namespace {

// Draws one-line messages on a chosen row, reads the key that answers some of them, and blanks
// parts of the text screen. A bar is made by blanking its row and printing the text over it.
// GETKEY does not wait, so the routines that need a key call it in a loop. Cursor and colours are
// shared machine state: several routines put the cursor position back, but the colours set last
// stay in force.
std::string blanks(int count) {
    return std::string(static_cast<size_t>(std::max(count, 0)), ' ');
}

}  // namespace

void Library::PRESSKEY(std::string& key, int16_t& row, int16_t& width) {
    const int saved_row = pc.csrlin(), saved_column = pc.pos();
    // Centres the 33-character text: (80 - 33) / 2 rounds to 24, and 4 does the same for 40
    // columns.
    const int column = width == 80 ? 24 : 4;
    pc.locate(row, 1, 0);
    pc.print(blanks(width));
    pc.locate(row, column);
    pc.print(" < Press any <KEY> to continue > ");
    int16_t code = 0, upper = 0, digit = 0;
    do {
        // The code is 0 while nothing is pressed; a mouse click can also end the wait.
        GETKEY(key, code, upper, digit);
    } while (code == 0);
    // Set before the row is blanked, because the blanks take the current background.
    pc.color(std::nullopt, 0);
    pc.locate(row, 1, 0);
    pc.print(blanks(width));
    pc.locate(saved_row, saved_column, 0);
}

void Library::PRESSKEYX(std::string& key, int16_t& row, int16_t& width) {
    const int saved_row = pc.csrlin(), saved_column = pc.pos();
    pc.locate(row, 1, 0);
    pc.print(blanks(width));
    // Exactly 40 characters, so it fills a 40-column row from column 1.
    const std::string text = "<Press any <KEY> to continue or e<X>it> ";
    if (width == 80) {
        pc.locate(row, 20);
        pc.print(" " + text);
    } else {
        pc.locate(row, 1);
        pc.print(text);
    }
    int16_t code = 0, upper = 0, digit = 0;
    do {
        GETKEY(key, code, upper, digit);
    } while (code == 0);
    // Lets the caller test for X in either case; GETKEY delivers a middle click as X too.
    key = basic::upper(key);
    pc.color(std::nullopt, 0);
    pc.locate(row, 1);
    pc.print(blanks(width));
    pc.locate(saved_row, saved_column, 0);
}

void Library::SELPROMPT(int16_t& width, int16_t& row, std::string& prompt, float& scheme) {
    std::string text = prompt.empty() ? std::string("Press <KEY> for selection:") : prompt;
    set_scheme(10);
    pc.locate(row, 1, 0);
    pc.print(blanks(width));
    set_scheme(scheme);
    const int room = std::max(width - 4, 0);
    if (static_cast<int>(text.size()) > room) text.resize(static_cast<size_t>(room));
    const int length = static_cast<int>(text.size());
    // The 26-character default text at width 80 starts at (80 - 26 - 2) / 2 = 26.
    const int column = std::max(1, basic::round_even((width - length - 2) / 2.0));
    pc.locate(row, column);
    pc.print(" " + text + "  ");
    // A prompt cut to 76 characters already ends with the cursor at column 80, so the extra blank
    // is left out there.
    if (pc.pos() < 80) pc.print(" ");
    pc.locate(std::nullopt, pc.pos() - 2, 1, 5, 7);
    // The next call shows the default text unless the caller sets a new prompt.
    prompt.clear();
}

// Shows the message up to four times, 0.75 s on and 0.1 s off, polling for a key once per showing.
// A width of 0 becomes 80 and a long message is cut, both in the caller's own variables.
void Library::FLASHMSG(int16_t& width, std::string& message, int16_t& row, int16_t& upper,
                       float& sound, float& scheme) {
    if (width == 0) width = 80;
    const int room = std::max(width - 2, 0);
    if (static_cast<int>(message.size()) > room) message.resize(static_cast<size_t>(room));
    const int saved_row = pc.csrlin(), saved_column = pc.pos();
    float blank_scheme = 10;
    pc.locate(row, 1, 0);
    CLEARTOCOL(width, blank_scheme);
    const int column =
        std::max(1, basic::round_even((width - static_cast<int>(message.size())) / 2.0));
    for (int cycle = 1;; ++cycle) {
        ALARM(sound);
        set_scheme(scheme);
        pc.locate(row, column, 0);
        pc.print(" " + message + " ");
        std::string key;
        int16_t code = 0, digit = 0;
        GETKEY(key, code, upper, digit);
        // Leaving before the blanking below keeps the message on the row after a key or the fourth
        // showing.
        if (code != 0 || cycle >= 4) break;
        DELAY(in(Fixed::from_raw(7500)));
        pc.locate(row, 1);
        CLEARTOCOL(width, blank_scheme);
        DELAY(in(Fixed::from_raw(1000)));
    }
    pc.locate(saved_row, saved_column, 0);
}

// Blanks from the cursor through last_column, so column 1 to 80 takes 80 blanks. With the cursor
// at or past last_column, neither the text nor the scheme changes.
void Library::CLEARTOCOL(int16_t& last_column, float& scheme) {
    const int saved_row = pc.csrlin(), saved_column = pc.pos();
    if (last_column > saved_column) {
        set_scheme(scheme);
        pc.print(blanks(last_column - saved_column + 1));
    }
    pc.locate(saved_row, saved_column);
}

void Library::CLEARROWS(int16_t& width, int16_t& top, int16_t& bottom, float& scheme) {
    pc.locate(std::nullopt, std::nullopt, 0);
    set_scheme(scheme);
    // Rows off the screen are clipped, and a bottom above top clears nothing.
    for (int row = std::max<int>(top, 1); row <= std::min<int>(bottom, Machine::kRows); ++row) {
        pc.locate(row, 1);
        pc.print(blanks(width));
    }
    pc.locate(top, 1, 1);
}

void Library::CLEARROWSKEEP(int16_t& width, int16_t& top, int16_t& bottom, float& scheme) {
    const int saved_row = pc.csrlin(), saved_column = pc.pos();
    pc.locate(saved_row, saved_column, 0);
    set_scheme(scheme);
    for (int row = std::max<int>(top, 1); row <= std::min<int>(bottom, Machine::kRows); ++row) {
        pc.locate(row, 1);
        pc.print(blanks(width));
    }
    pc.locate(saved_row, saved_column, 0);
}

}  // namespace gamepack
