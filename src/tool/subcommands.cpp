/*
 * Builds the table of subcommands on first use and looks rows up in it by exact, case-sensitive
 * name.
 */
#include "tool/subcommands.h"

#include "tool/check_command.h"

namespace tpfasm::tool {

const std::vector<Subcommand>& subcommands() {
    // Static, so the row pointers that findSubcommand returns stay valid after the call.
    static const std::vector<Subcommand> table = {
        assembleSubcommand(),
        checkSubcommand(),
        disassembleSubcommand(),
        verifySubcommand(),
        diffSubcommand(),
        roundtripSubcommand(),
    };
    return table;
}

const Subcommand* findSubcommand(const std::string& name) {
    for (const Subcommand& row : subcommands())
        if (row.name == name) return &row;
    return nullptr;
}

}  // namespace tpfasm::tool
