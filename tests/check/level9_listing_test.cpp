// The level-9 part of a listing on programs the corpus never shows:
// generated shader-model-2 programs with predication, setp, the comparing
// if and break, breakp, defi and defb, loops over aL, rep, subroutines and
// every source modifier, in containers of their own. Every line of the
// listing must be one the listing walk keeps as it is (the check sees only
// the program below the shader-model line), the text must check clean and
// rebuild the container byte for byte, and each printed instruction must
// read back through the opcode table to what its tokens hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "base/split_lines.h"
#include "check/assemble_checked.h"
#include "check/line_walk.h"
#include "check/small_random.h"
#include "container/checksum.h"
#include "container/make_container.h"
#include "disassembler/level9_program.h"
#include "disassembler/disassemble.h"
#include "format/sm2_fields.h"
#include "format/sm2_tables.h"
#include "rebuild/rebuild.h"

namespace tpfasm {
namespace {

using namespace format;

// Register types of the shader-model-2 token format.
constexpr std::uint32_t temp = sm2Temp, input = sm2Input, constant = sm2Const, address = sm2AddressOrTexture,
                        texcoordOut = sm2TexcoordOut, integer = sm2ConstInt, sampler = sm2Sampler,
                        boolean = sm2ConstBool, loopCounter = sm2LoopCounter, label = sm2Label,
                        predicate = sm2Predicate, colorOut = sm2ColorOut, rasterOut = sm2RasterOut;

// The register type is split over two fields: its low three bits go to bits 28 to 30 and the rest
// to bits 11 and up. Type 10 with number 1 gives 0x80000000 | 2 << 28 | 1 << 11 | 1 = 0xA0000801.
// Numbers must stay below 2048 and types below 32, or they run into the neighbouring fields.
constexpr std::uint32_t parameter(std::uint32_t type, std::uint32_t number) {
    return 0x80000000u | number | ((type & 7) << 28) | ((type >> 3) << 11);
}
// The write mask takes bits 16 to 19, one bit per component with x lowest, and the result modifier
// starts at bit 20. A mask above 0xF would spill into the modifier.
constexpr std::uint32_t destination(std::uint32_t type, std::uint32_t number, std::uint32_t mask = 0xF,
                                    std::uint32_t modifier = 0) {
    return parameter(type, number) | mask << 16 | modifier << 20;
}
// The swizzle holds two bits per component, x lowest, so the default 0xE4 (binary 11 10 01 00)
// reads xyzw in place and 0x55 repeats y. The modifier starts at bit 24, right above the swizzle
// byte.
constexpr std::uint32_t source(std::uint32_t type, std::uint32_t number, std::uint32_t swizzle = 0xE4,
                               std::uint32_t modifier = 0) {
    return parameter(type, number) | swizzle << 16 | modifier << 24;
}
// A source with this bit set must be followed by one more word that names the index register, so
// such an operand takes two words.
constexpr std::uint32_t relativeBit = 1u << 13;

// One instruction: its opcode token's fields and its parameter words.
struct Sm2Instruction {
    std::uint32_t opcode;
    std::vector<std::uint32_t> words;
    // Goes to bits 16 to 23 of the opcode token. The comparing instructions keep their comparison
    // here and texld keeps its form here.
    std::uint32_t controls = 0;
    bool predicated = false;
};

void append(std::vector<std::uint32_t>& program, const Sm2Instruction& i) {
    // The length is counted in words, not operands, so the extra word of an indexed source is
    // included. It has four bits before the predication flag at bit 28, so at most 15 words fit;
    // the longest generated case, a predicated instruction with three indexed sources, has 1 + 1 +
    // 3 * 2 = 8.
    program.push_back(i.opcode | i.controls << 16 | std::uint32_t(i.words.size()) << 24 |
                      (i.predicated ? 1u << 28 : 0u));
    program.insert(program.end(), i.words.begin(), i.words.end());
}

// Programs of one kind (vertex or pixel, model 2_x) made at random.
class Level9Generator {
public:
    Level9Generator(bool pixel, std::uint32_t seed) : pixel_(pixel), random_(seed) {}

    // Definitions and declarations come first, then the main statements, then the one subroutine
    // and the end token. Each call moves random_ on, so calling it twice on one generator does not
    // restart the sequence.
    std::vector<std::uint32_t> program() {
        // The high half tells pixel (0xFFFF) from vertex (0xFFFE) and the low half is the model,
        // printed as 2_x. containerOf copies this word into the chunk header, so it must stay
        // first.
        std::vector<std::uint32_t> words{pixel_ ? 0xFFFF0201u : 0xFFFE0201u};
        // The values are the float bit patterns of 1.0, -0.5, 0.25 and 0. anySource picks
        // constants up to number 19, so the defined c20 never takes the place of one that is read.
        append(words, {sm2Def, {destination(constant, 20), 0x3F800000, 0xBF000000, 0x3E800000, 0}});
        append(words, {sm2Defi, {destination(integer, 0), 3, 0, 1, 0}});
        append(words, {sm2Defb, {destination(boolean, 0), 1}});
        declarations(words);
        // These are 24 statements at the outer level; one of them may be a whole nested block, so
        // the count of instructions is usually higher.
        for (int k = 0; k < 24; ++k) statement(words, 0, false);
        // Subroutines after the main program's ret.
        append(words, {28, {}});
        // This is the only label, so the call and callnz statements made above must both name l1.
        append(words, {30, {source(label, 1)}});
        // The subroutine stands outside the text of any loop, so inLoop is false and no source
        // here is indexed by aL.
        for (int k = 0; k < 3; ++k) arithmetic(words, false);
        append(words, {28, {}});
        // The end token is a bare word without length or operands, which is why it does not go
        // through append.
        words.push_back(0x0000FFFF);
        return words;
    }

private:
    // Callers use the result to index tables of exactly `range` entries, so it has to be below
    // `range`.
    std::uint32_t pick(std::uint32_t range) { return random_(range); }

    // Inputs declared in an order of their own (the listing shows them by
    // register), then the samplers of a pixel shader.
    void declarations(std::vector<std::uint32_t>& words) {
        std::vector<std::uint32_t> registers = {0, 1, 2, 3};
        // A shuffle from the back: with four registers, k runs 4, 3, 2, and slot k - 1 is swapped
        // with one of the first k slots, possibly itself. Each register is therefore still
        // declared exactly once.
        for (std::size_t k = registers.size(); k > 1; --k) std::swap(registers[k - 1], registers[pick(std::uint32_t(k))]);
        for (const std::uint32_t r : registers) {
            // Pixel programs declare texture registers with mask xy. Vertex programs declare
            // inputs with a usage index equal to the register number, so register 2 gives
            // 0x80020005, which is listed as dcl_texcoord2 v2.
            if (pixel_) append(words, {sm2Dcl, {0x80000000u, destination(address, r, 0x3)}});
            else append(words, {sm2Dcl, {0x80000005u | r << 16, destination(input, r)}});
        }
        if (pixel_) {
            // Sampler 1 is declared before sampler 0 on purpose of order: the listing has to turn
            // them round, and expectReadsBack sorts them the same way.
            append(words, {sm2Dcl, {0x90000000u, destination(sampler, 1)}});
            append(words, {sm2Dcl, {0x90000000u, destination(sampler, 0)}});
        }
    }

    std::uint32_t anySwizzle() {
        // In order: xyzw, the four single-component repeats, then wzyx, zwxy and wxyz. The last
        // three catch a reader that takes the components in the wrong order.
        static constexpr std::uint32_t swizzles[] = {0xE4, 0x00, 0x55, 0xAA, 0xFF, 0x1B, 0x4E, 0x93};
        return swizzles[pick(8)];
    }

    // A source register; inside a loop over aL a constant may be indexed by it.
    std::vector<std::uint32_t> anySource(bool inLoop) {
        // 9, 10 and 13 are left out; 13 is set elsewhere, and only on predicate and boolean
        // sources. About two thirds of the sources get no modifier, so plain operands stay common.
        static constexpr std::uint32_t modifiers[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 11, 12};
        const std::uint32_t modifier = pick(3) == 0 ? modifiers[pick(11)] : 0;
        switch (pick(4)) {
            case 0: return {source(temp, pick(8), anySwizzle(), modifier)};
            case 1: return {source(pixel_ ? address : input, pick(4), anySwizzle(), modifier)};
            // A vertex program always returns an indexed constant here, by aL inside a loop and by
            // a0 outside one. A pixel program falls through to the direct constant.
            case 2:
                if (inLoop && !pixel_) return {source(constant, pick(8), anySwizzle(), modifier) | relativeBit,
                                               parameter(loopCounter, 0)};
                // The second word is the index register a0, with the chosen component in the low
                // two swizzle bits, so 2 << 16 reads a0.z.
                if (!pixel_) return {source(constant, pick(8), anySwizzle(), modifier) | relativeBit,
                                     parameter(address, 0) | pick(4) << 16};
                [[fallthrough]];
            default: return {source(constant, pick(20), anySwizzle(), modifier)};
        }
    }

    std::uint32_t anyDestination(bool predicated) {
        static constexpr std::uint32_t masks[] = {0xF, 0x1, 0x3, 0x7, 0x8, 0x6, 0xC};
        // One destination in four saturates; of the others, one in four asks for partial
        // precision, and only in pixel programs.
        const std::uint32_t modifier = pick(4) == 0 ? sm2Saturate : pick(4) == 0 && pixel_ ? sm2PartialPrecision : 0;
        (void)predicated;
        if (!pixel_ && pick(8) == 0) return destination(texcoordOut, pick(4), masks[pick(7)], modifier);
        if (pixel_ && pick(10) == 0) return destination(colorOut, 0, 0xF, modifier);
        // The modifier drawn above is dropped for this register, while the other destinations keep
        // theirs.
        if (!pixel_ && pick(12) == 0) return destination(rasterOut, 0, 0xF);
        return destination(temp, pick(8), masks[pick(7)], modifier);
    }

    // An arithmetic instruction of the opcode table, maybe predicated.
    void arithmetic(std::vector<std::uint32_t>& words, bool inLoop) {
        // findSm2Opcode must know each number in this list, because the row is used below without
        // a null check. The bound in pick(20) has to follow the list's length.
        static constexpr std::uint32_t opcodes[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 18, 19, 32, 35, 36};
        const std::uint32_t opcode = opcodes[pick(20)];
        const Sm2OpcodeRow* row = findSm2Opcode(opcode);
        Sm2Instruction i{opcode, {}};
        i.predicated = pick(4) == 0;
        i.words.push_back(anyDestination(i.predicated));
        // The predicate word sits directly after the destination and before the sources.
        // expectReadsBack relies on that position when it skips the operand.
        if (i.predicated) i.words.push_back(source(predicate, 0, anySwizzle(), pick(2) == 0 ? 13 : 0));
        // The opcode table says how many sources to make, so an opcode added to the list needs no
        // code here. One source may add two words.
        for (unsigned k = 0; k < row->sources; ++k) {
            const auto s = anySource(inLoop);
            i.words.insert(i.words.end(), s.begin(), s.end());
        }
        append(words, i);
    }

    // statement calls this for pixel programs only, since it reads texture registers and the
    // samplers they declare.
    void texture(std::vector<std::uint32_t>& words) {
        const std::uint32_t kind = pick(3);
        if (kind == 0) {
            // The control value 0, 1 or 2 selects the form of texld; texldp and texldb share its
            // opcode and differ only in this field.
            append(words, {sm2Tex, {destination(temp, pick(8)), source(address, pick(4)), source(sampler, pick(2))},
                           pick(3)});
        } else if (kind == 1) {
            append(words, {65, {destination(temp, pick(8))}});  // texkill
        } else {
            append(words, {sm2Texldd, {destination(temp, pick(8)), source(address, pick(4)), source(sampler, 0),
                                       source(temp, pick(8)), source(temp, pick(8))}});
        }
    }

    // Shared by if_cmp and break_cmp. The control value runs from 1 to 6, one for each comparison;
    // 5, for example, is printed as _ne.
    void comparison(std::vector<std::uint32_t>& words, std::uint32_t opcode, bool inLoop) {
        Sm2Instruction i{opcode, {}, 1 + pick(6)};
        for (int k = 0; k < 2; ++k) {
            auto s = anySource(inLoop);
            // Clears the swizzle byte and repeats one component in it: 2 * 0x55 = 0xAA reads z
            // four times. Only the first word changes, so the modifier, the relative bit and the
            // index word stay as drawn.
            s[0] = (s[0] & ~(0xFFu << 16)) | (std::uint32_t(pick(4)) * 0x55u) << 16;  // one component
            i.words.insert(i.words.end(), s.begin(), s.end());
        }
        append(words, i);
    }

    // A statement at block depth `depth`: an instruction, or a whole block.
    void statement(std::vector<std::uint32_t>& words, int depth, bool inLoop) {
        // From depth 3 on only cases 0 to 3 can come up, none of which opens a block. That ends
        // the recursion and limits nesting to three blocks.
        const std::uint32_t what = depth >= 3 ? pick(4) : pick(14);
        switch (what) {
            case 0: case 1: arithmetic(words, inLoop); return;
            case 2: if (pixel_) texture(words); else arithmetic(words, inLoop); return;
            case 3: {  // setp
                // The full predicate is written from a plain temporary and an arbitrary second
                // source, with a comparison from 1 to 6 in the controls.
                Sm2Instruction i{sm2Setp, {destination(predicate, 0, 0xF), source(temp, pick(8))}, 1 + pick(6)};
                const auto s = anySource(inLoop);
                i.words.insert(i.words.end(), s.begin(), s.end());
                append(words, i);
                return;
            }
            case 4:
                // inLoop becomes true only in the body of a loop over aL, so breaks appear only
                // there, or in blocks nested in it. Elsewhere an arithmetic instruction takes
                // their place.
                if (inLoop) {
                    switch (pick(3)) {
                        case 0: append(words, {44, {}}); return;
                        case 1: comparison(words, sm2Breakc, inLoop); return;
                        // breakp tests a single component, so the predicate's swizzle repeats one,
                        // from 0x00 for x to 0xFF for w.
                        default: append(words, {96, {source(predicate, 0, std::uint32_t(pick(4)) * 0x55u, pick(2) ? 13 : 0)}}); return;
                    }
                }
                arithmetic(words, inLoop);
                return;
            case 5:
                if (pick(2)) append(words, {25, {source(label, 1)}});
                else append(words, {26, {source(label, 1), source(boolean, 0, 0xE4, pick(2) ? 13 : 0)}});
                return;
            case 6: case 7: {  // if b0, if p0.x, if_cmp; maybe else
                // The three forms are equally likely, and each shares the body, the optional else
                // and the endif below, so blocks are always closed.
                const std::uint32_t form = pick(3);
                if (form == 0) append(words, {sm2If, {source(boolean, 0, 0xE4, pick(2) ? 13 : 0)}});
                else if (form == 1) append(words, {sm2If, {source(predicate, 0, std::uint32_t(pick(4)) * 0x55u)}});
                else comparison(words, sm2Ifc, inLoop);
                body(words, depth + 1, inLoop);
                if (pick(2)) {
                    append(words, {42, {}});
                    body(words, depth + 1, inLoop);
                }
                append(words, {43, {}});
                return;
            }
            case 8: case 9:  // loop aL, i0
                // Pixel programs get no loop over aL; leaving the switch here leads to the
                // arithmetic instruction after it.
                if (pixel_) break;
                append(words, {sm2Loop, {source(loopCounter, 0), source(integer, pick(2))}});
                // Passing true is what lets anySource index constants by aL and lets statement
                // emit breaks inside this body.
                body(words, depth + 1, true);
                append(words, {sm2Endloop, {}});
                return;
            case 10:
                append(words, {sm2Rep, {source(integer, pick(2))}});
                // rep has no aL of its own, so inLoop is handed on unchanged: aL is usable here
                // only if a surrounding loop provides it.
                body(words, depth + 1, inLoop);
                append(words, {sm2Endrep, {}});
                return;
            default: break;
        }
        arithmetic(words, inLoop);
    }

    // Makes one to three statements, so a block is never empty. It and statement call each other,
    // with the caller passing the raised depth.
    void body(std::vector<std::uint32_t>& words, int depth, bool inLoop) {
        const std::uint32_t n = 1 + pick(3);
        for (std::uint32_t k = 0; k < n; ++k) statement(words, depth, inLoop);
    }

    bool pixel_;
    testing::SmallRandom random_;
};

// A container of the level-9 program beside a program of its own kind
// that only returns.
ByteBuffer containerOf(const std::vector<std::uint32_t>& level9, const TokenList& program) {
    // The offset is the size of the nine header words below, 9 * 4 = 36 bytes, after which the
    // program starts. A 10-word program has size 40 and makes a chunk of 76 bytes. Adding a header
    // word means changing the offset too.
    const std::uint32_t offset = 36, size = std::uint32_t(level9.size() * 4);
    // The high half is an offset, here the start of the program, and the low half is a count of
    // zero.
    const std::uint32_t emptyTable = offset << 16;
    std::vector<std::uint32_t> chunk = {offset + size, level9[0], size, offset, emptyTable, emptyTable,
                                        emptyTable, emptyTable, emptyTable};
    chunk.insert(chunk.end(), level9.begin(), level9.end());
    ByteBuffer c = testing::makeContainer({{"Aon9", testing::wordsAsBytes(chunk)}, {"SHDR", testing::wordsAsBytes(program)}});
    // This must come last, since any later change to the bytes would leave the stored checksum
    // stale.
    storeContainerChecksum(c);
    return c;
}

std::string trimmed(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    // For a blank text find_first_not_of gives npos, on which substr would throw; the min turns it
    // into the text's size, so the result is an empty string.
    return text.substr(std::min(text.size(), text.find_first_not_of(' ')));
}

// What a register of `type` and `number` is called in the listing, by the
// register table.
std::string registerText(std::uint32_t type, std::uint32_t number, bool pixel) {
    // Registers with a name of their own are looked up first, and that name is used whole, with no
    // number added.
    if (const Sm2NamedRegister* named = findSm2NamedRegister(type, number)) return std::string(named->name);
    const Sm2RegisterRow* row = findSm2Register(type);
    if (row == nullptr) return "?";
    // One type can have two names: the address register of a vertex program is the texture
    // register of a pixel program.
    return std::string(pixel ? row->pixelName : row->name) + (row->numbered ? std::to_string(number) : "");
}

// The opcode-table row a printed name stands for: the name without the
// suffixes of result modifiers, shifts, comparisons and texld's forms.
const Sm2OpcodeRow* rowOfName(std::string name) {
    // The usage printed after dcl, as in dcl_texcoord1, is not among the suffixes below, so the
    // start of the name decides.
    if (name.starts_with("dcl")) return findSm2Opcode(sm2Dcl);
    // Suffixes can be stacked, so passes repeat until one cuts nothing. With add_sat_pp, the first
    // pass cuts _pp after _sat has already been tried, and the second pass cuts _sat.
    for (bool cut = true; cut;) {
        cut = false;
        std::vector<std::string_view> suffixes = {"_sat", "_pp", "_centroid"};
        for (const Sm2Word& w : sm2Shifts()) suffixes.push_back(w.name);
        for (const Sm2Word& w : sm2Comparisons()) suffixes.push_back(w.name);
        for (const std::string_view suffix : suffixes) {
            // The strict comparison keeps a name that consists only of a suffix from being cut to
            // nothing.
            if (name.size() > suffix.size() && name.ends_with(suffix)) {
                name.resize(name.size() - suffix.size());
                cut = true;
            }
        }
    }
    if (name == "texldp" || name == "texldb") name = "texld";
    return findSm2Opcode(name);
}

// The printed level-9 instruction lines of a listing, without indentation
// and notes, and the indentation of each.
std::vector<std::pair<std::string, std::size_t>> level9Lines(const LineList& lines) {
    std::vector<std::pair<std::string, std::size_t>> out;
    std::size_t k = 0;
    while (k < lines.size() && lines[k] != "// Level9 shader bytecode:") ++k;
    // Reading stops at the first empty line. If the heading is missing, k is already past the end
    // and the result is empty, which the count check in expectReadsBack then reports.
    for (k += 3; k < lines.size() && !lines[k].empty(); ++k) {  // past the "//" and version lines
        const std::size_t indent = lines[k].find_first_not_of(' ');
        out.push_back({trimmed(lines[k]), indent});
    }
    return out;
}

// Every printed instruction read back by the tables: its name to the row
// its tokens hold, its predicate, its operands' count and registers.
void expectReadsBack(const LineList& lines, const std::vector<std::uint32_t>& words, bool pixel) {
    const auto bytes = testing::wordsAsBytes(words);
    Level9Program program;
    // A failed ASSERT leaves only this function, so the calling test goes on to its next seed.
    ASSERT_TRUE(decodeLevel9Program(ChunkBytes{bytes.data(), bytes.size()}, program));
    const auto printed = level9Lines(lines);
    ASSERT_EQ(printed.size(), program.instructions.size());
    // Declarations are listed by register; every other line in token order.
    std::vector<const Level9Instruction*> expected;
    for (const Level9Instruction& ins : program.instructions) expected.push_back(&ins);
    // Sorts each unbroken run of declarations on its own, by register type and then number, so
    // declarations never move past another instruction. Inputs declared as v2, v0, v1 are expected
    // as v0, v1, v2.
    for (std::size_t first = 0; first < expected.size();) {
        std::size_t end = first;
        while (end < expected.size() && expected[end]->row->form == Sm2Form::declaration) ++end;
        std::stable_sort(expected.begin() + std::ptrdiff_t(first), expected.begin() + std::ptrdiff_t(end),
                         [](const Level9Instruction* a, const Level9Instruction* b) {
                             return std::pair(a->operands[0].type, a->operands[0].number) <
                                    std::pair(b->operands[0].type, b->operands[0].number);
                         });
        // An empty run means the entry is no declaration and is stepped over; otherwise the search
        // resumes after the sorted run.
        first = end == first ? end + 1 : end;
    }
    std::size_t depth = 0;
    for (std::size_t k = 0; k < printed.size(); ++k) {
        const Level9Instruction& ins = *expected[k];
        std::string text = printed[k].first;
        const Sm2Block block = ins.row->block;
        // Closing and middle instructions step out before their indentation is checked, and a
        // middle one steps in again afterwards. An outermost if, else and endif thus stand at 4
        // spaces and their bodies at 6.
        if (block == Sm2Block::closes || block == Sm2Block::middle) --depth;
        EXPECT_EQ(printed[k].second, 4 + 2 * depth) << text;
        if (block == Sm2Block::opens || block == Sm2Block::middle) ++depth;
        if (text.starts_with('(')) {
            EXPECT_TRUE(ins.predicated) << text;
            // The predicate is printed in front of the name, so it is cut off through the closing
            // bracket before the name is read.
            text = text.substr(text.find(") ") + 2);
        } else {
            EXPECT_FALSE(ins.predicated) << text;
        }
        const std::string name = text.substr(0, text.find(' '));
        const Sm2OpcodeRow* row = rowOfName(name);
        ASSERT_NE(row, nullptr) << text;
        EXPECT_EQ(row->name, ins.row->name) << text;
        std::vector<std::string> operands;
        // Operands are split at a comma and a space; the last one ends at the end of the text. A
        // line with only a name, such as endloop, skips the loop.
        for (std::size_t at = name.size() + 1; at < text.size() + 1 && name.size() < text.size();) {
            const std::size_t comma = std::min(text.find(", ", at), text.size());
            operands.push_back(text.substr(at, comma - at));
            at = comma + 2;
        }
        // The predicate is decoded as an operand but printed in front, so it is subtracted, while
        // literal values are printed as operands and added. The line defi i0, 3, 0, 1, 0 counts
        // one register and four values.
        ASSERT_EQ(operands.size(), ins.operandCount - (ins.predicated ? 1u : 0u) + ins.valueCount) << text;
        for (std::size_t j = 0, op = 0; op < ins.operandCount; ++op) {
            // The predicate is operand 1 after a destination and operand 0 without one. Skipping
            // it leaves j alone, so printed and decoded operands stay paired.
            if (ins.predicated && op == (ins.hasDestination ? 1u : 0u)) continue;
            std::string operand = operands[j++];
            for (const std::string_view prefix : {"1-", "-", "!"}) {
                if (operand.starts_with(prefix)) operand.erase(0, prefix.size());
            }
            const std::string reg = registerText(ins.operands[op].type, ins.operands[op].number, pixel);
            // Only the start is compared, because a mask, swizzle, modifier suffix or index may
            // follow the register's name.
            EXPECT_TRUE(operand.starts_with(reg)) << text << ": " << operand << " for " << reg;
        }
    }
    EXPECT_EQ(depth, 0u);
}

// Generated programs of both kinds: every line of the listing is kept by
// the walk as it stands, the text checks clean, rebuilds its container,
// and its level-9 part reads back by the tables.
TEST(Level9Listing, GeneratedProgramsAreListedWhole) {
    // The forms the corpus lacks, each of which must come in some listing.
    std::vector<std::pair<std::string, int>> forms = {
        {"(p0", 0},   {"(!p0", 0},   {"setp_", 0},  {"    if_", 0}, {"    if b0", 0}, {"    if p0", 0},
        {"breakp", 0}, {"break_", 0}, {"defi ", 0},  {"defb ", 0},  {"loop aL, i", 0}, {"[aL]", 0},
        {"[a0.", 0},   {"_bias", 0},  {"_bx2", 0},   {"1-", 0},     {"_abs", 0},       {"_x2", 0},
        {"callnz", 0}, {"label l1", 0}, {"rep i", 0}, {"else", 0}, {"texldp", 0},     {"texldb", 0},
        {"texldd", 0}, {"texkill", 0}, {"_sat ", 0}, {"_pp ", 0}};
    for (const bool pixel : {false, true}) {
        for (std::uint32_t seed = 1; seed <= 60; ++seed) {
            SCOPED_TRACE((pixel ? "pixel seed " : "vertex seed ") + std::to_string(seed));
            Level9Generator generator(pixel, seed);
            const std::vector<std::uint32_t> level9 = generator.program();
            // A minimal shader-model-4 program of three tokens: version, length in tokens, and
            // ret. Its kind must match the level-9 program's.
            const TokenList program = {pixel ? 0x00000040u : 0x00010040u, 3, 0x0100003E};
            const ByteBuffer container = containerOf(level9, program);
            std::string text;
            ASSERT_EQ(disassembleShader(container.data(), container.size(), 0, text), disassembleOk);
            const LineList lines = splitLines(text);

            LineList walked = lines;
            std::vector<std::string> checked;
            // The callback returns each line unchanged, so a difference between walked and lines
            // can only come from the walk itself. It should be given just the version line and
            // ret; a level-9 line in checked means the walk took it for part of the program.
            checkLines(walked, program, [&](std::string line, TokenList) {
                checked.push_back(trimmed(line));
                return line;
            });
            EXPECT_EQ(walked, lines);
            EXPECT_EQ(checked, (std::vector<std::string>{pixel ? "ps_4_0" : "vs_4_0", "ret"}));

            const ByteBuffer bytes(text.begin(), text.end());
            const std::vector<Diagnostic> diagnostics = checkText(bytes, &container);
            // The message is built only when the check fails, so front() is not called on an empty
            // list.
            EXPECT_TRUE(diagnostics.empty()) << diagnostics.front().line << ": " << diagnostics.front().message;
            EXPECT_EQ(rebuildShaderChunk(bytes, container), container);
            expectReadsBack(lines, level9, pixel);
            // Adds at most one per listing, however often the form occurs in it.
            for (auto& [form, seen] : forms) seen += text.find(form) != std::string::npos;
        }
    }
    // Checked after both kinds have run, since some forms come from one kind only: loops from
    // vertex programs, texkill from pixel programs.
    for (const auto& [form, seen] : forms) EXPECT_GT(seen, 0) << "no listing shows " << form;
}

// Flow control by the slots the format's tables give it (the corpus shows
// only rep and endrep of it), and declarations listed by register.
TEST(Level9Listing, FlowControlSlotsAndDeclarationOrder) {
    // The number after each instruction below is its share of the slot total checked at the end.
    std::vector<std::uint32_t> w{0xFFFE0201};
    const auto add = [&](Sm2Instruction i) { append(w, i); };
    add({sm2Defi, {destination(integer, 0), 3, 0, 1, 0}});                         // 0
    // Declared in the order 2, 0, 1, so the listing has to sort them to match the text expected
    // below.
    add({sm2Dcl, {0x80020005, destination(input, 2)}});                             // 0 each
    add({sm2Dcl, {0x80000005, destination(input, 0)}});
    add({sm2Dcl, {0x80010005, destination(input, 1)}});
    add({sm2Loop, {source(loopCounter, 0), source(integer, 0)}});                  // 3
    add({2, {destination(temp, 0), source(temp, 0), source(constant, 0) | relativeBit, parameter(loopCounter, 0)}});  // 1
    add({sm2Breakc, {source(temp, 0, 0x00), source(constant, 1, 0x00)}, 5});       // 3
    add({sm2Endloop, {}});                                                          // 2
    add({sm2Rep, {source(integer, 0)}});                                            // 3
    add({sm2Setp, {destination(predicate, 0), source(temp, 0), source(constant, 1)}, 1});  // 1
    add({96, {source(predicate, 0, 0x00)}});                                        // 3
    add({sm2Endrep, {}});                                                           // 2
    add({sm2If, {source(boolean, 0)}});                                             // 3
    Sm2Instruction predicated{1, {destination(temp, 1), source(predicate, 0), source(temp, 0)}};
    predicated.predicated = true;
    add(predicated);                                                                // 1
    add({42, {}});                                                                  // 1
    add({1, {destination(temp, 1), source(constant, 1)}});                          // 1
    add({43, {}});                                                                  // 1
    add({sm2Ifc, {source(temp, 0, 0x00), source(constant, 1, 0x55)}, 4});          // 3
    add({25, {source(label, 1)}});                                                  // 2
    add({43, {}});                                                                  // 1
    add({26, {source(label, 1), source(boolean, 0)}});                              // 3
    add({1, {destination(rasterOut, 0), source(temp, 1)}});                         // 1
    add({28, {}});                                                                  // 1
    add({30, {source(label, 1)}});                                                  // 0
    add({2, {destination(temp, 0), source(temp, 0), source(constant, 2)}});         // 1
    add({28, {}});                                                                  // 1
    w.push_back(0x0000FFFF);
    const ByteBuffer container = containerOf(w, {0x00010040u, 3, 0x0100003E});
    std::string text;
    ASSERT_EQ(disassembleShader(container.data(), container.size(), 0, text), disassembleOk);
    // One string over several lines checks order and indentation together: the sorted
    // declarations, the loop body two spaces deeper, and control value 5 printed as _ne.
    EXPECT_NE(text.find("    vs_2_x\n    defi i0, 3, 0, 1, 0\n    dcl_texcoord v0\n    dcl_texcoord1 v1\n"
                        "    dcl_texcoord2 v2\n    loop aL, i0\n      add r0, r0, c0[aL]\n      break_ne r0.x, c1.x\n"
                        "    endloop\n"),
              std::string::npos)
        << text;
    // Control value 4 is printed as _lt, and the repeated swizzle 0x55 is printed as the single
    // component y.
    EXPECT_NE(text.find("    if_lt r0.x, c1.y\n      call l1\n    endif\n    callnz l1, b0\n"), std::string::npos)
        << text;
    // The sum of the numbers above: 9 for the loop, 9 for rep, 7 for if b0 with its else, 6 for
    // if_lt, 5 for callnz, mov and ret, and 2 for the subroutine, which makes 38.
    EXPECT_NE(text.find("\n// approximately 38 instruction slots used\n"), std::string::npos) << text;
}

}  // namespace
}  // namespace tpfasm
