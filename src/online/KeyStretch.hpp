#pragma once

#include "online/Crypto.hpp"

#include <functional>
#include <memory>
#include <string_view>
#include <thread>

namespace online {

// How a key is made from a join code: KeyFromCode, but in tests that slow it down.
using KeyDerivation = std::function<Key(std::string_view code, const Salt& salt, Stretch stretch)>;

// The key from a join code, stretched on a thread of its own: the stretch takes a tenth of a
// second, six frames the window would otherwise not draw and datagrams nobody would answer.
// One dropped before it is done never waits for its thread: the thread finishes on its own and
// wipes what it made, and the process waits for such threads at exit.
class KeyStretch {
public:
    // Starts stretching the code with the salt; the code is copied into locked memory.
    KeyStretch(std::string_view code, const Salt& salt, Stretch stretch,
               KeyDerivation derive = KeyFromCode);
    ~KeyStretch();
    KeyStretch(const KeyStretch&) = delete;
    KeyStretch& operator=(const KeyStretch&) = delete;

    // Whether Take would not wait: the key is made, or the stretch failed.
    bool Ready() const;
    // Moves the key into `key`, waiting for it if need be; once only. Throws
    // std::runtime_error, as KeyFromCode does, when the stretch failed.
    void Take(SecretKey& key);
    // Waits for every stretch whose owner dropped it before it was done.
    static void FinishDropped();

private:
    struct Work;
    std::shared_ptr<Work> work_;
    std::thread thread_;
};

} // namespace online
