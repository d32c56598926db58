/*
 * Runs a pixel or compute shader once on a Direct3D 11 device with fixed inputs and returns what
 * it wrote as 32-bit words, keyed by output register or view slot. open must succeed before the
 * other calls, as it makes the device, the fixed states, the constant buffers and the cleared
 * words. draw and dispatch then follow one path: reset the context, create the shader, fetch input
 * views, bind through bindCommon, run, and copy the outputs out with readBack. Input views and
 * render targets are cached in State and reused, while the resources a compute shader writes are
 * made anew for each dispatch.
 */
#include "d3d11_harness.h"

#include <d3d11.h>
#include <wrl/client.h>

#include <cfloat>
#include <cstring>

#include "constant_data.h"

namespace tpfasm::runtime {

using Microsoft::WRL::ComPtr;

namespace {

constexpr std::uint32_t patternSize = 16;  // resources are 16 texels on a side
constexpr std::uint32_t patternLayers = 4;
// Size of the raw and structured buffers, and of the typed buffers that shaders write. Widths are
// derived from it by division, so a stride that does not divide it gives a slightly smaller
// buffer.
constexpr std::uint32_t bufferBytes = 65536;
// Outside the (0, 1] range of the input pattern and exact in a 32-bit float.
constexpr float clearValueFloat = -1234.5f;
// A float because ClearRenderTargetView takes floats for integer targets as well and converts
// them; a whole positive number below 2^24 survives that exactly, signed or unsigned.
constexpr float clearValueInteger = 77777.0f;

// A texture or buffer: what it is, how large, in which format.
struct Layout {
    Shape shape = Shape::texture2d;
    // For a buffer, width counts elements: 4-byte words when raw, structures when structured,
    // texels when typed. Height and layers then play no part in its size.
    std::uint32_t width = 1, height = 1, layers = 1;  // layers: array slices, cube faces or depth
    DXGI_FORMAT format = DXGI_FORMAT_UNKNOWN;
    std::uint32_t stride = 0;
};

bool isBuffer(Shape s) { return s == Shape::buffer || s == Shape::raw || s == Shape::structured; }

// Apart from the two 8-bit formats, each format that formatOf returns has four 32-bit components.
// A format of another size must be added here, or pitches, contents and read-back would all be
// wrong.
std::uint32_t texelBytes(DXGI_FORMAT f) {
    return f == DXGI_FORMAT_R8G8B8A8_UNORM || f == DXGI_FORMAT_R8G8B8A8_SNORM ? 4 : 16;
}

// With `storage`, unorm and snorm become 32-bit floats, so each component reads back as a word of
// its own instead of four packed into one.
DXGI_FORMAT formatOf(Element e, bool storage) {
    switch (e) {
    case Element::uint: return DXGI_FORMAT_R32G32B32A32_UINT;
    case Element::sint: return DXGI_FORMAT_R32G32B32A32_SINT;
    case Element::unorm: return storage ? DXGI_FORMAT_R32G32B32A32_FLOAT : DXGI_FORMAT_R8G8B8A8_UNORM;
    case Element::snorm: return storage ? DXGI_FORMAT_R32G32B32A32_FLOAT : DXGI_FORMAT_R8G8B8A8_SNORM;
    case Element::floating: break;
    }
    return DXGI_FORMAT_R32G32B32A32_FLOAT;
}

// The pattern for one texel of a typed resource, as bytes of its format.
void patternTexel(std::uint32_t i, DXGI_FORMAT f, std::uint8_t* out) {
    for (std::uint32_t c = 0; c < 4; ++c) {
        const float v = patternFloat(i, c);
        // The cast drops the fraction: 0.125 * 255 = 31.875 is stored as 31. The pattern's largest
        // value, 1, gives 255 here and 127 in the signed format, so neither overflows.
        if (f == DXGI_FORMAT_R8G8B8A8_UNORM) out[c] = std::uint8_t(v * 255.0f);
        else if (f == DXGI_FORMAT_R8G8B8A8_SNORM) out[c] = std::uint8_t(std::int8_t(v * 127.0f));
        else if (f == DXGI_FORMAT_R32G32B32A32_FLOAT) std::memcpy(out + 4 * c, &v, 4);
        else {
            // From 0 to 3, which has the same bits in the signed and the unsigned format.
            const std::uint32_t n = patternInteger(i, c);
            std::memcpy(out + 4 * c, &n, 4);
        }
    }
}

// The contents: the pattern for a resource read by shaders; for view
// `uavSlot`, which they write, its untouched word everywhere.
std::vector<std::uint8_t> contents(const Layout& l, std::size_t bytes, std::optional<std::uint32_t> uavSlot) {
    std::vector<std::uint8_t> data(bytes);
    // The slot takes precedence over shape and format: a written resource holds one repeated word,
    // against which a store can be told from an untouched place.
    if (uavSlot) {
        const std::uint32_t word = untouchedWord(*uavSlot);
        for (std::size_t i = 0; i + 4 <= bytes; i += 4) std::memcpy(&data[i], &word, 4);
        return data;
    }
    // A layout does not tell which fields a structure has, so each word gets a small integer
    // whatever its real type: word 3 holds 9 % 4 = 1.
    if (l.shape == Shape::raw || l.shape == Shape::structured) {
        for (std::uint32_t i = 0; i < bytes / 4; ++i) {
            const std::uint32_t n = patternInteger(i, 0);
            std::memcpy(&data[4 * i], &n, 4);
        }
        return data;
    }
    const std::uint32_t size = texelBytes(l.format);
    // Texels are numbered along a row, then down the rows, then through the layers: in a texture
    // 16 wide, texel 17 is x = 1, y = 1.
    for (std::uint32_t i = 0; i < bytes / size; ++i) patternTexel(i, l.format, &data[std::size_t(i) * size]);
    return data;
}

std::size_t byteSize(const Layout& l) {
    // Typed buffers count 16 bytes an element whatever their format, so one with a 4-byte format
    // is four times as large as its view needs. Structured buffers need the stride set: 5461
    // structures of 12 bytes make 65532 bytes.
    if (isBuffer(l.shape)) return l.width * (l.shape == Shape::structured ? l.stride : l.shape == Shape::raw ? 4 : 16);
    return std::size_t(l.width) * l.height * l.layers * texelBytes(l.format);
}

// A texture the CPU reads, of the same size and format as `resource`.
template <class Texture, class Desc>
HRESULT stagingTexture(ID3D11Device* device, ID3D11Resource* resource,
                       HRESULT (STDMETHODCALLTYPE ID3D11Device::*create)(const Desc*, const D3D11_SUBRESOURCE_DATA*, Texture**),
                       ComPtr<ID3D11Resource>& out) {
    Desc d;
    // The cast is unchecked, so the caller must have matched Texture to the resource's real
    // dimension.
    static_cast<Texture*>(resource)->GetDesc(&d);
    // Only usage and flags change, because CopyResource needs both textures to agree in size,
    // format and subresources. A staging resource cannot be bound to the pipeline, hence no bind
    // flags.
    d.Usage = D3D11_USAGE_STAGING, d.BindFlags = 0, d.CPUAccessFlags = D3D11_CPU_ACCESS_READ, d.MiscFlags = 0;
    ComPtr<Texture> t;
    const HRESULT hr = (device->*create)(&d, nullptr, &t);
    out = t;
    return hr;
}

}  // namespace

// The device and what is made on it. The smart pointers here hold the references that keep cached
// objects alive while draw and dispatch handle them as plain pointers.
struct Harness::State {
    ComPtr<ID3D11Device> device;
    ComPtr<ID3D11DeviceContext> context;
    ComPtr<ID3D11RasterizerState> rasterizer;
    ComPtr<ID3D11SamplerState> sampler, comparisonSampler;
    ComPtr<ID3D11Buffer> constants[D3D11_COMMONSHADER_CONSTANT_BUFFER_API_SLOT_COUNT];
    // Keyed by shape, element and stride. The slot number is left out, so two slots of the same
    // kind share one view and see the same contents.
    std::map<std::tuple<int, int, std::uint32_t>, ComPtr<ID3D11ShaderResourceView>> views;
    struct RenderTarget {
        ComPtr<ID3D11Texture2D> texture, staging;
        ComPtr<ID3D11RenderTargetView> view;
    };
    std::map<std::pair<std::uint32_t, std::uint32_t>, RenderTarget> targets;  // (slot, component type)
    // Keyed by the shader's full bytes, so a vertex shader used for several draws is created once.
    std::map<ByteBuffer, ComPtr<ID3D11VertexShader>> vertexShaders;
    bool keepShaders = true;
    // Holds one more reference for each run while keepShaders is set, so those shaders live as
    // long as the harness and the list grows with each draw or dispatch.
    std::vector<ComPtr<IUnknown>> keptShaders;
    // Component type (1 unsigned, 2 signed, 3 float) to the word a cleared target reads back as;
    // filled by open.
    std::map<std::uint32_t, std::uint32_t> cleared;

    HRESULT makeResource(const Layout& l, UINT bind, std::optional<std::uint32_t> uavSlot, ComPtr<ID3D11Resource>& out);
    ComPtr<ID3D11ShaderResourceView> view(const ViewSlot& slot, std::string& error);
    RenderTarget* target(std::uint32_t slot, std::uint32_t componentType);
    std::optional<std::vector<std::uint32_t>> readBack(ID3D11Resource* resource, const Layout& l);
    void bindCommon(const ByteBuffer& container, const ShaderInterface& bindings, bool compute,
                    std::vector<ID3D11ShaderResourceView*>& views);
};

HRESULT Harness::State::makeResource(const Layout& l, UINT bind, std::optional<std::uint32_t> uavSlot,
                                     ComPtr<ID3D11Resource>& out) {
    // The vector must live until the create call below returns, as the initial data points into
    // it.
    const std::vector<std::uint8_t> data = contents(l, byteSize(l), uavSlot);
    if (isBuffer(l.shape)) {
        D3D11_BUFFER_DESC d{};
        d.ByteWidth = UINT(data.size());
        d.Usage = D3D11_USAGE_DEFAULT;
        d.BindFlags = bind;
        // Direct3D allows a raw view only on a buffer made with this flag, and a structured view
        // only on one made with the structured flag and a stride.
        if (l.shape == Shape::raw) d.MiscFlags = D3D11_RESOURCE_MISC_BUFFER_ALLOW_RAW_VIEWS;
        if (l.shape == Shape::structured) {
            d.MiscFlags = D3D11_RESOURCE_MISC_BUFFER_STRUCTURED;
            d.StructureByteStride = l.stride;
        }
        const D3D11_SUBRESOURCE_DATA init{data.data(), 0, 0};
        ComPtr<ID3D11Buffer> b;
        const HRESULT hr = device->CreateBuffer(&d, &init, &b);
        out = b;
        return hr;
    }
    const UINT pitch = l.width * texelBytes(l.format);
    const bool volume = l.shape == Shape::texture3d;
    std::vector<D3D11_SUBRESOURCE_DATA> init;
    // With a single mip level, an array has one subresource per slice or cube face, each needing
    // its own entry. A volume is one subresource, and its slices are found through the depth
    // pitch.
    for (std::uint32_t k = 0; k < (volume ? 1 : l.layers); ++k) {
        // For 16 by 16 texels of 4 bytes the pitch is 64 and a slice takes 1024 bytes, so slice 2
        // starts at byte 2048.
        init.push_back({data.data() + std::size_t(k) * pitch * l.height, pitch, pitch * l.height});
    }
    HRESULT hr;
    if (l.shape == Shape::texture1d || l.shape == Shape::texture1darray) {
        D3D11_TEXTURE1D_DESC d{l.width, 1, l.layers, l.format, D3D11_USAGE_DEFAULT, bind, 0, 0};
        ComPtr<ID3D11Texture1D> t;
        hr = device->CreateTexture1D(&d, init.data(), &t);
        out = t;
    } else if (volume) {
        D3D11_TEXTURE3D_DESC d{l.width, l.height, l.layers, 1, l.format, D3D11_USAGE_DEFAULT, bind, 0, 0};
        ComPtr<ID3D11Texture3D> t;
        hr = device->CreateTexture3D(&d, init.data(), &t);
        out = t;
    } else {
        // A cube view needs this flag on the texture, and a layer count that is a multiple of six.
        const bool cube = l.shape == Shape::texturecube || l.shape == Shape::texturecubearray;
        D3D11_TEXTURE2D_DESC d{l.width, l.height, 1, l.layers, l.format, {1, 0}, D3D11_USAGE_DEFAULT, bind, 0,
                               cube ? UINT(D3D11_RESOURCE_MISC_TEXTURECUBE) : 0u};
        ComPtr<ID3D11Texture2D> t;
        hr = device->CreateTexture2D(&d, init.data(), &t);
        out = t;
    }
    return hr;
}

// Returns the cached view for this kind of slot, or makes a resource filled with the pattern and a
// view over the whole of it. On failure it sets `error` and returns null.
ComPtr<ID3D11ShaderResourceView> Harness::State::view(const ViewSlot& slot, std::string& error) {
    const auto key = std::make_tuple(int(slot.shape), int(slot.element), slot.stride);
    if (auto found = views.find(key); found != views.end()) return found->second;
    Layout l{slot.shape, patternSize, patternSize, 1, formatOf(slot.element, false), slot.stride};
    D3D11_SHADER_RESOURCE_VIEW_DESC d{};
    d.Format = l.format;
    switch (slot.shape) {
    case Shape::texture1d:
        // One row only: byteSize and the pitches multiply by the height, so leaving it at 16 would
        // make sixteen times the data.
        l.height = 1;
        d.ViewDimension = D3D11_SRV_DIMENSION_TEXTURE1D;
        d.Texture1D = {0, 1};
        break;
    case Shape::texture1darray:
        l.height = 1;
        l.layers = patternLayers;
        d.ViewDimension = D3D11_SRV_DIMENSION_TEXTURE1DARRAY;
        d.Texture1DArray = {0, 1, 0, patternLayers};
        break;
    case Shape::texture2d:
        d.ViewDimension = D3D11_SRV_DIMENSION_TEXTURE2D;
        d.Texture2D = {0, 1};
        break;
    case Shape::texture2darray:
        l.layers = patternLayers;
        d.ViewDimension = D3D11_SRV_DIMENSION_TEXTURE2DARRAY;
        d.Texture2DArray = {0, 1, 0, patternLayers};
        break;
    case Shape::texture3d:
        l.layers = patternLayers;
        d.ViewDimension = D3D11_SRV_DIMENSION_TEXTURE3D;
        d.Texture3D = {0, 1};
        break;
    case Shape::texturecube:
        l.layers = 6;
        d.ViewDimension = D3D11_SRV_DIMENSION_TEXTURECUBE;
        d.TextureCube = {0, 1};
        break;
    case Shape::texturecubearray:
        l.layers = 12;
        d.ViewDimension = D3D11_SRV_DIMENSION_TEXTURECUBEARRAY;
        // The last number counts cubes, not faces: the 12 layers are 2 cubes.
        d.TextureCubeArray = {0, 1, 0, 2};
        break;
    case Shape::buffer:
        l.width = 256;
        d.ViewDimension = D3D11_SRV_DIMENSION_BUFFER;
        d.Buffer.FirstElement = 0;
        d.Buffer.NumElements = l.width;
        break;
    case Shape::raw:
        l.width = bufferBytes / 4;
        // A raw view must be typeless 32-bit and carry the raw flag, whatever format the element
        // suggested.
        d.Format = DXGI_FORMAT_R32_TYPELESS;
        d.ViewDimension = D3D11_SRV_DIMENSION_BUFFEREX;
        d.BufferEx = {0, l.width, D3D11_BUFFEREX_SRV_FLAG_RAW};
        break;
    case Shape::structured:
        // The stride must not be zero. The division rounds down, so a stride of 12 gives 5461
        // structures.
        l.width = bufferBytes / slot.stride;
        // A structured view takes its element size from the buffer's stride, and Direct3D requires
        // its format to be unknown.
        d.Format = DXGI_FORMAT_UNKNOWN;
        d.ViewDimension = D3D11_SRV_DIMENSION_BUFFER;
        d.Buffer.FirstElement = 0;
        d.Buffer.NumElements = l.width;
        break;
    }
    ComPtr<ID3D11Resource> resource;
    ComPtr<ID3D11ShaderResourceView> srv;
    if (FAILED(makeResource(l, D3D11_BIND_SHADER_RESOURCE, std::nullopt, resource)) ||
        FAILED(device->CreateShaderResourceView(resource.Get(), &d, &srv))) {
        error = "the runtime refused a resource view";
        return nullptr;
    }
    // Stored only after both calls succeeded, so a failed kind is tried again next time instead of
    // yielding a cached null.
    views[key] = srv;
    return srv;
}

// Finds or makes the target for one output register and component type. The type is part of the
// key because it decides the format, so a register written as float by one shader and as integer
// by another gets two textures.
Harness::State::RenderTarget* Harness::State::target(std::uint32_t slot, std::uint32_t componentType) {
    const auto key = std::make_pair(slot, componentType);
    if (auto found = targets.find(key); found != targets.end()) return &found->second;
    // Each choice has four 32-bit components, which lets open and draw read them all back with one
    // float layout.
    const DXGI_FORMAT f = componentType == 1   ? DXGI_FORMAT_R32G32B32A32_UINT
                          : componentType == 2 ? DXGI_FORMAT_R32G32B32A32_SINT
                                               : DXGI_FORMAT_R32G32B32A32_FLOAT;
    RenderTarget t;
    D3D11_TEXTURE2D_DESC d{targetSize, targetSize, 1, 1, f, {1, 0}, D3D11_USAGE_DEFAULT,
                           D3D11_BIND_RENDER_TARGET, 0, 0};
    if (FAILED(device->CreateTexture2D(&d, nullptr, &t.texture)) ||
        FAILED(device->CreateRenderTargetView(t.texture.Get(), nullptr, &t.view))) {
        return nullptr;
    }
    d.Usage = D3D11_USAGE_STAGING;
    d.BindFlags = 0;
    d.CPUAccessFlags = D3D11_CPU_ACCESS_READ;
    if (FAILED(device->CreateTexture2D(&d, nullptr, &t.staging))) return nullptr;
    // Reached only when everything was made, so no partial target is cached. The pointer stays
    // good as further targets are added, since a std::map does not move its entries.
    return &(targets[key] = t);
}

// Copies a resource into a staging copy and returns its words tightly packed: by layer, row,
// texel, then component. In a 16-byte format, component c of texel (x, y) in the first layer is
// word 4 * (y * width + x) + c. `l` must describe the resource's true size, as only the dimension
// is asked of the resource itself.
std::optional<std::vector<std::uint32_t>> Harness::State::readBack(ID3D11Resource* resource, const Layout& l) {
    ComPtr<ID3D11Resource> staging;
    D3D11_RESOURCE_DIMENSION dimension;
    resource->GetType(&dimension);
    // Stays a failure if the dimension matches no branch below.
    HRESULT hr = E_FAIL;
    if (dimension == D3D11_RESOURCE_DIMENSION_BUFFER) {
        D3D11_BUFFER_DESC d;
        static_cast<ID3D11Buffer*>(resource)->GetDesc(&d);
        d = {d.ByteWidth, D3D11_USAGE_STAGING, 0, D3D11_CPU_ACCESS_READ, 0, 0};
        ComPtr<ID3D11Buffer> b;
        hr = device->CreateBuffer(&d, nullptr, &b);
        staging = b;
    } else if (dimension == D3D11_RESOURCE_DIMENSION_TEXTURE1D) {
        hr = stagingTexture<ID3D11Texture1D, D3D11_TEXTURE1D_DESC>(device.Get(), resource, &ID3D11Device::CreateTexture1D, staging);
    } else if (dimension == D3D11_RESOURCE_DIMENSION_TEXTURE2D) {
        hr = stagingTexture<ID3D11Texture2D, D3D11_TEXTURE2D_DESC>(device.Get(), resource, &ID3D11Device::CreateTexture2D, staging);
    } else if (dimension == D3D11_RESOURCE_DIMENSION_TEXTURE3D) {
        hr = stagingTexture<ID3D11Texture3D, D3D11_TEXTURE3D_DESC>(device.Get(), resource, &ID3D11Device::CreateTexture3D, staging);
    }
    if (FAILED(hr)) return std::nullopt;
    // The GPU may not have finished yet; the Map below waits for it, having no flag that says
    // otherwise.
    context->CopyResource(staging.Get(), resource);
    std::vector<std::uint32_t> words;
    const bool buffer = dimension == D3D11_RESOURCE_DIMENSION_BUFFER;
    const bool volume = dimension == D3D11_RESOURCE_DIMENSION_TEXTURE3D;
    const std::uint32_t rowBytes = buffer ? std::uint32_t(byteSize(l)) : l.width * texelBytes(l.format);
    const std::uint32_t rows = buffer ? 1 : l.height;
    // Array slices are separate subresources, each mapped in turn. A volume is mapped once and its
    // slices are walked in the inner loop.
    for (std::uint32_t k = 0; k < (volume || buffer ? 1 : l.layers); ++k) {
        D3D11_MAPPED_SUBRESOURCE m;
        if (FAILED(context->Map(staging.Get(), k, D3D11_MAP_READ, 0, &m))) return std::nullopt;
        for (std::uint32_t z = 0; z < (volume ? l.layers : 1); ++z) {
            for (std::uint32_t y = 0; y < rows; ++y) {
                // The driver may pad rows and slices, so each row is found through the mapped
                // pitches and copied alone; one copy of the whole block would carry the padding
                // into the results.
                const auto* row = static_cast<const std::uint8_t*>(m.pData) + std::size_t(z) * m.DepthPitch +
                                  std::size_t(y) * m.RowPitch;
                const std::size_t at = words.size();
                words.resize(at + rowBytes / 4);
                std::memcpy(&words[at], row, rowBytes);
            }
        }
        context->Unmap(staging.Get(), k);
    }
    return words;
}

// Binds what both shader stages share. `bound` must hold one view for each entry of
// bindings.resources, in the same order. The caller keeps those views alive, and the context must
// already be cleared, since slots not named here are left as they are.
void Harness::State::bindCommon(const ByteBuffer& container, const ShaderInterface& bindings, bool compute,
                                std::vector<ID3D11ShaderResourceView*>& bound) {
    for (std::uint32_t slot : bindings.constantBuffers) {
        if (slot >= D3D11_COMMONSHADER_CONSTANT_BUFFER_API_SLOT_COUNT) continue;
        const std::vector<std::uint32_t> words = constantBufferWordsFor(container, slot);
        // With no box given, this replaces the entire buffer, so the vector must be as long as the
        // buffer open made: constantBufferWords words for both.
        context->UpdateSubresource(constants[slot].Get(), 0, nullptr, words.data(), 0, 0);
        ID3D11Buffer* b = constants[slot].Get();
        compute ? context->CSSetConstantBuffers(slot, 1, &b) : context->PSSetConstantBuffers(slot, 1, &b);
    }
    for (const SamplerSlot& s : bindings.samplers) {
        ID3D11SamplerState* state = s.comparison ? comparisonSampler.Get() : sampler.Get();
        compute ? context->CSSetSamplers(s.slot, 1, &state) : context->PSSetSamplers(s.slot, 1, &state);
    }
    for (std::size_t k = 0; k < bindings.resources.size(); ++k) {
        ID3D11ShaderResourceView* v = bound[k];
        const UINT slot = bindings.resources[k].slot;
        compute ? context->CSSetShaderResources(slot, 1, &v) : context->PSSetShaderResources(slot, 1, &v);
    }
}

Harness::Harness(bool keepShaders) : state_(std::make_unique<State>()) { state_->keepShaders = keepShaders; }
// Defined here, where State is complete, because destroying the unique_ptr needs its full
// definition.
Harness::~Harness() = default;

// Makes everything that does not depend on a shader. A false return leaves the harness partly
// built, with `error` set, and it must not be used for drawing or dispatching.
bool Harness::open(std::string& error) {
    State& s = *state_;
    // The only level asked for, so creation fails on a device that cannot offer it instead of
    // settling for a lower one.
    const D3D_FEATURE_LEVEL wanted = D3D_FEATURE_LEVEL_11_0;
    D3D_FEATURE_LEVEL got;
    HRESULT hr = D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, &wanted, 1, D3D11_SDK_VERSION,
                                   &s.device, &got, &s.context);
    if (FAILED(hr)) {
        error = "D3D11CreateDevice failed (" + std::to_string(std::uint32_t(hr)) + ")";
        return false;
    }
    D3D11_RASTERIZER_DESC r{};
    r.FillMode = D3D11_FILL_SOLID;
    // The triangle is drawn whichever way its vertices wind.
    r.CullMode = D3D11_CULL_NONE;
    r.DepthClipEnable = TRUE;
    D3D11_SAMPLER_DESC sd{};
    // Point filtering returns single texels, so no blending between neighbours enters the results.
    sd.Filter = D3D11_FILTER_MIN_MAG_MIP_POINT;
    sd.AddressU = sd.AddressV = sd.AddressW = D3D11_TEXTURE_ADDRESS_WRAP;
    sd.ComparisonFunc = D3D11_COMPARISON_NEVER;
    // The structure starts zeroed, and a maximum of 0 would clamp sampling to the first mip level.
    sd.MaxLOD = FLT_MAX;
    D3D11_SAMPLER_DESC cd = sd;
    cd.Filter = D3D11_FILTER_COMPARISON_MIN_MAG_MIP_POINT;
    cd.ComparisonFunc = D3D11_COMPARISON_LESS_EQUAL;
    if (FAILED(s.device->CreateRasterizerState(&r, &s.rasterizer)) ||
        FAILED(s.device->CreateSamplerState(&sd, &s.sampler)) ||
        FAILED(s.device->CreateSamplerState(&cd, &s.comparisonSampler))) {
        error = "the runtime refused a fixed state";
        return false;
    }
    for (auto& c : s.constants) {
        // 16384 words are 65536 bytes, the 4096 four-component constants a Direct3D 11 shader can
        // address in one buffer.
        D3D11_BUFFER_DESC d{constantBufferWords * 4, D3D11_USAGE_DEFAULT, D3D11_BIND_CONSTANT_BUFFER, 0, 0, 0};
        if (FAILED(s.device->CreateBuffer(&d, nullptr, &c))) {
            error = "the runtime refused a constant buffer";
            return false;
        }
    }
    // What a cleared target reads back as, for each component type.
    for (std::uint32_t type : {1u, 2u, 3u}) {
        // Slot 0 can stand for the others, because a target's format depends on its component type
        // and not on its slot.
        State::RenderTarget* t = s.target(0, type);
        if (!t) {
            error = "the runtime refused a render target";
            return false;
        }
        const float value = type == 3 ? clearValueFloat : clearValueInteger;
        const float colour[4] = {value, value, value, value};
        s.context->ClearRenderTargetView(t->view.Get(), colour);
        // The float format is right for integer targets too: it serves only to give 16 bytes a
        // texel, and the words are copied without conversion.
        const Layout l{Shape::texture2d, targetSize, targetSize, 1, DXGI_FORMAT_R32G32B32A32_FLOAT};
        const auto words = s.readBack(t->texture.Get(), l);
        if (!words) {
            error = "a render target cannot be read back";
            return false;
        }
        // Read from the device and not computed, so it includes whatever conversion the clear
        // made. The four components were cleared alike, so the first word speaks for the whole
        // target.
        s.cleared[type] = words->front();
    }
    return true;
}

// Throws for a type other than 1, 2 or 3, and before open has filled the map.
std::uint32_t Harness::clearWord(std::uint32_t componentType) const { return state_->cleared.at(componentType); }

// Draws one triangle with the two shaders and returns the words of each target, keyed by output
// register. Pixels the shader leaves alone keep the word clearWord gives for the target's type. On
// failure it returns nullopt with `error` set.
std::optional<Results> Harness::draw(const ByteBuffer& vertex, const ByteBuffer& pixel, const ShaderInterface& bindings,
                                     const std::vector<Target>& targets, std::string& error) {
    State& s = *state_;
    // Nothing the shader before bound is left for this one.
    s.context->ClearState();
    ComPtr<ID3D11VertexShader>& vs = s.vertexShaders[vertex];
    if (!vs && FAILED(s.device->CreateVertexShader(vertex.data(), vertex.size(), nullptr, &vs))) {
        // The lookup above has already inserted an empty entry, which is removed again. `vs`
        // refers into that entry and must not be used afterwards.
        s.vertexShaders.erase(vertex);
        error = "the runtime refused the vertex shader";
        return std::nullopt;
    }
    ComPtr<ID3D11PixelShader> ps;
    if (FAILED(s.device->CreatePixelShader(pixel.data(), pixel.size(), nullptr, &ps))) {
        error = "the runtime refused the pixel shader";
        return std::nullopt;
    }
    if (s.keepShaders) s.keptShaders.push_back(ps);
    std::vector<ID3D11ShaderResourceView*> views;
    for (const ViewSlot& v : bindings.resources) {
        // The smart pointer returned here is gone at the end of the line; the plain pointer stays
        // valid because the cache in State holds its own reference.
        views.push_back(s.view(v, error).Get());
        if (!views.back()) return std::nullopt;
    }
    ID3D11RenderTargetView* rtvs[D3D11_SIMULTANEOUS_RENDER_TARGET_COUNT] = {};
    std::uint32_t count = 0;
    for (const Target& t : targets) {
        State::RenderTarget* rt = t.reg < D3D11_SIMULTANEOUS_RENDER_TARGET_COUNT ? s.target(t.reg, t.componentType) : nullptr;
        if (!rt) {
            error = "no render target for o" + std::to_string(t.reg);
            return std::nullopt;
        }
        const float value = t.componentType == 3 ? clearValueFloat : clearValueInteger;
        const float colour[4] = {value, value, value, value};
        // Targets are reused between draws, so without this the pixels of an earlier shader would
        // pass for output of this one.
        s.context->ClearRenderTargetView(rt->view.Get(), colour);
        rtvs[t.reg] = rt->view.Get();
        // Registers may have gaps: with o0 and o2 the count is 3 and the entry between them stays
        // null.
        count = std::max(count, t.reg + 1);
    }
    s.context->OMSetRenderTargets(count, rtvs, nullptr);
    const D3D11_VIEWPORT viewport{0, 0, float(targetSize), float(targetSize), 0, 1};
    s.context->RSSetViewports(1, &viewport);
    s.context->RSSetState(s.rasterizer.Get());
    // No layout and no vertex buffers, so the vertex shader can take only values the system
    // generates, such as the vertex index.
    s.context->IASetInputLayout(nullptr);
    s.context->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
    s.context->VSSetShader(vs.Get(), nullptr, 0);
    s.context->PSSetShader(ps.Get(), nullptr, 0);
    s.bindCommon(pixel, bindings, false, views);
    s.context->Draw(3, 0);
    Results results;
    const Layout l{Shape::texture2d, targetSize, targetSize, 1, DXGI_FORMAT_R32G32B32A32_FLOAT};
    for (const Target& t : targets) {
        auto words = s.readBack(s.target(t.reg, t.componentType)->texture.Get(), l);
        if (!words) {
            error = "a render target cannot be read back";
            return std::nullopt;
        }
        results[t.reg] = std::move(*words);
    }
    return results;
}

// Runs a compute shader on one thread group and returns the words of each unordered-access view,
// keyed by slot. Words the shader did not store to still hold untouchedWord of their slot. On
// failure it returns nullopt with `error` set.
std::optional<Results> Harness::dispatch(const ByteBuffer& compute, const ShaderInterface& bindings, std::string& error) {
    State& s = *state_;
    s.context->ClearState();
    ComPtr<ID3D11ComputeShader> cs;
    if (FAILED(s.device->CreateComputeShader(compute.data(), compute.size(), nullptr, &cs))) {
        error = "the runtime refused the compute shader";
        return std::nullopt;
    }
    if (s.keepShaders) s.keptShaders.push_back(cs);
    std::vector<ID3D11ShaderResourceView*> views;
    for (const ViewSlot& v : bindings.resources) {
        views.push_back(s.view(v, error).Get());
        if (!views.back()) return std::nullopt;
    }
    // Runs parallel to bindings.uavs, which lets the read-back loop find the slot by index, and
    // keeps each layout with the sizes its shape was given.
    std::vector<std::pair<ComPtr<ID3D11Resource>, Layout>> written;
    for (const ViewSlot& u : bindings.uavs) {
        Layout l{u.shape, targetSize, targetSize, 1, formatOf(u.element, true), u.stride};
        D3D11_UNORDERED_ACCESS_VIEW_DESC d{};
        d.Format = l.format;
        switch (u.shape) {
        case Shape::texture1d: l.height = 1; d.ViewDimension = D3D11_UAV_DIMENSION_TEXTURE1D; break;
        case Shape::texture1darray:
            l.height = 1, l.layers = patternLayers;
            d.ViewDimension = D3D11_UAV_DIMENSION_TEXTURE1DARRAY;
            d.Texture1DArray = {0, 0, patternLayers};
            break;
        case Shape::texture2d: d.ViewDimension = D3D11_UAV_DIMENSION_TEXTURE2D; break;
        case Shape::texture2darray:
            l.layers = patternLayers;
            d.ViewDimension = D3D11_UAV_DIMENSION_TEXTURE2DARRAY;
            d.Texture2DArray = {0, 0, patternLayers};
            break;
        case Shape::texture3d:
            l.layers = patternLayers;
            d.ViewDimension = D3D11_UAV_DIMENSION_TEXTURE3D;
            d.Texture3D = {0, 0, patternLayers};
            break;
        case Shape::buffer:
            // 16 bytes an element gives 4096 elements, matching the size byteSize computes for
            // typed buffers.
            l.width = bufferBytes / 16;
            d.ViewDimension = D3D11_UAV_DIMENSION_BUFFER;
            d.Buffer = {0, l.width, 0};
            break;
        case Shape::raw:
            l.width = bufferBytes / 4;
            d.Format = DXGI_FORMAT_R32_TYPELESS;
            d.ViewDimension = D3D11_UAV_DIMENSION_BUFFER;
            d.Buffer = {0, l.width, D3D11_BUFFER_UAV_FLAG_RAW};
            break;
        case Shape::structured:
            l.width = bufferBytes / u.stride;
            d.Format = DXGI_FORMAT_UNKNOWN;
            d.ViewDimension = D3D11_UAV_DIMENSION_BUFFER;
            d.Buffer = {0, l.width, 0};
            break;
        // Cube shapes end here, as Direct3D 11 has no unordered-access dimension for them.
        default:
            error = "no unordered-access view of that shape";
            return std::nullopt;
        }
        ComPtr<ID3D11Resource> resource;
        ComPtr<ID3D11UnorderedAccessView> uav;
        if (FAILED(s.makeResource(l, D3D11_BIND_UNORDERED_ACCESS, u.slot, resource)) ||
            FAILED(s.device->CreateUnorderedAccessView(resource.Get(), &d, &uav))) {
            error = "the runtime refused an unordered-access view";
            return std::nullopt;
        }
        ID3D11UnorderedAccessView* p = uav.Get();
        // The context takes its own reference, so the view survives the end of this iteration
        // although `uav` does not.
        s.context->CSSetUnorderedAccessViews(u.slot, 1, &p, nullptr);
        written.emplace_back(resource, l);
    }
    s.context->CSSetShader(cs.Get(), nullptr, 0);
    s.bindCommon(compute, bindings, true, views);
    // One thread group: software drivers run a group's threads in turn, while
    // groups run side by side on several threads, and a shader whose threads
    // of different groups store to the same place (as many do with the
    // test's constants) would leave a different winner each time.
    s.context->Dispatch(1, 1, 1);
    Results results;
    for (std::size_t k = 0; k < written.size(); ++k) {
        auto words = s.readBack(written[k].first.Get(), written[k].second);
        if (!words) {
            error = "an unordered-access view cannot be read back";
            return std::nullopt;
        }
        results[bindings.uavs[k].slot] = std::move(*words);
    }
    // Unbinds the written views so that the context no longer holds them once the results are
    // copied. The early returns above skip this, but the next draw or dispatch starts by clearing
    // the context.
    ID3D11UnorderedAccessView* none[D3D11_1_UAV_SLOT_COUNT] = {};
    s.context->CSSetUnorderedAccessViews(0, D3D11_PS_CS_UAV_REGISTER_COUNT, none, nullptr);
    return results;
}

}  // namespace tpfasm::runtime
