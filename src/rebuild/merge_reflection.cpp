/*
 * Works out the resource-definition values of an edited header by a three-way merge of the text's
 * values, the printed ones and the reference's. rdefValuesOf brings a parsed chunk into the form
 * the merge takes, and mergeResourceDefinitions starts the merge of three such sets. mergeEntries
 * pairs up the entries of each list and hands every complete triple to a merge function, going
 * down from buffers to variables to types and their members. At the bottom, pick settles a plain
 * field and bits a flag word.
 */
#include "rebuild/merge_reflection.h"

#include <string>
#include <vector>

namespace tpfasm {

namespace {

using namespace format;

// Calls itself for each member's type, so a struct nested in a struct is copied to its full depth.
RdefType typeOf(const ReflectionType& read) {
    RdefType type;
    type.typeClass = read.typeClass;
    type.baseType = read.baseType;
    type.rows = read.rows;
    type.columns = read.columns;
    type.elements = read.elements;
    type.name = std::string(read.name);
    for (const ReflectionMember& m : read.members) type.members.push_back({std::string(m.name), m.offset, typeOf(m.type)});
    return type;
}

// The reference's value where the text kept the printed one.
template <class T>
T pick(const T& text, const T& printed, const T& reference) {
    // With 4 printed and 3 in the reference, a text that still says 4 gives 3, and a text that
    // says 5 gives 5.
    return text == printed ? reference : text;
}

// The reference's bits but those the text changed from the printed ones.
std::uint32_t bits(std::uint32_t text, std::uint32_t printed, std::uint32_t reference) {
    // The inner xor marks the bits the text changed, and the outer one flips just those in the
    // reference. Text 0x5, printed 0x1 and reference 0x9 give 0x9 ^ 0x4 = 0xD: bit 2 is added, and
    // bit 3, which the header did not print, survives.
    return reference ^ (text ^ printed);
}

// The first entry not taken yet that `same` matches, now taken.
template <class T, class Same>
const T* match(const std::vector<T>& entries, std::vector<bool>& taken, const Same& same) {
    // The taken marks let entries of the same name pair up in order: the second one of that name
    // gets the second match instead of the first again.
    for (std::size_t k = 0; k < entries.size(); ++k) {
        if (!taken[k] && same(entries[k])) {
            taken[k] = true;
            return &entries[k];
        }
    }
    return nullptr;
}

// Each entry of `text` merged with its matches in `printed` and
// `reference`, or as the text gives it where either has none.
template <class T, class Same, class Merge>
std::vector<T> mergeEntries(const std::vector<T>& text, const std::vector<T>& printed, const std::vector<T>& reference,
                            const Same& same, const Merge& merge) {
    std::vector<bool> printedTaken(printed.size()), referenceTaken(reference.size());
    std::vector<T> out;
    out.reserve(text.size());
    for (const T& entry : text) {
        // An entry is looked up in the reference only by way of its printed counterpart, so one
        // that is new in the text claims no reference entry. A printed entry that the text dropped
        // is never asked for and so is absent from the result.
        const T* p = match(printed, printedTaken, [&](const T& e) { return same(e, entry); });
        const T* r = p ? match(reference, referenceTaken, [&](const T& e) { return same(e, *p); }) : nullptr;
        // r is set only when p is, so both can be dereferenced here.
        out.push_back(r ? merge(entry, *p, *r) : entry);
    }
    return out;
}

// The match for variables and members. A renamed one finds no partner and keeps the text's values
// throughout, its nested type included.
template <class T>
bool sameName(const T& a, const T& b) {
    return a.name == b.name;
}

// Starts from an empty type, not from a copy of the text's, so a field added to RdefType is lost
// here until it gets a line of its own. The recursion through the members ends at types that have
// none.
RdefType mergeType(const RdefType& t, const RdefType& p, const RdefType& r) {
    RdefType out;
    out.typeClass = pick(t.typeClass, p.typeClass, r.typeClass);
    out.baseType = pick(t.baseType, p.baseType, r.baseType);
    out.rows = pick(t.rows, p.rows, r.rows);
    out.columns = pick(t.columns, p.columns, r.columns);
    out.elements = pick(t.elements, p.elements, r.elements);
    out.name = pick(t.name, p.name, r.name);
    out.members = mergeEntries(t.members, p.members, r.members, sameName<RdefMember>,
                               [](const RdefMember& tm, const RdefMember& pm, const RdefMember& rm) {
                                   return RdefMember{tm.name, pick(tm.offset, pm.offset, rm.offset),
                                                     mergeType(tm.type, pm.type, rm.type)};
                               });
    return out;
}

// Starts from the text's variable, which brings the name; the match has already made the name
// equal on all three sides.
RdefVariable mergeVariable(const RdefVariable& t, const RdefVariable& p, const RdefVariable& r) {
    RdefVariable out = t;
    out.offset = pick(t.offset, p.offset, r.offset);
    out.size = pick(t.size, p.size, r.size);
    out.flags = bits(t.flags, p.flags, r.flags);
    out.type = mergeType(t.type, p.type, r.type);
    // A default value fits only the size it was stored for.
    if (t.hasDefault == p.hasDefault && t.defaultValue == p.defaultValue && out.size == r.size) {
        // The size compared above is the merged one, so it must be settled before this. When the
        // text grows a variable from 16 to 32 and the reference has 16, the text's own default
        // stays. The flag and the bytes move together so that they cannot disagree.
        out.hasDefault = r.hasDefault;
        out.defaultValue = r.defaultValue;
    }
    out.startTexture = pick(t.startTexture, p.startTexture, r.startTexture);
    out.textureSize = pick(t.textureSize, p.textureSize, r.textureSize);
    out.startSampler = pick(t.startSampler, p.startSampler, r.startSampler);
    out.samplerSize = pick(t.samplerSize, p.samplerSize, r.samplerSize);
    return out;
}

// Name and kind are not picked, because a match requires both to be equal in all three buffers.
RdefBuffer mergeBuffer(const RdefBuffer& t, const RdefBuffer& p, const RdefBuffer& r) {
    RdefBuffer out = t;
    out.size = pick(t.size, p.size, r.size);
    out.flags = bits(t.flags, p.flags, r.flags);
    out.variables = mergeEntries(t.variables, p.variables, r.variables, sameName<RdefVariable>, mergeVariable);
    return out;
}

// As with buffers, name and kind come from the match; every other field is settled here.
RdefBinding mergeBinding(const RdefBinding& t, const RdefBinding& p, const RdefBinding& r) {
    RdefBinding out = t;
    out.returnType = pick(t.returnType, p.returnType, r.returnType);
    out.dimension = pick(t.dimension, p.dimension, r.dimension);
    out.samples = pick(t.samples, p.samples, r.samples);
    out.bindPoint = pick(t.bindPoint, p.bindPoint, r.bindPoint);
    out.bindCount = pick(t.bindCount, p.bindCount, r.bindCount);
    out.flags = bits(t.flags, p.flags, r.flags);
    out.space = pick(t.space, p.space, r.space);
    out.rangeId = pick(t.rangeId, p.rangeId, r.rangeId);
    return out;
}

}  // namespace

// The strings and default values are copied into the result, which the merge can then change and
// return by value.
RdefValues rdefValuesOf(const ResourceDefinitions& read) {
    RdefValues v;
    v.major = read.majorVersion;
    v.minor = read.minorVersion;
    v.programType = read.programType;
    v.flags = read.flags;
    v.creator = std::string(read.creator);
    v.interfaceSlots = read.interfaceSlots;
    for (const ReflectionBuffer& b : read.buffers) {
        RdefBuffer buffer;
        buffer.name = std::string(b.name);
        buffer.size = b.size;
        buffer.flags = b.flags;
        buffer.kind = b.kind;
        for (const ReflectionVariable& rv : b.variables) {
            RdefVariable variable;
            variable.name = std::string(rv.name);
            variable.offset = rv.offset;
            variable.size = rv.size;
            variable.flags = rv.flags;
            variable.type = typeOf(rv.type);
            variable.hasDefault = rv.defaultValue != nullptr;
            // The pointer must cover rv.size elements. Null means that there is no default, which
            // hasDefault records apart from the data, since an empty vector alone could also be a
            // default of size 0.
            if (rv.defaultValue != nullptr) variable.defaultValue.assign(rv.defaultValue, rv.defaultValue + rv.size);
            variable.startTexture = rv.startTexture;
            variable.textureSize = rv.textureSize;
            variable.startSampler = rv.startSampler;
            variable.samplerSize = rv.samplerSize;
            buffer.variables.push_back(std::move(variable));
        }
        v.buffers.push_back(std::move(buffer));
    }
    for (const ReflectionBinding& b : read.bindings) {
        // The values are given by position, so their order must be that of RdefBinding's fields;
        // two numbers swapped here could still compile.
        v.bindings.push_back({std::string(b.name), b.kind, b.returnType, b.dimension, b.samples, b.bindPoint,
                              b.bindCount, b.flags, b.space, b.rangeId});
    }
    return v;
}

// Starts from the text's values and then settles the chunk's own fields before the two lists.
RdefValues mergeResourceDefinitions(const RdefValues& text, const RdefValues& printed, const RdefValues& reference) {
    RdefValues out = text;
    out.major = pick(text.major, printed.major, reference.major);
    out.minor = pick(text.minor, printed.minor, reference.minor);
    out.programType = pick(text.programType, printed.programType, reference.programType);
    out.flags = bits(text.flags, printed.flags, reference.flags);
    out.creator = pick(text.creator, printed.creator, reference.creator);
    out.interfaceSlots = pick(text.interfaceSlots, printed.interfaceSlots, reference.interfaceSlots);
    // A buffer whose kind the text changed matches nothing, so it counts as new and takes no flags
    // or defaults from the reference.
    out.buffers = mergeEntries(
        text.buffers, printed.buffers, reference.buffers,
        [](const RdefBuffer& a, const RdefBuffer& b) { return a.name == b.name && a.kind == b.kind; }, mergeBuffer);
    out.bindings = mergeEntries(
        text.bindings, printed.bindings, reference.bindings,
        [](const RdefBinding& a, const RdefBinding& b) { return a.name == b.name && a.kind == b.kind; }, mergeBinding);
    return out;
}

}  // namespace tpfasm
