#include "rebuild/listing_walk.h"

namespace tpfasm::listing::detail {

[[gnu::noinline]] Cleaned cleanFrom(std::string_view raw, ByteScan scan, std::string& scratch) {
    bool copied = false;
    const auto cleaned = [&](std::size_t size) {
        return copied ? std::string_view(scratch).substr(0, size) : raw.substr(0, size);
    };
    // A mark before any of the stops counts, not only one after the last.
    bool marked = scan.marked;
    // A shader message's text stays as it is written, tabs and "//" too.
    const std::size_t textEnd = isShaderMessage(raw) ? raw.rfind('"') : 0;
    const auto nextStop = [&](std::size_t from) {
        return scanBytes<CleaningStops, CleaningMarks>(raw.data(), raw.size(), from);
    };
    for (; scan.stop < raw.size(); scan = nextStop(scan.stop + 1), marked = marked || scan.marked) {
        if (scan.stop < textEnd) continue;
        const char c = raw[scan.stop];
        // The bytes after a zero byte stay unscanned: they may hold marks.
        if (c == '\0') return {cleaned(raw.size()), true};
        if (c == '/') {
            if (cutsAt(raw, scan.stop)) return {cleaned(scan.stop), marked};
            continue;
        }
        if (!copied) {
            scratch.assign(raw);
            copied = true;
        }
        scratch[scan.stop] = ' ';
    }
    return {cleaned(raw.size()), marked};
}

}  // namespace tpfasm::listing::detail
