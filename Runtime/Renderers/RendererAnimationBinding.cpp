// Material slot and material property bindings of renderers, and their registration.
#include "Runtime/Renderers/RendererAnimationBinding.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Runtime/Core/Managers/IAnimation.h"
#include "Runtime/Core/Managers/ModuleSlots.h"
#include "Runtime/Renderers/Renderer.h"
#include "Runtime/Core/Color/ColorRGBAf.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderPropertyBlock.h"
#include "Runtime/Shaders/ShaderPropertyNameRegistry.h"

namespace
{
    // The mask covers exactly the 28 bits below kComponentShift, so name, component and mode never
    // overlap; a change to one of these three constants needs the others changed with it.
    constexpr uint32_t kNameMask = 0x0FFFFFFFu;
    constexpr uint32_t kComponentShift = 28;
    constexpr uint32_t kModeShift = 30;
    constexpr const char kSlotPrefix[] = "m_Materials.Array.data[";
    constexpr const char kMaterialPrefix[] = "material.";

    // The animation module is handed the addresses of these two objects, so they have static
    // lifetime. Neither class adds fields: what differs per curve travels in BoundCurve, and one
    // object serves every curve.
    RendererAnimationBinding s_SlotBinding;
    RendererMaterialAnimationBinding s_MaterialBinding;

    // targetPtr holds a number cast to a pointer, never an address to dereference. Zero is a valid
    // payload (slot 0), so a null targetPtr does not mean unbound.
    uint32_t Payload(const BoundCurve& bound)
    {
        return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(bound.targetPtr));
    }

    // The cast is unchecked and relies on the bindings being registered for the Renderer class ID.
    // A null target stays null, which the callers test.
    Renderer* RendererOf(const BoundCurve& bound)
    {
        return static_cast<Renderer*>(bound.targetObject);
    }

    // Valid only for a payload made by BindValue; before that the low bits hold a hash, not a
    // registry index.
    FastPropertyName NameOf(uint32_t payload)
    {
        FastPropertyName name;
        name.index = static_cast<int32_t>(payload & kNameMask);
        return name;
    }
}

bool RendererAnimationBinding::GenerateBinding(const char* attribute, bool isPPtrCurve, GenericBinding& outBinding) const
{
    if (!isPPtrCurve || attribute == nullptr || std::strncmp(attribute, kSlotPrefix, sizeof(kSlotPrefix) - 1) != 0)
        return false;
    const char* open = std::strchr(attribute, '[');
    const char* close = open != nullptr ? std::strchr(open, ']') : nullptr;
    if (close == nullptr)
        return false;
    const char* digits = open + 1;
    // strtol would skip leading spaces and take a sign, so the first character must already be a
    // digit. This turns away "[]", "[ 2]" and "[+2]".
    if (digits == close || *digits < '0' || *digits > '9')
        return false;
    // strtol reports overflow through errno and does not clear it on success, so a stale value
    // would reject a good index.
    errno = 0;
    char* end = nullptr;
    const long index = std::strtol(digits, &end, 10);
    // Stopping short of the bracket rejects "[2x]". The upper limit matters where long has 64
    // bits: the index must still fit an int32_t.
    if (end != close || errno != 0 || index < 0 || index > 0x7FFFFFFF)
        return false;
    outBinding.attribute = static_cast<uint32_t>(index);
    return true;
}

// The slot is not checked against the material count here, because the count can change after
// binding; the get and set calls test it each time.
int32_t RendererAnimationBinding::BindValue(Object&, const GenericBinding& binding, BoundCurve& bound) const
{
    bound.targetPtr = reinterpret_cast<void*>(static_cast<uintptr_t>(binding.attribute));
    return Orvix::Material::kClassID;
}

// A slot past the end is ignored; animation never grows the material array.
void RendererAnimationBinding::SetPPtrValue(const BoundCurve& bound, int32_t instanceID) const
{
    Renderer* renderer = RendererOf(bound);
    const uint32_t index = Payload(bound);
    if (renderer != nullptr && index < static_cast<uint32_t>(renderer->GetMaterialCount()))
        renderer->SetMaterialSlot(instanceID, static_cast<int32_t>(index));
}

int32_t RendererAnimationBinding::GetPPtrValue(const BoundCurve& bound) const
{
    Renderer* renderer = RendererOf(bound);
    const uint32_t index = Payload(bound);
    if (renderer == nullptr || index >= static_cast<uint32_t>(renderer->GetMaterialCount()))
        return 0;
    return renderer->GetMaterial(static_cast<int32_t>(index));
}

bool RendererMaterialAnimationBinding::GenerateBinding(const char* attribute, bool isPPtrCurve, GenericBinding& outBinding) const
{
    if (isPPtrCurve || attribute == nullptr || std::strncmp(attribute, kMaterialPrefix, sizeof(kMaterialPrefix) - 1) != 0)
        return false;
    const char* rest = attribute + sizeof(kMaterialPrefix) - 1;
    const char* dot = std::strchr(rest, '.');
    uint32_t mode = kWholeFloat;
    uint32_t component = 0;
    std::string name = dot != nullptr ? std::string(rest, dot) : std::string(rest);
    if (dot != nullptr)
    {
        // Exactly one character may follow the first dot. The empty case must go first: strchr
        // also matches the terminator, which would yield component 4 and spill into the mode bits.
        if (dot[1] == '\0' || dot[2] != '\0')
            return false;
        static const char kColor[] = "rgba";
        static const char kVector[] = "xyzw";
        // The two sets share no letter, so the letter alone decides the mode: "b" gives colour
        // component 2, "z" vector component 2.
        const char* c = std::strchr(kColor, dot[1]);
        const char* v = std::strchr(kVector, dot[1]);
        if (c != nullptr)
        {
            mode = kColorComponent;
            component = static_cast<uint32_t>(c - kColor);
        }
        else if (v != nullptr)
        {
            mode = kVectorComponent;
            component = static_cast<uint32_t>(v - kVector);
        }
        else
            return false;
    }
    if (name.empty())
        return false;
    // Interned now so that binding finds the name by its hash. Before the registry starts, a
    // request would keep pointers to this call's temporaries: the name then binds only if a shader
    // interns it.
    if (GetShaderPropertyNameRegistry().nameMap != nullptr)
    {
        FastPropertyName interned;
        interned.Init(name.c_str());
    }
    // For "material._Color.g" the mode is 1 and the component 1, so the top four bits are 0x5 and
    // the rest is the masked hash of "_Color".
    outBinding.attribute = (FastPropertyName::ComputeNameHash(name.c_str()) & kNameMask) | (component << kComponentShift) | (mode << kModeShift);
    return true;
}

int32_t RendererMaterialAnimationBinding::BindValue(Object&, const GenericBinding& binding, BoundCurve& bound) const
{
    const int32_t index = FastPropertyName::FindByHash(binding.attribute & kNameMask);
    // A name nobody interned would write an entry no shader reads.
    if (index < 0)
        return -1;
    // Only the name part is exchanged: attribute 0x5ABCDEF1 whose name has index 37 becomes
    // payload 0x50000025.
    const uint32_t payload = (static_cast<uint32_t>(index) & kNameMask) | (binding.attribute & ~kNameMask);
    bound.targetPtr = reinterpret_cast<void*>(static_cast<uintptr_t>(payload));
    return kBoundTypeFloat;
}

// The property block is asked first because SetFloatValue writes there; a value it lacks comes
// from the first material that has the property. Reading does not create a block.
float RendererMaterialAnimationBinding::GetFloatValue(const BoundCurve& bound) const
{
    Renderer* renderer = RendererOf(bound);
    if (renderer == nullptr)
        return 0.0f;
    const uint32_t payload = Payload(bound);
    const FastPropertyName name = NameOf(payload);
    const uint32_t mode = payload >> kModeShift;
    const uint32_t component = (payload >> kComponentShift) & 3u;
    if (const ShaderPropertyBlock* block = renderer->GetCustomProperties())
    {
        float color[4];
        if (mode == kVectorComponent)
        {
            if (const float* value = block->GetVector(name))
                return value[component];
        }
        else if (mode == kColorComponent)
        {
            if (block->GetColor(name, color))
                return color[component];
        }
        else if (const float* value = block->GetFloat(name))
            return *value;
    }
    for (int32_t i = 0; i < renderer->GetMaterialCount(); ++i)
    {
        Orvix::Material* material = dynamic_cast<Orvix::Material*>(Object::IDToPointer(renderer->GetMaterial(i)));
        if (material == nullptr || !material->HasProperty(name))
            continue;
        if (mode == kWholeFloat)
            return material->GetFloat(name);
        // Vector properties are read through the colour getter too, so x, y, z, w arrive as r, g,
        // b, a.
        const ColorRGBAf color = material->GetColor(name);
        const float values[4] = { color.r, color.g, color.b, color.a };
        return values[component];
    }
    return 0.0f;
}

namespace
{
    AnimatedEmissionHook s_EmissionHook = nullptr;
}

void RendererMaterialAnimationBinding::SetFloatValue(const BoundCurve& bound, float value) const
{
    Renderer* renderer = RendererOf(bound);
    if (renderer == nullptr)
        return;
    const uint32_t payload = Payload(bound);
    const FastPropertyName name = NameOf(payload);
    const uint32_t mode = payload >> kModeShift;
    const int32_t component = static_cast<int32_t>((payload >> kComponentShift) & 3u);
    ShaderPropertyBlock& block = renderer->GetOrCreatePropertyBlock();
    if (mode == kVectorComponent)
        block.SetComponent(name, value, 4, component);
    else if (mode == kColorComponent)
        block.SetAnimatedComponent(name, value, 4, component);
    else
        block.SetFloat(name, value);
    // Computed after the write, so that the hash takes in the new value.
    block.ComputeHash();
    // The realtime GI takes an animated emission into its albedo data without a render.
    static const FastPropertyName kEmission = MakePropertyName("_EmissionColor");
    // Only colour curves reach the hook: "_EmissionColor.r" does, "_EmissionColor.x" does not.
    // Indices 0xFFFE and 0xFFFF are left out.
    if (s_EmissionHook != nullptr && mode == kColorComponent && name == kEmission && renderer->m_LightmapIndexDynamic < 0xFFFE)
    {
        float colour[4];
        // A curve carries one channel, so the whole colour is read back from the block. With r, g
        // and b animated the hook runs three times, and the earlier calls still see the old values
        // of channels not yet written.
        if (block.GetColor(name, colour))
            s_EmissionHook(*renderer, ColorRGBAf(colour[0], colour[1], colour[2], colour[3]));
    }
}

// There is one hook at a time: a new one replaces the last, and null turns the reports off.
void SetAnimatedEmissionHook(AnimatedEmissionHook hook)
{
    s_EmissionHook = hook;
}

// Without the module this returns with nothing registered and does not retry, so the module must
// be in place before the call.
void RegisterRendererAnimationBindings()
{
    IAnimation* animation = GetIAnimation();
    if (animation == nullptr)
        return;
    animation->RegisterAnimationBinding(Renderer::kClassID, kRendererMaterialSlotBinding, &s_SlotBinding);
    animation->RegisterAnimationBinding(Renderer::kClassID, kRendererMaterialPropertyBinding, &s_MaterialBinding);
}
