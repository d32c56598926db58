// Lines shorter or stranger than any rule expects must still give a token
// list without reading outside the text; this test is meant to run under
// the address and undefined-behaviour sanitizers too.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assembler/encode_line.h"
#include "assembler/encode_operand.h"
#include "assembler/instruction_tables.h"
#include "assembler/split_assembly_line.h"

namespace tpfasm {
namespace {

std::vector<std::string> hostileLines() {
    // The entries are operands without a name, names without operands, declarations cut off at
    // different points, unclosed brackets, very long runs of one character and bytes that are not
    // text. Strings holding a NUL are built with an explicit length, since the literal alone would
    // end at the NUL.
    std::vector<std::string> lines = {
        "(", ")", "[", "]", "|", "-", "-|", "l(", "l(1.0", "l(,", "l(1,2)", "l(1,2,3,4,5)", "l", "l)", "d(",
        "mov", "mov r0.x", "mov r0.x,", "mov ,", "mov (", "mov [", "mov r0[", "mov r0[r1.x +", "mov cb0[",
        "mov cb0[r0.x + ", "mov cb0[+", "mov cb0[+]", "mov icb[", "mov icb[]", "mov icb[+1]", "mov x0[",
        "mov v[", "mov v][", "mov v][1]", "mov vicp[0][", "mov vicp[r0.x +][", "mov vicp[+][+]", "mov vicp][+",
        "mov vpc[ + 1][ + 2]", "mov |", "mov -|", "mov ||", "mov -", "mov l(", "mov l(1.0", "mov r0.x, l(,,,",
        "mov r0 + + +", "add + ", "sample_indexable", "sample_indexable(", "sample_aoffimmi_indexable(",
        "sample_aoffimmi(", "sample_aoffimmi()", "ld_structured_indexable(stride", "ld_structured_indexable(stride)",
        "ld_raw_indexable(structured_buffer, stride=)(", "store_uav_typed", "store_uav_typed u", "sync",
        "sync_", "emit_stream", "[precise", "add [precise", "add [precise(x", "_uint", "_rcpfloat", "_opc",
        "_sat", "_nz", "mov_sat", "ps", "ps_", "ps_5", "hs_", "dcl_input", "dcl_input_ps", "dcl_input_ps_sgv",
        "dcl_input_ps_siv", "dcl_input_ps_siv linear", "dcl_output", "dcl_output_siv", "dcl_resource_texture2d",
        "dcl_resource_texture2dms", "dcl_resource_texture2dms(", "dcl_resource_texture2dms()",
        "dcl_resource_raw", "dcl_resource_structured", "dcl_indexrange", "dcl_temps", "dcl_sampler",
        "dcl_globalFlags", "dcl_globalFlags |", "dcl_constantbuffer", "dcl_indexableTemp", "dcl_indexableTemp x",
        "dcl_indexableTemp x[", "dcl_indexableTemp [", "dcl_immediateConstantBuffer",
        "dcl_immediateConstantBuffer {", "dcl_immediateConstantBuffer { {", "dcl_immediateConstantBuffer { { 1, 2",
        "dcl_immediateConstantBuffer { { 1, 2, 3, 4},\n { 5", "dcl_tessellator_domain", "dcl_outputtopology",
        "dcl_inputprimitive", "dcl_output_control_point_count", "dcl_input_control_point_count", "dcl_maxout",
        "dcl_hs_max_tessfactor", "dcl_hs_max_tessfactor l(", "dcl_hs_fork_phase_instance_count", "dcl_stream",
        "dcl_thread_group", "dcl_uav_structured", "dcl_tgsm_structured", "dcl_gsinstances",
        "imul", "imul null", "gather4_po_c_indexable", "gather4_po_c_indexable(texture2d)",
        std::string(10000, ' '), std::string(10000, '('), std::string(10000, '['), std::string(10000, '+'),
        std::string("mov r0.x,\0 r1.x", 16), std::string("\0", 1), std::string("dcl_temps \0", 11),
        std::string("l(\0", 3), "mov\tr0.x,\tr1.x", "\xff\xfe mov", "mov r0.x, l(1.#INF0000",
    };
    // Every instruction and variant name alone and with a lone bracket.
    for (const char* name : {"add", "mad", "bfi", "swapc", "sample_d", "ldms_aoffimmi_indexable",
                             "resinfo_indexable", "atomic_cmp_store", "imm_atomic_cmp_exch"}) {
        lines.push_back(name);
        lines.push_back(std::string(name) + " [");
        // Here the bracket touches the name, the place where a resource group such as (texture2d)
        // stands; in the line above, a blank sets it apart as an operand.
        lines.push_back(std::string(name) + "(");
        lines.push_back(std::string(name) + " l(");
    }
    // Two thousand operands after a name that takes two. Each contains " + ", which the splitter
    // keeps inside a piece, so both the count of pieces and the joining of blanks are strained.
    std::string many = "mov";
    for (int i = 0; i < 2000; ++i) many += " r0.x + 1,";
    lines.push_back(many);
    // 3000 values, or 750 rows of four, with neither brace closed, so the end of the text is all
    // that ends the block.
    std::string block = "dcl_immediateConstantBuffer { {";
    for (int i = 0; i < 3000; ++i) block += " 1,";
    lines.push_back(block);
    return lines;
}

TEST(HostileLines, AreEncodedWithoutReadingOutsideTheText) {
    for (const std::string& line : hostileLines()) {
        // Names the line in a failure message; the cut to 60 characters keeps the runs of 10000
        // from flooding the output.
        SCOPED_TRACE(line.substr(0, 60));
        const TokenList tokens = encodeLine(line);
        // Whatever the tokens are, the same line gives the same ones.
        EXPECT_EQ(tokens, encodeLine(line));
        const LinePieces pieces = splitAssemblyLine(line);
        // Even an empty line must give one piece, the name, which is why the loop below starts at
        // 1. An ASSERT here ends the whole test, not just this line.
        ASSERT_FALSE(pieces.empty());
        for (std::size_t i = 1; i < pieces.size(); ++i) {
            // The words are dropped on purpose: the calls only have to return. Both sides are
            // tried because components are read differently for each.
            encodeOperand(pieces[i], true);
            encodeOperand(pieces[i], false);
        }
        // Entries such as "l(1.0" are operand texts with no name before them, and the loop above
        // skips the first piece, so the whole line is also handed over as one operand.
        encodeOperand(line, false);
    }
}

TEST(HostileLines, MissingOperandsAreEncodedAsEmptyTexts) {
    // Both give the table's operand count; the empty text is temporary 0.
    EXPECT_EQ(encodeLine("mov r0.x"), encodeLine("mov r0.x, "));
    // The top byte 5 counts the words: one for the instruction, two for r0.x and two for the
    // missing source, which still takes its place as 0x00100000 and 0.
    EXPECT_EQ(encodeLine("mov r0.x"), (TokenList{0x05000036, 0x00100012, 0, 0x00100000, 0}));
    // A missing count reads as 0 but keeps its word, so the length in the top byte is still 2.
    EXPECT_EQ(encodeLine("dcl_temps"), (TokenList{0x02000068, 0}));
    // The second word counts the entire block: two leading words plus four values make 6, because
    // the row of two is filled up to four with zeros.
    EXPECT_EQ(encodeLine("dcl_immediateConstantBuffer { { 1, 2"), (TokenList{0x00001835, 6, 1, 2, 0, 0}));
}

// The length 14 covers the eleven characters up to the 4, the NUL, the blank and the 5. Without it
// the string would end before the NUL and the test would show nothing.
TEST(HostileLines, NulStaysAnOrdinaryCharacter) {
    // The line is taken with its length, so text after a NUL is still read.
    const std::string line("dcl_temps 4\0 5", 14);
    // The count reads as 4, and the 5 behind the NUL neither joins it nor adds a word.
    EXPECT_EQ(encodeLine(line), (TokenList{0x02000068, 4}));
}

}  // namespace
}  // namespace tpfasm
