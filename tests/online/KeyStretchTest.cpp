#include "online/KeyStretch.hpp"

#include <gtest/gtest.h>
#include <memory>
#include <string>

using namespace online;

// The wire's proofs depend on this key: made on the thread, it must be the key made in place.
// The code given is gone before the thread reads it.
TEST(KeyStretch, MakesTheKeyFromCodeMakesEvenOnceTheCodeGivenIsGone) {
    const Salt salt = RandomArray<16>();
    auto code = std::make_unique<std::string>("ACDE3467");
    KeyStretch stretch(*code, salt, Stretch::Minimal());
    code.reset();
    SecretKey key;
    stretch.Take(key);
    EXPECT_TRUE(stretch.Ready());
    EXPECT_EQ(key.get(), KeyFromCode("ACDE3467", salt, Stretch::Minimal()));
}
