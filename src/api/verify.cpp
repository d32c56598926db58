/*
 * Checks whether a container survives the round trip: it is disassembled to checked text, rebuilt
 * from that text and the container, and compared byte for byte with the original. A failure to
 * disassemble or rebuild, or a lost comment header, returns early with a message and no verdict
 * set. When the copies differ, the difference is explained by program line if there is one,
 * otherwise by byte, and a limit of the text itself takes precedence.
 */
#include <algorithm>
#include <stdexcept>

#include "api/checked_text.h"
#include "api/disassembly_failure.h"
#include "container/checksum.h"
#include "disassembler/comment_header.h"
#include "rebuild/program_diff.h"
#include "rebuild/rebuild.h"
#include "tpfasm/tpfasm.h"

namespace tpfasm::api {

namespace {

// The first byte at which the two differ, or the shorter length.
std::size_t firstDifferentByte(const ByteBuffer& a, const ByteBuffer& b) {
    std::size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    return i;
}

// Recomputes the checksum in a copy and compares, so the caller's container is not changed.
bool storedChecksumIsWrong(const ByteBuffer& container) {
    ByteBuffer copy = container;
    storeContainerChecksum(copy);
    return copy != container;
}

// How the rebuilt copy differs from the original, in words for the user.
void describeDifference(const ByteBuffer& text, const ByteBuffer& original, const ByteBuffer& rebuilt,
                        VerifyResult& result) {
    // The program is looked at first; byte positions are used when it shows no difference.
    if (const auto diff = findFirstDifference(text, original)) {
        if (diff->text.empty()) {
            result.message = "the program goes on after the text ends";
            return;
        }
        std::string shown = diff->text;
        std::replace(shown.begin(), shown.end(), '\n', ' ');
        result.line = diff->lineNumber;
        result.lineText = shown;
        result.message = "line " + std::to_string(diff->lineNumber) + ": " + shown;
        return;
    }
    const std::size_t at = firstDifferentByte(original, rebuilt);
    // Bytes 4 to 19 hold the checksum. It is named as the sole cause when the stored one is wrong
    // and everything from byte 20 on is equal, lengths included. A first difference at byte 4 with
    // another at byte 40 gets the general message instead.
    if (at >= 4 && at < 20 && storedChecksumIsWrong(original) &&
        std::equal(original.begin() + 20, original.end(), rebuilt.begin() + 20, rebuilt.end()))
        result.message = "only in the checksum: the container's stored checksum is not its checksum";
    else
        result.message = "outside the program, at byte " + std::to_string(at);
}

}  // namespace

VerifyResult verify(const Bytes& container) {
    VerifyResult result;
    CheckedText checked;
    try {
        checked = checkedText(container);
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& e) {
        result.message = std::string("cannot be disassembled: ") + e.what();
        return result;
    }
    if (checked.status != 0) {
        // The container goes along with the status because the reason is found by examining it
        // again.
        result.message = "cannot be disassembled: " + disassemblyFailure(container, checked.status);
        return result;
    }
    // The program may come back, but the text has lost the comment header.
    if (const auto header = commentHeaderProblem(container.data(), container.size());
        header.status == HeaderStatus::unreadable) {
        result.message = "cannot be disassembled whole: " + header.why + "; the text leaves out the comment header";
        return result;
    }
    ByteBuffer rebuilt;
    try {
        rebuilt = rebuildShaderChunk(checked.text, container);
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& e) {
        result.message = std::string("cannot be rebuilt (") + e.what() + ")";
        return result;
    }
    // The checksum bytes count as well, so a container whose stored checksum is wrong can differ
    // though its program came back intact.
    if (rebuilt == container) {
        result.verdict = Verdict::identical;
        return result;
    }
    // Set before the explanation is attempted, so an exception there changes the message but not
    // the verdict.
    result.verdict = Verdict::differs;
    try {
        describeDifference(checked.text, container, rebuilt, result);
        // A difference the text cannot carry is named first.
        if (const tpfasm::TextLimit limit = textLimitOf(container, rebuilt); limit != tpfasm::TextLimit::none) {
            result.limit = limit == tpfasm::TextLimit::noOpOperandExtension ? TextLimit::noOpOperandExtension
                                                                            : TextLimit::customDataBlock;
            // The text shows no line for a block: the line named is the one it stands before.
            const char* where = limit == tpfasm::TextLimit::customDataBlock ? ", before " : ", ";
            result.message = std::string(textLimitReason(limit)) + (result.line != 0 ? where + result.message : "");
        }
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& e) {
        result.message = e.what();
    }
    return result;
}

}  // namespace tpfasm::api
