#include "container/checksum_memo.h"

#include <cstring>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "format/fields.h"

namespace tpfasm {

namespace {

// Past this many bytes of containers the kept ones are dropped.
constexpr std::size_t keptByteLimit = std::size_t(64) << 20;

struct Kept {
    std::mutex lock;
    // By the stored checksum field; containers that share one (a copied
    // field) are all kept.
    std::unordered_multimap<std::string, std::string> byChecksum;
    std::size_t bytes = 0;
};

Kept& kept() {
    static Kept instance;
    return instance;
}

constexpr std::size_t fieldEnd = format::containerChecksumOffset + 16;

std::string checksumField(const std::uint8_t* data) {
    return std::string(reinterpret_cast<const char*>(data) + format::containerChecksumOffset, 16);
}

}  // namespace

void noteChecksumVerified(const std::uint8_t* data, std::size_t size) {
    if (size < fieldEnd || size > keptByteLimit / 16) return;
    Kept& k = kept();
    const std::string_view whole(reinterpret_cast<const char*>(data), size);
    std::lock_guard<std::mutex> guard(k.lock);
    const auto [first, last] = k.byChecksum.equal_range(checksumField(data));
    for (auto it = first; it != last; ++it)
        if (it->second == whole) return;
    if (k.bytes + size > keptByteLimit) {
        k.byChecksum.clear();
        k.bytes = 0;
    }
    k.byChecksum.emplace(checksumField(data), std::string(whole));
    k.bytes += size;
}

bool checksumVerified(const std::uint8_t* data, std::size_t size) {
    if (size < fieldEnd) return false;
    Kept& k = kept();
    const std::string_view whole(reinterpret_cast<const char*>(data), size);
    std::lock_guard<std::mutex> guard(k.lock);
    const auto [first, last] = k.byChecksum.equal_range(checksumField(data));
    for (auto it = first; it != last; ++it)
        if (it->second == whole) return true;
    return false;
}

}  // namespace tpfasm
