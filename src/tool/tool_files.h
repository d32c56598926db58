// The files a subcommand reads and writes, by the names on its command
// line: "-" is the standard input for an input and the standard output for
// an output. Every failure is told on the error stream with the file's name
// and the system's reason.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "base/types.h"
#include "platform/files.h"
#include "tool/command_line.h"

namespace tpfasm::tool {

// How a file name shows in messages: "<stdin>" or "<stdout>" for "-".
std::string inputName(const std::string& path);
std::string outputName(const std::string& path);

// The most bytes an input of each kind may have; a larger one is refused
// without being read.
struct InputLimit {
    std::uint64_t bytes;
    const char* kind;
};
inline constexpr InputLimit containerInput{platform::containerSizeLimit, "a compiled shader"};
inline constexpr InputLimit textInput{platform::textSizeLimit, "an assembly text"};

struct InputRead {
    std::optional<ByteBuffer> bytes;  // nullopt on failure
    std::string reason;               // why it cannot be read
};

// The whole input, or why there is none.
InputRead readInputFile(const std::string& path, std::istream& in, const InputLimit& limit);

// The whole input, or nullopt after "tpfasm-tool: cannot read PATH: REASON".
std::optional<ByteBuffer> readInput(const std::string& path, const Streams& streams, const InputLimit& limit);

// Writes all `size` bytes to `path` (whole or not at all where the output
// is a file). Returns 0, or 1 after a message.
int writeOutput(const std::string& path, const void* data, std::size_t size, const Streams& streams);

// True, after a message, when `output` is the same file as one of
// `inputs` (compared as files, not names): an input is never written over.
bool outputIsAnInput(const std::string& output, const std::vector<std::string>& inputs, const Streams& streams);

// The inputs named, or the standard input ("-") when none is, as other
// tools of the kind read it.
std::vector<std::string> namedOrStandardInput(const std::vector<std::string>& paths);

// True, after a usage error of `command`, when no container is named and
// the standard input is a terminal: a compiled shader cannot be typed.
bool containerWouldBeTyped(const std::string& command, const CommandArguments& args, const Streams& streams);

// How many of `paths` are "-"; more than one is a usage error.
std::size_t standardInputCount(const std::vector<std::string>& paths);

}  // namespace tpfasm::tool
