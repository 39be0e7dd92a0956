#include "program/StopSignals.hpp"

#include <fcntl.h>
#include <unistd.h>

namespace app {

namespace {

volatile std::sig_atomic_t received = 0;
// Opened ahead, as a handler may not open files: put in place of standard input on a stop.
int emptyInput = -1;

extern "C" void OnStopSignal(int signal) {
    received = signal;
    // A read blocked on the script's input is retried after the handler returns; it now finds
    // the end of an empty file instead of waiting for a line that may never come.
    if (emptyInput >= 0) {
        ::dup2(emptyInput, STDIN_FILENO);
    }
}

} // namespace

StopSignals::StopSignals() {
    received = 0;
    emptyInput = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGINT, &action, &previousInt_);
    ::sigaction(SIGTERM, &action, &previousTerm_);
}

StopSignals::~StopSignals() {
    ::sigaction(SIGINT, &previousInt_, nullptr);
    ::sigaction(SIGTERM, &previousTerm_, nullptr);
    if (emptyInput >= 0) {
        ::close(emptyInput);
        emptyInput = -1;
    }
}

int StopSignals::Received() {
    return received;
}

} // namespace app
