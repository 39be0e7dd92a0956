// The online duel's decoders on arbitrary bytes: a datagram is either refused or is exactly one
// frame (and a sealed box's content exactly one message or bundle) whose encoding gives the same
// bytes.
#include "online/Message.hpp"

#include <cstdint>
#include <cstdlib>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> input(data, size);
    if (const auto frame = online::DecodeFrame(input)) {
        const online::Bytes again = online::EncodeFrame(*frame);
        if (!std::equal(again.begin(), again.end(), input.begin(), input.end())) {
            std::abort();
        }
    }
    if (const auto message = online::DecodeMessage(input)) {
        const online::Bytes again = online::EncodeMessage(*message);
        if (!std::equal(again.begin(), again.end(), input.begin(), input.end())) {
            std::abort();
        }
    }
    if (const auto bundle = online::DecodeBundle(input)) {
        const online::Bytes again = online::EncodeBundle(*bundle);
        if (!std::equal(again.begin(), again.end(), input.begin(), input.end())) {
            std::abort();
        }
    }
    return 0;
}
