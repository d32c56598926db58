// Containers about which a run's disassembly found a fact, kept whole
// with it: their stored checksum computed and found right, their program
// decoded whole. The batch disassembles a shader and later rebuilds it;
// handed the same bytes again, the run tells the rebuild and the read-back
// what is known of them, so that neither works it out a second time. Only
// the same bytes count: a container is kept and compared whole. Safe to
// use from several threads at once.
#pragma once

#include <cstddef>

#include "base/concurrent_map.h"
#include "base/types.h"
#include "disassembler/disassemble.h"

namespace tpfasm {

class KnownContainers {
public:
    // The bytes of containers kept at most; a container larger than a
    // sixteenth of them is not kept.
    static constexpr std::size_t defaultByteLimit = std::size_t(64) << 20;
    explicit KnownContainers(std::size_t byteLimit = defaultByteLimit) : map_(byteLimit) {}

    // Keeps `container` with what was found out about it (nothing is kept
    // for a container of which nothing is known, nor for one kept already).
    void note(const ByteBuffer& container, const ContainerFacts& facts);

    // What is known of a container of exactly these bytes; nothing for any
    // other.
    ContainerFacts factsOf(const ByteBuffer& container) const;

    bool full() const { return map_.full(); }
    void clear() { map_.clear(); }

private:
    ConcurrentMap map_;
};

}  // namespace tpfasm
