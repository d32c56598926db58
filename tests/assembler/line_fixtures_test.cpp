// Listing lines and their words, as text fixtures (tests/assembler/lines/),
// checked both ways: each text encodes to its words, and the words,
// printed by our disassembler, give a text that encodes to the same words.
//
// A fixture file holds one case a line:
//
//   TEXT ; WORDS                 both ways
//   TEXT ; WORDS ; text only     the words do not come back from their print
//   TEXT ; none                  the text has no encoding
//
// WORDS are hexadecimal, a word each. TEXT runs up to the ';' without the
// blanks before it; in double quotes it keeps blanks at its ends, and
// "\n", "\t", "\0", "\\" and "\"" stand for a line feed, a tab, a zero
// byte, a backslash and a quote. A line starting with '#' is a comment.
// Directives say what the cases after them are:
//
//   .lines                       listing lines (the start of every file)
//   .model ps_5_0                the shader model their words print under
//   .versions                    shader-model lines
//   .operands                    operands, each case's TEXT after "source"
//                                or "dest", as the operand is read
//
// A case marked "text only" must stay so: when its words come back from
// their print, the mark goes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "assembler/encode_line.h"
#include "assembler/encode_operand.h"
#include "disassembler/print_operand.h"
#include "disassembler/print_program.h"
#include "format/operand_types.h"
#include "support/case_names.h"

namespace tpfasm {
namespace {

enum class Kind { line, version, operand };

struct Fixture {
    std::string where;  // file:line
    Kind kind = Kind::line;
    std::string model;  // the shader-model line the words print under
    std::string text;
    bool destination = false;  // an operand read as a destination
    TokenList words;
    bool textOnly = false;
    std::string problem;  // what is wrong with the case as written
};

void PrintTo(const Fixture& f, std::ostream* os) { *os << f.where << " \"" << f.text << '"'; }

std::string trimmed(std::string_view s) {
    const std::size_t first = s.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return std::string(s.substr(first, s.find_last_not_of(' ') + 1 - first));
}

std::string unescaped(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\' || i + 1 == s.size()) {
            out += s[i];
            continue;
        }
        const char c = s[++i];
        out += c == 'n' ? '\n' : c == 't' ? '\t' : c == '0' ? '\0' : c;
    }
    return out;
}

Fixture parseCase(const std::string& line, const std::string& where, Kind kind) {
    Fixture f;
    f.where = where;
    f.kind = kind;
    std::string rest = line;
    if (kind == Kind::operand) {
        f.destination = rest.starts_with("dest ");
        if (!f.destination && !rest.starts_with("source ")) throw std::invalid_argument("an operand case is \"source\" or \"dest\"");
        rest = trimmed(rest.substr(rest.find(' ')));
    }
    std::size_t separator = rest.rfind(';');
    if (separator != std::string::npos && trimmed(rest.substr(separator + 1)) == "text only") {
        f.textOnly = true;
        rest.resize(separator);
        separator = rest.rfind(';');
    }
    if (separator == std::string::npos) throw std::invalid_argument("no ';' before the words");
    std::string text = rest.substr(0, separator);
    text.erase(text.find_last_not_of(' ') + 1);
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
    f.text = unescaped(text);
    std::istringstream words(rest.substr(separator + 1));
    for (std::string word; words >> word;) {
        if (word == "none" && f.words.empty()) break;
        std::size_t used = 0;
        const unsigned long value = std::stoul(word, &used, 16);  // throws for a word that is no number
        if (used != word.size() || value > 0xFFFFFFFFul) throw std::invalid_argument("not a word: " + word);
        f.words.push_back(std::uint32_t(value));
    }
    return f;
}

std::vector<Fixture> readFixtures() {
    const std::filesystem::path folder = std::filesystem::path(TPFASM_SOURCE_DIR) / "tests" / "assembler" / "lines";
    std::vector<std::filesystem::path> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.path().extension() == ".s") files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    std::vector<Fixture> out;
    if (files.empty()) {
        Fixture none;
        none.where = folder.string();
        none.problem = "no fixture files (*.s)";
        out.push_back(none);
    }
    for (const std::filesystem::path& file : files) {
        std::ifstream in(file, std::ios::binary);
        Kind kind = Kind::line;
        std::string model = "ps_5_0";
        std::size_t number = 0;
        for (std::string line; std::getline(in, line);) {
            ++number;
            const std::string where = file.stem().string() + ":" + std::to_string(number);
            if (trimmed(line).empty() || line.front() == '#') continue;
            if (line.starts_with(".lines")) {
                kind = Kind::line;
            } else if (line.starts_with(".versions")) {
                kind = Kind::version;
            } else if (line.starts_with(".operands")) {
                kind = Kind::operand;
            } else if (line.starts_with(".model ")) {
                model = trimmed(line.substr(7));
            } else {
                Fixture f;
                try {
                    f = parseCase(line, where, kind);
                } catch (const std::exception& e) {
                    f.where = where;
                    f.problem = e.what();
                }
                f.model = model;
                out.push_back(std::move(f));
            }
        }
    }
    return out;
}

TokenList encoded(const Fixture& f, const std::string& text) {
    return f.kind == Kind::operand ? encodeOperand(text, f.destination) : encodeLine(text);
}

// The words as our disassembler prints them: the lines after the model
// line (an instruction, or the rows of a block), a model line of its own,
// or an operand on its own; empty when they do not print.
std::string printed(const Fixture& f) {
    std::string text;
    if (f.kind == Kind::operand) {
        disasm::Instruction owner;
        if (format::decodeOperandInto(f.words.data(), f.words.size(), owner) != f.words.size()) return {};
        {
            disasm::TextOut out(text);  // the text is whole once `out` is done
            const format::Operand& op = owner.operands[0];
            const bool doubles = op.type == format::operandImmediate64;
            disasm::appendOperand(out, owner, op, doubles ? format::LiteralType::doubles : format::LiteralType::untyped);
        }
        return text;
    }
    std::vector<std::uint32_t> program;
    if (f.kind == Kind::version) {
        program = {f.words.empty() ? 0 : f.words[0], 2};
    } else {
        const TokenList version = encodeLine(f.model);
        program = {version.empty() ? 0 : version[0], std::uint32_t(2 + f.words.size())};
        program.insert(program.end(), f.words.begin(), f.words.end());
    }
    if (disasm::appendProgram(program.data(), program.size(), text) != disasm::ProgramStatus::ok) return {};
    if (text.ends_with('\n')) text.pop_back();
    if (f.kind == Kind::version) return text.substr(0, text.find('\n'));
    const std::size_t body = text.find('\n');
    return body == std::string::npos ? std::string() : text.substr(body + 1);
}

class LineFixture : public ::testing::TestWithParam<Fixture> {};

TEST_P(LineFixture, TextGivesTheWordsAndTheWordsComeBack) {
    const Fixture& f = GetParam();
    ASSERT_EQ(f.problem, "") << f.where;
    EXPECT_EQ(encoded(f, f.text), f.words) << f.where;
    if (f.words.empty()) return;
    const std::string print = printed(f);
    const bool back = !print.empty() && encoded(f, print) == f.words;
    if (f.textOnly) {
        EXPECT_FALSE(back) << f.where << ": the words come back from \"" << print << "\": drop \"text only\"";
    } else {
        EXPECT_TRUE(back) << f.where << ": printed \"" << print << "\", which gives other words";
    }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, LineFixture, ::testing::ValuesIn(readFixtures()),
                         tpfasm::testing::namedBy([](const Fixture& f) {
                             return f.where.substr(0, f.where.find(':')) + " " + f.text;
                         }));

}  // namespace
}  // namespace tpfasm
