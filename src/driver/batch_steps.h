// What the batch run does to each file, as values the run is handed: the
// tool uses the real check, rebuild and table, tests put fakes in.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "base/types.h"
#include "disassembler/read_back.h"
#include "rebuild/rebuild.h"
#include "platform/files.h"

namespace tpfasm {

struct FileContext;

// Each step is handed the context of the file's work: the run's caches and
// where the check's records go.
struct BatchSteps {
    // Compiled shader to checked text; `out` holds the text afterwards (or
    // stays empty), and the status is not looked at.
    std::function<std::int32_t(const ByteBuffer& container, ByteBuffer& out, FileContext& context)> disassembleAndCheck;
    // Assembly text and compiled shader to the rebuilt shader, what is
    // known of the compiled shader in the context's facts; may throw.
    std::function<RebuildResult(const ByteBuffer& text, ByteBuffer container, FileContext& context)> rebuildShaderChunk;
    // Why our own reader would refuse a rebuilt container, empty when it
    // reads it; a refused container is not written. No function: no test.
    std::function<std::string(const ByteBuffer& container, ReadBackKnown known)> readBackProblem;
    // Rewrites the encoding table file after every folder; an output that
    // cannot be opened is skipped, one not written whole is writeFailed.
    std::function<platform::WriteResult()> writeEncodingTable;
};

// The steps of the tool: disassembleAndCheck, rebuildShaderChunk with our
// disassembler's reading as its read-back test, and writeEncodingTable.
BatchSteps defaultBatchSteps();

}  // namespace tpfasm
