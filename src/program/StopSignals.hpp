#pragma once

#include <csignal>

namespace app {

// While it lives, SIGINT and SIGTERM no longer end the process at once: they ask the headless
// run to stop after the frame it is in, so that it ends as closing the window ends the game (the
// screens left, the files saved, the output flushed). Standard input then reads as ended, so a
// script read from it stops waiting. The earlier handlers come back afterwards.
class StopSignals {
public:
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // The signal that asked to stop, or 0.
    static int Received();

private:
    struct sigaction previousInt_ {};
    struct sigaction previousTerm_ {};
};

} // namespace app
