// Reading folders on POSIX systems the way Windows presents them: entries
// in one fixed order, and names looked up regardless of ASCII case.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"

namespace tpfasm::platform::posix {

// The names of a folder's entries ("" is the working directory), "." and
// ".." left out, in no particular order; empty when it cannot be read.
std::vector<std::string> folderEntries(const std::string& folder);
// The same names handed to `take` one by one, each valid during the call.
void visitFolderEntries(const std::string& folder, const std::function<void(std::string_view)>& take);

// The order of a listing: by name with ASCII case folded, as the names
// read on Windows; names that differ in case alone (possible here, not
// there) follow in byte order, so that the order is total.
bool listedBefore(const std::string& a, const std::string& b);

// `name` with ASCII upper-case letters made lower-case: the key of that order.
std::string foldedName(std::string name);

// The entry of `folder` whose name equals `name` but for case; of several,
// the first in listing order. The names of recently asked folders are kept
// and read again only when the folder changes (its modification time, or
// another folder under the same name), so that writing many new files into
// one large folder stays linear.
std::optional<std::string> entryIgnoringCase(const std::string& folder, const std::string& name);

// Tells the kept names of `folder`, if any, that this process has just
// created `name` in it, so that the change needs no new reading.
void noteCreatedEntry(const std::string& folder, const std::string& name);

// readFile and writeFile of a path that is already the system's (no
// mapping); `created` is called once a file is in place under a name that
// was new.
std::optional<ByteBuffer> readNativeFile(const std::string& native);
// The same with the size looked at first (see readFileUpTo).
ReadResult readNativeFileUpTo(const std::string& native, std::uint64_t limit);
WriteResult writeNativeFile(const std::string& native, const void* data, std::size_t size,
                            const std::function<void()>& created);

}  // namespace tpfasm::platform::posix
