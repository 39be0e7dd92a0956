#include <cstdlib>

namespace {

// The environment every test and every game a test starts runs in, set before any test does.
// CTest's ENVIRONMENT property cannot carry it: test discovery splits its list at each entry, so
// only the first ever reached the tests. The sound goes to SDL's dummy driver unless a test asks
// otherwise, and the game's cache lives in the build folder, never in the home folder.
[[maybe_unused]] const bool kTestEnvironment = [] {
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    ::setenv("XDG_CACHE_HOME", RPS_TEST_CACHE_DIR, 1);
    return true;
}();

} // namespace
