#pragma once
// Code page 437: the character set of every screen and file of the pack.
// Strings inside the programs hold CP437 bytes; source code writes them in UTF-8
// and converts with cp437().
#include <string>
#include <string_view>

namespace gamepack {

// The Unicode character that CP437 code `code` stands for. With `glyphs`, codes
// 0x01-0x1F and 0x7F give the pictures the display draws for them (☺ ... ▼, ⌂) and 0
// gives a blank; without, they give the control characters themselves.
char32_t cp437_to_unicode(unsigned char code, bool glyphs = true);

// The CP437 code of a Unicode character, or -1 where CP437 has none. Both the
// control characters and their pictures map back to codes 0x01-0x1F and 0x7F.
int unicode_to_cp437(char32_t c);

// UTF-8 text to CP437 bytes; characters CP437 lacks become '?'.
std::string cp437(std::string_view utf8);

// CP437 bytes to UTF-8, with the display's pictures for control codes.
std::string cp437_to_utf8(std::string_view bytes, bool glyphs = true);

// Decodes one UTF-8 character at `pos`, advancing it; returns U+FFFD on bad input.
char32_t decode_utf8(std::string_view s, size_t& pos);
void append_utf8(std::string& out, char32_t c);

}  // namespace gamepack
