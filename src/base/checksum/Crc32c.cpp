#include "base/checksum/Crc32c.h"

#include <array>
#include <cstring>

#if defined(__x86_64__)
#include <nmmintrin.h>
#endif

namespace base::checksum {

namespace {

constexpr std::uint32_t Polynomial = 0x82F63B78u;  // reflected

using Table = std::array<std::uint32_t, 256>;

std::array<Table, 8> makeTables() {
    std::array<Table, 8> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? (c >> 1) ^ Polynomial : c >> 1;
        t[0][i] = c;
    }
    for (std::uint32_t i = 0; i < 256; ++i) {
        for (int s = 1; s < 8; ++s) t[s][i] = (t[s - 1][i] >> 8) ^ t[0][t[s - 1][i] & 0xFF];
    }
    return t;
}

const auto& tables() {
    static const auto t = makeTables();
    return t;
}

#if defined(__x86_64__)

// The CRC register is linear over GF(2): the register after a run of `n` zero bytes is a fixed linear map of the
// register before it. A ZeroShift holds that map for one `n`, byte by byte, so three runs checked side by side are
// joined as shift(shift(a) ^ b) ^ c.
struct ZeroShift {
    std::array<Table, 4> bytes{};

    explicit ZeroShift(std::size_t n) {
        // The image of each single bit, by running the plain register over n zero bytes.
        std::array<std::uint32_t, 32> bit{};
        for (int i = 0; i < 32; ++i) {
            std::uint32_t c = 1u << i;
            for (std::size_t k = 0; k < n; ++k) c = (c >> 8) ^ tables()[0][c & 0xFF];
            bit[static_cast<std::size_t>(i)] = c;
        }
        for (std::size_t k = 0; k < 4; ++k) {
            for (std::uint32_t b = 0; b < 256; ++b) {
                std::uint32_t image = 0;
                for (std::uint32_t j = 0; j < 8; ++j) {
                    if (b & (1u << j)) image ^= bit[k * 8 + j];
                }
                bytes[k][b] = image;
            }
        }
    }

    std::uint32_t operator()(std::uint32_t c) const {
        return bytes[0][c & 0xFF] ^ bytes[1][(c >> 8) & 0xFF] ^ bytes[2][(c >> 16) & 0xFF] ^ bytes[3][c >> 24];
    }
};

// Lane lengths of the two block sizes: large blocks for long inputs, small ones for what is left.
constexpr std::size_t LargeLane = 4096;
constexpr std::size_t SmallLane = 256;

const ZeroShift& largeShift() {
    static const ZeroShift shift(LargeLane);
    return shift;
}

const ZeroShift& smallShift() {
    static const ZeroShift shift(SmallLane);
    return shift;
}

std::uint64_t load64(const unsigned char* p) {
    std::uint64_t word;
    std::memcpy(&word, p, 8);
    return word;
}

// Three lanes of `lane` bytes each, one instruction chain per lane; returns the plain register after 3 * lane bytes.
template <std::size_t Lane>
__attribute__((target("sse4.2"))) std::uint32_t threeLanes(std::uint32_t crc, const unsigned char* p,
                                                           const ZeroShift& shift) {
    std::uint64_t a = crc;
    std::uint64_t b = 0;
    std::uint64_t c = 0;
    for (std::size_t i = 0; i < Lane; i += 8) {
        a = _mm_crc32_u64(a, load64(p + i));
        b = _mm_crc32_u64(b, load64(p + Lane + i));
        c = _mm_crc32_u64(c, load64(p + 2 * Lane + i));
    }
    const std::uint32_t ab = shift(static_cast<std::uint32_t>(a)) ^ static_cast<std::uint32_t>(b);
    return shift(ab) ^ static_cast<std::uint32_t>(c);
}

__attribute__((target("sse4.2"))) std::uint32_t crc32cHardware(std::uint32_t crc, const unsigned char* p,
                                                               std::size_t n) {
    std::uint32_t c = ~crc;
    if (n >= 3 * LargeLane) {
        const ZeroShift& shift = largeShift();
        for (; n >= 3 * LargeLane; p += 3 * LargeLane, n -= 3 * LargeLane) c = threeLanes<LargeLane>(c, p, shift);
    }
    if (n >= 3 * SmallLane) {
        const ZeroShift& shift = smallShift();
        for (; n >= 3 * SmallLane; p += 3 * SmallLane, n -= 3 * SmallLane) c = threeLanes<SmallLane>(c, p, shift);
    }
    std::uint64_t c64 = c;
    for (; n >= 8; p += 8, n -= 8) c64 = _mm_crc32_u64(c64, load64(p));
    c = static_cast<std::uint32_t>(c64);
    while (n-- > 0) c = _mm_crc32_u8(c, *p++);
    return ~c;
}
#endif

}  // namespace

std::uint32_t crc32cPortable(std::uint32_t crc, std::span<const std::byte> data) {
    const auto& t = tables();
    auto p = reinterpret_cast<const unsigned char*>(data.data());
    auto n = data.size();
    std::uint32_t c = ~crc;
    while (n >= 8) {
        std::uint32_t lo = c ^ (std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
                                std::uint32_t(p[3]) << 24);
        c = t[7][lo & 0xFF] ^ t[6][(lo >> 8) & 0xFF] ^ t[5][(lo >> 16) & 0xFF] ^ t[4][lo >> 24] ^ t[3][p[4]] ^
            t[2][p[5]] ^ t[1][p[6]] ^ t[0][p[7]];
        p += 8;
        n -= 8;
    }
    while (n-- > 0) c = (c >> 8) ^ t[0][(c ^ *p++) & 0xFF];
    return ~c;
}

bool crc32cAccelerated() {
#if defined(__x86_64__)
    static const bool has = __builtin_cpu_supports("sse4.2");
    return has;
#else
    return false;
#endif
}

std::uint32_t crc32c(std::uint32_t crc, std::span<const std::byte> data) {
#if defined(__x86_64__)
    if (crc32cAccelerated()) {
        return crc32cHardware(crc, reinterpret_cast<const unsigned char*>(data.data()), data.size());
    }
#endif
    return crc32cPortable(crc, data);
}

}  // namespace base::checksum
