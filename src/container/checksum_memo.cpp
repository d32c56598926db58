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

struct Kept {
    std::mutex lock;
    // Oldest first; entry i has the serial number frontSerial + i.
    std::deque<ByteBuffer> order;
    std::uint64_t frontSerial = 0;
    // Serial numbers by key; containers that share one (a copied field)
    // are all kept.
    std::unordered_multimap<std::uint64_t, std::uint64_t> byKey;
    std::size_t bytes = 0;

    bool holds(std::uint64_t key, const std::uint8_t* data, std::size_t size) const {
        const auto [first, last] = byKey.equal_range(key);
        for (auto it = first; it != last; ++it) {
            const ByteBuffer& kept = order[it->second - frontSerial];
            if (kept.size() == size && std::memcmp(kept.data(), data, size) == 0) return true;
        }
        return false;
    }

    void dropOldest() {
        const ByteBuffer& oldest = order.front();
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

}  // namespace

void noteChecksumVerified(const std::uint8_t* data, std::size_t size) {
    if (size < fieldEnd || size > keptByteLimit / 16) return;
    Kept& k = kept();
    const std::uint64_t key = keyOf(data);
    ByteBuffer copy(data, data + size);
    std::lock_guard<std::mutex> guard(k.lock);
    if (k.holds(key, data, size)) return;
    while (!k.order.empty() && k.bytes + size > keptByteLimit) k.dropOldest();
    k.order.push_back(std::move(copy));
    k.byKey.emplace(key, k.frontSerial + k.order.size() - 1);
    k.bytes += size;
}

bool checksumVerified(const std::uint8_t* data, std::size_t size) {
    if (size < fieldEnd) return false;
    Kept& k = kept();
    const std::uint64_t key = keyOf(data);
    std::lock_guard<std::mutex> guard(k.lock);
    return k.holds(key, data, size);
}

}  // namespace tpfasm
