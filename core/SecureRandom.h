#pragma once

#include <cstddef>
#include <cstdint>

// Uniform choices from the operating system's secure random source.
// Bytes are fetched in blocks so that drawing thousands of filler digits
// costs a handful of system calls, not one each.
class SecureRandom {
public:
    SecureRandom() = default;
    SecureRandom(const SecureRandom&) = delete;
    SecureRandom& operator=(const SecureRandom&) = delete;
    ~SecureRandom();

    // A value in [0, n), n from 1 to 256, by rejection sampling: no modulo bias.
    unsigned Below(unsigned n);
    std::uint64_t Next64();

private:
    std::uint8_t NextByte();
    void Refill();

    std::uint8_t buffer_[4096] = {};
    std::size_t used_ = sizeof(buffer_);
};
