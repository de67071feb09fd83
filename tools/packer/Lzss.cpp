// The LZSS encoder: greedy parsing with one step of lazy matching over hash chains.
#include <algorithm>
#include <cstring>
#include <vector>

#include "tools/packer/ArchivePacker.h"

namespace packer {

namespace {

constexpr size_t kRing = 4096;
constexpr size_t kMinMatch = 3;
constexpr size_t kMaxMatch = 18;
constexpr size_t kHashBits = 15;
constexpr int kChainLimit = 192;
constexpr size_t kNearSource = 32;

struct Match {
    size_t length = 0;
    size_t distance = 0; // 1..4096 back from the input position; may reach before the input
};

class Encoder {
public:
    Encoder(const uint8_t* data, size_t size) : m_data(data), m_size(size) {
        m_head.assign(size_t(1) << kHashBits, -1);
        m_prev.assign(kRing, -1);
        m_out.reserve(size + size / 8 + 16);
    }

    Bytes Run() {
        size_t i = 0;
        while (i < m_size) {
            InsertUpTo(i);
            Match m = Find(i);
            if (m.length >= kMinMatch && m.length < kMaxMatch && i + 1 < m_size) {
                InsertUpTo(i + 1);
                if (Find(i + 1).length > m.length) {
                    Literal(m_data[i]);
                    ++i;
                    continue;
                }
            }
            if (m.length >= kMinMatch) {
                Reference(i, m);
                i += m.length;
            } else {
                Literal(m_data[i]);
                ++i;
            }
        }
        return std::move(m_out);
    }

private:
    size_t Hash(size_t i) const {
        return ((size_t(m_data[i]) << 10) ^ (size_t(m_data[i + 1]) << 5) ^ m_data[i + 2]) &
               ((size_t(1) << kHashBits) - 1);
    }

    void InsertUpTo(size_t end) {
        for (; m_inserted < end; ++m_inserted) {
            if (m_inserted + kMinMatch > m_size)
                continue;
            size_t h = Hash(m_inserted);
            m_prev[m_inserted & (kRing - 1)] = m_head[h];
            m_head[h] = static_cast<long>(m_inserted);
        }
    }

    // Every position before i is in the chains.
    Match Find(size_t i) const {
        Match best;
        size_t limit = std::min(kMaxMatch, m_size - i);
        if (limit < kMinMatch)
            return best;

        // The ring starts as zeros, so leading zeros can be copied from slots not yet written.
        if (i < kRing && m_data[i] == 0) {
            size_t zeros = 0;
            while (zeros < limit && m_data[i + zeros] == 0)
                ++zeros;
            while (zeros >= kMinMatch && i + zeros > kRing)
                --zeros;
            if (zeros >= kMinMatch) {
                best.length = zeros;
                best.distance = i + zeros;
            }
        }

        long j = m_head[Hash(i)];
        for (int steps = 0; j >= 0 && steps < kChainLimit; ++steps) {
            if (best.length == limit && best.distance >= kNearSource)
                break;
            size_t pos = static_cast<size_t>(j);
            if (pos >= i || i - pos > kRing)
                break;
            // Overlapping sources are fine: the decoder copies byte by byte, just as this compares.
            size_t len = 0;
            while (len < limit && m_data[pos + len] == m_data[i + len])
                ++len;
            // Among equal lengths a source further back unpacks faster: it is not still in flight
            // from the decoder's last writes.
            bool wider =
                len == best.length && best.distance < kNearSource && i - pos >= kNearSource;
            if (len > best.length || wider) {
                best.length = len;
                best.distance = i - pos;
            }
            long next = m_prev[pos & (kRing - 1)];
            if (next >= j)
                break;
            j = next;
        }
        return best;
    }

    uint8_t& NextFlag() {
        if (m_bit == 8) {
            m_flagAt = m_out.size();
            m_out.push_back(0);
            m_bit = 0;
        }
        return m_out[m_flagAt];
    }

    void Literal(uint8_t b) {
        uint8_t& flags = NextFlag(); // before reading m_bit, which it may reset
        flags |= uint8_t(1u << m_bit);
        ++m_bit;
        m_out.push_back(b);
    }

    void Reference(size_t i, const Match& m) {
        NextFlag();
        ++m_bit;
        // Positions are absolute in the ring, whose write position started at 0.
        size_t pos = (i - m.distance) & (kRing - 1);
        m_out.push_back(uint8_t(pos & 0xFF));
        m_out.push_back(uint8_t(((m.length - kMinMatch) << 4) | (pos >> 8)));
    }

    const uint8_t* m_data;
    size_t m_size;
    std::vector<long> m_head;
    std::vector<long> m_prev;
    size_t m_inserted = 0;
    Bytes m_out;
    size_t m_flagAt = 0;
    unsigned m_bit = 8;
};

} // namespace

Bytes LzssEncode(const uint8_t* data, size_t size) {
    if (size == 0)
        return {};
    return Encoder(data, size).Run();
}

} // namespace packer
