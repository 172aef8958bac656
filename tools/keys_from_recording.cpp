// keys-from-recording RECORDING: prints a key script that types the keys and moves the
// mouse as the recording shows, each at the machine time the program took it, so a
// recorded game can be edited into a test.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "console/quote.h"
#include "console/recording.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: keys-from-recording RECORDING > KEYS\n");
        return 1;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "keys-from-recording: cannot read %s\n",
                     gamepack::quote_outside(argv[1]).c_str());
        return 1;
    }
    std::ostringstream text;
    text << in.rdbuf();
    std::string error;
    const auto tape = gamepack::Tape::parse(text.str(), error);
    if (!tape) {
        std::fprintf(stderr, "keys-from-recording: %s %s\n",
                     gamepack::quote_outside(argv[1]).c_str(), gamepack::one_line(error).c_str());
        return 1;
    }
    const std::string script = gamepack::key_script_from(*tape);
    std::fwrite(script.data(), 1, script.size(), stdout);
    return 0;
}
