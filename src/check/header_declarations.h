// The program's declarations against the listing's own header tables:
// each declared input and output has a row of its signature table with
// the components it declares, each row the program reads or writes is
// declared, and each declared resource, sampler, constant buffer and UAV
// lies in a binding of the resource-bindings table (in shader model 5.1:
// its range, by range ID, bind point, count and space). A table the
// header does not hold (a stripped listing), one with a row that does not
// read, and a signature table of no rows (printed alike for an empty
// signature and for none) are not checked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "assembler/header_tables.h"
#include "format/instruction.h"

namespace tpfasm {

// A place in the header: 1-based line, column and length.
struct HeaderPlace {
    std::size_t line = 0, column = 1, length = 1;
};

// One disagreement: the error at a declaration (its words at `position`,
// the caret on `piece`) or, for a row the declarations do not cover, at
// the row; the note at the header line it disagrees with, or for a row at
// the declaration that covers too little (`notePosition`) or else the
// program's shader-model line.
struct HeaderFinding {
    std::size_t position = 0;
    std::string piece;
    std::optional<HeaderPlace> atHeader;  // the error is at this header line
    std::string message;
    HeaderPlace notePlace;
    std::string note;
    std::optional<std::size_t> notePosition;
    std::string notePiece;
    // A row whose register nothing declares: the register type its uses
    // in the program have, and the register.
    bool undeclaredRow = false;
    std::uint32_t rowType = 0, rowRegister = 0;
};

class HeaderDeclarations {
public:
    // `header` read from `headerText`, the listing up to and with its
    // shader-model line; both outlive this.
    HeaderDeclarations(const ListingHeader& header, std::string_view headerText);

    // Every instruction of the program, in order.
    void instruction(const format::Instruction& inst);

    // The disagreements found. `everyDeclarationKnown`: no line of unknown
    // meaning could have been a declaration, so a row no declaration names
    // is told.
    std::vector<HeaderFinding> findings(bool everyDeclarationKnown) const;

    // The listing holds a readable table for the inputs or for the outputs
    // (`outputs`) that a container's signature would be checked for.
    bool hasTable(bool outputs) const;

private:
    struct Signed {
        format::SignatureRole role;
        std::uint32_t stream, reg;
        std::uint8_t mask;  // 0: none named
        std::size_t position;
        std::string piece;
    };
    struct Bound {
        std::uint32_t type;  // format::OperandType
        std::uint32_t first, last, space, id;
        bool ranged;
        std::size_t position;
        std::string piece;
    };

    const ListingHeader& header_;
    std::vector<std::string_view> lines_;  // of the header text
    bool tableReadable_[3] = {false, false, false};  // by SignatureRole
    bool bindingsReadable_ = false;
    std::uint32_t stream_ = 0;
    int hullPhase_ = 0;  // 0 declarations, 1 control point, 2 fork or join
    bool controlPointPhase_ = false;
    std::vector<Signed> signed_;
    std::vector<Bound> bound_;

    void checkSignature(format::SignatureRole role, bool everyDeclarationKnown, std::vector<HeaderFinding>& out) const;
    void checkBindings(std::vector<HeaderFinding>& out) const;
    HeaderPlace lineOf(std::size_t line) const;
    std::uint32_t registerTypeOf(format::SignatureRole role) const;
};

}  // namespace tpfasm
