// Containers to damage: a small hand-made one, the demo's and a few real ones, their
// layout as a test reads it, and the answers every reader must give.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/types.h"

namespace tpfasm::hostile {

// Where the parts of an intact container lie.
struct Layout {
    std::vector<std::uint32_t> offsets;  // chunk offset table
    std::uint32_t shaderIndex = 0;       // table entry of the SHEX/SHDR chunk
    std::size_t shaderHeader = 0;        // offset of its 8-byte header
    std::size_t programOffset = 0;       // its data: the program words
    std::size_t programWords = 0;
    std::size_t end = 0;                 // end of the last chunk's data
};

// Reads the layout of a container the test trusts; nullopt otherwise.
std::optional<Layout> readLayout(const ByteBuffer& container);

// ISGN and OSGN without elements, a SHEX chunk holding a pixel shader that
// writes a constant colour, and a STAT chunk; the checksum is right.
ByteBuffer makeHandmadeContainer();
// A container of these chunks in this order, with its header and checksum.
struct TaggedChunk {
    std::uint32_t tag;
    ByteBuffer data;
};
ByteBuffer makeContainerOf(const std::vector<TaggedChunk>& chunks);
ByteBuffer wordBytes(const TokenList& words);
// The text of that shader, as the platform disassembler prints it.
std::string handmadeText();

// A few small corpus containers of different kinds (shader models 4 and
// 5, level 9, hull, compute); empty without the corpus.
struct NamedContainer {
    std::string name;
    ByteBuffer bytes;
};
std::vector<NamedContainer> corpusContainers();
// The base containers the tables use: "handmade", the demo's shaders
// ("demo_textured_ps") and, when the corpus is there, its kinds.
std::vector<std::string> baseNames();
std::optional<ByteBuffer> loadBase(const std::string& name);

std::uint32_t word(const ByteBuffer& b, std::size_t at);
void setWord(ByteBuffer& b, std::size_t at, std::uint32_t value);
// Stores the checksum of bytes 20 onward, as a compiler would have.
void restoreChecksum(ByteBuffer& container);

// Which answer a damaged container must get: `refuse` is the bad-container
// error of the rebuild and a failure status of the disassemblers; `either`
// admits a result as long as it is well formed.
enum class Expect { refuse, accept, either };

// The answers: the rebuild either raises the bad-container error or
// returns a container whose totalSize and checksum are right.
// disassembleAndCheck gives 0 with text ending in a line feed, 1 (for
// chunkCount 0) or a negative status with the output left alone. Our
// disassembler gives 0 or a negative status with the text left alone.
// Each returns a failure message, empty when all is well.
std::string checkRebuild(const ByteBuffer& container, Expect expect);
std::string checkDisassembleAndCheck(const ByteBuffer& container, Expect expect);
std::string checkDisassembleShader(const ByteBuffer& container, Expect expect);

// A new, empty folder in the temporary directory, named after `kind` and
// the running test (and a random number, for runs side by side).
std::filesystem::path freshTestFolder(const std::string& kind);

}  // namespace tpfasm::hostile
