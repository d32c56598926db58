// Shaders disassembled while their folder is still being read. Reading a
// large folder's names takes the system a while, and the pass can begin
// only once it has them all, sorted; meanwhile the worker threads take the
// names as the reading hands them out and disassemble the shaders among
// them. The texts wait in memory for the pass, which writes them in its
// turn: only once every name is known is it known which file a text goes
// to. A name read that is not a shader's but ends in another extension (a
// text or a rebuilt container, which stand beside their shader) stands for
// the shader's name, so that the threads need not wait for the shaders' own
// entries when the folder hands those out last.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "base/types.h"
#include "check/check_records.h"
#include "driver/batch_steps.h"
#include "driver/run_caches.h"
#include "platform/pass_folder.h"

namespace tpfasm {

class EarlyTexts {
public:
    struct Text {
        std::string name;  // the shader's entry in the folder
        ByteBuffer text;
        CheckRecords records;
    };

    // Past so many bytes of texts waiting, no further shader is taken.
    static constexpr std::size_t byteLimit = std::size_t(64) << 20;

    // `pattern`: the names of the pass's shaders.
    EarlyTexts(const BatchSteps& steps, RunCaches& caches, const platform::PassFolder& folder, std::string pattern);

    // From the thread that reads the folder: an entry's name as read.
    void offer(std::string_view name);
    // What each worker thread runs until close(): it takes names offered
    // and keeps the text of every shader that reads and disassembles
    // without a fault (any other is left to the pass, which meets the
    // fault again in its own turn).
    void work();
    // No name is taken after this.
    void close();

    // The texts kept, by the index of their name in `names`; nullptr where
    // there is none. Each may be taken from once.
    std::vector<Text*> byIndex(const std::vector<std::string>& names);

private:
    // Names handed over together, one after another in `text`.
    struct Batch {
        std::string text;
        std::vector<std::size_t> ends;
    };
    // The shader that entry `name` stands for, or "".
    std::string shaderFor(std::string_view name) const;
    // Disassembles the shader that `entry` stands for, unless it was taken
    // already; may throw.
    void take(std::string_view entry);

    const BatchSteps& steps_;
    RunCaches& caches_;
    const platform::PassFolder& folder_;
    std::string pattern_;
    std::string extension_;  // the pattern's own, as ".bin"; empty when it has none
    Batch filling_;          // the reading thread's own
    std::atomic<bool> closed_{false};
    std::mutex lock_;  // for what follows
    std::condition_variable offered_;
    std::deque<Batch> batches_;
    std::size_t waiting_ = 0;
    std::unordered_set<std::string> taken_;
    std::size_t heldBytes_ = 0;
    std::deque<Text> texts_;
};

}  // namespace tpfasm
