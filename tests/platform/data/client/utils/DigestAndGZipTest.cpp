/*
 * Checks digest flows, digests folded from parts on a thread pool, and gzip helpers, mostly
 * against known values or a second way to the same result. A digest flow hands its chunks on
 * unchanged and gives its value once the source has been read to the end, so a run is drained
 * before the value is asked for. The part digests are compared with a run of the same flow over
 * the joined bytes. The gzip tests feed compressed data, whole, joined or altered, back into
 * decompression and then try its size limit and its configuration.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <memory>
#include <string>
#include <vector>

#include "base/checksum/Crc32c.h"
#include "base/runtime/ThreadPool.h"
#include "platform/data/client/utils/DigestCalculationStage.h"
#include "platform/data/client/utils/GZip.h"

namespace ostrel::platform::data::client {
namespace {

using base::runtime::Chunk;
using base::runtime::MemorySource;
using base::runtime::toChunk;

// Reads the run to its end before taking the value, which covers all the bytes that passed
// through. The forwarded chunks are kept only when out is given. The flow itself is not used up,
// so one flow can serve many runs.
std::optional<std::string> runFlow(const DigestFlow& flow, std::vector<Chunk> chunks,
                                   std::vector<Chunk>* out = nullptr) {
    auto run = flow.run(std::make_unique<MemorySource>(std::move(chunks)));
    while (auto c = run.source->next()) {
        if (out) out->push_back(std::move(*c));
    }
    return run.value.get();
}

TEST(CrcTest, CheckValueForEverySplit) {
    const std::string text = "123456789";
    auto flow = DigestCalculationStage::crc("CRC-32C");
    for (std::size_t a = 0; a <= text.size(); ++a) {
        // Starting b at a allows empty pieces at the front, middle and end, 55 splits in all. For
        // example, a = 2 and b = 5 give "12", "345" and "6789".
        for (std::size_t b = a; b <= text.size(); ++b) {
            std::vector<Chunk> chunks{toChunk(text.substr(0, a)), toChunk(text.substr(a, b - a)),
                                      toChunk(text.substr(b))};
            EXPECT_EQ(runFlow(flow, chunks), "e3069283") << a << "," << b;
        }
    }
}

TEST(CrcTest, EmptyAndLeadingZeros) {
    auto flow = DigestCalculationStage::crc("CRC-32C");
    EXPECT_EQ(runFlow(flow, {}), "00000000");
    // Empty chunks must leave the value as it is when there are no chunks at all.
    EXPECT_EQ(runFlow(flow, {Chunk{}, Chunk{}}), "00000000");
    // A value below 0x10000000 keeps its leading zero: search a short input that gives one.
    bool found = false;
    // About one value in sixteen starts with a zero digit, so the search normally ends early; the
    // bound keeps it finite.
    for (int i = 0; i < 4096 && !found; ++i) {
        auto t = std::to_string(i);
        CrcDigestAlgorithm a("CRC-32C");
        a.update(toChunk(t));
        auto d = a.digest();
        ASSERT_EQ(d.size(), 8u);
        found = d[0] == '0';
    }
    EXPECT_TRUE(found);
}

TEST(CrcTest, LongInputMatchesPortableForm) {
    Chunk data(100003);
    // The factor is odd, so the low byte takes all 256 values in every run of 256 positions.
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::byte>((i * 7919) & 0xff);
    auto whole = runFlow(DigestCalculationStage::crc("CRC-32C"), {data});
    std::vector<Chunk> pieces;
    // Gives 24 pieces of 4093 bytes and a last one of 1771. The odd sizes put the joins and the
    // tail off word boundaries, where a fast implementation has to handle loose bytes.
    for (std::size_t off = 0; off < data.size(); off += 4093) {
        auto end = std::min(data.size(), off + 4093);
        pieces.emplace_back(data.begin() + static_cast<std::ptrdiff_t>(off),
                            data.begin() + static_cast<std::ptrdiff_t>(end));
    }
    EXPECT_EQ(runFlow(DigestCalculationStage::crc("CRC-32C"), pieces), whole);
    // Eight hex digits and the terminating zero.
    char text[9];
    std::snprintf(text, sizeof text, "%08x", base::checksum::crc32cPortable(0, data));
    EXPECT_EQ(whole, std::string(text));
}

TEST(DigestTest, NamesAndTexts) {
    struct Case {
        std::string name;
        std::string input;
        std::string hex;
    };
    const std::vector<Case> cases{
        {"MD5", "", "d41d8cd98f00b204e9800998ecf8427e"},
        {"MD5", "abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"SHA-1", "abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"SHA-256", "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
    };
    for (const auto& c : cases) {
        std::vector<Chunk> out;
        // The input is cut after its first character. The size check is needed because substr(1)
        // on an empty string throws std::out_of_range.
        std::vector<Chunk> in{toChunk(c.input.substr(0, 1)), toChunk(c.input.size() > 1 ? c.input.substr(1) : "")};
        EXPECT_EQ(runFlow(DigestCalculationStage::digest(c.name), in, &out), c.hex) << c.name;
        // Chunk boundaries are part of the comparison: the empty input must come out as two empty
        // chunks.
        EXPECT_EQ(out, in);
    }
}

TEST(DigestTest, NoNameForwardsAndBadNamesFailEveryRun) {
    std::vector<Chunk> out;
    std::vector<Chunk> in{toChunk("a"), toChunk("b")};
    EXPECT_EQ(runFlow(DigestCalculationStage::digest(std::nullopt), in, &out), std::nullopt);
    EXPECT_EQ(out, in);
    EXPECT_EQ(runFlow(DigestCalculationStage::crc(std::nullopt), in), std::nullopt);

    // Names must match exactly: one of these differs in case, the other lacks the hyphen. The
    // error comes from run(), not from building the flow.
    for (const std::string bad : {"crc-32c", "CRC32C"}) {
        auto flow = DigestCalculationStage::crc(bad);  // building succeeds
        try {
            flow.run(std::make_unique<MemorySource>(in));
            FAIL() << bad;
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(std::string(e.what()),
                      "requirement failed: Unsupported algorithm " + bad + ", currently only CRC-32C is supported");
        }
    }
    EXPECT_THROW(DigestCalculationStage::digest("NO-SUCH").run(std::make_unique<MemorySource>(in)),
                 std::invalid_argument);
}

TEST(DigestTest, ConcurrentRunsAreIndependent) {
    auto flow = DigestCalculationStage::digest("MD5");
    auto r1 = flow.run(std::make_unique<MemorySource>(std::vector<Chunk>{toChunk("abc")}));
    // Both runs are opened before either is read. If they shared a hash state, the bytes of "abc"
    // would show up in the second value, which must be the digest of no input.
    auto r2 = flow.run(std::make_unique<MemorySource>(std::vector<Chunk>{}));
    while (r1.source->next()) {
    }
    while (r2.source->next()) {
    }
    EXPECT_EQ(r1.value.get(), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(r2.value.get(), "d41d8cd98f00b204e9800998ecf8427e");
}

TEST(PartDigestTest, PartsFoldedOnAPoolGiveTheDigestOfTheWhole) {
    // Parts given on a pool (some folded here) make the digest of their bytes in order, whatever the backlog; a flow
    // without an algorithm gives nothing.
    base::runtime::ThreadPool pool("digests", 3);
    std::string whole;
    std::vector<std::shared_ptr<const std::string>> parts;
    // Sizes go from 0 to 39 * 97 = 3783 bytes, so the first part is empty, and neighbouring parts
    // differ in letter, so a swapped order changes the digest.
    for (int i = 0; i < 40; ++i) {
        parts.push_back(
            std::make_shared<const std::string>(std::string(static_cast<std::size_t>(i * 97), 'a' + i % 26)));
        whole += *parts.back();
    }
    std::vector<Chunk> all{toChunk(whole)};
    // A backlog of 64 exceeds the 40 parts, while 1 and 2 are far below them.
    for (const std::size_t backlog : {1u, 2u, 64u}) {
        for (const auto& [name, flow] : {std::pair{"SHA-256", DigestCalculationStage::digest("SHA-256")},
                                         std::pair{"CRC-32C", DigestCalculationStage::crc("CRC-32C")}}) {
            PartDigest digest(flow, pool, backlog);
            for (std::size_t i = 0; i < parts.size(); ++i) {
                // Parts 3, 10, 17, 24, 31 and 38 are folded by the calling thread. Each has to
                // take its place after the pooled parts added before it.
                if (i % 7 == 3) {
                    digest.addHere(*parts[i]);
                } else {
                    digest.add(parts[i]);
                }
            }
            EXPECT_EQ(digest.result(), runFlow(flow, all)) << name << ", backlog " << backlog;
        }
    }
    PartDigest none(DigestCalculationStage::digest(std::nullopt), pool, 2);
    none.add(parts[1]);
    EXPECT_EQ(none.result(), std::nullopt);
    PartDigest empty(DigestCalculationStage::digest("MD5"), pool, 2);
    EXPECT_EQ(empty.result(), "d41d8cd98f00b204e9800998ecf8427e");
}

TEST(MpPartDigestTest, APartInPiecesIsFoldedInOrderWhileItsOwnerKeepsThemAlive) {
    // A part given as pieces of buffers that only its owner keeps alive folds in as the pieces one after the other,
    // between the parts added before and after it, also once the caller has let go of the buffers.
    base::runtime::ThreadPool pool("digests", 3);
    for (const auto& [name, flow] : {std::pair{"SHA-256", DigestCalculationStage::digest("SHA-256")},
                                     std::pair{"CRC-32C", DigestCalculationStage::crc("CRC-32C")}}) {
        for (const std::size_t backlog : {1u, 8u}) {
            PartDigest digest(flow, pool, backlog);
            digest.add(std::make_shared<const std::string>("first "));
            {
                // The pieces below are views into these strings. The test's own reference ends
                // with this block, so from then on the digest's hold on the owner is what keeps
                // the bytes alive.
                auto buffers = std::make_shared<std::vector<std::string>>(
                    std::vector<std::string>{"xxsecxx", "ond t", "hird and"});
                const auto& b = *buffers;
                // The views read "sec", "ond t" and "hird", together "second third"; the
                // surrounding letters must not reach the digest.
                digest.add(buffers, {std::string_view(b[0]).substr(2, 3), b[1], std::string_view(b[2]).substr(0, 4)});
            }
            digest.add(std::make_shared<const std::string>(" fourth"));
            std::vector<Chunk> all{toChunk("first second third fourth")};
            EXPECT_EQ(digest.result(), runFlow(flow, all)) << name << ", backlog " << backlog;
        }
    }
    PartDigest none(DigestCalculationStage::digest(std::nullopt), pool, 2);
    none.add(std::make_shared<const std::string>("owner"), {"piece"});
    EXPECT_EQ(none.result(), std::nullopt);
}

GZip::Bytes bytes(const std::string& s) {
    return toChunk(s);
}

TEST(GZipTest, HeaderEmptyMemberAndRoundTrip) {
    auto empty = GZip::compress({});
    // A 10-byte header, 2 bytes of compressed data and an 8-byte trailer. The trailer holds the
    // checksum and the length, both zero for empty input, which is why bytes 12 to 19 are checked
    // for zero.
    ASSERT_EQ(empty.size(), 20u);
    const std::vector<unsigned char> header{0x1f, 0x8b, 0x08, 0, 0, 0, 0, 0, 0, 0xff};
    for (std::size_t i = 0; i < header.size(); ++i) EXPECT_EQ(static_cast<unsigned char>(empty[i]), header[i]) << i;
    for (std::size_t i = 12; i < 20; ++i) EXPECT_EQ(empty[i], std::byte{0}) << i;
    EXPECT_TRUE(GZip::decompress(empty).empty());

    for (const std::string& s :
         std::vector<std::string>{"", "x", "hello hello hello hello", std::string(100000, 'q')}) {
        auto c = GZip::compress(bytes(s));
        EXPECT_EQ(static_cast<unsigned char>(c[9]), 0xff);
        EXPECT_EQ(GZip::decompress(c), bytes(s));
    }
}

TEST(GZipTest, MembersTrailingBytesAndDamage) {
    auto a = GZip::compress(bytes("first,"));
    auto b = GZip::compress(bytes("second"));
    auto both = a;
    both.insert(both.end(), b.begin(), b.end());
    EXPECT_EQ(GZip::decompress(both), bytes("first,second"));
    auto trailing = both;
    for (char ch : std::string("junk")) trailing.push_back(static_cast<std::byte>(ch));
    // Bytes after the last complete member that do not begin another one are ignored.
    EXPECT_EQ(GZip::decompress(trailing), bytes("first,second"));

    auto truncated = a;
    // Cuts into the 8-byte trailer while the compressed data stays complete, and that alone must
    // be an error.
    truncated.resize(truncated.size() - 3);
    EXPECT_THROW(GZip::decompress(truncated), GZipIOException);
    EXPECT_THROW(GZip::decompress(bytes("plain text, not gzip")), GZipIOException);
    // Empty input is an error, unlike the gzip form of empty data, which decompresses to nothing.
    EXPECT_THROW(GZip::decompress({}), GZipIOException);
    auto damaged = GZip::compress(bytes(std::string(1000, 'z')));
    // The checksum fills the first four bytes of the trailer, size - 8 to size - 5, and the length
    // the last four.
    damaged[damaged.size() - 6] ^= std::byte{0x55};  // the CRC
    EXPECT_THROW(GZip::decompress(damaged), GZipIOException);
}

TEST(GZipTest, LooksCompressedAndIfNecessary) {
    // 18 bytes is the length of a gzip header and trailer together, so 17 bytes are too few
    // whatever they begin with.
    GZip::Bytes g17(17), g18(18);
    g17[0] = g18[0] = std::byte{0x1f};
    g17[1] = g18[1] = std::byte{0x8b};
    EXPECT_FALSE(GZip::looksCompressed(g17));
    EXPECT_TRUE(GZip::looksCompressed(g18));
    EXPECT_EQ(GZip::decompressIfNecessary(bytes("plain"), false), bytes("plain"));
    EXPECT_EQ(GZip::decompressIfNecessary(g18, false), g18);  // not valid gzip: handed back
    // The flag decides what a failure does: with true it is thrown, with false the input comes
    // back.
    EXPECT_THROW(GZip::decompressIfNecessary(bytes("plain text"), true), GZipIOException);
    EXPECT_EQ(GZip::decompressIfNecessary(GZip::compress(bytes("packed")), false), bytes("packed"));
}

TEST(GZipTest, DecompressionIsCapped) {
    // 64 members of 16 MiB of zeros each: well under 2 MB of gzip that would inflate to 1 GiB without the cap.
    const auto member = GZip::compress(GZip::Bytes(16u << 20));
    GZip::Bytes bomb;
    for (int i = 0; i < 64; ++i) bomb.insert(bomb.end(), member.begin(), member.end());
    EXPECT_LT(bomb.size(), 2u << 20);
    try {
        // The 8 MiB limit is below the 16 MiB of a single member, so it has to act within the
        // first one.
        GZip::decompress(bomb, 8u << 20);
        FAIL();
    } catch (const GZipIOException& e) {
        EXPECT_EQ(std::string(e.what()), "Decompressed data exceeds the limit of 8388608 bytes");
    }
    // Four members make exactly 64 MiB, so the limit is passed in the fifth. The output of all
    // members counts together.
    EXPECT_THROW(GZip::decompress(bomb), GZipIOException);  // the default cap (64 MiB)
    // Unforced, a payload over the cap is handed back as it is rather than inflated.
    EXPECT_EQ(GZip::decompressIfNecessary(bomb, false, 1024).size(), bomb.size());
    auto small = GZip::compress(bytes(std::string(2048, 'a')));
    // The limit is inclusive: 2048 bytes pass under a limit of 2048 and fail under 2047.
    EXPECT_THROW(GZip::decompress(small, 2047), GZipIOException);
    EXPECT_EQ(GZip::decompress(small, 2048).size(), 2048u);
}

TEST(GZipTest, ConfigurationReadings) {
    using base::config::Config;
    EXPECT_FALSE(GZip::forceGzipDecodeOf(Config::parseString("")));
    EXPECT_TRUE(GZip::forceGzipDecodeOf(Config::parseString("ostrel.platform.data-client.stream.force-unzip = true")));
    // A value that is no boolean reads as false, like a missing one, and does not throw.
    EXPECT_FALSE(
        GZip::forceGzipDecodeOf(Config::parseString("ostrel.platform.data-client.stream.force-unzip = maybe")));
    EXPECT_EQ(GZip::maxDecompressedSizeOf(Config::parseString("")), GZip::DefaultMaxDecompressedSize);
    EXPECT_EQ(
        GZip::maxDecompressedSizeOf(Config::parseString("ostrel.platform.data-client.stream.max-unzip-size = 1 MiB")),
        1u << 20);
}

}  // namespace
}  // namespace ostrel::platform::data::client
