// A folder that one pass of the batch tool works through. Its path is
// mapped once and its names read once, so that a file in it opens without
// looking up every folder above it and its own name again: the names are
// matched as files.h matches them (the exact name when there is one, else
// one that differs in ASCII case alone, else the name as written), from
// what the folder held when the pass began and what the pass has created
// in it since. Safe to use from several threads at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/types.h"
#include "platform/files.h"

namespace tpfasm::platform {

class PassFolder {
public:
    // `folder` as the batch forms it: ending in a folder separator.
    explicit PassFolder(const std::string& folder);
    // The same without reading the folder yet: list() does, once, before
    // any other call but readListed.
    struct ListLater {};
    PassFolder(const std::string& folder, ListLater);
    // Reads the folder's names, handing each to `listed` as it is read
    // (where the system matches names itself there is no such reading, and
    // no call). Meanwhile other threads may read those entries with
    // readListed.
    void list(const std::function<void(std::string_view)>& listed);
    ~PassFolder();
    PassFolder(const PassFolder&) = delete;
    PassFolder& operator=(const PassFolder&) = delete;

    // The names of the entries that match `pattern`, in findFiles' order.
    std::vector<std::string> matching(const std::string& pattern) const;
    // The same over what the folder holds now as far as this object has
    // seen: the entries listed and those it created (a listing taken now,
    // when nothing else changed the folder).
    std::vector<std::string> matchingNow(const std::string& pattern) const;

    // readFile and writeFile of the folder's entry `name`.
    std::optional<ByteBuffer> read(const std::string& name) const;
    // readFileUpTo of the entry `name`.
    ReadResult readUpTo(const std::string& name, std::uint64_t limit) const;
    // readUpTo of a name that list() has handed out: it names the entry
    // exactly, so it needs no lookup, and it may be called while the folder
    // is still being read.
    ReadResult readListed(std::string_view name, std::uint64_t limit) const;
    WriteResult write(const std::string& name, const void* data, std::size_t size);

private:
    struct Names;
    std::string folder_;
    std::unique_ptr<Names> names_;
};

}  // namespace tpfasm::platform
