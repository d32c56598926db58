// Operand token fields and the operand-type numbers (bits 12-19) of the
// Direct3D 10/11 tokenized program.
#pragma once

#include <cstdint>

namespace tpfasm::format {

// The component letters, the first component's first: what masks,
// swizzles and selections are written with.
inline constexpr char componentLetters[] = "xyzw";

// Names the values held in an operand token's bit fields, so that a field shifted down to bit 0
// compares directly with these constants. The operand type doubles as the row index into
// registerNames, so its numbers run from 0 to 42 without gaps and the rows there follow the same
// order. The other enums tell how to read the rest of the operand: its components, its indices and
// its modifier.
enum OperandType : std::uint32_t {
    operandTemp = 0,
    operandInput = 1,
    operandOutput = 2,
    operandIndexableTemp = 3,
    operandImmediate32 = 4,
    operandImmediate64 = 5,
    operandSampler = 6,
    operandResource = 7,
    operandConstantBuffer = 8,
    operandImmediateConstantBuffer = 9,
    operandLabel = 10,
    operandInputPrimitiveId = 11,
    operandOutputDepth = 12,
    operandNull = 13,
    operandRasterizer = 14,
    operandOutputCoverageMask = 15,
    operandStream = 16,
    operandFunctionBody = 17,
    operandFunctionTable = 18,
    operandInterface = 19,
    operandFunctionInput = 20,
    operandFunctionOutput = 21,
    operandOutputControlPointId = 22,
    operandInputForkInstanceId = 23,
    operandInputJoinInstanceId = 24,
    operandInputControlPoint = 25,
    operandOutputControlPoint = 26,
    operandInputPatchConstant = 27,
    operandInputDomainPoint = 28,
    operandThisPointer = 29,
    operandUnorderedAccessView = 30,
    operandThreadGroupSharedMemory = 31,
    operandInputThreadId = 32,
    operandInputThreadGroupId = 33,
    operandInputThreadIdInGroup = 34,
    operandInputCoverageMask = 35,
    operandInputThreadIdInGroupFlattened = 36,
    operandInputGsInstanceId = 37,
    operandOutputDepthGreaterEqual = 38,
    operandOutputDepthLessEqual = 39,
    operandCycleCounter = 40,
    operandOutputStencilRef = 41,
    // Highest type: the static_assert beside registerNames expects 42 + 1 = 43 rows, and
    // registerPrefix gives "?" for numbers past them.
    operandInnerCoverage = 42,
};

// Number of components (bits 0-1).
enum OperandComponents : std::uint32_t {
    componentsNone = 0,
    componentsOne = 1,
    // The field holds a code, not a count: 2 stands for four components.
    componentsFour = 2,
    componentsN = 3,
};

// Selection mode of a four-component operand (bits 2-3).
enum SelectionMode : std::uint32_t {
    selectionMask = 0,
    selectionSwizzle = 1,
    selectionSelect1 = 2,
};

// Representation of one index (bits 22-24, 25-27, 28-30).
enum IndexRepresentation : std::uint32_t {
    indexImmediate32 = 0,
    indexImmediate64 = 1,
    indexRelative = 2,
    // The immediate word comes first, then the register operand added to it, as in r1.x + 3.
    indexImmediate32PlusRelative = 3,
    indexImmediate64PlusRelative = 4,
};

// Operand modifiers of the extended operand token (bits 6-13).
enum OperandModifier : std::uint32_t {
    modifierNone = 0,
    modifierNegate = 1,
    modifierAbsolute = 2,
    // Equals 1 | 2; the absolute value is taken before the negation, giving -|x|.
    modifierAbsoluteNegate = 3,
};

}  // namespace tpfasm::format
