// disassembleAndCheck on an arbitrary container, through our disassembler.
#include "check/check_line.h"
#include "check/disassemble_and_check.h"
#include "format/container_values.h"
#include "format/fields.h"
#include "fuzz_support.h"

using tpfasm::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tpfasm;
    ByteBuffer container(data, data + size);
    const ByteBuffer sentinel = {'u', 'n', 't', 'o', 'u', 'c', 'h', 'e', 'd'};
    // Starts with known bytes, so that a failing call that writes or clears the output shows up
    // below.
    ByteBuffer out = sentinel;
    std::int32_t status = disassembleAndCheck(container, out);

    require(status == 0 || status == 1 || status < 0, "a status other than 0, 1 or negative");
    if (status != 0) require(out == sentinel, "output touched on failure");
    if (status == 0) require(out.empty() || out.back() == '\n', "text not ended by a line feed");
    // The size test comes first, since the two reads after it need a whole header in the input.
    bool noChunks = size >= format::containerHeaderSize &&
                    format::readLe32(data) == format::containerMagic &&
                    format::readLe32(data + format::containerChunkCountOffset) == 0;
    // Works one way only: status 1 may also come from other containers.
    if (noChunks) require(status == 1, "a container without chunks did not give status 1");
    // The log only grows in a run; a fuzzing process makes millions of them.
    encodingLog().clear();
    return 0;
}
