#pragma once

#include "readers/sim/K7Reader.h"
#include "readers/sim/ReaderBehaviour.h"
#include "readers/sim/ScanComReader.h"

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

namespace readers::sim {

// A simulated reader on a pseudo-terminal: a driver opens path() as its serial
// port and talks to the reader's protocol, answered from a thread.
class SimReader {
public:
    enum class Protocol { K7, ScanCom };

    explicit SimReader(Protocol protocol);
    SimReader(const SimReader &) = delete;
    SimReader &operator=(const SimReader &) = delete;
    ~SimReader();

    // Empty when no pseudo-terminal could be opened.
    const std::string &path() const { return path_; }

    // Runs f on the reader's behaviour while the reader is not answering.
    template <typename F>
    auto with(F f)
    {
        std::lock_guard lock(mutex_);
        return f(behaviour_);
    }

private:
    void run();

    Protocol protocol_;
    ReaderBehaviour behaviour_;
    K7Reader k7_{behaviour_};
    ScanComReader scanCom_{behaviour_};
    std::mutex mutex_;
    int master_ = -1;
    int slave_ = -1;
    std::string path_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

} // namespace readers::sim
