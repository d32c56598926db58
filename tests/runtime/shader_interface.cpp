/*
 * Reads a shader listing line by line and collects the slots a test must fill before the shader
 * can run. readInterface takes the stage from the shader-model line, then hands each declaration
 * to readDeclaration, which may append a slot to one of the lists or record a refusal. That line
 * has to come first, because the check on unordered-access views looks at the stage already found.
 * A refusal does not stop the reading, so the lists go on filling after it and a caller must look
 * at unsupported before using them.
 */
#include "shader_interface.h"

#include <cstdlib>

#include "shader_text.h"

namespace tpfasm::runtime {

namespace {

bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// Pairs the end of a declaration's name with a shape. The raw and structured shapes are absent
// because readView settles them before it searches the table.
struct ShapeName {
    const char* name;
    Shape shape;
};

// Longer names first: "texture2darray" before "texture2d".
const ShapeName shapeNames[] = {
    {"texture1darray", Shape::texture1darray}, {"texture1d", Shape::texture1d},
    {"texture2darray", Shape::texture2darray}, {"texture2d", Shape::texture2d},
    {"texture3d", Shape::texture3d},           {"texturecubearray", Shape::texturecubearray},
    {"texturecube", Shape::texturecube},       {"buffer", Shape::buffer},
};

// Succeeds only when every component has the same, known type: "(unorm,unorm)" gives unorm, while
// "(float,uint)" or "(mixed,mixed)" returns false with element unchanged. The pieces are compared
// as exact text, so a blank after a comma also fails.
bool readElement(const std::string& types, Element& element) {
    // "(float,float,float,float)": one type for every component.
    const std::string inner = types.size() > 2 ? types.substr(1, types.size() - 2) : std::string();
    std::string first = inner.substr(0, inner.find(','));
    // The bound includes inner.size() so that a trailing comma is caught: in "float," the second
    // pass starts at 6, finds an empty piece and refuses.
    for (std::size_t at = 0; at <= inner.size();) {
        const std::size_t comma = inner.find(',', at);
        if (inner.substr(at, comma == std::string::npos ? std::string::npos : comma - at) != first) return false;
        if (comma == std::string::npos) break;
        at = comma + 1;
    }
    if (first == "float") element = Element::floating;
    else if (first == "unorm") element = Element::unorm;
    else if (first == "snorm") element = Element::snorm;
    else if (first == "uint") element = Element::uint;
    else if (first == "sint") element = Element::sint;
    else return false;
    return true;
}

std::uint32_t slotOf(const std::string& operand) {
    std::string type;
    std::uint32_t number = 0;
    operandRegister(operand, type, number);
    return number;
}

// "dcl_resource_texture2d (float,...) t0", "dcl_uav_typed_buffer (uint,...) u1",
// "dcl_resource_structured t0, 16", "dcl_uav_raw_glc u0".
bool readView(const std::string& kind, const std::vector<std::string>& operands, ViewSlot& view) {
    std::string shape = kind;
    for (const char* suffix : {"_glc", "_opc"}) {
        if (shape.size() > 4 && shape.compare(shape.size() - 4, 4, suffix) == 0) shape.resize(shape.size() - 4);
    }
    if (operands.empty()) return false;
    if (shape == "raw" || shape == "structured") {
        view.shape = shape == "raw" ? Shape::raw : Shape::structured;
        view.slot = slotOf(operands[0]);
        if (view.shape == Shape::structured) {
            if (operands.size() < 2) return false;
            // strtoul gives 0 for text that is not a number, so the test below turns that away
            // along with strides that are not whole 32-bit words, such as 18.
            view.stride = std::uint32_t(std::strtoul(operands[1].c_str(), nullptr, 10));
            if (view.stride == 0 || view.stride % 4 != 0) return false;
        }
        return true;
    }
    // The typed forms: the types and the register share the first operand.
    const std::string& typed = operands[0];
    // In "(float,float,float,float) t0" the parenthesis closes at 24, so the types are characters
    // 0 to 24 and the register is found after the blank.
    const std::size_t close = typed.find(')');
    if (typed.empty() || typed[0] != '(' || close == std::string::npos) return false;
    if (!readElement(typed.substr(0, close + 1), view.element)) return false;
    view.slot = slotOf(typed.substr(typed.find_first_not_of(' ', close + 1)));
    // The slot and element are already written here, so a failed search leaves view partly filled;
    // readDeclaration drops it in that case.
    for (const ShapeName& s : shapeNames) {
        if (shape == s.name) {
            view.shape = s.shape;
            return true;
        }
    }
    return false;  // multisampled textures and anything else
}

void readDeclaration(const ListingLine& line, ShaderInterface& out) {
    const std::string& name = line.name;
    const auto refuse = [&](const std::string& why) {
        if (out.unsupported.empty()) out.unsupported = why;
    };
    if (startsWith(name, "dcl_resource_")) {
        ViewSlot view;
        if (!readView(name.substr(13), line.operands, view)) return refuse("resource " + name.substr(13));
        out.resources.push_back(view);
    } else if (startsWith(name, "dcl_uav_")) {
        ViewSlot view;
        std::string kind = name.substr(8);
        // Typed views lose this prefix to share the resource spellings: "typed_texture2d" becomes
        // "texture2d".
        if (startsWith(kind, "typed_")) kind = kind.substr(6);
        if (!readView(kind, line.operands, view)) return refuse("unordered-access view " + name.substr(8));
        if (out.stage != 'c') return refuse("unordered-access view in a pixel shader");
        out.uavs.push_back(view);
    } else if (name == "dcl_sampler") {
        if (line.operands.size() < 2) return refuse("sampler");
        out.samplers.push_back({slotOf(line.operands[0]), line.operands[1] == "mode_comparison"});
    } else if (name == "dcl_constantbuffer") {
        if (line.operands.empty()) return refuse("constant buffer");
        std::string type;
        std::uint32_t number = 0;
        std::string reg = line.operands[0];
        // operandRegister takes lower-case letters only, so "CB2[5]" is turned into "cb2[5]" first
        // and then gives slot 2.
        for (char& c : reg) c = char(std::tolower(static_cast<unsigned char>(c)));
        if (!operandRegister(reg, type, number) || type != "cb") return refuse("constant buffer");
        out.constantBuffers.push_back(number);
    } else if (name == "dcl_output") {
        std::string type;
        std::uint32_t number = 0;
        if (line.operands.empty() || !operandRegister(line.operands[0], type, number) || type != "o") {
            return refuse("output " + (line.operands.empty() ? std::string() : line.operands[0]));
        }
        out.outputs.push_back(number);
    } else if (name == "dcl_output_siv" || name == "dcl_output_sgv") {
        refuse("system-value output");
    } else if (name == "dcl_input_ps_siv") {
        // The system value is the last operand, after the interpolation mode and register: "linear
        // noperspective v0.xy, position".
        const std::string& value = line.operands.empty() ? std::string() : line.operands.back();
        if (value != "position") refuse("input " + value);
    } else if (name == "dcl_input_ps_sgv") {
        const std::string& value = line.operands.empty() ? std::string() : line.operands.back();
        // The primitive id is left out too: wine's OpenGL renderer gives the
        // inputs after it leftover values.
        if (value != "is_front_face" && value != "sample_index") refuse("input " + value);
    } else if (name == "dcl_interface" || name == "dcl_interface_dynamicindexed" || name == "dcl_function_body" ||
               name == "dcl_function_table") {
        refuse("class linkage");
    } else if (name == "dcl_stream" || startsWith(name, "dcl_input_control_point") ||
               startsWith(name, "dcl_output_control_point")) {
        refuse(name);
    }
}

}  // namespace

ShaderInterface readInterface(const std::string& text) {
    ShaderInterface out;
    for (const std::string& raw : textLines(text)) {
        const ListingLine line = readListingLine(raw);
        if (line.name.empty()) continue;
        // Only the first line of this form sets the stage. Another stage becomes '?' rather than
        // 0, which keeps later lines from being taken as the shader model; the end of the function
        // turns it back to 0.
        if (out.stage == 0 && line.operands.empty() && line.name.size() > 3 && line.name[2] == '_') {
            if (startsWith(line.name, "ps_")) out.stage = 'p';
            else if (startsWith(line.name, "cs_")) out.stage = 'c';
            else out.stage = '?';
            continue;
        }
        if (startsWith(line.name, "dcl_")) readDeclaration(line, out);
    }
    if (out.stage != 'p' && out.stage != 'c') {
        out.stage = 0;
        if (out.unsupported.empty()) out.unsupported = "not a pixel or compute shader";
    }
    return out;
}

}  // namespace tpfasm::runtime
