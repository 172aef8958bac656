#pragma once
// Another program in the middle of a save of a score file, for as long as a test
// wants: it holds the file's lock (whatever that lock is) from construction until
// release() or destruction, then writes back what it read.
#include <future>
#include <optional>
#include <string>
#include <thread>

#include "console/files.h"

namespace gamepack::testing {

class LockHeld {
  public:
    explicit LockHeld(const std::string& path) {
        std::promise<void> inside;
        std::future<void> holding = inside.get_future();
        saver_ = std::thread([this, path, inside = std::move(inside)]() mutable {
            // A Files of its own: its own descriptors, so its lock shuts out the
            // test's as another process's would.
            Files().update(path, FileKind::kScore, [&](const std::optional<std::string>& current) {
                inside.set_value();
                release_.get_future().wait();
                return current.value_or("");
            });
        });
        holding.wait();
    }
    LockHeld(const LockHeld&) = delete;
    LockHeld& operator=(const LockHeld&) = delete;
    ~LockHeld() { release(); }

    void release() {
        if (!saver_.joinable()) return;
        release_.set_value();
        saver_.join();
    }

  private:
    std::promise<void> release_;
    std::thread saver_;
};

}  // namespace gamepack::testing
