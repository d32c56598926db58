// The words for why a program does not read back, and that they come
// exactly when the printer refuses the same program.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "disassembler/print_program.h"
#include "disassembler/program_fault.h"

namespace tpfasm::disasm {
namespace {

using Words = std::vector<std::uint32_t>;

// Feeds hand-built word lists to programFault and appendProgram, and compares the first's message
// with the expected one and the second's status with whether a message was expected. One helper
// puts the version and length words before an instruction body, so the first instruction always
// sits at word 2. Cases with a broken header spell out their words instead.
constexpr std::uint32_t ps50 = 0x00000050;
constexpr std::uint32_t mov5 = 0x05000036;  // mov, five words
// r0.x as destination, r1.x as source.
const Words movR0R1{mov5, 0x00100012, 0, 0x0010000A, 1};

// The length is the caller's claim and is written unchecked; the overload below computes the true
// one, which counts the version and length words too.
Words program(std::uint32_t length, const Words& body) {
    Words p{ps50, length};
    p.insert(p.end(), body.begin(), body.end());
    return p;
}
Words program(const Words& body) { return program(std::uint32_t(body.size() + 2), body); }

// An empty `fault` means that the program reads back and must also print.
struct FaultCase {
    const char* what;
    Words words;
    std::optional<std::string> fault;
};

TEST(ProgramFault, NamesTheFirstFaultAndAgreesWithThePrinter) {
    const std::string at2 = "the instruction at word 2";
    // The first mov fills words 2 to 6, so a second instruction starts at word 7.
    const std::string at7 = "the instruction at word 7";
    const std::string malformed = " is malformed (a zero length, or an operand past its end)";
    // A relative index nested in a relative index: r[r[r0]], two levels.
    const Words twoLevels{0x07000036, 0x00900000, 0x00900000, 0x00100000, 0, 0x0010000A, 1};
    // One level more than a program can hold.
    const Words threeLevels{0x08000036, 0x00900000, 0x00900000, 0x00900000, 0x00100000, 0, 0x0010000A, 1};
    // Each damaged program breaks one rule. The length word 1 fits its chunk of three words but
    // cannot cover the two header words. The unknown opcode has a valid length of one, so only its
    // number 2047 (0x7FF) can be at fault.
    const FaultCase cases[] = {
        {"a whole program", program(movR0R1), std::nullopt},
        {"two instructions", program({mov5, 0x00100012, 0, 0x0010000A, 1, mov5, 0x00100012, 0, 0x0010000A, 1}),
         std::nullopt},
        {"padding after the length word's end", [] {
             // The extra word is added after the length was computed: the length says 7 and the
             // chunk holds 8, so the last word must not be read as an instruction.
             Words p = program(movR0R1);
             p.push_back(0xFFFFFFFF);
             return p;
         }(), std::nullopt},
        {"relative indices two levels deep", program(twoLevels), std::nullopt},
        {"no length word", Words{ps50}, "the program chunk is too short for its version and length words"},
        {"a length word past the chunk", Words{ps50, 9}, "the program's length word (9) does not fit its chunk of 2 words"},
        {"a length word below two", Words{ps50, 1, 0}, "the program's length word (1) does not fit its chunk of 3 words"},
        {"an instruction past the end", program({mov5, 0x00100012, 0}), at2 + " runs past the end of the program"},
        {"the second instruction past the end", program({mov5, 0x00100012, 0, 0x0010000A, 1, mov5, 0x00100012}),
         at7 + " runs past the end of the program"},
        {"a zero length", program({0x00000036}), at2 + malformed},
        {"an operand past the instruction", program({0x04000036, 0x00100012, 0, 0x0010000A}), at2 + malformed},
        {"an extended operand token past the instruction", program({0x02000036, 0x80100012}), at2 + malformed},
        {"relative indices three levels deep", program(threeLevels), at2 + malformed},
        {"an unknown opcode", program({0x010007FF}), at2 + " has an unknown opcode (2047)"},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(programFault(c.words.data(), c.words.size()), c.fault);
        std::string text;
        const ProgramStatus printed = appendProgram(c.words.data(), c.words.size(), text);
        // The printer gives only a status, so the two are compared as yes or no: a fault exactly
        // where printing fails.
        EXPECT_EQ(printed == ProgramStatus::ok, !c.fault.has_value());
    }
}

}  // namespace
}  // namespace tpfasm::disasm
