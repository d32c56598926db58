/*
 * Decides whether a report may be written at a path, giving the refusal as text or an empty
 * string. The path is first resolved to a folder and a name. These are held against the worked
 * folders by name pattern, which also covers files not yet made, and then by file identity, which
 * finds an existing file under another name.
 */
#include "tool/report_place.h"

#include <filesystem>
#include <optional>
#include <system_error>

#include "check/encoding_table.h"
#include "check/float_debug_log.h"
#include "driver/folder_passes.h"
#include "platform/files.h"
#include "platform/named_files.h"
#include "platform/relative_path.h"
#include "platform/wildcard.h"

namespace tpfasm::tool {

std::string reportProblem(const std::string& reportPath, const std::string& workingDirectory,
                        const std::vector<std::string>& folders) {
    namespace fs = std::filesystem;
    // The place the report would be written: the file a link leads to, or
    // the name itself.
    const std::optional<platform::FileIdentity> report = platform::namedFileIdentity(reportPath);
    fs::path place(reportPath);
    std::error_code error;
    if (report) {
        const fs::path real = fs::canonical(place, error);
        if (!error) place = real;
    }
    const std::string parent = place.parent_path().empty() ? "." : place.parent_path().string();
    const std::optional<platform::FileIdentity> reportFolder = platform::namedFileIdentity(parent);
    const std::string name = place.filename().string();
    // Found missing only at the end, it would leave the run without its report.
    if (!reportFolder) return "the folder of the report " + reportPath + " cannot be found";

    std::vector<WorkedFolder> worked = {{workingDirectory + "\\", {encodingTableName, floatDebugLogName}}};
    for (const std::string& folder : folders)
        for (WorkedFolder& inside : foldersWorkedOn(workingDirectory, folder)) worked.push_back(std::move(inside));
    for (const WorkedFolder& folder : worked) {
        const std::string native = platform::nativePath(folder.path);
        // Folders are compared by identity, so another spelling of the same folder still matches.
        // reportFolder holds a value here, so a worked folder without an identity never equals it.
        if (reportFolder == platform::namedFileIdentity(native.empty() ? "." : native)) {
            for (const std::string& pattern : folder.patterns)
                if (platform::matchesWildcard(pattern, name))
                    return reportPath + " is named as the files the round trip reads or writes (" +
                           platform::shownPath(folder.path) + pattern + ")";
        }
        // Without an identity for the report there is nothing to compare: two empty optionals are
        // equal, so an entry that has none either would pass for the report.
        if (!report) continue;
        // canonical resolves symbolic links but not hard links, so a report.jsonl that is a second
        // name of a shader is found only here.
        for (const std::string& pattern : folder.patterns)
            for (const std::string& entry : platform::findFiles(folder.path + pattern))
                if (platform::namedFileIdentity(platform::nativePath(folder.path + entry)) == report)
                    return reportPath + " is " + platform::shownPath(folder.path) + entry +
                           " (the same file), which the round trip reads or writes";
    }
    return "";
}

}  // namespace tpfasm::tool
