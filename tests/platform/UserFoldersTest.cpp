/*
 * Checks which folders the platform code picks for a user's data, configuration and cache under
 * different environments. Each test builds Env guards on the stack, calls the folder functions
 * while they live, and lets their destructors put the old values back. The environment belongs to
 * the whole process, so these tests must not run alongside threads that read it.
 */
#include "platform/UserFolders.hpp"

#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <pwd.h>
#include <string>
#include <unistd.h>

namespace {

using platform::CacheHome;
using platform::ConfigHome;
using platform::DataHome;
using platform::HomeFolder;

// Sets (or, given nothing, removes) an environment variable for the test's length.
class Env {
public:
    Env(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            // Copied, since the setenv or unsetenv below may invalidate the pointer getenv
            // returned.
            old_ = old;
        }
        if (value) {
            ::setenv(name, value->c_str(), 1);
        } else {
            ::unsetenv(name);
        }
    }
    ~Env() {
        if (old_) {
            ::setenv(name_, old_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }
    // A copy would restore the variable a second time, perhaps over a later change.
    Env(const Env&) = delete;
    Env& operator=(const Env&) = delete;

private:
    // Only the pointer is kept, so the name must outlive the guard; the tests pass string
    // literals.
    const char* name_;
    std::optional<std::string> old_;
};

std::string DatabaseHome() {
    const passwd* entry = ::getpwuid(::getuid());
    return entry != nullptr ? entry->pw_dir : "";
}

TEST(UserFolders, AbsoluteXdgValuesWinAndRelativeOrEmptyOnesFallBackToTheHome) {
    const Env home("HOME", "/home/player");
    struct Case {
        const char* value; // nullptr: unset
        const char* data;
        const char* config;
        const char* cache;
    };
    const Case cases[] = {
        {"/srv/x", "/srv/x", "/srv/x", "/srv/x"},
        {nullptr, "/home/player/.local/share", "/home/player/.config", "/home/player/.cache"},
        {"", "/home/player/.local/share", "/home/player/.config", "/home/player/.cache"},
        {"relative/dir", "/home/player/.local/share", "/home/player/.config",
         "/home/player/.cache"},
        {"./x", "/home/player/.local/share", "/home/player/.config", "/home/player/.cache"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value != nullptr ? c.value : "(unset)");
        const auto value = c.value != nullptr ? std::optional<std::string>(c.value) : std::nullopt;
        // These three guards end with each pass, so no case sees the previous one's values.
        const Env data("XDG_DATA_HOME", value);
        const Env config("XDG_CONFIG_HOME", value);
        const Env cache("XDG_CACHE_HOME", value);
        EXPECT_EQ(DataHome(), c.data);
        EXPECT_EQ(ConfigHome(), c.config);
        EXPECT_EQ(CacheHome(), c.cache);
    }
}

TEST(UserFolders, WithoutHomeTheUserDatabasesHomeIsUsedNeverTheCurrentFolder) {
    ASSERT_FALSE(DatabaseHome().empty()) << "this user has no entry in the user database";
    for (const std::optional<std::string>& value : {std::optional<std::string>(), {""}}) {
        const Env home("HOME", value);
        // Removed so that an absolute value from the tester's own environment cannot win over the
        // fallback.
        const Env data("XDG_DATA_HOME", std::nullopt);
        EXPECT_EQ(HomeFolder(), DatabaseHome());
        EXPECT_EQ(DataHome(), std::filesystem::path(DatabaseHome()) / ".local/share");
    }
}

} // namespace
