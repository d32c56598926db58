/*
 * Serialises an RdefValues into one byte block whose offsets all count from the block's start. The
 * writer reserves zeroed room for a header or an array of rows, appends what the rows refer to
 * behind it, then patches the offsets in, so a row is addressed by its position and never by a
 * pointer that growth could invalidate. Bindings come first, then buffers with their variables,
 * types and default values, and last the creator string. Names, types and defaults already written
 * can be referred to again instead of being stored twice.
 */
#include "format/rdef_chunk.h"

#include <utility>

#include "format/chunk_strings.h"

namespace tpfasm::format {

bool RdefType::operator==(const RdefType& other) const {
    return typeClass == other.typeClass && baseType == other.baseType && rows == other.rows &&
           columns == other.columns && elements == other.elements && name == other.name && members == other.members;
}

namespace {

// Types written so far in one scope, with their offsets.
using TypeCache = std::vector<std::pair<const RdefType*, std::uint32_t>>;

class RdefWriter {
public:
    // Version 5.0 sets `model5_` alone; 5.1 and 6.0 set both flags. The values are held by
    // reference and must outlive the writer.
    explicit RdefWriter(const RdefValues& v) : v_(v), model5_(v.major >= 5), ranged_(v.major > 5 || (v.major == 5 && v.minor >= 1)) {}

    std::vector<std::uint8_t> write() {
        out_.zeros(model5_ ? rdefHeaderSize5 : rdefHeaderSize4);
        if (model5_) {
            const std::uint32_t sizes[] = {ranged_ ? rdefSizesMagic51 : rdefSizesMagic5, rdefHeaderSize5, rdefBufferSize,
                                           ranged_ ? rdefBindingSize51 : rdefBindingSize, rdefVariableSize5,
                                           rdefTypeSize5, rdefMemberSize, v_.interfaceSlots};
            for (std::size_t k = 0; k < 8; ++k) out_.setU32(rdefHeaderSize4 + 4 * k, sizes[k]);
        }
        // Taken even when there are no bindings, whereas the buffer offset stays 0 when there are
        // no buffers.
        const auto bindings = std::uint32_t(out_.size());
        writeBindings();
        std::uint32_t buffers = 0;
        if (!v_.buffers.empty()) {
            out_.padToWord();
            buffers = std::uint32_t(out_.size());
            writeBuffers();
        }
        out_.setU32(0, std::uint32_t(v_.buffers.size()));
        out_.setU32(4, buffers);
        out_.setU32(8, std::uint32_t(v_.bindings.size()));
        out_.setU32(12, bindings);
        out_.bytes()[16] = v_.minor;
        out_.bytes()[17] = v_.major;
        // The program type is split low byte first: 0x1234 puts 0x34 at 18 and 0x12 at 19.
        out_.bytes()[18] = std::uint8_t(v_.programType);
        out_.bytes()[19] = std::uint8_t(v_.programType >> 8);
        out_.setU32(20, v_.flags);
        out_.setU32(24, out_.string(v_.creator));
        out_.padToWord();
        // Moves the bytes out, so a writer serves for one call.
        return std::move(out_.bytes());
    }

private:
    void writeBindings() {
        const std::uint32_t size = ranged_ ? rdefBindingSize51 : rdefBindingSize;
        const std::size_t first = out_.size();
        out_.zeros(size * v_.bindings.size());
        for (std::size_t k = 0; k < v_.bindings.size(); ++k) {
            const RdefBinding& b = v_.bindings[k];
            const std::size_t at = first + k * size;
            const std::uint32_t words[] = {b.kind, b.returnType, b.dimension, b.samples, b.bindPoint, b.bindCount, b.flags,
                                           b.space, b.rangeId};
            // The name fills the row's first word, leaving size / 4 - 1 for the rest: a 32-byte
            // row takes seven and stops before `space`, a 40-byte row takes all nine.
            for (std::size_t w = 0; w < size / 4 - 1; ++w) out_.setU32(at + 4 + 4 * w, words[w]);
            out_.setU32(at, out_.sharedString(b.name));
        }
    }

    void writeBuffers() {
        const std::size_t first = out_.size();
        out_.zeros(rdefBufferSize * v_.buffers.size());
        for (std::size_t k = 0; k < v_.buffers.size(); ++k) {
            const RdefBuffer& b = v_.buffers[k];
            const std::size_t at = first + k * rdefBufferSize;
            out_.setU32(at, out_.sharedString(b.name));
            out_.setU32(at + 4, std::uint32_t(b.variables.size()));
            out_.setU32(at + 12, b.size);
            out_.setU32(at + 16, b.flags);
            out_.setU32(at + 20, b.kind);
        }
        for (std::size_t k = 0; k < v_.buffers.size(); ++k) {
            out_.padToWord();
            // The offset must be read after the padding and before the variables are appended; a
            // buffer without variables keeps 0.
            if (!v_.buffers[k].variables.empty()) out_.setU32(first + k * rdefBufferSize + 8, std::uint32_t(out_.size()));
            writeVariables(v_.buffers[k].variables);
        }
    }

    void writeVariables(const std::vector<RdefVariable>& variables) {
        const std::uint32_t size = model5_ ? rdefVariableSize5 : rdefVariableSize4;
        const std::size_t first = out_.size();
        out_.zeros(size * variables.size());
        for (std::size_t k = 0; k < variables.size(); ++k) {
            const RdefVariable& v = variables[k];
            const std::size_t at = first + k * size;
            out_.setU32(at, out_.sharedString(v.name));
            out_.setU32(at + 4, v.offset);
            out_.setU32(at + 8, v.size);
            out_.setU32(at + 12, v.flags);
            if (model5_) {
                out_.setU32(at + 24, v.startTexture);
                out_.setU32(at + 28, v.textureSize);
                out_.setU32(at + 32, v.startSampler);
                out_.setU32(at + 36, v.samplerSize);
            }
            // `types_` lasts for the whole block, so variables of different buffers can share a
            // type.
            out_.setU32(at + 16, writeType(v.type, types_));
            if (v.hasDefault) out_.setU32(at + 20, writeDefault(v.defaultValue));
        }
    }

    // Default values equal byte for byte are stored once.
    std::uint32_t writeDefault(const std::vector<std::uint8_t>& value) {
        for (const auto& [stored, at] : defaults_) {
            if (stored == value) return at;
        }
        const auto at = std::uint32_t(out_.size());
        out_.bytes().insert(out_.bytes().end(), value.begin(), value.end());
        defaults_.emplace_back(value, at);
        return at;
    }

    std::uint32_t writeType(const RdefType& type, TypeCache& cache) {
        // Arrays are neither looked up nor remembered, so two equal array types get a record each.
        const bool shared = type.elements == 0;
        if (shared) {
            for (const auto& [stored, at] : cache) {
                if (*stored == type) return at;
            }
        }
        std::uint32_t name = 0;
        if (model5_ && !type.name.empty()) name = out_.sharedString(type.name);
        // Members share types only among themselves: a struct with two equal float4 members writes
        // that type once, even if a variable outside already uses it.
        TypeCache memberTypes;
        // Collected first because names and nested types append bytes of their own, which would
        // break up the array. Each member gives three words, so two members make 24 bytes.
        std::vector<std::uint32_t> members;
        for (const RdefMember& m : type.members) {
            members.push_back(out_.sharedString(m.name));
            members.push_back(writeType(m.type, memberTypes));
            members.push_back(m.offset);
        }
        out_.padToWord();
        std::uint32_t memberArray = 0;
        if (!members.empty()) {
            memberArray = std::uint32_t(out_.size());
            for (std::uint32_t w : members) out_.u32(w);
        }
        // The record follows its member array and is what callers point to: 16 bytes, or 36 with
        // the model 5 fields.
        const auto at = std::uint32_t(out_.size());
        out_.u16(type.typeClass);
        out_.u16(type.baseType);
        out_.u16(type.rows);
        out_.u16(type.columns);
        out_.u16(type.elements);
        out_.u16(std::uint16_t(type.members.size()));
        out_.u32(memberArray);
        if (model5_) {
            out_.zeros(16);
            out_.u32(name);
        }
        // Keeps a pointer into the caller's values, which stay unchanged while writing.
        if (shared) cache.emplace_back(&type, at);
        return at;
    }

    const RdefValues& v_;
    const bool model5_, ranged_;
    ChunkBytesOut out_;
    TypeCache types_;
    std::vector<std::pair<std::vector<std::uint8_t>, std::uint32_t>> defaults_;
};

}  // namespace

std::vector<std::uint8_t> writeRdefChunk(const RdefValues& values) { return RdefWriter(values).write(); }

}  // namespace tpfasm::format
