// The skinned renderer on the recording device: the frame's step writes each renderer's skinned
// vertices into its skin vertex buffer through the device's buffer-write jobs, blend shapes first,
// against a scalar reference over the bone counts, channel sets and strides the kernels take.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/ClassRegistration.h"
#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/Destroy/BatchDelete.h"
#include "Runtime/Core/Destroy/DestroyObject.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/Managers/IPhysics.h"
#include "Runtime/Core/Managers/ModuleSlots.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Meshes/BlendShapes.h"
#include "Runtime/Renderers/SkinnedMeshRenderer.h"
#include "tests/Runtime/Core/GameObject/GameObjectTestSupport.h"
#include "tests/Runtime/Renderers/RendererWorld.h"
#include "tests/Support/LogCapture.h"

namespace
{
    // Seven is a multiple of neither two nor four, and it is enough for each of the four bones to
    // be the first influence of some vertex.
    const uint32_t kVertexCount = 7;
    // A weight of 60 against a full weight of 100 applies 0.6 of each shape delta, so a shape that
    // is ignored or applied in full gives wrong floats.
    const float kShapeWeight = 60.0f;
    const float kShapeFullWeight = 100.0f;

    // The optional channels of a test mesh, which together set its stride. Positions take 12
    // bytes, normals 12, tangents 16 and each texture-coordinate dimension 4, so { true, true, 2 }
    // gives 12 + 12 + 16 + 8 = 48.
    struct Channels
    {
        bool normals;
        bool tangents;
        // Texture-coordinate dimensions padding the vertex (0 = none).
        int32_t uvDimension;
        // The default lets the shorter initialisers leave out the second set. The mesh that must
        // be too wide is the one that fills it.
        int32_t uv1Dimension = 0;
    };

    // Computes a * b for column-major matrices, where row r of column c sits at r + 4 * c. The
    // result, applied to a point, applies b first. out must not overlap a or b, because it is
    // written while they are still being read.
    void Multiply(const double* a, const double* b, double* out)
    {
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r)
            {
                double sum = 0.0;
                for (int k = 0; k < 4; ++k)
                    sum += a[r + 4 * k] * b[k + 4 * c];
                out[r + 4 * c] = sum;
            }
    }

    // Widening to double keeps the reference's own rounding far below the tolerance of the
    // comparisons.
    void ToDouble(const Matrix4x4f& m, double* out)
    {
        for (int i = 0; i < 16; ++i)
            out[i] = double(m.m_Data[i]);
    }

    // The blend shape's delta for vertex v, where which is 0 for position, 1 for normal and 2 for
    // tangent. MakeMesh stores these values and Reference applies them, so both sides agree by
    // construction. ShapeDelta(2, 1) is (0.2, -0.1, 0.02).
    Vector3f ShapeDelta(uint32_t v, int which)
    {
        return Vector3f(0.1f * float(which + 1), -0.05f * float(v), 0.02f * float(which));
    }

    // The scene the skinning tests share: a root, four bones, and the meshes made on request, with
    // a reference result to hold the renderer's output against. The inner world owns the objects
    // and meshes. Tests declare their renderers after this one, so a renderer is gone before its
    // mesh and bones are.
    struct SkinnedWorld
    {
        SkinnedWorld()
        {
            root = &TransformOf(world.MakeObject("root", Vector3f(1.0f, -2.0f, 0.5f)));
            // A turn of 45 degrees about y: the two numbers are the sine and cosine of 22.5
            // degrees.
            root->SetLocalRotation(Quaternionf(0.0f, 0.3826834f, 0.0f, 0.9238795f));
            // The root's scale is not part of the skinning matrices.
            root->SetLocalScale(Vector3f(2.0f, 2.0f, 2.0f));
            for (int i = 0; i < 4; ++i)
            {
                // The bones differ in place, rotation and x scale, so using the wrong bone's
                // matrix changes the result. Bone 2 stands at (2, 1, -1).
                Transform& bone = TransformOf(world.MakeObject("bone", Vector3f(float(i), 0.5f * float(i), -1.0f)));
                // The components are not of unit length as written, so they are normalised before
                // they serve as a rotation.
                bone.SetLocalRotation(Normalize(Quaternionf(0.1f * float(i), 0.0f, 0.2f, 1.0f)));
                bone.SetLocalScale(Vector3f(1.0f + 0.1f * float(i), 1.0f, 0.9f));
                bones.push_back(&bone);
            }
        }

        // Builds a mesh with the given channels, four influences per vertex, four bind poses and
        // one blend shape. Each call adds another mesh to the world, and earlier ones stay valid
        // until the world ends.
        Mesh& MakeMesh(const Channels& channels)
        {
            Mesh* mesh = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreateNormal));
            // The world takes ownership at once and destroys the mesh in its destructor.
            world.meshes.push_back(mesh);
            std::vector<Vector3f> positions, normals;
            std::vector<float> tangents, uvs;
            std::vector<BoneInfluence> skin(kVertexCount);
            for (uint32_t v = 0; v < kVertexCount; ++v)
            {
                const float f = float(v);
                // No two vertices share a position, so output written to the wrong vertex is
                // noticed. Vertex 2 is at (2.5, -0.5, 1).
                positions.push_back(Vector3f(0.5f + f, -1.0f + 0.25f * f, 2.0f - 0.5f * f));
                normals.push_back(Vector3f(0.0f, 0.6f, 0.8f));
                // The fourth component alternates between 1 and -1, which shows whether skinning
                // carries it over from the right vertex.
                tangents.insert(tangents.end(), { 0.8f, 0.0f, -0.6f, v % 2 == 0 ? 1.0f : -1.0f });
                for (int32_t k = 0; k < channels.uvDimension; ++k)
                    uvs.push_back(0.125f * float(k + 1) + f);
                // The weights add up to 1 and fall from the first influence to the last, so their
                // order is clear when the mesh is asked for fewer bones per vertex.
                const float weights[4] = { 0.4f, 0.3f, 0.2f, 0.1f };
                for (int k = 0; k < 4; ++k)
                {
                    skin[v].weight[k] = weights[k];
                    // The bones rotate with the vertex: vertex 5 uses bones 1, 2, 3 and 0, with
                    // weights 0.4, 0.3, 0.2 and 0.1.
                    skin[v].boneIndex[k] = int32_t((v + uint32_t(k)) % 4);
                }
            }
            mesh->SetVertices(positions.data(), kVertexCount);
            if (channels.normals)
                mesh->SetNormals(normals.data(), kVertexCount);
            if (channels.tangents)
                mesh->SetTangents(tangents.data(), kVertexCount);
            if (channels.uvDimension > 0)
                mesh->SetUV(0, uvs.data(), channels.uvDimension, kVertexCount);
            if (channels.uv1Dimension > 0)
            {
                // Both the size and the values are plain filler: the second set is there to widen
                // the stride, and no test reads it back.
                const std::vector<float> more(size_t(kVertexCount) * size_t(channels.uv1Dimension), 0.5f);
                mesh->SetUV(1, more.data(), channels.uv1Dimension, kVertexCount);
            }
            // One triangle is enough, because skinning goes by vertex: the checks cover all seven
            // vertices although the triangle uses three.
            const uint16_t triangle[3] = { 0, 1, 2 };
            EXPECT_TRUE(mesh->SetTriangles(triangle, 3, 0, kMeshTriangles, Mesh::kIndicesAre16Bit));
            mesh->SetSkin(skin.data(), kVertexCount);
            std::vector<Matrix4x4f> binds(4);
            for (int i = 0; i < 4; ++i)
            {
                // Starting from identity, element 12 is the x translation and element 0 the x
                // scale. Bone 0 keeps the identity, while bone 3 gets a shift of -1.5 and a scale
                // of 1.15, so a bind pose that is left out or swapped shows.
                binds[size_t(i)].SetIdentity();
                binds[size_t(i)].m_Data[12] = -0.5f * float(i);
                binds[size_t(i)].m_Data[0] = 1.0f + 0.05f * float(i);
            }
            mesh->SetBindPoses(binds.data(), 4);

            // One channel of one frame that moves every vertex: applied before skinning.
            BlendShapeData& shapes = mesh->GetBlendShapeDataForEditing();
            MeshBlendShapeChannel channel;
            // The channel names its frames by a range in the shapes list: one frame, starting at
            // 0.
            channel.frameIndex = 0;
            channel.frameCount = 1;
            shapes.channels.push_back(channel);
            MeshBlendShape frame;
            frame.firstVertex = 0;
            frame.vertexCount = kVertexCount;
            // The deltas are given for normals and tangents whatever the mesh holds, so meshes
            // without those channels carry deltas that have nothing to move.
            frame.hasNormals = true;
            frame.hasTangents = true;
            shapes.shapes.push_back(frame);
            // This list runs parallel to the shapes, with one full weight for the one frame.
            shapes.fullWeights.push_back(kShapeFullWeight);
            for (uint32_t v = 0; v < kVertexCount; ++v)
            {
                BlendShapeVertex vertex;
                vertex.vertex = ShapeDelta(v, 0);
                vertex.normal = ShapeDelta(v, 1);
                vertex.tangent = ShapeDelta(v, 2);
                // The delta names the vertex it moves. All vertices are listed here, in order, so
                // the index equals the position in the list.
                vertex.index = v;
                shapes.vertices.push_back(vertex);
            }
            return *mesh;
        }

        // The parameter is the number of influences per vertex (1, 2 or 4) and hides the member of
        // the same name, so the four bone transforms have to be reached through this.
        void SetUp(SkinnedMeshRenderer& renderer, Mesh& mesh, int bones)
        {
            renderer.SetMesh(&mesh);
            renderer.SetBones(this->bones);
            renderer.SetRootBone(root);
            renderer.SetQuality(bones);
            // The shape count is set before the weights, so the one weight has a slot to go to.
            renderer.SetBlendShapeCount(1);
            renderer.SetBlendShapeWeights({ kShapeWeight });
        }

        // The mesh's vertices blended, then skinned by root * bone * bind pose, in double precision;
        // the floats of the channels skinning writes, in stream order.
        std::vector<float> Reference(Mesh& mesh, int bonesPerVertex)
        {
            // The source floats are taken from the mesh's own stream 0, with its real stride and
            // offsets, so the reference doesn't depend on how the channels were packed.
            const VertexData& data = mesh.GetVertexData();
            const uint32_t stride = data.GetStream(0).stride;
            const ChannelInfo& normalChannel = data.GetChannel(kShaderChannelNormal);
            const ChannelInfo& tangentChannel = data.GetChannel(kShaderChannelTangent);
            const bool normals = normalChannel.IsValid();
            // Tangents count just when normals are there too. A mesh with tangents alone is
            // expected to give positions and nothing else, and Written applies the same rule.
            const bool tangents = normals && tangentChannel.IsValid();
            const uint8_t* bytes = data.GetData() + data.GetStream(0).offset;

            double rootMatrix[16];
            // The matrix without scale is the point here: the root's scale of 2 would otherwise
            // halve each skinned coordinate.
            ToDouble(root->GetWorldToLocalMatrixNoScale(), rootMatrix);
            std::vector<std::vector<double>> matrices;
            for (size_t i = 0; i < bones.size(); ++i)
            {
                double world[16], bind[16], boneBind[16];
                ToDouble(bones[i]->GetLocalToWorldMatrix(), world);
                ToDouble(mesh.GetBindPose()[i], bind);
                // A vertex goes through the bind pose first, then the bone's world matrix, then
                // into the root's space. The order of the two products matters, as matrix
                // multiplication does not commute.
                Multiply(world, bind, boneBind);
                std::vector<double> m(16);
                Multiply(rootMatrix, boneBind, m.data());
                matrices.push_back(m);
            }
            uint32_t influenceBytes = 0;
            const uint8_t* influences = static_cast<const uint8_t*>(mesh.GetSkinData(bonesPerVertex, influenceBytes));
            // One influence is stored as a bare 4-byte index. Otherwise a record holds n float
            // weights followed by n integer indices: for four bones that is 32 bytes, with weights
            // in bytes 0 to 15 and indices in 16 to 31.
            const size_t record = bonesPerVertex == 1 ? 4 : size_t(bonesPerVertex) * 8;

            std::vector<float> out;
            // This is 60 / 100, the share of each delta that is added before skinning.
            const double t = double(kShapeWeight / kShapeFullWeight);
            for (uint32_t v = 0; v < kVertexCount; ++v)
            {
                double m[16] = {};
                for (int k = 0; k < bonesPerVertex; ++k)
                {
                    // With a single bone no weight is stored, so the bone counts in full.
                    float w = 1.0f;
                    int32_t index = 0;
                    if (bonesPerVertex == 1)
                        std::memcpy(&index, influences + v * record, 4);
                    else
                    {
                        std::memcpy(&w, influences + v * record + 4 * size_t(k), 4);
                        // The indices start after all the weights: for two bones, the second index
                        // is at 4 * (2 + 1) = 12 bytes into the record.
                        std::memcpy(&index, influences + v * record + 4 * size_t(bonesPerVertex + k), 4);
                    }
                    // The matrices are blended first and the vertex is transformed once by the
                    // sum. That equals blending the transformed vertices, as the operation is
                    // linear.
                    for (int e = 0; e < 16; ++e)
                        m[e] += double(w) * matrices[size_t(index)][size_t(e)];
                }
                // Adds the blend delta to three source floats and multiplies by the blended
                // matrix, whose columns start at 0, 4 and 8. The translation in elements 12 to 14
                // is added for points and left out for directions. Normals and tangents use the
                // same matrix and are not brought back to unit length.
                auto transform = [&](uint32_t offset, int which, bool point, bool moved) {
                    float in[3];
                    std::memcpy(in, bytes + v * stride + offset, sizeof(in));
                    const Vector3f d = ShapeDelta(v, which);
                    const double x[3] = { in[0] + (moved ? t * d.x : 0.0), in[1] + (moved ? t * d.y : 0.0),
                        in[2] + (moved ? t * d.z : 0.0) };
                    for (int j = 0; j < 3; ++j)
                        out.push_back(float(m[j] * x[0] + m[4 + j] * x[1] + m[8 + j] * x[2] + (point ? m[12 + j] : 0.0)));
                };
                // Positions are read at offset 0, the start of the vertex, and are the one channel
                // treated as a point.
                transform(0, 0, true, true);
                if (normals)
                    transform(normalChannel.offset, 1, false, true);
                if (tangents)
                {
                    transform(tangentChannel.offset, 2, false, true);
                    float w;
                    std::memcpy(&w, bytes + v * stride + tangentChannel.offset + 12, 4);
                    // The tangent's fourth component is copied through unchanged. A vertex
                    // therefore yields 3 floats with positions alone, 6 with normals and 10 with
                    // both, or 70 for a full mesh.
                    out.push_back(w);
                }
            }
            return out;
        }

        // The same floats read from bytes the device was handed.
        static std::vector<float> Written(Mesh& mesh, const std::vector<uint8_t>& bytes)
        {
            // The channels are chosen by the same rules and in the same order as in Reference, so
            // the two lists can be compared float by float. Texture coordinates are passed over,
            // because Reference doesn't produce them.
            const VertexData& data = mesh.GetVertexData();
            const uint32_t stride = data.GetStream(0).stride;
            const ChannelInfo& normalChannel = data.GetChannel(kShaderChannelNormal);
            const ChannelInfo& tangentChannel = data.GetChannel(kShaderChannelTangent);
            const bool normals = normalChannel.IsValid();
            const bool tangents = normals && tangentChannel.IsValid();
            std::vector<float> out;
            // A buffer that is too short ends the loop early, so the caller's size comparison
            // fails instead of bytes being read past the end.
            for (uint32_t v = 0; v < kVertexCount && (v + 1) * stride <= bytes.size(); ++v)
            {
                auto read = [&](uint32_t offset, int count) {
                    float f[4];
                    std::memcpy(f, bytes.data() + v * stride + offset, size_t(count) * 4);
                    out.insert(out.end(), f, f + count);
                };
                read(0, 3);
                if (normals)
                    read(normalChannel.offset, 3);
                if (tangents)
                    read(tangentChannel.offset, 4);
            }
            return out;
        }

        RendererWorld world;
        // Borrowed pointers to transforms of objects the world above owns.
        Transform* root = nullptr;
        std::vector<Transform*> bones;
    };

    const RecordedUnmap* LastUnmapOf(const RecordingGfxDevice& device, const VertexBuffer* buffer)
    {
        // Searches from the newest record back, since a buffer may have been unmapped more than
        // once. The result points into the device's own list, so it must be used before the
        // records are cleared, and it is null when the buffer has no record.
        for (size_t i = device.unmaps.size(); i-- > 0;)
            if (device.unmaps[i].vertexBuffer && device.unmaps[i].buffer == buffer)
                return &device.unmaps[i];
        return nullptr;
    }
}

// Runs ten channel sets at three bone counts, thirty combinations, each with its own renderer and
// a comparison of all skinned floats with the reference.
TEST(SkinnedRenderer, TheStepWritesBlendedSkinnedVerticesAtEveryStride)
{
    SkinnedWorld skinned;
    MeshRecordingDevice& device = skinned.world.device.device;

    // No renderer: the step hands the device nothing.
    ASSERT_EQ(SkinnedMeshRenderer::GetRegisteredCount(), 0u);
    // Records from the world's setup are dropped so that the two checks below see the step alone.
    device.ClearRecords();
    SkinnedMeshRenderer::UpdateAllSkinning(1, nullptr);
    EXPECT_EQ(device.CountCalls("ScheduleGeometryJobs"), 0u);
    EXPECT_TRUE(device.unmaps.empty());

    // With their texture coordinates these sets give strides of 12, 20, 28, 24, 32, 36, 40, 48, 28
    // and 36 bytes.
    const Channels channelSets[] = {
        { false, false, 0 }, { false, false, 2 }, { false, false, 4 },
        { true, false, 0 }, { true, false, 2 }, { true, false, 3 },
        { true, true, 0 }, { true, true, 2 },
        // Tangents without normals: positions alone are skinned.
        { false, true, 0 }, { false, true, 2 },
    };
    std::set<uint32_t> strides;
    for (const Channels& channels : channelSets)
    {
        Mesh& mesh = skinned.MakeMesh(channels);
        const uint32_t stride = mesh.GetVertexData().GetStream(0).stride;
        strides.insert(stride);
        for (int bones : { 1, 2, 4 })
        {
            const std::string what = "stride " + std::to_string(stride) + ", " + std::to_string(bones) + " bones, normals "
                + std::to_string(channels.normals) + ", tangents " + std::to_string(channels.tangents);
            // The renderer lives for one turn of the loop. Its destructor takes it off the
            // skinning list, so the next turn again schedules exactly one job.
            SkinnedMeshRenderer renderer(kMemRenderer);
            skinned.SetUp(renderer, mesh, bones);
            renderer.RegisterForSkinning();
            device.ClearRecords();
            // The step fills this list with the renderers it really skinned, which tells a skipped
            // renderer from one that was written.
            SkinnedRendererList kept;
            SkinnedMeshRenderer::UpdateAllSkinning(1, &kept);
            EXPECT_EQ(kept, SkinnedRendererList{ &renderer }) << what;
            EXPECT_EQ(device.CountCalls("ScheduleGeometryJobs 1"), 1u) << what;
            ASSERT_NE(renderer.GetSkinVertexBuffer(), nullptr) << what;
            EXPECT_EQ(renderer.GetSkinVertexBuffer()->GetBufferSize(), int32_t(stride * kVertexCount)) << what;
            EXPECT_NE(renderer.GetSkinWriteHandle(), 0u) << "the write stays pending until completed";
            // Completing the write waits for the job and unmaps the buffer with the skinned bytes.
            renderer.CompleteSkinWrite();
            const RecordedUnmap* unmap = LastUnmapOf(device, renderer.GetSkinVertexBuffer());
            ASSERT_NE(unmap, nullptr) << what;
            ASSERT_EQ(unmap->bytes.size(), size_t(stride * kVertexCount)) << what;
            // The reference is computed with the same bone count as the renderer, so it reads the
            // same reduced influences.
            const std::vector<float> expected = skinned.Reference(mesh, bones);
            const std::vector<float> actual = SkinnedWorld::Written(mesh, unmap->bytes);
            ASSERT_EQ(actual.size(), expected.size()) << what;
            // The tolerance grows with the value and has a floor near zero: an expected 0 allows
            // 0.00001, an expected 9 allows 0.0001.
            for (size_t i = 0; i < actual.size(); ++i)
                ASSERT_NEAR(actual[i], expected[i], 1e-5f * (1.0f + std::fabs(expected[i]))) << what << ", float " << i;
        }
    }
    // The narrowest stream holds positions alone; the widest holds positions, normals, tangents
    // and two texture coordinates.
    EXPECT_EQ(*strides.begin(), 12u);
    EXPECT_EQ(*strides.rbegin(), 48u);
    // Ten sets give eight different strides, because 28 and 36 each occur twice.
    EXPECT_GE(strides.size(), 8u);
    EXPECT_EQ(SkinnedMeshRenderer::GetRegisteredCount(), 0u) << "destroyed renderers leave the list";
}

// One renderer is taken through repeated steps while its mesh, influences and root bone change, so
// each stage must undo what made the stage before it fail.
TEST(SkinnedRenderer, EachFrameCompletesThePendingWriteAndBadInfluencesSkipTheRenderer)
{
    SkinnedWorld skinned;
    MeshRecordingDevice& device = skinned.world.device.device;
    Mesh& mesh = skinned.MakeMesh({ true, true, 0 });
    SkinnedMeshRenderer renderer(kMemRenderer);
    skinned.SetUp(renderer, mesh, 4);
    renderer.RegisterForSkinning();

    SkinnedMeshRenderer::UpdateAllSkinning(1, nullptr);
    // The handle is kept because the next step replaces it with that of the new write.
    const GeometryJobFence first = renderer.GetSkinWriteHandle();
    ASSERT_NE(first, 0u);
    // Clearing here means that the one unmap found after the second step must belong to the first
    // write.
    device.ClearRecords();
    SkinnedMeshRenderer::UpdateAllSkinning(1, nullptr);
    // The earlier write ends before the next is scheduled, so the buffer is never mapped twice.
    ASSERT_EQ(device.unmaps.size(), 1u);
    // The device's record carries the handle, so this counts the ending of the first write and no
    // other.
    const size_t ended = device.CountCalls("EndGeometryJob " + std::to_string(first));
    EXPECT_EQ(ended, 1u);
    EXPECT_NE(renderer.GetSkinWriteHandle(), 0u);
    // The second write is completed before the mesh's influences are replaced below, so no job is
    // left pending over the change.
    renderer.CompleteSkinWrite();

    // A bone index past the bind poses: logged, and the renderer skipped for the frame.
    std::vector<BoneInfluence> skin = mesh.GetSkin();
    // Four bind poses allow indices 0 to 3, so 4 is the first one out of range. One bad influence
    // among the 28 is enough to drop the whole renderer.
    skin[3].boneIndex[2] = 4;
    mesh.SetSkin(skin.data(), uint32_t(skin.size()));
    LogCapture log;
    device.ClearRecords();
    SkinnedRendererList kept;
    SkinnedMeshRenderer::UpdateAllSkinning(1, &kept);
    EXPECT_TRUE(log.Contains("Bone influences do not match bones."));
    EXPECT_TRUE(kept.empty());
    EXPECT_EQ(device.CountCalls("ScheduleGeometryJobs"), 0u);

    // A stream wider than the kernels take (stored meshes may have one): skipped, logged once.
    Mesh& wideMesh = skinned.MakeMesh({ true, true, 4, 4 });
    wideMesh.SetName("wide");
    // The two sets of four coordinates bring the stride to 40 + 16 + 16 = 72 bytes, past the
    // widest stream tested above.
    ASSERT_GT(wideMesh.GetVertexData().GetStream(0).stride, 48u);
    renderer.SetMesh(&wideMesh);
    // The bone message from the stage before is cleared, because the messages are counted below.
    log.Clear();
    device.ClearRecords();
    // Two frames are needed to see that the second one skips the renderer without logging again.
    for (int frame = 0; frame < 2; ++frame)
    {
        SkinnedMeshRenderer::UpdateAllSkinning(1, &kept);
        EXPECT_TRUE(kept.empty());
    }
    EXPECT_EQ(device.CountCalls("ScheduleGeometryJobs"), 0u);
    EXPECT_EQ(log.Messages().size(), 1u);
    EXPECT_TRUE(log.Contains("vertex stride"));

    // Without a root bone a renderer off any game object has no space to skin into: skipped.
    renderer.SetMesh(&mesh);
    // Index 0 is valid, though it isn't the 1 that MakeMesh had put there. It leaves the missing
    // root bone as the one reason to skip.
    skin[3].boneIndex[2] = 0;
    mesh.SetSkin(skin.data(), uint32_t(skin.size()));
    renderer.SetRootBone(nullptr);
    log.Clear();
    SkinnedMeshRenderer::UpdateAllSkinning(1, &kept);
    EXPECT_TRUE(kept.empty());

    // Without a mesh the renderer is skipped silently.
    renderer.SetMesh(nullptr);
    // The log is emptied so that the last check speaks for this step alone.
    log.Clear();
    SkinnedMeshRenderer::UpdateAllSkinning(1, &kept);
    EXPECT_TRUE(kept.empty());
    EXPECT_TRUE(log.Messages().empty());
}

// Follows one renderer from a pending write through the destruction of its game object, with the
// delete thread running, and counts what the device was told.
TEST(SkinnedRenderer, ARendererFreedOnTheDeleteThreadGivesItsSkinBufferBackWhenDestroyed)
{
    SkinnedWorld skinned;
    MeshRecordingDevice& device = skinned.world.device.device;
    Mesh& mesh = skinned.MakeMesh({ true, true, 0 });
    // No loader produces the class in this tree; registered here it is a component like any other.
    if (Object::GetClassInfo(SkinnedMeshRenderer::kClassID) == nullptr)
    {
        // The class tables are rebuilt after the registration so that AddComponent below can find
        // the class by its ID.
        RegisterObjectClass<SkinnedMeshRenderer>(ClassRegistry::Get());
        ClassRegistry::Get().BuildClassTables();
    }
    ASSERT_TRUE(CreateBatchDeleteThread());
    // Stops the thread on every way out, including a failed assertion, which returns from the
    // test. It is declared after the world, so the thread is stopped before the world is torn
    // down.
    struct ThreadStop
    {
        ~ThreadStop() { ShutdownBatchDeleteThread(); }
    } stop;
    GameObject& doomed = skinned.world.MakeObject("skinned", Vector3f(0.0f, 0.0f, 0.0f));
    // The renderer is added as a component, so destroying the game object destroys it too; the
    // test must not delete it itself.
    SkinnedMeshRenderer* renderer = static_cast<SkinnedMeshRenderer*>(AddComponent(doomed, SkinnedMeshRenderer::kClassID, nullptr, nullptr));
    ASSERT_NE(renderer, nullptr);
    skinned.SetUp(*renderer, mesh, 4);
    renderer->RegisterForSkinning();
    // A frame's step gives it a skin vertex buffer and leaves the write pending.
    SkinnedMeshRenderer::UpdateAllSkinning(1, nullptr);
    ASSERT_NE(renderer->GetSkinVertexBuffer(), nullptr);
    ASSERT_NE(renderer->GetSkinWriteHandle(), 0u);
    // The handle is copied because the renderer can't be asked for it once it is destroyed.
    const GeometryJobFence pending = renderer->GetSkinWriteHandle();
    device.ClearRecords();
    // The object is taken off the world's list because the next line destroys it directly; left
    // there, the world's destructor would destroy it again.
    skinned.world.objects.erase(std::find(skinned.world.objects.begin(), skinned.world.objects.end(), &doomed));
    DestroyObjectImmediately(&doomed);
    // The delete thread only frees the memory: by now the write has ended and the device has the
    // buffer back, and the renderer left the skinning list.
    EXPECT_EQ(device.CountCalls("EndGeometryJob " + std::to_string(pending)), 1u);
    // One deletion for the one skin vertex buffer, counted before the loop below adds its own.
    EXPECT_EQ(device.CountCalls("DeleteVertexBuffer"), 1u);
    EXPECT_EQ(SkinnedMeshRenderer::GetRegisteredCount(), 0u);
    // While it frees it, the main thread goes on using the device.
    for (int i = 0; i < 200; ++i)
        device.DeleteVertexBuffer(device.CreateVertexBuffer());
    // The count is taken once the thread is idle, so a late call from it could not be missed.
    WaitForBatchDeleteIdle();
    // The renderer's one deletion and the loop's 200 make 201. A deletion made by the thread would
    // raise the count.
    EXPECT_EQ(device.CountCalls("DeleteVertexBuffer"), 201u);
}

namespace
{
    // The physics module as the cloth pass sees it: the hand-offs it receives.
    class ClothRecordingPhysics : public IPhysics
    {
    public:
        // One call of UpdateClothSkinning. The vertices are copied so that they can be checked
        // after the step, whatever later happens to the renderer's array. For normals and tangents
        // it keeps just whether a pointer was given.
        struct HandOff
        {
            Object* cloth;
            std::vector<uint8_t> bytes;
            bool normals;
            bool tangents;
            int32_t stride;
            int32_t finish;
        };
        std::vector<HandOff> handOffs;
        // The call passes no size, so the test must set the number of bytes to copy, stride times
        // vertex count, before each step that hands off vertices.
        size_t vertexBytes = 0;

        // The overrides other than UpdateClothSkinning are there because the interface demands
        // them, and return empty results.
        void SetRigidbodyState(Object&, const RigidbodyState&) override {}
        void GetRigidbodyState(Object&, RigidbodyState&) override {}
        Vector3f GetRigidbodyVelocity(Object&) override { return Vector3f(); }
        Vector3f GetGravity() override { return Vector3f(); }
        void SetCapsuleHeight(Object&, float) override {}
        ScriptingObject* ConvertCollisionToScript(const CollisionRecord&) override { return nullptr; }
        int32_t GetColliderMaterial(Object&) override { return 0; }
        int32_t GetColliderSubclassReference(Object&) override { return 0; }
        void* CreateCollisionMesh(CollisionMeshSource&, int, const Matrix4x4f&, int) override { return nullptr; }
        void CookMeshToBuffer(CollisionMeshSource&, int, int32_t, std::vector<uint8_t>& out) override { out.clear(); }
        void UpdateClothSkinning(Object* cloth, void* vertices, void* normals, void* tangents, int32_t stride, int32_t finish) override
        {
            const uint8_t* bytes = static_cast<const uint8_t*>(vertices);
            // Copies vertexBytes bytes from the first vertex on. With interleaved vertices this
            // takes in the normals and tangents as well, so Written can read them back from the
            // copy.
            handOffs.push_back({ cloth, std::vector<uint8_t>(bytes, bytes + vertexBytes), normals != nullptr, tangents != nullptr, stride, finish });
        }
        void ReleaseHeightField(void*) override {}
        void* CreateHeightField(const void*) override { return nullptr; }
        void ReleaseTriangleMesh(void*) override {}
        void ReleaseConvexMesh(void*) override {}
        void* CreateMeshFromCookedData(int, const void*, size_t) override { return nullptr; }
        void FreeCookedData(void*) override {}
    };
}

// Covers the cloth path in three stages: skinning into the CPU array with the hand-off to physics,
// the upload and bounds after the cloth step, and a cloth without bones.
TEST(SkinnedRenderer, TheClothPassSkinsIntoTheCPUArrayAndHandsItToTheCloth)
{
    SkinnedWorld skinned;
    MeshRecordingDevice& device = skinned.world.device.device;
    ClothRecordingPhysics physics;
    // The module in place is remembered so that the end of the test can put it back.
    IPhysics* previous = GetIPhysics();
    SetIPhysics(&physics);

    // A cloth renderer with bones: skinned as in the normal pass, but into its CPU array.
    Mesh& boned = skinned.MakeMesh({ true, true, 0 });
    SkinnedMeshRenderer cloth(kMemRenderer);
    skinned.SetUp(cloth, boned, 4);
    // Any object can serve as the cloth here, since the recorder just keeps the pointer for
    // comparison. Having one is what moves the renderer from the normal pass to the cloth pass.
    cloth.SetCloth(&boned);
    cloth.RegisterForSkinning();
    // A renderer without a cloth is left to the normal pass.
    SkinnedMeshRenderer plain(kMemRenderer);
    skinned.SetUp(plain, boned, 2);
    plain.RegisterForSkinning();

    const uint32_t stride = boned.GetVertexData().GetStream(0).stride;
    // This has to be set before the step, as the recorder copies that many bytes during it: 40 * 7
    // = 280.
    physics.vertexBytes = stride * kVertexCount;
    device.ClearRecords();
    SkinnedRendererList kept;
    SkinnedMeshRenderer::UpdateAllSkinning(0, &kept);
    // Both renderers are registered, but the list holds the one with a cloth.
    EXPECT_EQ(kept, SkinnedRendererList{ &cloth });
    EXPECT_EQ(device.CountCalls("ScheduleGeometryJobs"), 0u) << "the cloth pass writes no device buffer";
    ASSERT_EQ(physics.handOffs.size(), 1u);
    const ClothRecordingPhysics::HandOff& handOff = physics.handOffs[0];
    EXPECT_EQ(handOff.cloth, &boned);
    EXPECT_TRUE(handOff.normals && handOff.tangents);
    EXPECT_EQ(handOff.stride, int32_t(stride));
    EXPECT_EQ(handOff.finish, 0);
    // The reference is the one used for the normal pass, so both passes must give the same
    // vertices within the tolerance.
    const std::vector<float> expected = skinned.Reference(boned, 4);
    const std::vector<float> actual = SkinnedWorld::Written(boned, handOff.bytes);
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i)
        ASSERT_NEAR(actual[i], expected[i], 1e-5f * (1.0f + std::fabs(expected[i]))) << "float " << i;

    // After the cloth step its vertices go into the skin vertex buffer.
    device.ClearRecords();
    // The list filled by the cloth pass is handed on, so the upload covers the renderers that pass
    // prepared.
    SkinnedMeshRenderer::FinishClothSkinning(kept);
    const RecordedUnmap* unmap = LastUnmapOf(device, cloth.GetSkinVertexBuffer());
    ASSERT_NE(unmap, nullptr);
    // The upload is a plain copy, so the bytes must match exactly, with no tolerance.
    EXPECT_EQ(unmap->bytes, cloth.GetClothVertices());
    // Its bounds are then the cloth's box, in the root bone's space.
    cloth.UpdateLocalAABB();
    const AABB& box = cloth.GetClothAABB();
    EXPECT_EQ(cloth.GetLocalAABB().m_Center, box.m_Center);
    // The full matrix is used here, the root's scale included, unlike the one without scale in
    // Reference.
    const Matrix4x4f toRoot = skinned.root->GetWorldToLocalMatrix();
    for (uint32_t v = 0; v < kVertexCount; ++v)
    {
        Vector3f p;
        // The position is the first 12 bytes of each vertex; the stride steps over the normal and
        // tangent.
        std::memcpy(&p, cloth.GetClothVertices().data() + v * stride, 12);
        const Vector3f local = toRoot.MultiplyPoint3(p);
        for (int r = 0; r < 3; ++r)
            EXPECT_LE(std::fabs((&local.x)[r] - (&box.m_Center.x)[r]), (&box.m_Extent.x)[r] + 1e-4f) << "vertex " << v;
    }

    // Without bones and active blend shapes, a cloth's positions are turned and scaled by the root
    // bone's world rotation and scale, without its translation.
    Mesh& loose = skinned.MakeMesh({ false, false, 0 });
    // Removing the bind poses takes away the bones, and the weight of 0 below switches the blend
    // shape off, so neither kind of deformation applies.
    loose.SetBindPoses(nullptr, 0);
    SkinnedMeshRenderer unboned(kMemRenderer);
    skinned.SetUp(unboned, loose, 4);
    unboned.SetBlendShapeWeights({ 0.0f });
    unboned.SetCloth(&loose);
    unboned.RegisterForSkinning();
    // The first cloth leaves the list so that the one hand-off expected below comes from the
    // renderer without bones. The plain renderer may stay, as the cloth pass passes it by.
    cloth.UnregisterFromSkinning();
    physics.handOffs.clear();
    // The mesh has positions alone, so its stride is 12 bytes and the copy is 84 bytes long.
    physics.vertexBytes = 12 * kVertexCount;
    SkinnedMeshRenderer::UpdateAllSkinning(0, nullptr);
    ASSERT_EQ(physics.handOffs.size(), 1u);
    EXPECT_FALSE(physics.handOffs[0].normals);
    // A 3x3 matrix has no place for a translation, so the root's position at (1, -2, 0.5) must not
    // appear in the result.
    const Matrix3x3f turn = skinned.root->GetWorldRotationAndScale();
    const VertexData& data = loose.GetVertexData();
    for (uint32_t v = 0; v < kVertexCount; ++v)
    {
        Vector3f p, q;
        // p is the mesh's original position and q the one handed to the cloth, both tightly packed
        // at 12 bytes per vertex.
        std::memcpy(&p, data.GetData() + data.GetStream(0).offset + v * 12, 12);
        std::memcpy(&q, physics.handOffs[0].bytes.data() + v * 12, 12);
        for (int r = 0; r < 3; ++r)
        {
            // Columns start at 0, 3 and 6, so for r = 0 the x result takes elements 0, 3 and 6.
            const float want = turn.m_Data[r] * p.x + turn.m_Data[r + 3] * p.y + turn.m_Data[r + 6] * p.z;
            EXPECT_NEAR((&q.x)[r], want, 1e-5f * (1.0f + std::fabs(want))) << "vertex " << v;
        }
    }
    // The recorder lives on this test's stack, so the earlier module is put back before it goes
    // out of scope.
    SetIPhysics(previous);
}

// Registers 64 renderers over one mesh and checks that a single schedule call carries them all and
// that each buffer holds the right vertices.
TEST(SkinnedRenderer, ManyRenderersAreWrittenInOneScheduleWhateverTheRecordStorage)
{
    // Enough renderers that their device records no longer fit the step's stack storage.
    SkinnedWorld skinned;
    MeshRecordingDevice& device = skinned.world.device.device;
    Mesh& mesh = skinned.MakeMesh({ true, false, 0 });
    const size_t count = 64;
    // Checks that the count still does its job: 64 records pass 2000 bytes once a record takes 32
    // bytes. If the record shrinks below that, the count has to grow.
    ASSERT_GT(count * sizeof(GeometryJobInstruction), 2000u);
    // The renderers are held by pointer, so they keep their addresses while the vector grows, and
    // they are destroyed before the mesh and bones they use.
    std::vector<std::unique_ptr<SkinnedMeshRenderer>> renderers;
    for (size_t i = 0; i < count; ++i)
    {
        renderers.push_back(std::make_unique<SkinnedMeshRenderer>(kMemRenderer));
        skinned.SetUp(*renderers.back(), mesh, 2);
        renderers.back()->RegisterForSkinning();
    }
    device.ClearRecords();
    SkinnedRendererList kept;
    SkinnedMeshRenderer::UpdateAllSkinning(1, &kept);
    EXPECT_EQ(kept.size(), count);
    // The recorded call carries the number of jobs, so this demands one call with 64 jobs and not
    // several smaller ones.
    EXPECT_EQ(device.CountCalls("ScheduleGeometryJobs " + std::to_string(count)), 1u);
    // All renderers share the mesh, the bones and the bone count, so one reference serves for the
    // 64 comparisons.
    const std::vector<float> expected = skinned.Reference(mesh, 2);
    for (const std::unique_ptr<SkinnedMeshRenderer>& renderer : renderers)
    {
        // Each write has to be completed first, as the unmap with the skinned bytes is recorded by
        // then.
        renderer->CompleteSkinWrite();
        // The lookup goes by the renderer's own buffer, so two renderers that mixed up their
        // buffers would not pass unnoticed.
        const RecordedUnmap* unmap = LastUnmapOf(device, renderer->GetSkinVertexBuffer());
        ASSERT_NE(unmap, nullptr);
        const std::vector<float> actual = SkinnedWorld::Written(mesh, unmap->bytes);
        ASSERT_EQ(actual.size(), expected.size());
        for (size_t i = 0; i < actual.size(); ++i)
            ASSERT_NEAR(actual[i], expected[i], 1e-5f * (1.0f + std::fabs(expected[i])));
    }
}
