// The checked text of a container, with what the check found kept to the
// call: nothing reaches the process-wide encoding log or the float file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/types.h"

namespace tpfasm::api {

struct CheckedText {
    std::int32_t status = 0;               // as disassembleAndCheck gives it
    ByteBuffer text;                       // when the status is 0
    std::vector<std::string> failedLines;  // lines that did not assemble back, once each, in check order
};

CheckedText checkedText(const ByteBuffer& container);

}  // namespace tpfasm::api
