#pragma once
// What the benchmark programs share: harness defaults that a caller's environment
// may override, and the game-like tick they run.
#include <sys/resource.h>

#include <cstdlib>
#include <string>

#include "console/machine.h"

namespace gamepack::bench {

inline void default_env(const char* name, const std::string& value) {
    setenv(name, value.c_str(), 0);
}

// CPU seconds (user and system) this process has used.
inline double cpu_seconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto s = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return s(usage.ru_utime) + s(usage.ru_stime);
}

// Seconds from the first argument, or the default.
inline double seconds_arg(int argc, char** argv, double fallback) {
    if (argc > 1) {
        const double s = std::atof(argv[1]);
        if (s > 0) return s;
    }
    return fallback;
}

// One tick's work of a game: poll 25 keys and move 25 characters one column on.
class TickWork {
  public:
    void run(Machine& pc) {
        for (int i = 0; i < 25; ++i) pc.inkey();
        for (int i = 0; i < 25; ++i) {
            const int row = i + 1;
            pc.locate(row, column_);
            pc.print(" ");
            pc.locate(row, column_ % 79 + 1);
            pc.print("*");
        }
        column_ = column_ % 79 + 1;
    }

  private:
    int column_ = 1;
};

}  // namespace gamepack::bench
