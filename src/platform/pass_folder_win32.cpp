// On Windows the system matches names itself: a pass's folder is its path.
#include "platform/pass_folder.h"

namespace tpfasm::platform {

struct PassFolder::Names {};

PassFolder::PassFolder(const std::string& folder) : folder_(folder) {}

// Both constructors only store the folder: with no listing kept here, there is nothing to put off.
PassFolder::PassFolder(const std::string& folder, ListLater) : folder_(folder) {}

// Does not call the function it is given, so a caller receives no names through it.
void PassFolder::list(const std::function<void(std::string_view)>&) {}

PassFolder::~PassFolder() = default;

std::vector<std::string> PassFolder::matching(const std::string& pattern) const {
    return findFiles(folder_ + pattern);
}

// Nothing is remembered between calls, so this needs no path of its own.
std::vector<std::string> PassFolder::matchingNow(const std::string& pattern) const { return matching(pattern); }

std::optional<ByteBuffer> PassFolder::read(const std::string& name) const { return readFile(folder_ + name); }

ReadResult PassFolder::readUpTo(const std::string& name, std::uint64_t limit) const {
    return readFileUpTo(folder_ + name, limit);
}

ReadResult PassFolder::readListed(std::string_view name, std::uint64_t limit) const {
    return readFileUpTo(folder_ + std::string(name), limit);
}

WriteResult PassFolder::write(const std::string& name, const void* data, std::size_t size) {
    return writeFile(folder_ + name, data, size);
}

}  // namespace tpfasm::platform
