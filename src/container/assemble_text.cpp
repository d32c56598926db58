#include "container/assemble_text.h"

#include "driver/split_lines.h"

namespace tpfasm {

std::string cleanAssemblyLine(std::string line) {
    for (std::size_t i = 0; i < line.size() && line[i] != '\0'; ++i) {
        if (line[i] == '\t') line[i] = ' ';
        if (line[i] == '/' && i + 1 < line.size() && line[i + 1] == '/') {
            line.resize(i);
            break;
        }
    }
    return line;
}

namespace {

// Appends the words of `source` and notes the line when there were none.
// A line left with blanks only (an indented comment, once cut) is encoded
// like any other but is not worth a note.
void appendEncoded(AssembledText& out, const LineEncoder& encode, std::string source,
                   std::size_t lineNumber) {
    const bool blank = source.find_first_not_of(' ') == std::string::npos;
    TokenList words = encode(std::move(source));
    if (words.empty() && !blank) out.linesWithoutWords.push_back(lineNumber);
    out.program.insert(out.program.end(), words.begin(), words.end());
}

}  // namespace

AssembledText assembleText(const ByteBuffer& text, const LineEncoder& encode) {
    AssembledText out;
    bool inBlock = false;
    // The block being gathered; once it has closed, its whole text until
    // the next block opens (a stray closing line is encoded after it).
    std::string pendingBlock;
    std::size_t blockLine = 0;

    LineList lines = splitLines(text.data(), text.size());
    for (std::size_t index = 0; index < lines.size(); ++index) {
        const std::size_t lineNumber = index + 1;
        std::string line = cleanAssemblyLine(std::move(lines[index]));

        if (!out.headerSeen) {
            // Comment header, blank lines and the indented level-9 listing
            // come before the shader-model line.
            if (line.empty() || line[0] == ' ') continue;
            out.headerSeen = true;
            appendEncoded(out, encode, std::move(line), lineNumber);
            out.lengthWord = out.program.size();
            out.program.push_back(0);  // the length word, set once the program is whole
            continue;
        }

        if (line.find("{ {") != std::string::npos) {
            pendingBlock = std::move(line);
            inBlock = true;
            blockLine = lineNumber;
        } else if (line.find("} }") != std::string::npos) {
            pendingBlock += '\n';
            pendingBlock += line;
            const std::size_t reported = inBlock ? blockLine : lineNumber;
            inBlock = false;
            appendEncoded(out, encode, pendingBlock, reported);
        } else if (inBlock) {
            pendingBlock += '\n';
            pendingBlock += line;
        } else if (!line.empty()) {
            appendEncoded(out, encode, std::move(line), lineNumber);
        }
    }
    return out;
}

}  // namespace tpfasm
