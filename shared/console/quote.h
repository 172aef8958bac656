#pragma once
// Values from outside (a setting, a path, a word of a key script, a name inside a
// recording) as a message shows them, so that every message the programs print is one
// line of bounded length, whatever they were handed.
#include <string>
#include <string_view>

namespace gamepack {

// `value` in double quotes, with each control character, C1 control, byte that is no
// UTF-8, quote and backslash written as an escape (\n, \r, \t, \", \\, \xHH); one that
// would show longer than a line's worth is cut there, with "..." and its length in
// bytes after it.
std::string quote_outside(std::string_view value);

// A message made one line of bounded length: its control characters, C1 controls and
// bytes that are no UTF-8 written as escapes, and cut when far too long. The last step
// before a message is printed, for text the system did not word itself (the message of
// an exception from the library).
std::string one_line(std::string_view message);

}  // namespace gamepack
