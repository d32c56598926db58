/*
 * Builds a container from listing text with the checked build and reduces the outcome to either
 * the container or one reason why there is none.
 */
#include "listing_build.h"

#include "check/build_checked.h"

namespace tpfasm::runtime {

// Sections without a chunk are reported first, joined by commas, even if there are errors too.
// Then the first error diagnostic decides, and milder ones do not stop the build.
ListingBuild buildFromListing(const std::string& listing) {
    const BuiltAssembly built = buildChecked(prepareToolText(ByteBuffer(listing.begin(), listing.end())));
    ListingBuild out;
    for (const std::string& section : built.left) {
        out.whyNot += (out.whyNot.empty() ? "" : ", ") + section + " gives no chunk";
    }
    if (!out.whyNot.empty()) return out;
    const CheckedAssembly& checked = built.checked;
    for (const Diagnostic& d : checked.diagnostics) {
        if (d.severity == Severity::error) {
            out.whyNot = "line " + std::to_string(d.line) + ": " + d.message;
            return out;
        }
    }
    if (!checked.containerProblem.empty()) out.whyNot = checked.containerProblem;
    else if (!checked.readBackProblem.empty()) out.whyNot = "does not read back: " + checked.readBackProblem;
    else if (checked.hasErrors()) out.whyNot = "does not build";
    else out.container = checked.container;
    return out;
}

}  // namespace tpfasm::runtime
