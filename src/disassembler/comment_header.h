// The comment lines that the platform prints around the program: the
// header above the shader-model line (generator line, buffer definitions,
// resource bindings, signatures, level-9 part) and the footer below it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace tpfasm {

// The most text a listing may hold per byte of its container. Real shaders
// print at most about 5 bytes of text per byte; but the reflection chunks
// let any number of entries name one long string, each printing it again,
// so that a small container could ask for gigabytes. A listing that would
// hold more than this marks its container as damaged.
inline constexpr std::size_t listingBytesPerContainerByte = 64;

// That bound for a container of `containerSize` bytes (and never below
// 64 KiB, the room of the smallest containers' fixed lines).
std::size_t listingLimit(std::size_t containerSize);

enum class HeaderStatus {
    ok,
    unreadable,  // a reflection chunk that cannot be read
    oversized,   // a header longer than listingLimit of the container
};

// Appends every line above the shader-model line, each ended by '\n'.
// Returns false when the container's reflection chunks cannot be read.
bool printCommentHeader(const std::uint8_t* data, std::size_t size, std::uint32_t flags,
                        std::string& out);

// Why the comment header of the container is left out (unreadable: a
// chunk it prints from cannot be read, "its input signature chunk (ISGN)
// cannot be read: ...") or marks the container as damaged (oversized: it
// would print more than listingLimit); status ok and no words when it
// prints.
struct HeaderProblem {
    HeaderStatus status = HeaderStatus::ok;
    std::string why;
};
HeaderProblem commentHeaderProblem(const std::uint8_t* data, std::size_t size);

// Appends the footer line(s) that follow the program.
void printCommentFooter(const std::uint8_t* data, std::size_t size, std::string& out);

}  // namespace tpfasm
