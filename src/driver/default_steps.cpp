/*
 * Binds the batch run's four steps to the real check, rebuild, read-back test and table writer.
 * The lambdas capture nothing, so what one file's work hands to another's travels through the
 * FileContext passed in.
 */
#include "check/disassemble_and_check.h"
#include "check/encoding_table.h"
#include "check/file_context.h"
#include "rebuild/rebuild.h"
#include "disassembler/read_back.h"
#include "driver/batch_steps.h"

namespace tpfasm {

BatchSteps defaultBatchSteps() {
    BatchSteps steps;
    steps.disassembleAndCheck = [](const ByteBuffer& container, ByteBuffer& out, FileContext& context) {
        return disassembleAndCheck(container, out, context);
    };
    steps.rebuildShaderChunk = [](const ByteBuffer& text, ByteBuffer container, FileContext& context) {
        // The facts are those rebuildFrom looked up for these same container bytes just before
        // this call.
        return rebuildShaderChunkReporting(
            text, std::move(container),
            RebuildKnown{.cache = context.encodings, .checksumHolds = context.facts.checksumVerified});
    };
    steps.readBackProblem = [](const ByteBuffer& container, ReadBackKnown known) {
        return containerReadBackProblem(container, known);
    };
    steps.writeEncodingTable = [] { return writeEncodingTable(encodingTableName); };
    return steps;
}

}  // namespace tpfasm
