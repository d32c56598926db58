#include "container/checksum_memo.h"

#include <atomic>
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

// The containers are kept in parts by their key, each with its own lock,
// so that threads that check and rebuild side by side seldom wait for one
// another. The bound holds for all parts together: a part that adds past
// it drops its own oldest.
constexpr std::size_t keptParts = 16;

std::atomic<std::size_t>& keptBytes() {
    static std::atomic<std::size_t> bytes{0};
    return bytes;
}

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

// A part on cache lines of its own: a thread that locks one part does not
// take the line of another's lock from the thread working there.
struct alignas(64) Kept {
    std::mutex lock;
    // Oldest first; entry i has the serial number frontSerial + i.
    std::deque<Entry> order;
    std::uint64_t frontSerial = 0;
    // Serial numbers by key; containers that share one (a copied field)
    // are all kept.
    std::unordered_multimap<std::uint64_t, std::uint64_t> byKey;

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
        keptBytes() -= oldest.size();
        order.pop_front();
        ++frontSerial;
    }
};

Kept& kept(std::uint64_t key) {
    static Kept parts[keptParts];
    // The key's high bits: its low ones choose the hash table's bucket.
    return parts[(key >> 56) % keptParts];
}

void note(const std::uint8_t* data, std::size_t size, Fact fact) {
    if (size < fieldEnd || size > keptByteLimit / 16) return;
    const std::uint64_t key = keyOf(data);
    Kept& k = kept(key);
    {
        std::lock_guard<std::mutex> guard(k.lock);
        if (Entry* known = k.find(key, data, size)) {
            known->facts |= fact;
            return;
        }
    }
    // Copied outside the lock; another thread may have kept the same
    // container meanwhile, and then this copy is dropped.
    ByteBuffer copy(data, data + size);
    std::lock_guard<std::mutex> guard(k.lock);
    if (Entry* known = k.find(key, data, size)) {
        known->facts |= fact;
        return;
    }
    while (!k.order.empty() && keptBytes().load() + size > keptByteLimit) k.dropOldest();
    k.order.push_back(Entry{std::move(copy), unsigned(fact)});
    k.byKey.emplace(key, k.frontSerial + k.order.size() - 1);
    keptBytes() += size;
}

bool known(const std::uint8_t* data, std::size_t size, Fact fact) {
    if (size < fieldEnd) return false;
    const std::uint64_t key = keyOf(data);
    Kept& k = kept(key);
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
