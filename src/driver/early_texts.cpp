/*
 * Runs disassembly ahead of its pass: the folder-reading thread queues names in batches through
 * offer, workers in work turn each into a shader name, disassemble it and keep the text, and
 * byIndex finally matches the texts to the pass's sorted list. One mutex guards the queue, the
 * taken names and the texts. Whatever is not kept here gets a null entry, and the pass does that
 * file itself.
 */
#include "driver/early_texts.h"

#include <unordered_map>
#include <utility>

#include "platform/relative_path.h"
#include "platform/wildcard.h"

namespace tpfasm {

namespace {

// Names handed over at once: the reading thread takes the lock once for
// so many, and a worker takes so many at a time.
constexpr std::size_t batchNames = 16;

}  // namespace

EarlyTexts::EarlyTexts(const BatchSteps& steps, RunCaches& caches, const platform::PassFolder& folder,
                       std::string pattern)
    : steps_(steps), caches_(caches), folder_(folder), pattern_(std::move(pattern)) {
    // For "*.bin" the dot is at 1 and the extension is ".bin"; a wildcard after the dot leaves it
    // empty, and then only names matching the pattern itself count.
    const std::size_t dot = pattern_.size() >= 4 ? pattern_.size() - 4 : std::string::npos;
    if (dot != std::string::npos && pattern_[dot] == '.' && pattern_.find_first_of("*?", dot) == std::string::npos)
        extension_ = pattern_.substr(dot);
}

void EarlyTexts::offer(std::string_view name) {
    filling_.text.append(name);
    filling_.ends.push_back(filling_.text.size());
    // A last batch of fewer than 16 names stays here unqueued, and the pass does those files.
    if (filling_.ends.size() < batchNames) return;
    bool wake = false;
    {
        std::lock_guard<std::mutex> guard(lock_);
        batches_.push_back(std::move(filling_));
        wake = waiting_ > 0;
    }
    filling_ = Batch{};
    if (wake) offered_.notify_one();
}

void EarlyTexts::close() {
    {
        std::lock_guard<std::mutex> guard(lock_);
        closed_ = true;
    }
    offered_.notify_all();
}

std::string EarlyTexts::shaderFor(std::string_view name) const {
    std::string shader;
    if (platform::matchesWildcard(pattern_, name)) {
        shader = name;
    } else {
        // With "*.bin", "a.txt" stands for "a.bin", while "a.json" has no dot four from its end
        // and stands for nothing.
        if (extension_.empty() || name.size() < 4 || name[name.size() - 4] != '.') return "";
        shader.assign(name.substr(0, name.size() - 4)).append(extension_);
        if (!platform::matchesWildcard(pattern_, shader)) return "";
    }
    return platform::isPlainEntryName(shader) ? shader : "";
}

void EarlyTexts::work() {
    for (;;) {
        Batch batch;
        {
            std::unique_lock<std::mutex> guard(lock_);
            while (!closed_ && batches_.empty()) {
                ++waiting_;
                offered_.wait(guard);
                --waiting_;
            }
            // Closing drops the batches still queued. The byte limit is tested only between
            // batches, so the total can pass it by the work under way.
            if (closed_ || heldBytes_ > byteLimit) return;
            batch = std::move(batches_.front());
            batches_.pop_front();
        }
        std::size_t start = 0;
        for (const std::size_t end : batch.ends) {
            if (closed_.load(std::memory_order_relaxed)) return;
            try {
                take(std::string_view(batch.text).substr(start, end - start));
            } catch (...) {
                // Whatever went wrong goes wrong again in the pass's own turn.
            }
            start = end;
        }
    }
}

void EarlyTexts::take(std::string_view entry) {
    std::string name = shaderFor(entry);
    if (name.empty()) return;
    {
        std::lock_guard<std::mutex> guard(lock_);
        // Marked before the read, so "a.bin" and "a.txt" cost one disassembly even when two
        // workers meet them together.
        if (!taken_.insert(name).second) return;
    }
    platform::ReadResult container = folder_.readListed(name, platform::containerSizeLimit);
    if (container.status != platform::ReadStatus::ok) return;
    Text done{std::move(name), {}, {}};
    const RunCaches::Loan context = caches_.lend(&done.records);
    steps_.disassembleAndCheck(container.bytes, done.text, *context);
    caches_.containers.note(container.bytes, context->facts);
    std::lock_guard<std::mutex> guard(lock_);
    heldBytes_ += done.text.size();
    texts_.push_back(std::move(done));
}

// Takes no lock, so the workers must have ended. The pointers lead into texts_ and last as long as
// this object.
std::vector<EarlyTexts::Text*> EarlyTexts::byIndex(const std::vector<std::string>& names) {
    std::vector<Text*> found(names.size(), nullptr);
    if (texts_.empty()) return found;
    std::unordered_map<std::string_view, Text*> byName;
    byName.reserve(texts_.size());
    for (Text& text : texts_) byName.emplace(text.name, &text);
    for (std::size_t i = 0; i < names.size(); ++i) {
        const auto it = byName.find(names[i]);
        if (it != byName.end()) found[i] = it->second;
    }
    return found;
}

}  // namespace tpfasm
