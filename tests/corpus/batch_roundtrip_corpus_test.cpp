// The batch tool on a game folder made of every compiled shader of the
// corpus, with our own disassembler as the platform's: every shader whose
// platform listing the assembler rebuilds exactly (or but for literals)
// comes back as a .cbo identical to its .bin, and lut.asm holds only line
// forms that the assembler's rules leave out or give nothing for, each
// named in baseline/kind_a_forms.txt. The figures are printed; the count
// of identical .cbo files may not fall below baseline/batch_roundtrip.txt.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "check/check_line.h"
#include "driver/batch_run.h"
#include "platform/files.h"
#include "platform/shader_disassembler.h"
#include "support/corpus.h"

namespace tpfasm {
namespace {

namespace fs = std::filesystem;


std::set<std::string> readNameList(const std::string& path) {
    std::set<std::string> names;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty()) names.insert(line);
    }
    return names;
}

std::string trimmed(const std::string& s) {
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos) return "";
    return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

// "name value" lines; '#' starts a comment.
std::map<std::string, long> readFigures(const std::string& path) {
    std::map<std::string, long> figures;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        line = trimmed(line.substr(0, line.find('#')));
        std::istringstream fields(line);
        std::string name;
        long value = 0;
        if (fields >> name >> value) figures[name] = value;
    }
    return figures;
}

// One form per line, a '#' comment after it saying why it is left out.
std::set<std::string> readForms(const std::string& path) {
    std::set<std::string> forms;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        line = trimmed(line.substr(0, line.find('#')));
        if (!line.empty()) forms.insert(line);
    }
    return forms;
}

// ---- lut.asm ---------------------------------------------------------

enum class EntryKind { orig, fail, missing };

struct LutEntry {
    std::string line;  // the key without its " orig", " fail" or "!missing " mark
    EntryKind kind;
    std::vector<std::uint32_t> tokens;
};

// An entry is its key, ":->" and the tokens up to the line feed; the key
// of a constant-buffer block holds line feeds itself, so entries are cut
// at the ":->" marks, which no key holds. Returns nullopt when the text
// does not have that shape.
std::optional<std::vector<LutEntry>> parseLut(const std::string& text, std::string& why) {
    std::vector<LutEntry> entries;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t mark = text.find(":->", pos);
        const std::size_t end = mark == std::string::npos ? std::string::npos : text.find('\n', mark);
        if (end == std::string::npos) {
            why = "entry without \":->\" and line feed at byte " + std::to_string(pos);
            return std::nullopt;
        }
        LutEntry entry;
        const std::string key = text.substr(pos, mark - pos);
        const std::string missing = "!missing ";
        if (key.rfind(missing, 0) == 0) {
            entry.kind = EntryKind::missing;
            entry.line = key.substr(missing.size());
        } else if (key.size() > 5 && key.compare(key.size() - 5, 5, " orig") == 0) {
            entry.kind = EntryKind::orig;
            entry.line = key.substr(0, key.size() - 5);
        } else if (key.size() > 5 && key.compare(key.size() - 5, 5, " fail") == 0) {
            entry.kind = EntryKind::fail;
            entry.line = key.substr(0, key.size() - 5);
        } else {
            why = "key without a mark: " + key;
            return std::nullopt;
        }
        // The first token comes with its fields decoded ("0x...: a,b->"),
        // every further one as " 0x...".
        const std::string words = text.substr(mark + 3, end - mark - 3);
        std::size_t at = 0;
        while ((at = words.find("0x", at)) != std::string::npos) {
            entry.tokens.push_back(std::uint32_t(std::stoul(words.substr(at + 2, 8), nullptr, 16)));
            at += 10;
            if (entry.tokens.size() == 1) {
                at = words.find("->", at);
                if (at == std::string::npos) break;
            }
        }
        entries.push_back(std::move(entry));
        pos = end + 1;
    }
    return entries;
}

bool contains(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The instruction name without its annotation groups and without the
// "_aoffimmi" and "_indexable" variant marks.
std::string baseName(const std::string& line) {
    std::string name = line.substr(0, line.find_first_of(" ("));
    for (const std::string mark : {"_aoffimmi", "_indexable"}) {
        if (const auto at = name.find(mark); at != std::string::npos) name.erase(at, mark.size());
    }
    return name;
}

constexpr const char* outOfStep = "out of step after a shader message";

// The line form of an entry: the name the assembler has no rule for, or
// the operand feature its rules leave out.
std::string lineForm(const LutEntry& entry, bool referenceOutOfStep) {
    const std::string& line = entry.line;
    if (referenceOutOfStep) return outOfStep;
    const std::string name = line.substr(0, line.find(' '));
    static const std::set<std::string> ownNames = {
        "check_access_fully_mapped", "dcl_function_body", "dcl_function_table", "dcl_interface",
        "dcl_interface_dynamicindexed", "fcall", "label", "printf", "errorf",
        "dcl_uav_typed_texture1darray"};
    if (ownNames.count(name)) return name;
    if (name.rfind("dcl_uav_typed_", 0) == 0 && endsWith(name, "_glc")) return "dcl_uav_typed_* _glc";
    if (name.rfind("dcl_uav_typed_", 0) == 0 && endsWith(name, "_rov")) return "dcl_uav_typed_* _rov";
    const std::string base = baseName(line);
    if (endsWith(base, "_cl_s")) return "feedback _cl_s";
    if (endsWith(base, "_s")) return "feedback _s";
    if (contains(line, "{min") || contains(line, "{def32")) return "{min16f} min-precision operand";
    if (contains(line, "(mixed,")) return "(mixed,...) return type";
    if (contains(line, " d(")) return "d(...) double literal";
    if (contains(line, "this[")) return "this[..] interface pointer";
    if (contains(line, "cb[")) return "cb[..][..] two-dimensional index";
    if (contains(line, " t[") || contains(line, " s[") || contains(line, " u[")) {
        return "t[..] indexed resource";
    }
    if (name == "samplepos") return "samplepos";
    return "other: " + name;
}

// ---- the run ---------------------------------------------------------

struct CacheFile {
    std::string corpusName;
    fs::path bin;
};

// One batch run over the whole corpus, made once for all tests here.
struct RoundTrip {
    fs::path game;
    std::vector<CacheFile> cache;
    std::size_t markCount = 0;
    int status = -1;
    std::string console;
    std::string errors;
    std::string lut;
    bool lutPresent = false;
};

// One batch run over the whole of a corpus, made once for all tests of
// that corpus.
template <const testing::Corpus& corpusOfRun>
class RoundTripOver : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        const auto corpus = testing::corpusRoot(corpusOfRun);
        if (!corpus) return;
        run_ = new RoundTrip;
        RoundTrip& r = *run_;
        r.game = fs::temp_directory_path() /
                 ("tpfasm-roundtrip-" + std::to_string(fs::file_time_type::clock::now().time_since_epoch().count()));
        const fs::path cacheDir = r.game / "Game" / "ShaderCache";
        const fs::path markDir = r.game / "Game" / "Mark";
        fs::create_directories(cacheDir);
        fs::create_directories(markDir);
        std::ofstream(r.game / "gamelist.txt", std::ios::binary) << "Game\n";

        const auto entries = testing::readManifest(*corpus);
        // A corpus without shaders that lack a listing lends every 300th
        // of its shaders to the validation set as well.
        const bool anyBinOnly = std::any_of(entries.begin(), entries.end(), [](const auto& entry) {
            return entry.name.rfind("binonly/", 0) == 0;
        });
        std::size_t index = 0;
        std::size_t binonlySeen = 0;
        for (const auto& entry : entries) {
            const fs::path source = *corpus / (entry.name + ".bin");
            // A few shaders without a listing go to the validation set.
            if (entry.name.rfind("binonly/", 0) == 0 && binonlySeen++ % 300 == 0) {
                fs::copy_file(source, markDir / ("mark" + std::to_string(r.markCount++) + ".bin"));
                continue;
            }
            if (!anyBinOnly && index % 300 == 0) {
                fs::copy_file(source, markDir / ("mark" + std::to_string(r.markCount++) + ".bin"));
            }
            char name[40];
            std::snprintf(name, sizeof name, "%016zX-%02zX.bin", 0x1000 + index, index % 256);
            ++index;
            fs::copy_file(source, cacheDir / name);
            r.cache.push_back({entry.name, cacheDir / name});
        }

        // Our own disassembler, whatever an earlier test put in place.
        const platform::DisassembleFunction before = platform::setDisassembler({});
        // The log is process-wide; lut.asm shall show this run alone.
        encodingLog().clear();
        const fs::path workingBefore = fs::current_path();
        fs::current_path(r.game);  // lut.asm goes to the working directory
        std::ostringstream console;
        std::ostringstream errors;
        r.status = runBatch(platform::currentDirectory(), defaultBatchSteps(), console, errors);
        fs::current_path(workingBefore);
        platform::setDisassembler(before);
        r.console = console.str();
        r.errors = errors.str();
        r.lutPresent = fs::is_regular_file(r.game / "lut.asm");
        r.lut = testing::readFileText(r.game / "lut.asm");
    }

    static void TearDownTestSuite() {
        if (!run_) return;
        std::error_code ec;
        fs::remove_all(run_->game, ec);
        delete run_;
        run_ = nullptr;
    }

    void SetUp() override {
        if (!run_) GTEST_SKIP() << testing::corpusMissingMessage(corpusOfRun);
    }

    static inline RoundTrip* run_ = nullptr;
};

class BatchRoundTrip : public RoundTripOver<testing::mainCorpus> {};
class BatchRoundTripSm51 : public RoundTripOver<testing::sm51Corpus> {};

void expectProgressLines(const RoundTrip& r) {
    // A rebuilt container that our own reader refuses (a form the assembler
    // encodes wrongly) is not written: it is named, and the status says so.
    // The baseline test below holds that no baseline shader is among them.
    std::size_t refused = 0;
    std::istringstream errorLines(r.errors);
    for (std::string line; std::getline(errorLines, line); ++refused)
        EXPECT_NE(line.find(".cbo: not written: the rebuilt container would not read back"), std::string::npos)
            << line;
    EXPECT_EQ(r.status, refused == 0 ? exitCompleted : exitOutputFailed);
    std::cout << "rebuilt containers not written, as they would not read back: " << refused << "\n";
    const std::string dots(49, '.');
    const std::string markDots(std::min<std::size_t>(r.markCount - 1, 49), '.');
    EXPECT_EQ(r.console, "Game:\nbin->asm: " + dots + "\nasm->cbo: " + dots + "\nbin->asm validate: " +
                             markDots + "\n");
    for (std::size_t i = 0; i < r.markCount; ++i) {
        const fs::path text = r.game / "Game" / "Mark" / ("mark" + std::to_string(i) + ".txt");
        EXPECT_TRUE(fs::is_regular_file(text)) << text;
    }
}

TEST_F(BatchRoundTrip, RunCompletesWithItsProgressLines) { expectProgressLines(*run_); }
TEST_F(BatchRoundTripSm51, RunCompletesWithItsProgressLines) { expectProgressLines(*run_); }

void expectBaselineShadersIdentical(const RoundTrip& r, const testing::Corpus& corpusOfRun) {
    const auto corpus = testing::corpusRoot(corpusOfRun);
    std::set<std::string> baseline = readNameList(testing::baselinePath(corpusOfRun, "assembler_identical.txt"));
    const std::set<std::string> literals = readNameList(testing::baselinePath(corpusOfRun, "assembler_literals.txt"));
    baseline.insert(literals.begin(), literals.end());
    ASSERT_FALSE(baseline.empty());
    std::set<std::string> foreign;
    for (const auto& entry : testing::readManifest(*corpus)) {
        if (entry.hasNote("foreign-checksum")) foreign.insert(entry.name);
    }

    std::size_t identical = 0, baselineSeen = 0, baselineIdentical = 0, reported = 0;
    for (const CacheFile& file : r.cache) {
        fs::path cbo = file.bin;
        cbo.replace_extension(".cbo");
        std::string expected = testing::readFileText(file.bin);
        std::string rebuilt = testing::readFileText(cbo);
        if (foreign.count(file.corpusName) && expected.size() >= 20 && rebuilt.size() >= 20) {
            // The rebuild stores the true checksum where the file had another.
            expected.replace(4, 16, 16, '\0');
            rebuilt.replace(4, 16, 16, '\0');
        }
        const bool same = !expected.empty() && rebuilt == expected;
        identical += same;
        if (!baseline.count(file.corpusName)) continue;
        ++baselineSeen;
        baselineIdentical += same;
        if (!same && reported++ < 20) {
            ADD_FAILURE() << file.corpusName << " (" << file.bin.filename().string()
                          << "): the .cbo differs from the .bin";
        }
    }
    EXPECT_EQ(baselineSeen, baseline.size()) << "baseline shaders missing from the game folder";
    EXPECT_EQ(baselineIdentical, baselineSeen);
    std::printf("batch round trip: %zu shaders in ShaderCache, %zu in Mark\n", r.cache.size(), r.markCount);
    std::printf("  .cbo identical to .bin: %zu of %zu (baseline shaders: %zu of %zu)\n", identical,
                r.cache.size(), baselineIdentical, baselineSeen);

    const auto figures = readFigures(testing::baselinePath(corpusOfRun, "batch_roundtrip.txt"));
    const auto committed = figures.find("cbo.identical");
    ASSERT_NE(committed, figures.end()) << "batch_roundtrip.txt has no cbo.identical";
    EXPECT_GE(long(identical), committed->second) << "fewer identical .cbo files than the committed baseline";
}

TEST_F(BatchRoundTrip, EveryBaselineShaderComesBackIdentical) {
    expectBaselineShadersIdentical(*run_, testing::mainCorpus);
}
TEST_F(BatchRoundTripSm51, EveryBaselineShaderComesBackIdentical) {
    expectBaselineShadersIdentical(*run_, testing::sm51Corpus);
}

void expectOnlyLeftOutForms(const RoundTrip& r, const testing::Corpus& corpusOfRun) {
    ASSERT_TRUE(r.lutPresent) << "lut.asm was not written to the working directory";
    std::string why;
    const auto entries = parseLut(r.lut, why);
    ASSERT_TRUE(entries) << "lut.asm: " << why;
    const std::string formsPath = testing::baselinePath(corpusOfRun, "kind_a_forms.txt");
    ASSERT_TRUE(fs::is_regular_file(formsPath)) << formsPath << " is missing";
    // A corpus whose every line encodes may name no form at all.
    const std::set<std::string> allowed = readForms(formsPath);

    // A line whose reference tokens are empty or of another opcode than the
    // tokens it encodes to was met with the walk out of step with the
    // program; that happens behind a shader message, whose custom-data
    // block has 0 in its length field and is stepped over as one token.
    std::map<std::string, std::vector<std::uint32_t>> reference, encoded;
    bool shaderMessage = false;
    for (const LutEntry& e : *entries) {
        if (e.kind == EntryKind::orig) reference[e.line] = e.tokens;
        if (e.kind == EntryKind::fail) encoded[e.line] = e.tokens;
        const std::string name = e.line.substr(0, e.line.find(' '));
        shaderMessage |= name == "printf" || name == "errorf";
    }
    const auto outOfStepLine = [&](const std::string& line) {
        const auto ref = reference.find(line), enc = encoded.find(line);
        if (ref == reference.end() || enc == encoded.end() || enc->second.empty()) return false;
        return ref->second.empty() || (ref->second[0] & 0x7FFu) != (enc->second[0] & 0x7FFu);
    };

    std::map<std::string, std::size_t> byForm;
    for (const LutEntry& e : *entries) {
        const std::string form = lineForm(e, e.kind != EntryKind::missing && outOfStepLine(e.line));
        ++byForm[form];
        EXPECT_TRUE(allowed.count(form)) << "lut.asm entry of a form not in kind_a_forms.txt (" << form
                                         << "): " << e.line;
    }
    if (byForm.count(outOfStep)) {
        EXPECT_TRUE(shaderMessage) << "lines out of step with their program, but no shader message";
    }
    std::printf("lut.asm: %zu entries\n", entries->size());
    for (const auto& [form, count] : byForm) std::printf("  %6zu  %s\n", count, form.c_str());
}

TEST_F(BatchRoundTrip, EncodingTableHoldsOnlyFormsTheAssemblerLeavesOut) {
    expectOnlyLeftOutForms(*run_, testing::mainCorpus);
}
TEST_F(BatchRoundTripSm51, EncodingTableHoldsOnlyFormsTheAssemblerLeavesOut) {
    expectOnlyLeftOutForms(*run_, testing::sm51Corpus);
}

// The classification itself on lines of the shapes met in real tables.
TEST(LutForms, LinesGetTheirForms) {
    struct Case {
        const char* line;
        const char* form;
    };
    const Case cases[] = {
        {"dcl_function_body fb3", "dcl_function_body"},
        {"fcall fp0[0][0]", "fcall"},
        {"check_access_fully_mapped r0.w, r1.x", "check_access_fully_mapped"},
        {"dcl_uav_typed_texture1d_glc (float,float,float,float) u3", "dcl_uav_typed_* _glc"},
        {"dcl_uav_typed_texture1darray (uint,uint,uint,uint) u0", "dcl_uav_typed_texture1darray"},
        {"sample_d_cl_s_aoffimmi_indexable(1,1,1)(texture3d)(float,float,float,float) r0, r1.x", "feedback _cl_s"},
        {"gather4_po_c_s_indexable(texture2d)(float,float,float,float) r1.xyzw, r2.x", "feedback _s"},
        {"ld_structured_s_indexable(structured_buffer, stride=4)(mixed,mixed,mixed,mixed) r0.x", "feedback _s"},
        {"add r0.xyz {min16f}, r0.zyxz {min16f}, -cb0[3].xyzx {min16f}", "{min16f} min-precision operand"},
        {"mov o0.xyzw, r0.xyzw {min16f as def32}", "{min16f} min-precision operand"},
        {"dcl_resource_buffer (mixed,mixed,mixed,mixed) t0", "(mixed,...) return type"},
        {"dadd r0.xy, r0.xyxy, d(1.500000l, 0.000000l)", "d(...) double literal"},
        {"mov r0.w, this[0].y", "this[..] interface pointer"},
        {"mul r0.xyz, r1.xyzx, cb[r1.w + 0][r0.w + 0].xyzx", "cb[..][..] two-dimensional index"},
        {"ld_indexable(texture2d)(float,float,float,float) r0.xyz, r1.xyzw, t[r0.w + 0].xyzw",
         "t[..] indexed resource"},
        {"mov r0.x, l(1.000000)", "other: mov"},
        {"sample_l(texture2d)(float,float,float,float) r0.xyzw, v1.xyxx, t0.xyzw, s0, l(0.000000)",
         "other: sample_l(texture2d)(float,float,float,float)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(lineForm({c.line, EntryKind::missing, {}}, false), c.form) << c.line;
    }
    EXPECT_EQ(lineForm({"ret", EntryKind::orig, {}}, true), outOfStep);
}

TEST(LutForms, EntriesAreCutAtTheirMarks) {
    const std::string text =
        "!missing label l0:->0x00000000: 0,0->\n"
        "dcl_immediateConstantBuffer { { 1.0, 0, 0, 0},\n"
        "                              { 0, 1.0, 0, 0} } orig:->0x00001835: 53,3,0-> 0x0000000A 0x3F800000\n"
        "ret fail:->\n";
    std::string why;
    const auto entries = parseLut(text, why);
    ASSERT_TRUE(entries) << why;
    ASSERT_EQ(entries->size(), 3u);
    EXPECT_EQ((*entries)[0].kind, EntryKind::missing);
    EXPECT_EQ((*entries)[0].line, "label l0");
    EXPECT_EQ((*entries)[1].kind, EntryKind::orig);
    EXPECT_NE((*entries)[1].line.find('\n'), std::string::npos);
    EXPECT_EQ((*entries)[1].tokens, (std::vector<std::uint32_t>{0x00001835u, 0x0000000Au, 0x3F800000u}));
    EXPECT_EQ((*entries)[2].kind, EntryKind::fail);
    EXPECT_TRUE((*entries)[2].tokens.empty());
    EXPECT_FALSE(parseLut("mov r0.x, r1.x:->\n", why)) << "a key without its mark";
    EXPECT_FALSE(parseLut("ret orig:->0x0100003E: 62,1->", why)) << "an entry without its line feed";
}

}  // namespace
}  // namespace tpfasm
