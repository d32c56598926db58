#include "driver/known_containers.h"

#include <cstring>

#include "format/fields.h"

namespace tpfasm {

namespace {

// A container is found by its stored checksum field and its size: they
// spread as the checksum does, and the whole container is compared in any
// case. Containers that share them (a copied field) are not all kept, only
// the first.
constexpr std::size_t keyBytes = 16 + 8;

bool keyable(const ByteBuffer& container) { return container.size() >= format::containerChecksumOffset + 16; }

std::string_view keyOf(const ByteBuffer& container, char (&key)[keyBytes]) {
    std::memcpy(key, container.data() + format::containerChecksumOffset, 16);
    const std::uint64_t size = container.size();
    std::memcpy(key + 16, &size, 8);
    return std::string_view(key, keyBytes);
}

std::string_view bytesOf(const ByteBuffer& container) {
    return std::string_view(reinterpret_cast<const char*>(container.data()), container.size());
}

// A kept value: one byte of facts, then the container.
constexpr char checksumFact = 1;
constexpr char programFact = 2;

}  // namespace

void KnownContainers::note(const ByteBuffer& container, const ContainerFacts& facts) {
    if (!keyable(container) || (!facts.checksumVerified && !facts.programDecoded)) return;
    char key[keyBytes];
    const std::string_view k = keyOf(container, key);
    const char held = char((facts.checksumVerified ? checksumFact : 0) | (facts.programDecoded ? programFact : 0));
    const std::string_view parts[] = {std::string_view(&held, 1), bytesOf(container)};
    map_.insert(ConcurrentMap::hashOf(k), 0, k, parts);
}

ContainerFacts KnownContainers::factsOf(const ByteBuffer& container) const {
    if (!keyable(container)) return {};
    char key[keyBytes];
    const std::string_view k = keyOf(container, key);
    const auto kept = map_.find(ConcurrentMap::hashOf(k), 0, k);
    if (!kept || kept->substr(1) != bytesOf(container)) return {};
    return ContainerFacts{((*kept)[0] & checksumFact) != 0, ((*kept)[0] & programFact) != 0};
}

}  // namespace tpfasm
