/*
 * Binds the four steps of a batch run to the real check, rebuild, read-back test and table writer,
 * so a caller gets each function set.
 */
#include "check/disassemble_and_check.h"
#include "check/encoding_table.h"
#include "rebuild/rebuild.h"
#include "disassembler/read_back.h"
#include "driver/batch_steps.h"

namespace tpfasm {

BatchSteps defaultBatchSteps() {
    BatchSteps steps;
    steps.disassembleAndCheck = [](const ByteBuffer& container, ByteBuffer& out) {
        return disassembleAndCheck(container, out);
    };
    // The container is moved on because this wrapper has no further use for it.
    steps.rebuildShaderChunk = [](const ByteBuffer& text, ByteBuffer container) {
        return rebuildShaderChunk(text, std::move(container));
    };
    steps.readBackProblem = [](const ByteBuffer& container) { return containerReadBackProblem(container); };
    steps.writeEncodingTable = [] { return writeEncodingTable(encodingTableName); };
    return steps;
}

}  // namespace tpfasm
