#pragma once
// Programs started by the tests see none of the caller's GAMEPACK_* variables, only
// those a test sets, so a tester's exported variable never changes a result.
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace gamepack::testing {

// The names of the GAMEPACK_* variables in this process's environment.
inline std::vector<std::string> gamepack_variables() {
    std::vector<std::string> names;
    for (char** entry = environ; entry && *entry; ++entry) {
        const std::string text = *entry;
        if (text.rfind("GAMEPACK_", 0) == 0) names.push_back(text.substr(0, text.find('=')));
    }
    return names;
}

// `text` as one word of a shell command.
inline std::string shell_quote(const std::string& text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// The start of a shell command that runs a program without the caller's GAMEPACK_*
// variables and with `vars` (an empty value leaves that variable unset):
// "env -u GAMEPACK_... NAME='value' ... ".
inline std::string clean_env(const std::map<std::string, std::string>& vars = {}) {
    std::string command = "env", assignments;
    for (const auto& name : gamepack_variables()) command += " -u " + name;
    // env takes its options before the first assignment.
    for (const auto& [name, value] : vars) {
        if (value.empty())
            command += " -u " + name;
        else
            assignments += " " + name + "=" + shell_quote(value);
    }
    return command + assignments + " ";
}

// For programs run inside the test's own process: removes every GAMEPACK_* variable.
inline void clear_gamepack_variables() {
    for (const auto& name : gamepack_variables()) ::unsetenv(name.c_str());
}

}  // namespace gamepack::testing
