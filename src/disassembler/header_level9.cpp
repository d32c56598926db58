/*
 * Prints a level-9 shader part: its mapping tables, then the program, then a line with the
 * instruction slot count. printLevel9 calls the three table printers in listing order, and each
 * writes nothing when it has no rows, so a part without mappings starts at the title. level9Weight
 * counts the same rows and weighs the same program without printing, so a new table or a wider row
 * has to be reflected there too.
 */
#include "disassembler/header_level9.h"

#include "disassembler/header_text.h"
#include "disassembler/print_level9.h"
#include "format/reflection_values.h"

namespace tpfasm::header {

using disasm::TextOut;

namespace {

using namespace format;

std::string_view conversionWord(std::uint8_t conversion) {
    switch (conversion) {
        case conversionFloat: return "FLT";
        case conversionBool: return "BOOL";
        case conversionInt: return "INT";
        case conversionUint: return "UINT";
        default: return "?";
    }
}

std::string_view runtimeWord(std::uint16_t description) {
    return description == 0 ? "Vertex Shader position offset" : "Unknown";
}

// A register or buffer name such as "c4" or "cb1"; the text lives in the
// caller's buffer.
std::string_view registerName(std::string_view prefix, std::uint32_t index, std::string& buffer) {
    // The returned view points into buffer, and the next call with the same string overwrites it,
    // so every name in one row needs its own string.
    buffer.clear();
    buffer.append(prefix);
    appendDecimal(buffer, index);
    return buffer;
}

void printConstants(const Level9Part& part, TextOut& out) {
    if (part.constants.empty() && part.loops.empty()) return;
    std::string target, buffer;
    out.append("// Constant buffer to DX9 shader constant mappings:\n//\n");
    if (!part.loops.empty()) {
        out.append("// Target Reg Buffer  Source Reg Component\n"
                   "// ---------- ------- ---------- ---------\n");
        for (const Level9LoopMapping& m : part.loops) {
            out.append("// ");
            appendCells(out, {Cell::leftText(registerName("i", m.targetRegister, target), 10),
                              Cell::leftText(registerName("cb", m.buffer, buffer), 7),
                              Cell::right(m.sourceRegister, 10), Cell::right(m.component, 9)});
            out.push_back('\n');
        }
        out.append("//\n");
    }
    if (!part.constants.empty()) {
        out.append("// Target Reg Buffer  Start Reg # of Regs        Data Conversion\n"
                   "// ---------- ------- --------- --------- ----------------------\n");
        for (const Level9ConstantMapping& m : part.constants) {
            out.append("// ");
            appendCells(out, {Cell::leftText(registerName("c", m.targetRegister, target), 10),
                              Cell::leftText(registerName("cb", m.buffer, buffer), 7),
                              Cell::right(m.startRegister, 9), Cell::right(m.registerCount, 9)});
            // These pieces fill the 22-wide conversion column and the blank before it: two blanks
            // and a parenthesis, four words of 4 with three commas, and the closing parenthesis
            // make 23 characters.
            out.append("  (");
            for (int j = 0; j < 4; ++j) {
                if (j != 0) out.push_back(',');
                appendRight(out, conversionWord(m.conversion[j]), 4);
            }
            out.append(")\n");
        }
        out.append("//\n");
    }
    out.append("//\n");
}

void printRuntime(const Level9Part& part, TextOut& out) {
    if (part.runtime.empty()) return;
    out.append("// Runtime generated constant mappings:\n//\n"
               "// Target Reg                               Constant Description\n"
               "// ---------- --------------------------------------------------\n");
    std::string target;
    for (const Level9RuntimeMapping& m : part.runtime) {
        out.append("// ");
        appendCells(out, {Cell::leftText(registerName("c", m.targetRegister, target), 10),
                          Cell::rightText(runtimeWord(m.description), 50)});
        out.push_back('\n');
    }
    out.append("//\n//\n");
}

void printSamplers(const Level9Part& part, TextOut& out) {
    if (part.samplers.empty()) return;
    out.append("// Sampler/Resource to DX9 shader sampler mappings:\n//\n"
               "// Target Sampler Source Sampler  Source Resource\n"
               "// -------------- --------------- ----------------\n");
    std::string target, sampler, resource;
    for (const Level9SamplerMapping& m : part.samplers) {
        out.append("// ");
        appendCells(out, {Cell::leftText(registerName("s", m.targetSampler, target), 14),
                          Cell::leftText(registerName("s", m.sourceSampler, sampler), 15),
                          Cell::leftText(registerName("t", m.sourceResource, resource), 16)});
        out.append(" \n");
    }
    out.append("//\n//\n");
}

}  // namespace

void printLevel9(const Level9Part& part, std::string_view title, TextOut& out) {
    printConstants(part, out);
    printRuntime(part, out);
    printSamplers(part, out);
    out.append("// ");
    out.append(title);
    out.append(" shader bytecode:\n//\n");
    printLevel9Program(part.program, part.hasDebug ? &part.debug : nullptr, out);
    out.append("\n// approximately ");
    // The total adds both kinds of slot: 1 texture and 3 arithmetic in a pixel shader print 4
    // slots, with the split in parentheses. Only a total of 1 takes the singular, so 0 reads as
    // slots.
    const std::uint32_t total = part.slots.texture + part.slots.arithmetic;
    appendDecimal(out, total);
    out.append(total == 1 ? " instruction slot used" : " instruction slots used");
    // Pixel shaders split the count when they sample at all.
    if (part.slots.pixelShader && part.slots.texture != 0) {
        out.append(" (");
        appendDecimal(out, part.slots.texture);
        out.append(" texture, ");
        appendDecimal(out, part.slots.arithmetic);
        out.append(" arithmetic)");
    }
    out.push_back('\n');
}

// Adds a flat allowance per row and per part to the program's own weight. The widest rows, those
// for constants and runtime values, take 65 characters when their cells fit, below the 96 allowed.
std::uint64_t level9Weight(const Level9Part& part) {
    // Every row has fixed columns; the headings, title and footer of the
    // whole part take a few hundred bytes.
    constexpr std::uint64_t rowRoom = 96, partRoom = 1024;
    const std::uint64_t rows = part.constants.size() + part.loops.size() + part.runtime.size() + part.samplers.size();
    // The debug pointer is chosen exactly as in printLevel9, since the weight has to cover the
    // program as it will be printed.
    const std::uint64_t program = level9ProgramWeight(part.program, part.hasDebug ? &part.debug : nullptr);
    const std::uint64_t fixed = partRoom + rowRoom * rows;
    // Compares before adding, so a huge program weight saturates at the maximum instead of
    // wrapping round to a small number that would no longer be an upper bound.
    return program > UINT64_MAX - fixed ? UINT64_MAX : program + fixed;
}

}  // namespace tpfasm::header
