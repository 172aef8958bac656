// The field editor: one line of text in a fixed-width field, with overwrite and insert
// modes, cursor keys, deletion, and Enter or Esc to finish.
#include <algorithm>

#include "console/keyboard.h"
#include "library.h"
#include "modules/basic.h"

namespace gamepack {

namespace {
// Shown in the cells after the text; it is put into the printed picture only, so it never gets
// into the result.
constexpr char kFiller = static_cast<char>(176);  // "░"
// The first two are editing states; the third is what the caller finds in `mode` after Esc.
constexpr int kOverwriteMode = 0, kInsertMode = 2, kEscaped = 27;
}  // namespace

// Edits the copy `work`, because `text` itself receives each key from GETKEY and holds the result
// only at the end. Each round redraws the field, waits for a key, lets the first switch edit or
// finish, and lets the second move the cursor or refuse the key; what is left is typed. Esc also
// hands back the edited line, so a caller that wants the old text must keep it and test `mode` for
// 27.
void Library::GETFIELD(int16_t& width, std::string& text, int16_t& length, int16_t& mode,
                       int16_t& row, int16_t& column, int16_t& position, float& scheme) {
    pc.clear_keys();
    mode = kOverwriteMode;
    // The arguments are references, so the caller sees the length and position chosen here.
    if (length == 0) length = basic::to16(static_cast<long long>(text.size()));
    // A field needs at least one cell, and the cursor starts inside it.
    if (length < 1) length = 1;
    if (position == 0) position = 1;
    position = std::clamp<int16_t>(position, 1, length);
    std::string work = text;
    set_scheme(scheme);
    int cursor_start = 1, cursor_stop = 7;
    for (;;) {
        if (mode == kOverwriteMode) cursor_start = 1, cursor_stop = 7;
        pc.locate(row, column, 0);
        // The whole field is redrawn each round: "ABC" in a field of 5 prints as ABC and two
        // fillers, which also wipes characters just deleted.
        std::string picture = work.substr(0, std::min<size_t>(work.size(), length));
        picture.resize(static_cast<size_t>(length), kFiller);
        pc.print(picture);
        pc.locate(row, column + position - 1, 1, cursor_start, cursor_stop);

        int16_t code = 0, upper = 0, digit = 0, shift = 0;
        do {
            GETKEY(text, code, upper, digit);
        } while (text.empty());
        SHIFTSTATE(shift);

        const int text_length = static_cast<int>(work.size());
        bool finish = false, handled = false;
        switch (code) {
            case keycode::kBackspace:
                if (mode == kOverwriteMode) {
                    // In overwrite mode this key only steps left and deletes nothing.
                    position = static_cast<int16_t>(std::max(1, position - 1));
                } else if (position != 1) {
                    if (position <= text_length + 1) {
                        --position;
                        // The cursor has already moved, so this removes the character that was to
                        // its left: "ABC" at position 3 becomes "AC" at position 2.
                        work.erase(static_cast<size_t>(position - 1), 1);
                    } else {
                        // Out among the fillers there is nothing to delete; the cursor returns to
                        // the cell just after the text.
                        position = static_cast<int16_t>(text_length + 1);
                    }
                }
                handled = true;
                break;
            case keycode::kTab:
                if (mode == kOverwriteMode) {
                    position = static_cast<int16_t>(std::min<int>(position + 5, length));
                    handled = true;
                }
                break;
            case keycode::kCtrlEnter:
            case keycode::kEnter:
                finish = true;
                break;
            case keycode::kEsc:
                mode = kEscaped;
                finish = true;
                break;
            case keycode::kUp:
            case keycode::kDown:
                handled = true;
                break;
            case keycode::kIns:
                if (mode == kInsertMode) {
                    mode = kOverwriteMode;
                } else {
                    mode = kInsertMode;
                    // This shape lasts through later rounds, as the top of the loop resets it only
                    // in overwrite mode.
                    cursor_start = 5, cursor_stop = 7;
                }
                handled = true;
                break;
            case keycode::kDel:
                if (position <= text_length) work.erase(static_cast<size_t>(position - 1), 1);
                break;
            case keycode::kCtrlEnd:
            case keycode::kCtrlDel:
                // Cuts from the cursor to the end, in this variant only: "ABCDE" at position 3
                // leaves "AB".
                if (variant == LibraryVariant::kKravidon && position <= text_length)
                    work.resize(static_cast<size_t>(position - 1));
                break;
            default:
                break;
        }
        if (finish) break;
        // Without this, a key already dealt with could be typed or beeped at below.
        if (handled) code = 0;

        bool refused = false;
        switch (code) {
            case keycode::kHome:
                position = 1;
                break;
            case keycode::kEnd:
                // One past the last character; with a full field the clamp below brings it back to
                // the last cell.
                position = basic::to16(static_cast<long long>(work.size()) + 1);
                break;
            case keycode::kLeft:
                position = static_cast<int16_t>(std::max(1, position - 1));
                break;
            case keycode::kRight:
                position = static_cast<int16_t>(std::min<int>(position + 1, length));
                break;
            // These codes are refused whatever the shift state; other codes below 32 only while
            // Ctrl or Alt is held.
            case 7:
            case 11:
            case 12:
            case 26:
            case 28:
            case 29:
            case 30:
            case 31:
                refused = true;
                break;
            default:
                if (code > keycode::kExtended) {
                    code = 0;
                } else if (code < 32 && (shift & (kCtrl | kAlt)) != 0) {
                    refused = true;
                }
                break;
        }
        // The cursor cases above leave their code set; an extended one must be cleared here or it
        // would be typed.
        if (code > keycode::kExtended) code = 0;
        if (refused) {
            float count = 1;
            BEEPS(shared.SOUNDSETTING, count);
            code = 0;
        }
        if (position > length) position = length;
        if (code >= 1 && code <= keycode::kExtended) {
            // Typing beyond the text fills the gap with blanks: "AB" at position 5 grows to four
            // characters before the new one. Without it, replace and insert would throw for a
            // start past the end.
            if (static_cast<int>(work.size()) < position - 1)
                work.resize(static_cast<size_t>(position - 1), ' ');
            // Just after the last character there is nothing to replace, and the same call
            // appends.
            if (mode == kOverwriteMode) {
                work.replace(static_cast<size_t>(position - 1), 1, text);
            } else {
                // Characters pushed out of the field are lost: X typed at position 2 of a full
                // "ABCDE" gives "AXBCD".
                work.insert(static_cast<size_t>(position - 1), text);
                if (static_cast<int>(work.size()) > length)
                    work.resize(static_cast<size_t>(length));
            }
            // At the last cell the cursor stays put, so further typing in overwrite mode replaces
            // that cell.
            if (position < length) ++position;
        }
    }
    text = basic::rtrim(work);
    pc.locate(row, column, 1, 5, 7);
    pc.print(work);
    pc.locate(std::nullopt, std::nullopt, 0);
    // Zero makes a later call with the same variable start at the first cell.
    position = 0;
    if (mode != kEscaped) mode = 0;
}

}  // namespace gamepack
