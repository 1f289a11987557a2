// The renderers' animation bindings: material slots and material properties through the property
// block, and their registration with the animation module.
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Core/Destroy/DestroyObject.h"
#include "Runtime/Core/Managers/IAnimation.h"
#include "Runtime/Core/Managers/ModuleSlots.h"
#include "Runtime/Renderers/RendererAnimationBinding.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderPropertyBlock.h"
#include "tests/Runtime/Renderers/RendererWorld.h"

namespace
{
    // The low 28 bits of a generated attribute belong to the property name; bits 30-31 hold the
    // mode and bits 28-29 the component. For "material._Color.a", mode 1 and component 3 make the
    // top four bits 0111, so they have to be masked off before names are compared.
    constexpr uint32_t kPropertyNameMask = 0x0FFFFFFFu;

    Orvix::Material& MakeSlotMaterial()
    {
        return *static_cast<Orvix::Material*>(Object::Produce(Orvix::Material::kClassID, 0, kMemBaseObject, kCreateNormal));
    }

    // Sets only the kind and the target renderer. The tests call BindValue on the result before
    // any get or set, because that call fills in targetPtr.
    BoundCurve BoundOnRenderer(Renderer& renderer, int32_t kind)
    {
        BoundCurve bound;
        bound.kind = kind;
        bound.targetObject = &renderer;
        return bound;
    }

    // Stands in for the animation module and keeps each registration in call order, which the last
    // test relies on when it indexes the entries. The binding pointers are stored as given and are
    // not owned here.
    class RecordingBindingModule : public IAnimation
    {
    public:
        void RegisterAnimationBinding(int32_t classID, int32_t bindingType, IAnimationBinding* binding) override
        {
            registered.push_back({ classID, bindingType, binding });
        }
        struct Entry
        {
            int32_t classID;
            int32_t type;
            IAnimationBinding* binding;
        };
        std::vector<Entry> registered;
    };
}

TEST(RendererAnimationBindingTest, MaterialSlotNamesBindOnReferenceCurvesOnly)
{
    const RendererAnimationBinding binding;
    struct Case
    {
        const char* attribute;
        bool pptr;
        bool accepted;
        // Compared only on accepted rows; the 0 on a rejected row is filler.
        uint32_t index;
    };
    // The same slot name is accepted for a reference curve and refused for a value curve. The
    // other refusals cover a negative index, a non-digit, a missing closing bracket, an empty
    // index and a different property.
    const Case cases[] = {
        { "m_Materials.Array.data[2]", true, true, 2 },
        { "m_Materials.Array.data[0]", true, true, 0 },
        { "m_Materials.Array.data[2]", false, false, 0 },
        { "m_Materials.Array.data[-1]", true, false, 0 },
        { "m_Materials.Array.data[x]", true, false, 0 },
        { "m_Materials.Array.data[2", true, false, 0 },
        { "m_Materials.Array.data[]", true, false, 0 },
        { "m_Sprite", true, false, 0 },
    };
    for (const Case& c : cases)
    {
        GenericBinding generic;
        EXPECT_EQ(binding.GenerateBinding(c.attribute, c.pptr, generic), c.accepted) << c.attribute;
        if (c.accepted)
        {
            EXPECT_EQ(generic.attribute, c.index) << c.attribute;
        }
    }
}

TEST(RendererAnimationBindingTest, SlotWritesReachOnlySlotsTheRendererHas)
{
    RendererWorld world;
    MeshRenderer& renderer = world.MakeMeshObject(&world.MakeCube(), Vector3f(0.0f, 0.0f, 0.0f));
    Orvix::Material& first = MakeSlotMaterial();
    Orvix::Material& second = MakeSlotMaterial();
    renderer.SetMaterialCount(2);
    renderer.SetMaterialSlot(first.GetInstanceID(), 0);
    const RendererAnimationBinding binding;
    // With two slots, index 1 is the last one that exists and 5 lies past the end.
    for (uint32_t index : { 1u, 5u })
    {
        GenericBinding generic;
        generic.attribute = index;
        BoundCurve bound = BoundOnRenderer(renderer, kRendererMaterialSlotBinding);
        // Binding succeeds for slot 5 as well, so a missing slot shows only when it is written or
        // read: the write is dropped and the read gives 0.
        ASSERT_EQ(binding.BindValue(renderer, generic, bound), Orvix::Material::kClassID);
        binding.SetPPtrValue(bound, second.GetInstanceID());
        EXPECT_EQ(binding.GetPPtrValue(bound), index == 1 ? second.GetInstanceID() : 0);
    }
    // The count is still 2, so the write to slot 5 did not grow the list, and slot 0 keeps its
    // first material.
    EXPECT_EQ(renderer.GetMaterialCount(), 2);
    EXPECT_EQ(renderer.GetMaterial(0), first.GetInstanceID());
    EXPECT_EQ(renderer.GetMaterial(1), second.GetInstanceID());
    DestroySingleObject(&first);
    DestroySingleObject(&second);
}

TEST(RendererAnimationBindingTest, MaterialPropertyNamesCarryTheirModeAndComponent)
{
    EnsureRendererTestEnvironment();
    const RendererMaterialAnimationBinding binding;
    struct Case
    {
        const char* attribute;
        bool accepted;
        // Mode 1 goes with an rgba suffix, 0 with an xyzw suffix and 2 with no suffix. Both letter
        // sets count components from 0, so ".z" gives 2 and ".a" gives 3.
        uint32_t mode;
        uint32_t component;
    };
    const Case cases[] = {
        { "material._Color.a", true, 1, 3 },
        { "material._Color.r", true, 1, 0 },
        { "material._Color.z", true, 0, 2 },
        { "material._Color.x", true, 0, 0 },
        { "material._Color", true, 2, 0 },
        { "material._Color.q", false, 0, 0 },
        { "material._Color.rg", false, 0, 0 },
        { "material._Color.", false, 0, 0 },
        { "materials._Color", false, 0, 0 },
    };
    for (const Case& c : cases)
    {
        GenericBinding generic;
        ASSERT_EQ(binding.GenerateBinding(c.attribute, false, generic), c.accepted) << c.attribute;
        if (!c.accepted)
            continue;
        EXPECT_EQ(generic.attribute >> 30, c.mode) << c.attribute;
        EXPECT_EQ((generic.attribute >> 28) & 3u, c.component) << c.attribute;
        // Both sides are masked because the hash's own top four bits give way to mode and
        // component.
        EXPECT_EQ(generic.attribute & kPropertyNameMask, FastPropertyName::ComputeNameHash("_Color") & kPropertyNameMask);
    }
    GenericBinding generic;
    // Material properties bind on value curves only, the reverse of material slots.
    EXPECT_FALSE(binding.GenerateBinding("material._Color", true, generic));
}

TEST(RendererAnimationBindingTest, PropertyWritesGoToTheRenderersBlockAndLeaveTheSharedMaterial)
{
    RendererWorld world;
    MeshRenderer& renderer = world.MakeMeshObject(&world.MakeCube(), Vector3f(0.0f, 0.0f, 0.0f));
    Orvix::Material& shared = MakeSlotMaterial();
    renderer.SetMaterialCount(1);
    renderer.SetMaterialSlot(shared.GetInstanceID(), 0);
    const RendererMaterialAnimationBinding binding;

    GenericBinding alpha;
    ASSERT_TRUE(binding.GenerateBinding("material._Color.a", false, alpha));
    BoundCurve bound = BoundOnRenderer(renderer, kRendererMaterialPropertyBinding);
    ASSERT_EQ(binding.BindValue(renderer, alpha, bound), kBoundTypeFloat);
    const FastPropertyName color = MakePropertyName("_Color");
    // After binding, targetPtr carries a packed number instead of an address. Its low 28 bits
    // equal the property's index, whereas the generated attribute held bits of the name's hash.
    EXPECT_EQ(static_cast<int32_t>(reinterpret_cast<uintptr_t>(bound.targetPtr) & kPropertyNameMask), color.index);
    // Neither the block nor the material has it yet.
    EXPECT_EQ(binding.GetFloatValue(bound), 0.0f);
    binding.SetFloatValue(bound, 0.25f);
    ASSERT_NE(renderer.GetCustomProperties(), nullptr);
    float value[4] = {};
    ASSERT_TRUE(renderer.GetCustomProperties()->GetColor(color, value));
    // The ".a" suffix selected component 3, so the write lands in the fourth float of the colour.
    EXPECT_FLOAT_EQ(value[3], 0.25f);
    EXPECT_FLOAT_EQ(binding.GetFloatValue(bound), 0.25f);
    EXPECT_FALSE(shared.HasProperty(color));

    GenericBinding whole;
    // Without a suffix the whole property is bound, and the value is stored in the block as a
    // plain float.
    ASSERT_TRUE(binding.GenerateBinding("material._Glossiness", false, whole));
    BoundCurve glossiness = BoundOnRenderer(renderer, kRendererMaterialPropertyBinding);
    ASSERT_EQ(binding.BindValue(renderer, whole, glossiness), kBoundTypeFloat);
    binding.SetFloatValue(glossiness, 0.75f);
    const float* stored = renderer.GetCustomProperties()->GetFloat(MakePropertyName("_Glossiness"));
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(*stored, 0.75f);
    DestroySingleObject(&shared);
}

TEST(RendererAnimationBindingTest, BothBindingsRegisterWithTheAnimationModuleWhenThereIsOne)
{
    EnsureRendererTestEnvironment();
    IAnimation* previous = GetIAnimation();
    SetIAnimation(nullptr);
    // With no module set, registration has to return quietly. The count of two checked below comes
    // from the second call alone.
    RegisterRendererAnimationBindings();
    RecordingBindingModule module;
    SetIAnimation(&module);
    RegisterRendererAnimationBindings();
    // Restored before the first ASSERT, since a failing ASSERT leaves the function and would
    // otherwise keep the global pointing at the destroyed local module.
    SetIAnimation(previous);
    ASSERT_EQ(module.registered.size(), 2u);
    EXPECT_EQ(module.registered[0].classID, 25);
    EXPECT_EQ(module.registered[0].type, 21);
    EXPECT_EQ(module.registered[1].classID, 25);
    EXPECT_EQ(module.registered[1].type, 22);
    GenericBinding generic;
    // Resolving a name of each form shows that the slot binding was registered under type 21 and
    // the property binding under 22, not the other way round.
    EXPECT_TRUE(module.registered[0].binding->GenerateBinding("m_Materials.Array.data[1]", true, generic));
    EXPECT_TRUE(module.registered[1].binding->GenerateBinding("material._Color", false, generic));
}
