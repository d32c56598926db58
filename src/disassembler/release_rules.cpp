#include "disassembler/release_rules.h"

namespace tpfasm::disasm {

namespace {

// Releases whose listings round exact ties half-even, by the version after
// the compiler's name. Measured on every listing with an exact tie: the
// three of release 10.1 print 18.851562 and 0.007812. Listings of 6.3,
// 9.x and 10.0 hold no tie; they are printed half-up, as the runtime of
// their time formatted numbers.
constexpr std::string_view compilerName = "Microsoft (R) HLSL Shader Compiler ";
constexpr std::string_view halfEvenReleases[] = {"10.1"};

bool namesRelease(std::string_view creator, std::string_view release) {
    if (!creator.starts_with(compilerName)) return false;
    const std::string_view version = creator.substr(compilerName.size());
    return version.starts_with(release) &&
           (version.size() == release.size() || version[release.size()] == '.' || version[release.size()] == ' ');
}

}  // namespace

TieRounding tieRoundingFor(std::string_view creator, bool named) {
    // A container without a creator was stripped of its reflection: the
    // release that printed its listing is not known. Of the twelve such
    // listings with a tie, ten print half-up.
    if (!named) return TieRounding::halfUp;
    for (const std::string_view release : halfEvenReleases) {
        if (namesRelease(creator, release)) return TieRounding::halfEven;
    }
    return TieRounding::halfUp;
}

}  // namespace tpfasm::disasm
