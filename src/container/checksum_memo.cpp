#include "container/checksum_memo.h"

#include <cstring>
#include <deque>
#include <mutex>
#include <unordered_map>

#include "base/types.h"
#include "format/fields.h"

namespace tpfasm {

namespace {

// Past the limit the oldest kept containers are dropped, so that a folder
// larger than it still finds the later part of its containers when they
// come back.
constexpr std::size_t keptByteLimit = checksumMemoByteLimit;

constexpr std::size_t fieldEnd = format::containerChecksumOffset + 16;

// The first eight bytes of the stored checksum field: they spread as the
// checksum does, and the whole container is compared in any case.
std::uint64_t keyOf(const std::uint8_t* data) {
    std::uint64_t key;
    std::memcpy(&key, data + format::containerChecksumOffset, sizeof key);
    return key;
}

// What the run has found about one container.
enum Fact : unsigned {
    checksumHolds = 1,
    programReadsBack = 2,
};

struct Entry {
    ByteBuffer bytes;
    unsigned facts = 0;
};

struct Kept {
    std::mutex lock;
    // Oldest first; entry i has the serial number frontSerial + i.
    std::deque<Entry> order;
    std::uint64_t frontSerial = 0;
    // Serial numbers by key; containers that share one (a copied field)
    // are all kept.
    std::unordered_multimap<std::uint64_t, std::uint64_t> byKey;
    std::size_t bytes = 0;

    Entry* find(std::uint64_t key, const std::uint8_t* data, std::size_t size) {
        const auto [first, last] = byKey.equal_range(key);
        for (auto it = first; it != last; ++it) {
            Entry& kept = order[it->second - frontSerial];
            if (kept.bytes.size() == size && std::memcmp(kept.bytes.data(), data, size) == 0) return &kept;
        }
        return nullptr;
    }

    void dropOldest() {
        const ByteBuffer& oldest = order.front().bytes;
        const auto [first, last] = byKey.equal_range(keyOf(oldest.data()));
        for (auto it = first; it != last; ++it) {
            if (it->second == frontSerial) {
                byKey.erase(it);
                break;
            }
        }
        bytes -= oldest.size();
        order.pop_front();
        ++frontSerial;
    }
};

Kept& kept() {
    static Kept instance;
    return instance;
}

void note(const std::uint8_t* data, std::size_t size, Fact fact) {
    if (size < fieldEnd || size > keptByteLimit / 16) return;
    Kept& k = kept();
    const std::uint64_t key = keyOf(data);
    std::lock_guard<std::mutex> guard(k.lock);
    if (Entry* known = k.find(key, data, size)) {
        known->facts |= fact;
        return;
    }
    while (!k.order.empty() && k.bytes + size > keptByteLimit) k.dropOldest();
    k.order.push_back(Entry{ByteBuffer(data, data + size), unsigned(fact)});
    k.byKey.emplace(key, k.frontSerial + k.order.size() - 1);
    k.bytes += size;
}

bool known(const std::uint8_t* data, std::size_t size, Fact fact) {
    if (size < fieldEnd) return false;
    Kept& k = kept();
    const std::uint64_t key = keyOf(data);
    std::lock_guard<std::mutex> guard(k.lock);
    const Entry* entry = k.find(key, data, size);
    return entry != nullptr && (entry->facts & fact) != 0;
}

}  // namespace

void noteChecksumVerified(const std::uint8_t* data, std::size_t size) { note(data, size, checksumHolds); }

bool checksumVerified(const std::uint8_t* data, std::size_t size) { return known(data, size, checksumHolds); }

void noteProgramReadsBack(const std::uint8_t* data, std::size_t size) { note(data, size, programReadsBack); }

bool programReadsBackKnown(const std::uint8_t* data, std::size_t size) {
    return known(data, size, programReadsBack);
}

}  // namespace tpfasm
