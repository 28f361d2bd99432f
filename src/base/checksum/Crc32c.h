#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace base::checksum {

// CRC-32C (Castagnoli), incremental: start from 0 and feed every piece in order.
// Uses the processor's CRC instruction when it has one, a table otherwise.
std::uint32_t crc32c(std::uint32_t crc, std::span<const std::byte> data);
// The table form only; the two must agree.
std::uint32_t crc32cPortable(std::uint32_t crc, std::span<const std::byte> data);
bool crc32cAccelerated();

}  // namespace base::checksum
