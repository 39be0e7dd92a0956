/*
 * Returns the RPS_VERSION macro, so a new value needs a recompile.
 */
#include "platform/Version.hpp"

namespace app {

const char* Version() {
    return RPS_VERSION;
}

} // namespace app
