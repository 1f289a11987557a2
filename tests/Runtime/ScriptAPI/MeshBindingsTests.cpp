// The mesh, renderer and screen script API from script code: a quad built from lists read back,
// lists read by their count, the mesh's refusals as scripts meet them (vertex limit, short arrays,
// triangle checks, submesh bounds, unreadable meshes), the mended UV dimension check, renderer
// materials and their instances, BoneWeight's equalities and the full-screen request rule.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Tarmic/ClassLibrary/Collections.h"
#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicReflection.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/Shaders/Material.h"
#include "Scripts/Engine/InternalCallTables.h"
#include "Scripts/Engine/Material.h"
#include "Scripts/Engine/Mesh.h"
#include "Scripts/Engine/Renderer.h"
#include "tests/Runtime/ScriptAPI/GraphicsScriptWorld.h"
#include "tests/Support/LogCapture.h"

namespace
{
    using OrvixEngine::Vector2;
    using OrvixEngine::Vector3;
    using OrvixEngine::Vector4;
    template<class T>
    using ScriptList = System::Collections::Generic::List<T>;
    // The unqualified ::Mesh is the engine's native class, so the script-side class gets its own
    // name here. A script mesh reaches its native one through m_CachedPtr.
    typedef OrvixEngine::Mesh ScriptMesh;

    // Copies the values into a new script list through Add, so the list's count ends as the number
    // of values whatever the capacity. A capacity above zero is set before the first Add and
    // leaves storage longer than the count: ListOf(Quad(), 16) holds 4 elements in room for 16.
    // Zero leaves the list to grow by itself.
    template<class T>
    ScriptList<T>* ListOf(const std::vector<T>& values, int32_t capacity = 0)
    {
        ScriptList<T>* list = ScriptList<T>::New();
        if (capacity > 0)
            list->set_Capacity(capacity);
        for (const T& value : values)
            list->Add(value);
        return list;
    }

    // The corners run around the square, so the index lists 0, 1, 2 and 0, 2, 3 split it into two
    // triangles. With 4 vertices the highest valid index is 3, which the bounds cases below rely
    // on.
    std::vector<Vector3> Quad()
    {
        return { Vector3::Make(0, 0, 0), Vector3::Make(1, 0, 0), Vector3::Make(1, 1, 0), Vector3::Make(0, 1, 0) };
    }

    ::Mesh& NativeOf(ScriptMesh* mesh)
    {
        // The cast is unchecked and its result is dereferenced, so this may be called only while
        // the script mesh has a live native mesh behind it.
        return *static_cast<::Mesh*>(mesh->m_CachedPtr);
    }

    // The name is what the renderer test follows: a copy made for a renderer carries its source's
    // name with " (Instance)" added.
    Orvix::Material* NewMaterial(const char* name)
    {
        Orvix::Material* material = Orvix::Material::CreateMaterial(nullptr, 0);
        material->SetName(name);
        return material;
    }
}

// The vertex, UV and index lists have room for 16, 9 and 32 elements but hold 4, 4 and 6. An
// upload that went by the capacity would give a wrong vertex count or log a refusal, so the empty
// log and the count of 4 together rule that out.
TEST(MeshScriptAPI, AQuadBuiltFromListsReadsBackAndListsCountTheirElementsNotTheirCapacity)
{
    GraphicsScriptWorld world;
    LogCapture log;
    ScriptMesh* mesh = ScriptMesh::New();
    ASSERT_NE(mesh->m_CachedPtr, nullptr);
    // The script object keeps the instance ID beside the pointer, and both have to name the same
    // native object.
    EXPECT_EQ(static_cast<::Object*>(mesh->m_CachedPtr)->GetInstanceID(), mesh->m_InstanceID);

    // Vertices go in first, because the other channels are checked against the vertex count and
    // triangle indices must lie below it.
    mesh->SetVertices(ListOf(Quad(), 16));
    mesh->SetUVs(0, ListOf(std::vector<Vector2>{ Vector2::Make(0, 0), Vector2::Make(1, 0), Vector2::Make(1, 1), Vector2::Make(0, 1) }, 9));
    mesh->SetColors(ListOf(std::vector<OrvixEngine::Color32>(4, OrvixEngine::Color32::Make(10, 20, 30, 40))));
    mesh->SetTriangles(ListOf(std::vector<int32_t>{ 0, 1, 2, 0, 2, 3 }, 32), 0);
    // The streamed part is evaluated only when the expectation fails, so Messages()[0] is not read
    // from an empty list.
    EXPECT_TRUE(log.Messages().empty()) << log.Messages()[0];
    EXPECT_EQ(NativeOf(mesh).GetVertexCount(), 4u);

    Tarmic::Array<Vector3>* vertices = mesh->get_vertices();
    ASSERT_EQ(vertices->m_Length, 4u);
    // Element 2 is the corner (1, 1, 0), where both x and y differ from their zero defaults.
    EXPECT_EQ((*vertices)[2].x, 1.0f);
    EXPECT_EQ((*vertices)[2].y, 1.0f);
    Tarmic::Array<Vector2>* uv = mesh->get_uv();
    ASSERT_EQ(uv->m_Length, 4u);
    EXPECT_EQ((*uv)[3].y, 1.0f);
    // Blue is the third value given to Make(10, 20, 30, 40), so a swap of red and blue would read
    // 10 here.
    EXPECT_EQ((*mesh->get_colors32())[1].b, 30);
    Tarmic::Array<int32_t>* indices = mesh->GetIndices(0);
    ASSERT_EQ(indices->m_Length, 6u);
    EXPECT_EQ((*indices)[5], 3);
    // Absent channels read as empty arrays, never null.
    EXPECT_EQ(mesh->get_normals()->m_Length, 0u);
    EXPECT_EQ(mesh->get_tangents()->m_Length, 0u);
    EXPECT_EQ(mesh->get_uv2()->m_Length, 0u);

    mesh->Clear();
    EXPECT_EQ(mesh->get_vertices()->m_Length, 0u);
}

// The refusals are log messages, not exceptions. The steps share one mesh and depend on their
// order: the quad and its triangle have to be in place before the short vertex array, the short
// channels and the bad index lists can be refused for the reason under test.
TEST(MeshScriptAPI, TheMeshChecksReachScriptsAsLoggedRefusals)
{
    GraphicsScriptWorld world;
    ScriptMesh* mesh = ScriptMesh::New();
    ::Mesh& native = NativeOf(mesh);

    struct VertexCase
    {
        uint32_t count;
        bool accepted;
    };
    // The two counts sit on either side of the limit. The accepted one has to run first, since the
    // refused one is expected to leave its 65535 vertices in place.
    for (const VertexCase c : { VertexCase{ 65535, true }, VertexCase{ 65536, false } })
    {
        // A new capture for each case keeps one case's message from counting for the other.
        LogCapture log;
        mesh->SetVertices(ListOf(std::vector<Vector3>(c.count, Vector3::Make(0, 0, 0))));
        // Comparing with the negated flag checks both directions: the text must appear for 65536
        // and must be absent for 65535.
        EXPECT_EQ(log.Contains("Mesh.vertices is too large. A mesh may not have more than 65000 vertices."), !c.accepted) << c.count;
        EXPECT_EQ(native.GetVertexCount(), 65535u);
    }

    // No triangles exist yet, so shrinking from 65535 vertices to 4 is allowed. The triangle set
    // next refers to index 3, and from then on the mesh needs at least 4 vertices.
    mesh->SetVertices(ListOf(Quad()));
    mesh->SetTriangles(ListOf(std::vector<int32_t>{ 0, 1, 3 }), 0);
    {
        LogCapture log;
        // Three vertices have the indices 0 to 2, but the triangle 0, 1, 3 still needs index 3, so
        // the array is refused and the quad stays.
        mesh->SetVertices(ListOf(std::vector<Vector3>(3, Vector3::Make(0, 0, 0))));
        EXPECT_TRUE(log.Contains("Mesh.vertices is too small. The supplied vertex array has less vertices than are referenced by the triangles array."));
        EXPECT_EQ(native.GetVertexCount(), 4u);
    }

    // Pairs a refusal text with the setter that causes it. The setter is a plain function pointer,
    // so the lambdas in the table may not capture anything.
    struct ChannelCase
    {
        const char* text;
        void (*set)(ScriptMesh*, uint32_t count);
    };
    // The UV texts do not simply follow the channel number: channel 1 reports as Mesh.uv2, while
    // channel 2 reports as plain Mesh.uv.
    const ChannelCase channels[] = {
        { "Mesh.normals is out of bounds.", [](ScriptMesh* m, uint32_t n) { m->SetNormals(ListOf(std::vector<Vector3>(n, Vector3::Make(0, 0, 1)))); } },
        { "Mesh.tangents is out of bounds.", [](ScriptMesh* m, uint32_t n) { m->SetTangents(ListOf(std::vector<Vector4>(n, Vector4::Make(1, 0, 0, 1)))); } },
        { "Mesh.uv is out of bounds.", [](ScriptMesh* m, uint32_t n) { m->SetUVs(2, ListOf(std::vector<Vector2>(n, Vector2::Make(0, 0)))); } },
        { "Mesh.uv2 is out of bounds.", [](ScriptMesh* m, uint32_t n) { m->SetUVs(1, ListOf(std::vector<Vector2>(n, Vector2::Make(0, 0)))); } },
    };
    for (const ChannelCase& c : channels)
    {
        SCOPED_TRACE(c.text);
        LogCapture log;
        // Three elements for 4 vertices are one short, so the channel is refused.
        c.set(mesh, 3);
        EXPECT_TRUE(log.Contains(c.text));
        // The matching count is accepted and leaves the channel present, which the check of 4
        // normals after the loop depends on.
        c.set(mesh, 4);
    }
    EXPECT_EQ(mesh->get_normals()->m_Length, 4u);
    mesh->SetNormals(nullptr);
    EXPECT_EQ(mesh->get_normals()->m_Length, 0u) << "a null list removes the channel";

    {
        LogCapture log;
        // Four indices are all within range, so only the multiple-of-3 rule can refuse them.
        mesh->SetTriangles(ListOf(std::vector<int32_t>{ 0, 1, 2, 3 }), 0);
        EXPECT_TRUE(log.Contains("Failed setting triangles. The number of supplied triangle indices must be a multiple of 3."));
        // Three indices satisfy the count rule, but index 4 is one past the last of the 4
        // vertices, so here the bounds check refuses.
        mesh->SetTriangles(ListOf(std::vector<int32_t>{ 0, 1, 4 }), 0);
        EXPECT_TRUE(log.Contains("Failed setting triangles. Some indices are referencing out of bounds vertices. IndexCount: 3, VertexCount: 4"));
        // The mesh has a single submesh, number 0, and setting triangles on number 1 does not add
        // another.
        mesh->SetTriangles(ListOf(std::vector<int32_t>{ 0, 1, 2 }), 1);
        EXPECT_TRUE(log.Contains("Failed setting triangles. Submesh index is out of bounds."));
        EXPECT_EQ(mesh->GetIndices(0)->m_Length, 3u) << "the refused calls kept the triangle";
        // Reading a submesh that does not exist logs a message and still gives an empty array, not
        // null.
        EXPECT_EQ(mesh->GetIndices(1)->m_Length, 0u);
        EXPECT_TRUE(log.Contains("Failed getting indices. Submesh index is out of bounds."));
    }
}

// The mesh is filled before the readable flag is turned off, because afterwards the setters
// refuse. The calls all run first and their texts are looked up together at the end; the name set
// on the native mesh appears in each text.
TEST(MeshScriptAPI, AMeshThatIsNotReadableRefusesEverythingButClear)
{
    GraphicsScriptWorld world;
    ScriptMesh* mesh = ScriptMesh::New();
    mesh->SetVertices(ListOf(Quad()));
    mesh->SetTriangles(ListOf(std::vector<int32_t>{ 0, 1, 2 }), 0);
    NativeOf(mesh).SetIsReadable(false);
    NativeOf(mesh).SetName("Locked");

    LogCapture log;
    EXPECT_EQ(mesh->get_vertices()->m_Length, 0u);
    EXPECT_EQ(mesh->get_normals()->m_Length, 0u);
    EXPECT_EQ(mesh->get_uv2()->m_Length, 0u);
    EXPECT_EQ(mesh->get_colors32()->m_Length, 0u);
    EXPECT_EQ(mesh->GetIndices(0)->m_Length, 0u);
    // Eight vertices would be a valid array for this mesh, so the flag is the only ground for
    // refusing it. The vertex count of 4 checked below shows that nothing was written.
    mesh->SetVertices(ListOf(std::vector<Vector3>(8, Vector3::Make(0, 0, 0))));
    mesh->SetUVs(0, ListOf(std::vector<Vector2>(4, Vector2::Make(0, 0))));
    mesh->SetTriangles(ListOf(std::vector<int32_t>{ 0, 1, 3 }), 0);
    mesh->RecalculateBounds();
    for (const char* text : { "Not allowed to access vertices on mesh 'Locked'", "Not allowed to access normals on mesh 'Locked'",
             "Not allowed to access uv2 on mesh 'Locked'", "Not allowed to access colors on mesh 'Locked'", "Not allowed to access uvs on mesh 'Locked'",
             "Not allowed to call GetIndices() on mesh 'Locked'", "Not allowed to call SetTriangles() on mesh 'Locked'",
             "Not allowed to call RecalculateBounds() on mesh 'Locked'" })
        EXPECT_TRUE(log.Contains(text)) << text;
    EXPECT_EQ(NativeOf(mesh).GetVertexCount(), 4u);
    // Clear works although the flag is still off, taking the mesh from 4 vertices to 0.
    mesh->Clear(false);
    EXPECT_EQ(NativeOf(mesh).GetVertexCount(), 0u);
}

// The UV cases use the internal call directly, because it takes the dimension as an argument apart
// from the list, so the two can disagree.
TEST(MeshScriptAPI, UVListsMustMatchTheirDimensionAndListsTheirStorage)
{
    GraphicsScriptWorld world;
    ScriptMesh* mesh = ScriptMesh::New();
    mesh->SetVertices(ListOf(Quad()));
    ScriptList<Vector2>* uvs = ListOf(std::vector<Vector2>(4, Vector2::Make(0.5f, 0.25f)));

    // A dimension that is not the elements' float count would read past the list.
    LogCapture log;
    // A Vector2 holds two floats, so 2 is the only dimension that fits this list and each of these
    // must be refused. The dimension is the last argument and the UV channel the one before it.
    for (int32_t dimension : { 3, 4, 0, 7 })
        OrvixEngine::CallInternal<OrvixEngine::InternalCalls::Mesh_SetUVInternal>(mesh, uvs, 0, dimension);
    // The text names the dimension asked for, here the 3 of the first pass. The missing channel
    // checked next covers all the passes, since a single accepted one would have created it.
    EXPECT_TRUE(log.Contains("Mesh.SetUVs: the list's elements do not hold 3 floats each; the UVs are unchanged."));
    EXPECT_FALSE(NativeOf(mesh).GetVertexData().HasChannel(kShaderChannelTexCoord0));
    OrvixEngine::CallInternal<OrvixEngine::InternalCalls::Mesh_SetUVInternal>(mesh, ListOf(Quad()), 0, 3);
    EXPECT_TRUE(NativeOf(mesh).GetVertexData().HasChannel(kShaderChannelTexCoord0)) << "Vector3 elements with dimension 3";
    // Not a list at all.
    OrvixEngine::CallInternal<OrvixEngine::InternalCalls::Mesh_SetUVInternal>(mesh, Tarmic::StringNewUTF8("uv"), 1, 2);
    // Nothing else in this test fills channel 1, so its absence shows that the string was not read
    // as UV elements.
    EXPECT_FALSE(NativeOf(mesh).GetVertexData().HasChannel(kShaderChannelTexCoord1));

    // A count past the list's storage is refused, not read.
    ScriptList<Vector3>* broken = ListOf(Quad());
    // Add keeps the count and the storage in step; writing the count directly is what makes 400
    // against a storage of 4 possible.
    broken->_size = 400;
    LogCapture storage;
    mesh->SetVertices(broken);
    mesh->SetNormals(broken);
    EXPECT_TRUE(storage.Contains("Mesh.SetVertices: the list's count (400) does not fit its storage (4 elements)."));
    EXPECT_EQ(NativeOf(mesh).GetVertexCount(), 4u);
    // Taken as unsigned, -1 would be a huge count, so it has to be refused too and the quad stays.
    broken->_size = -1;
    mesh->SetVertices(broken);
    EXPECT_EQ(NativeOf(mesh).GetVertexCount(), 4u);
}

// get_sharedMaterial gives the material in the first slot as it is, while get_material and
// get_materials put copies into the slots and return those.
TEST(RendererScriptAPI, MaterialsKeepTheirEntriesAndInstancesAreMadeOnce)
{
    GraphicsScriptWorld world;
    MeshRenderer& renderer = world.MakeRenderer("three");
    // With no slots, the single getter gives null and the array getter an empty array.
    renderer.SetMaterialCount(0);
    OrvixEngine::Renderer* script = ScriptOf<OrvixEngine::Renderer>(&renderer);
    EXPECT_EQ(script->get_sharedMaterial(), nullptr);
    EXPECT_EQ(script->get_materials()->m_Length, 0u);

    Orvix::Material* shared[3] = { NewMaterial("A"), NewMaterial("B"), NewMaterial("C") };
    renderer.SetMaterialCount(3);
    // A slot takes the material's instance ID, not a pointer to it.
    for (int32_t i = 0; i < 3; ++i)
        renderer.SetMaterialSlot(shared[i]->GetInstanceID(), i);
    EXPECT_EQ(script->get_sharedMaterial(), ScriptOf<OrvixEngine::Material>(shared[0]));

    OrvixEngine::Material* instance = script->get_material();
    ASSERT_NE(instance, nullptr);
    EXPECT_STREQ(static_cast<Orvix::Material*>(instance->m_CachedPtr)->GetName(), "A (Instance)");
    EXPECT_EQ(script->get_material(), instance) << "the copy is made once";
    // Slot 0 already holds its copy and must come back as the same object, not as a copy of the
    // copy. B and C get their copies in this call.
    Tarmic::Array<OrvixEngine::Material*>* all = script->get_materials();
    ASSERT_EQ(all->m_Length, 3u);
    EXPECT_EQ((*all)[0], instance);
    EXPECT_STREQ(static_cast<Orvix::Material*>((*all)[2]->m_CachedPtr)->GetName(), "C (Instance)");

    OrvixEngine::Material* replacement = ScriptOf<OrvixEngine::Material>(NewMaterial("D"));
    // Setting the single material replaces slot 0 and leaves the other two slots alone, so the
    // count stays 3.
    script->set_material(replacement);
    EXPECT_EQ(renderer.GetMaterialCount(), 3);
    EXPECT_EQ(script->get_sharedMaterial(), replacement);
    // Null empties the first slot but does not remove it.
    script->set_sharedMaterial(nullptr);
    EXPECT_EQ(renderer.GetMaterialCount(), 3);
    EXPECT_EQ(script->get_sharedMaterial(), nullptr);

    // A renderer with none: set makes one entry, and get_material copies the default material.
    MeshRenderer& bare = world.MakeRenderer("none");
    bare.SetMaterialCount(0);
    OrvixEngine::Renderer* bareScript = ScriptOf<OrvixEngine::Renderer>(&bare);
    OrvixEngine::Material* fromDefault = bareScript->get_material();
    ASSERT_NE(fromDefault, nullptr);
    EXPECT_EQ(bare.GetMaterialCount(), 1);
    MeshRenderer& other = world.MakeRenderer("set");
    other.SetMaterialCount(0);
    ScriptOf<OrvixEngine::Renderer>(&other)->set_material(replacement);
    EXPECT_EQ(other.GetMaterialCount(), 1);

    // Written on the native side and read through the script object; the negative order also shows
    // that the sign survives.
    renderer.SetSortingOrder(-3);
    renderer.SetSortingLayerID(77);
    EXPECT_EQ(script->get_sortingOrder(), -3);
    EXPECT_EQ(script->get_sortingLayerID(), 77);
    script->set_enabled(false);
    EXPECT_FALSE(renderer.GetEnabled());
    EXPECT_FALSE(script->get_enabled());
}

TEST(BoneWeightScriptAPI, EqualityIsApproximateButEqualsIsExact)
{
    // The empty braces zero all weights and indices, so the fields not set below compare equal.
    OrvixEngine::BoneWeight a{};
    a.set_weight0(0.5f);
    a.set_weight1(0.5f);
    a.set_boneIndex0(1);
    a.set_boneIndex1(2);
    OrvixEngine::BoneWeight b = a;
    // Near 0.5 neighbouring floats are about 6e-8 apart, so adding 1e-6 really changes the stored
    // value. The operator still accepts the difference, while Equals does not.
    b.set_weight1(0.5f + 1e-6f);
    EXPECT_TRUE(OrvixEngine::BoneWeight::OpEquality(a, b));
    EXPECT_FALSE(a.Equals(Tarmic::ValueBox(OrvixEngine::BoneWeight::Class(), &b)));
    EXPECT_TRUE(a.Equals(Tarmic::ValueBox(OrvixEngine::BoneWeight::Class(), &a)));
    EXPECT_FALSE(a.Equals(nullptr));
    // These are the same four numbers as a's weights, so the type of the boxed value has to decide
    // the answer.
    Vector4 notABoneWeight = Vector4::Make(0.5f, 0.5f, 0, 0);
    EXPECT_FALSE(a.Equals(Tarmic::ValueBox(Vector4::Class(), &notABoneWeight)));
    // Copying a again removes the weight difference, which leaves boneIndex3 as the only field
    // that differs.
    b = a;
    b.set_boneIndex3(9);
    EXPECT_TRUE(OrvixEngine::BoneWeight::OpInequality(a, b));

    // h(i0) ^ h(i1) << 2 ^ h(i2) >> 2 ^ h(i3) >> 1 ^ h(w0) << 5 ^ h(w1) << 4 ^ h(w2) >> 4 ^ h(w3) >> 3,
    // shifts on the signed values arithmetic.
    OrvixEngine::BoneWeight c{};
    // The third index and the third weight are negative so that a logical shift would give another
    // result: -8 >> 2 is -2, or 0xFFFFFFFE, where a logical shift gives 0x3FFFFFFE.
    c.set_boneIndex0(3);
    c.set_boneIndex1(5);
    c.set_boneIndex2(-8);
    c.set_boneIndex3(6);
    c.set_weight0(1.0f);
    c.set_weight2(-2.0f);
    // These are the IEEE 754 bit patterns of 1.0f and -2.0f. Being unsigned, the left shift simply
    // drops the high bits: 0x3F800000 << 5 becomes 0xF0000000. The second and fourth weights are
    // zero and add nothing, so the whole expression comes to 0xF3FFFFEA.
    const uint32_t one = 0x3F800000u, minusTwo = 0xC0000000u;
    const uint32_t expected = 3u ^ (5u << 2) ^ static_cast<uint32_t>(-8 >> 2) ^ (6u >> 1) ^ (one << 5) ^
        static_cast<uint32_t>(static_cast<int32_t>(minusTwo) >> 4);
    EXPECT_EQ(static_cast<uint32_t>(c.GetHashCode()), expected);
}

TEST(ScreenScriptAPI, SizesAndTheFullScreenRequestRule)
{
    GraphicsScriptWorld world;
    EXPECT_EQ(OrvixEngine::Screen::get_width(), 640);
    EXPECT_EQ(OrvixEngine::Screen::get_height(), 480);
    EXPECT_EQ(OrvixEngine::Screen::get_dpi(), 326.0f);
    EXPECT_TRUE(OrvixEngine::Screen::get_fullScreen());

    // A requested value of -1 means that no request is pending; 0 asks for windowed and 1 for full
    // screen.
    OrvixEngine::Screen::set_fullScreen(true);
    EXPECT_EQ(world.screen.GetRequestedFullscreen(), -1) << "the current value makes no request";
    OrvixEngine::Screen::set_fullScreen(false);
    EXPECT_EQ(world.screen.GetRequestedFullscreen(), 0);
    // The pending request counts as the current state.
    world.screen.fullscreen = false;
    // The screen and the pending request both say windowed at this point, so asking for full
    // screen is a change and replaces the request.
    OrvixEngine::Screen::set_fullScreen(true);
    EXPECT_EQ(world.screen.GetRequestedFullscreen(), 1);
    // The screen itself still says windowed, but full screen is already pending, so the repeated
    // call leaves the request at 1.
    OrvixEngine::Screen::set_fullScreen(true);
    EXPECT_EQ(world.screen.GetRequestedFullscreen(), 1);
}
