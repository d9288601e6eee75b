#include "core/SecureRandom.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <sys/random.h>

SecureRandom::~SecureRandom()
{
    // Unused random bytes could reveal filler digits still to come.
    explicit_bzero(buffer_, sizeof(buffer_));
}

unsigned SecureRandom::Below(unsigned n)
{
    if (n <= 1)
        return 0;
    const unsigned limit = 256 - 256 % n; // largest multiple of n that fits in a byte
    for (;;) {
        const unsigned b = NextByte();
        if (b < limit)
            return b % n;
    }
}

std::uint64_t SecureRandom::Next64()
{
    if (sizeof(buffer_) - used_ < sizeof(std::uint64_t))
        Refill();
    std::uint64_t v;
    std::memcpy(&v, buffer_ + used_, sizeof v);
    used_ += sizeof v;
    return v;
}

std::uint8_t SecureRandom::NextByte()
{
    if (used_ == sizeof(buffer_))
        Refill();
    return buffer_[used_++];
}

void SecureRandom::Refill()
{
    std::size_t filled = 0;
    while (filled < sizeof(buffer_)) {
        const ssize_t got = getrandom(buffer_ + filled, sizeof(buffer_) - filled, 0);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            // Without a secure source there is no safe way on; never fall back to a weak one.
            std::abort();
        }
        filled += std::size_t(got);
    }
    used_ = 0;
}
