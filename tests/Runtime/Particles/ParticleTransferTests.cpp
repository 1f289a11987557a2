// The stored forms of the particle system and its renderer: a system with every module enabled and
// every curve and gradient in each state survives the native, byte-swapped and converting reads;
// the type tree's layout; the repairs of out-of-range and non-finite stored values on read; and the
// shape module's upgrade from its first version.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Destroy/DestroyObject.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Transfer/TransferOptions.h"
#include "Runtime/Core/Transfer/TypeTree.h"
#include "Runtime/Core/Transfer/TypeTreeIterator.h"
#include "Runtime/Particles/Modules/ClampVelocityModule.h"
#include "Runtime/Particles/Modules/CollisionModule.h"
#include "Runtime/Particles/Modules/ColorModule.h"
#include "Runtime/Particles/Modules/ExternalForcesModule.h"
#include "Runtime/Particles/Modules/ForceModule.h"
#include "Runtime/Particles/Modules/VelocityModule.h"
#include "Runtime/Particles/Modules/RotationModule.h"
#include "Runtime/Particles/Modules/SizeModule.h"
#include "Runtime/Particles/Modules/SubModule.h"
#include "Runtime/Particles/Modules/UVModule.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"
#include "tests/Runtime/Particles/ParticleTestWorld.h"
#include "tests/Runtime/Serialize/PersistentManagerTestSupport.h"
#include "tests/Runtime/Serialize/TransferTestHelpers.h"
#include "tests/Support/LogCapture.h"
#include "tools/DataWriter/StreamBytes.h"

namespace
{
    // Owns one object made directly by the object factory, without a game object around it. The
    // destructor destroys it, and copying is disabled because a second owner would destroy the
    // same object again.
    template<class T>
    struct Standalone
    {
        Standalone()
        {
            // The class has to be registered before Produce can create an object from its class
            // ID.
            EnsureParticleTestEnvironment();
            object = static_cast<T*>(Object::Produce(T::kClassID, 0, kMemBaseObject, kCreateNormal));
        }
        ~Standalone() { DestroySingleObject(object); }
        Standalone(const Standalone&) = delete;
        Standalone& operator=(const Standalone&) = delete;
        T* operator->() const { return object; }
        T& operator*() const { return *object; }
        T* object;
    };

    // A curve in the given state, with keys and scalar that no consistency check changes.
    void SetCurve(MinMaxCurve& curve, int16_t state, float base)
    {
        // The base makes each curve's keys and scalar different, so two curves stored in each
        // other's place change the bytes. With base 1 the scalar is 0.76, the upper keys are 2, 3
        // and 0.5, and the lower keys are 0.25 and 0.125. BuildCurves comes last because it works
        // from the state, scalar and keys set before it.
        curve.SetMinMaxState(state);
        curve.SetScalar(0.75f + 0.01f * base);
        const Keyframe maxKeys[3] = { Keyframe(0.0f, 1.0f + base), Keyframe(0.4f, 2.0f + base), Keyframe(1.0f, 0.5f) };
        const Keyframe minKeys[2] = { Keyframe(0.0f, 0.25f), Keyframe(1.0f, 0.125f * base) };
        curve.GetMaxCurve().Assign(maxKeys, maxKeys + 3);
        curve.GetMinCurve().Assign(minKeys, minKeys + 2);
        curve.BuildCurves();
    }

    void SetGradient(MinMaxGradient& gradient, int16_t state, uint8_t base)
    {
        // The base goes into a different channel of each colour, so swapped colours or swapped
        // gradients show up. Base 10 gives a minColor of (10, 1, 2, 3) and a maxColor of (4, 10,
        // 5, 6).
        gradient.minMaxState = state;
        gradient.minColor = ColorRGBA32(base, 1, 2, 3);
        gradient.maxColor = ColorRGBA32(4, base, 5, 6);
        gradient.maxGradient.m_Keys[0] = ColorRGBA32(base, 0, 0, 255);
        gradient.maxGradient.m_ColorTimes[1] = 60000;
        gradient.minGradient.m_Keys[1] = ColorRGBA32(0, base, 9, 128);
        // A third alpha key is switched on so that the times at indices 1 and 2 both belong to
        // keys in use. They are kept in ascending order, ending at the largest 16-bit value.
        gradient.minGradient.m_NumAlphaKeys = 3;
        gradient.minGradient.m_AlphaTimes[1] = 30000;
        gradient.minGradient.m_AlphaTimes[2] = 65535;
    }

    // Every module enabled, every curve and gradient in the given state, every other field off its
    // default.
    void FillSystem(ParticleSystem& system, int16_t curveState, int16_t gradientState, int32_t subEmitterID)
    {
        // The values must differ from the defaults and also lie inside the ranges that a read
        // enforces. A value such as an arc of 400 would come back as 360, and the byte comparison
        // in the tests would then fail although the transfer itself worked.
        ParticleSystemReadOnlyState& settings = system.GetReadOnlyState();
        settings.lengthInSec = 3.5f;
        settings.startDelay = 0.25f;
        settings.speed = 1.5f;
        settings.randomSeed = 77;
        settings.looping = false;
        settings.prewarm = true;
        settings.playOnAwake = false;
        settings.moveWithTransform = false;

        InitialModule& initial = system.GetInitialModule();
        SetCurve(initial.startLifetime, curveState, 1);
        SetCurve(initial.startSpeed, curveState, 2);
        SetGradient(initial.startColor, gradientState, 10);
        SetCurve(initial.startSize, curveState, 3);
        SetCurve(initial.startRotation, curveState, 4);
        initial.gravityModifier = 0.5f;
        initial.inheritVelocity = 0.125f;
        initial.maxNumParticles = 321;

        ShapeModule& shape = system.GetShapeModule();
        shape.type = kShapeConeVolume;
        shape.radius = 2.5f;
        shape.angle = 40.0f;
        shape.length = 3.0f;
        shape.boxX = 1.5f;
        shape.boxY = 2.5f;
        shape.boxZ = 3.5f;
        shape.arc = 180.0f;
        shape.placementMode = kPlacementTriangle;
        shape.randomDirection = true;

        EmissionModule& emission = system.GetEmissionModule();
        // Distance is used because a read falls back to the time type for unknown values, so a
        // wrongly repaired type would be noticed.
        emission.settings.m_Type = kEmissionTypeDistance;
        SetCurve(emission.settings.rate, curveState, 5);
        emission.settings.m_BurstCount = 3;
        // All four slots are filled although the burst count is 3. The last slot, with time 2.0
        // and count 13, shows that slots beyond the count are stored as well.
        for (int i = 0; i < 4; ++i)
        {
            emission.settings.burstTime[i] = 0.5f * float(i + 1);
            emission.settings.burstParticleCount[i] = uint16_t(10 + i);
        }

        system.GetSizeModule().SetEnabled(true);
        SetCurve(system.GetSizeModule().curve, curveState, 6);
        system.GetRotationModule().SetEnabled(true);
        SetCurve(system.GetRotationModule().curve, curveState, 7);
        system.GetColorModule().SetEnabled(true);
        SetGradient(system.GetColorModule().gradient, gradientState, 20);

        UVModule& uv = system.GetUVModule();
        uv.SetEnabled(true);
        SetCurve(uv.frameOverTime, curveState, 8);
        // Replaces the scalar of 0.83 that SetCurve gave for base 8. The curve was already built
        // with the old value, so it has to be built again.
        uv.frameOverTime.SetScalar(0.5f);
        uv.frameOverTime.BuildCurves();
        uv.tilesX = 4;
        uv.tilesY = 3;
        uv.animationType = 1;
        // Must stay below tilesY, which is 3 here, or the read would lower it. The cycles below
        // are a whole number for the same kind of reason: a read cuts 2.7 down to 2.
        uv.rowIndex = 2;
        uv.cycles = 3.0f;
        uv.randomRow = false;

        VelocityModule& velocity = system.GetVelocityModule();
        velocity.SetEnabled(true);
        SetCurve(velocity.x, curveState, 9);
        SetCurve(velocity.y, curveState, 10);
        SetCurve(velocity.z, curveState, 11);
        velocity.inWorldSpace = true;

        ForceModule& force = system.GetForceModule();
        force.SetEnabled(true);
        SetCurve(force.x, curveState, 12);
        SetCurve(force.y, curveState, 13);
        SetCurve(force.z, curveState, 14);
        force.inWorldSpace = true;
        force.randomizePerFrame = true;

        system.GetExternalForcesModule().SetEnabled(true);
        system.GetExternalForcesModule().multiplier = 2.5f;

        ClampVelocityModule& clamp = system.GetClampVelocityModule();
        clamp.SetEnabled(true);
        SetCurve(clamp.x, curveState, 15);
        SetCurve(clamp.y, curveState, 16);
        SetCurve(clamp.z, curveState, 17);
        SetCurve(clamp.magnitude, curveState, 18);
        clamp.inWorldSpace = true;
        // The axis curves above are filled even though separate axes are off, because the stored
        // layout holds them whatever this switch says.
        clamp.separateAxis = false;
        clamp.dampen = 0.375f;

        system.GetSizeBySpeedModule().SetEnabled(true);
        SetCurve(system.GetSizeBySpeedModule().curve, curveState, 19);
        system.GetSizeBySpeedModule().range = Vector2f(1.0f, 4.0f);
        system.GetRotationBySpeedModule().SetEnabled(true);
        SetCurve(system.GetRotationBySpeedModule().curve, curveState, 20);
        system.GetRotationBySpeedModule().range = Vector2f(2.0f, 5.0f);
        system.GetColorBySpeedModule().SetEnabled(true);
        SetGradient(system.GetColorBySpeedModule().gradient, gradientState, 30);
        system.GetColorBySpeedModule().range = Vector2f(0.5f, 8.0f);

        CollisionModule& collision = system.GetCollisionModule();
        collision.SetEnabled(true);
        collision.type = 1;
        collision.dampen = 0.25f;
        collision.bounce = 1.5f;
        collision.energyLossOnCollision = 0.125f;
        collision.minKillSpeed = 0.75f;
        collision.particleRadius = 0.05f;
        // The pattern reads differently when its four bytes are reversed (0x0FF0F000), so a
        // missing or doubled byte swap changes the mask.
        collision.collidesWith.m_Bits = 0x00F0F00Fu;
        collision.quality = 2;
        collision.voxelSize = 0.25f;
        collision.collisionMessages = true;

        system.GetSubModule().SetEnabled(true);
        // Two of the six slots are set and the others stay null, so a reference that slips into a
        // neighbouring slot is noticed.
        system.GetSubModule().subEmitters[1] = PPtr<ParticleSystem>(subEmitterID);
        system.GetSubModule().subEmitters[4] = PPtr<ParticleSystem>(subEmitterID);
    }

    TEST(ParticleTransfer, EverySettingSurvivesEveryRead)
    {
        // Lives outside the loop so that its instance ID stays valid for every stream that stores
        // it as the sub-emitter.
        Standalone<ParticleSystem> target;
        for (int16_t state = 0; state < 4; ++state)
        {
            SCOPED_TRACE(state);
            Standalone<ParticleSystem> written;
            // Gradients run through the states in the opposite direction to the curves: curve
            // state 0 goes with gradient state 3, and 1 with 2. After four passes both have been
            // in each state, and within a pass the two values always differ, so one cannot stand
            // in for the other.
            FillSystem(*written, state, int16_t(3 - state), target->GetInstanceID());
            const std::vector<uint8_t> native = WriteObjectStream(*written, false);
            const std::vector<uint8_t> swapped = WriteObjectStream(*written, true);

            // The entries refer to the two byte vectors without copying them, so the vectors have
            // to outlive the array. The converting read takes the native bytes, since it differs
            // in how the fields are matched and not in byte order.
            const struct
            {
                const char* name;
                const std::vector<uint8_t>& bytes;
                StreamKind kind;
            } reads[] = {
                { "native", native, kStreamNative },
                { "swapped", swapped, kStreamSwapped },
                { "converting", native, kStreamConverting },
            };
            for (const auto& read : reads)
            {
                SCOPED_TRACE(read.name);
                // A new object for each read starts from the defaults, so a value left by the
                // previous read cannot pass for one that was just read.
                Standalone<ParticleSystem> copy;
                ReadObjectStream(*copy, read.bytes, read.kind);
                // Written again, the copy gives the same bytes: every stored field came back.
                EXPECT_EQ(WriteObjectStream(*copy, false), native);

                // A field left out of the transfer would be absent from both streams, and the byte
                // comparison would still pass. These direct checks catch that for the fields they
                // name.
                const ParticleSystemReadOnlyState& settings = copy->GetReadOnlyState();
                EXPECT_FLOAT_EQ(settings.lengthInSec, 3.5f);
                EXPECT_EQ(settings.randomSeed, 77u);
                EXPECT_FALSE(settings.moveWithTransform);
                EXPECT_TRUE(settings.prewarm);
                EXPECT_EQ(copy->GetInitialModule().startLifetime.GetMinMaxState(), state);
                EXPECT_EQ(copy->GetColorModule().gradient.minMaxState, 3 - state);
                // FillSystem passes base 30 to this gradient, and SetGradient puts the base in the
                // first channel of minColor.
                EXPECT_EQ(copy->GetColorBySpeedModule().gradient.minColor, ColorRGBA32(30, 1, 2, 3));
                // Index 3 lies beyond the burst count of 3. Its values come from the fill loop: 10
                // + 3 = 13 particles, and 0.5 * 4 = 2.0 for the time below.
                EXPECT_EQ(copy->GetEmissionModule().settings.burstParticleCount[3], 13);
                EXPECT_FLOAT_EQ(copy->GetEmissionModule().settings.burstTime[3], 2.0f);
                EXPECT_TRUE(copy->GetShapeModule().randomDirection);
                EXPECT_FALSE(copy->GetClampVelocityModule().separateAxis);
                EXPECT_TRUE(copy->GetClampVelocityModule().inWorldSpace);
                EXPECT_EQ(copy->GetCollisionModule().collidesWith.m_Bits, 0x00F0F00Fu);
                // References are compared by instance ID, so the check does not depend on
                // resolving them to an object.
                EXPECT_EQ(copy->GetSubModule().subEmitters[4].GetInstanceID(), target->GetInstanceID());
                EXPECT_TRUE(copy->GetSubModule().subEmitters[0].IsNull());
                // The fast forms are derived again after the read.
                EXPECT_EQ(copy->GetSizeModule().curve.IsOptimized(), written->GetSizeModule().curve.IsOptimized());
                // Read settings allow procedural mode only once the component wakes.
                EXPECT_TRUE(copy->GetState().proceduralBlocked);
                // Checked on an object that has been read but not woken, so the read on its own
                // must leave procedural mode off.
                EXPECT_FALSE(copy->GetState().supportsProcedural);
            }
        }
    }

    class ParticleFile : public PersistentManagerTest
    {
    protected:
        void SetUp() override
        {
            // The particle classes first: they keep the renderer class IDs from the stand-ins.
            EnsureParticleTestEnvironment();
            PersistentManagerTest::SetUp();
        }
    };

    TEST_F(ParticleFile, ASystemAndItsSubEmitterComeBackFromAWrittenFile)
    {
        for (int16_t state = 0; state < 4; ++state)
        {
            SCOPED_TRACE(state);
            ParticleSystem& target = MakeSource<ParticleSystem>();
            ParticleSystem& system = MakeSource<ParticleSystem>();
            FillSystem(system, state, int16_t(3 - state), target.GetInstanceID());
            // Differs from the 3.5 that FillSystem gives the main system, so mixing up the two
            // objects of the file would be noticed.
            target.GetReadOnlyState().lengthInSec = 0.75f;
            // Each state gets a file of its own, from fx0.assets to fx3.assets, so a pass cannot
            // pick up objects belonging to an earlier one.
            const std::string name = "fx" + std::to_string(state) + ".assets";
            // The numbers 1 and 2 are the objects' identifiers within the file. The lookups below
            // use the same numbers to find them again.
            const std::string path = WriteFile(name, { { &system, 1 }, { &target, 2 } });
            // What the file must give back, its references aside (they become the loaded objects').
            SubModule& sources = system.GetSubModule();
            // Comes after the file is written, so the file still holds the real references, and
            // before the expected bytes are taken. The loaded target has another instance ID than
            // the source, so bytes that included the references could not match.
            sources.subEmitters[1] = sources.subEmitters[4] = PPtr<ParticleSystem>();
            const std::vector<uint8_t> expected = WriteObjectStream(system, false);
            // With the sources gone, the objects found below have to come from the file and cannot
            // be the ones that were written.
            DestroySources();

            ParticleSystem* loaded = PPtr<ParticleSystem>(Manager().SerializedObjectIdentifierToInstanceID(path, 1)).Dereference();
            ParticleSystem* loadedTarget = PPtr<ParticleSystem>(Manager().SerializedObjectIdentifierToInstanceID(path, 2)).Dereference();
            // Both pointers are used below, so a failed load has to end the test here.
            ASSERT_NE(loaded, nullptr);
            ASSERT_NE(loadedTarget, nullptr);
            EXPECT_FLOAT_EQ(loadedTarget->GetReadOnlyState().lengthInSec, 0.75f);
            SubModule& references = loaded->GetSubModule();
            // Both slots must resolve to the very object loaded under identifier 2, which shows
            // that the references were mapped from the file to live objects.
            EXPECT_EQ(references.subEmitters[1].Dereference(), loadedTarget);
            EXPECT_EQ(references.subEmitters[4].Dereference(), loadedTarget);
            EXPECT_TRUE(references.subEmitters[0].IsNull());
            // The same clearing as was done on the source, once the references have been checked.
            // The bytes compared next then depend on the settings alone.
            references.subEmitters[1] = references.subEmitters[4] = PPtr<ParticleSystem>();
            EXPECT_EQ(WriteObjectStream(*loaded, false), expected);
            EXPECT_EQ(loaded->GetInitialModule().startLifetime.GetMinMaxState(), state);
            // No Standalone owns the loaded objects, so each pass destroys its own pair.
            DestroySingleObject(loaded);
            DestroySingleObject(loadedTarget);
        }
    }

    TEST(ParticleTransfer, RendererSettingsSurviveEveryRead)
    {
        Standalone<ParticleSystemRenderer> written;
        written->m_RenderMode = kParticleRenderMesh;
        written->m_SortMode = 2;
        written->m_MaxParticleSize = 0.25f;
        written->m_CameraVelocityScale = 0.5f;
        written->m_VelocityScale = 1.5f;
        written->m_LengthScale = 3.0f;
        written->m_SortingFudge = -4.0f;
        written->m_NormalDirection = 0.5f;
        // The renderer's own instance ID serves as a non-null reference. The test compares the ID
        // alone and does not resolve it, so it does not matter that the object is no mesh.
        written->m_Mesh[1] = PPtr<Mesh>(written->GetInstanceID());
        const std::vector<uint8_t> native = WriteObjectStream(*written, false);
        for (StreamKind kind : { kStreamNative, kStreamSwapped, kStreamConverting })
        {
            Standalone<ParticleSystemRenderer> copy;
            // The swapped kind needs bytes written in the swapped order, while the other two kinds
            // read the native stream. In each case the copy is written back natively, so a single
            // reference stream serves all three.
            ReadObjectStream(*copy, kind == kStreamSwapped ? WriteObjectStream(*written, true) : native, kind);
            EXPECT_EQ(WriteObjectStream(*copy, false), native) << int(kind);
            EXPECT_EQ(copy->m_RenderMode, kParticleRenderMesh);
            EXPECT_FLOAT_EQ(copy->GetSortingFudge(), -4.0f);
            EXPECT_EQ(copy->m_Mesh[1].GetInstanceID(), written->GetInstanceID());
        }
    }

    // The node at a path of field names below the root, e.g. "InitialModule/startLifetime".
    TypeTreeIterator FindNode(const TypeTree& tree, const std::string& path)
    {
        // Walks down one path segment at a time, searching the direct children for the name. For
        // "InitialModule/startLifetime" the first slash is at 13, so the first pass takes
        // "InitialModule" and continues at 14, and the second takes the rest and ends the loop. An
        // empty path returns the root.
        TypeTreeIterator node = tree.Root();
        size_t start = 0;
        while (start < path.size())
        {
            const size_t end = path.find('/', start);
            const std::string name = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
            TypeTreeIterator child = node.FirstChild();
            while (!child.IsNull() && name != child.Name())
                child = child.NextSibling();
            // A missing segment gives a null iterator, so callers have to test IsNull before they
            // use the node.
            if (child.IsNull())
                return child;
            node = child;
            // Moves past the slash, or to the end of the path after the last segment, which is
            // what stops the loop.
            start = end == std::string::npos ? path.size() : end + 1;
        }
        return node;
    }

    std::vector<std::string> ChildNames(TypeTreeIterator node)
    {
        // Lists direct children only, as "name:type" in stored order. Nested fields need a call on
        // their own parent node.
        std::vector<std::string> names;
        for (TypeTreeIterator child = node.FirstChild(); !child.IsNull(); child = child.NextSibling())
            names.push_back(std::string(child.Name()) + ":" + child.Type());
        return names;
    }

    TEST(ParticleTransfer, TypeTreeFollowsTheStoredLayout)
    {
        Standalone<ParticleSystem> system;
        TypeTree tree;
        DescribeObject(*system, tree);
        ASSERT_STREQ(tree.Root().Name(), "Base");
        ASSERT_STREQ(tree.Root().Type(), "ParticleSystem");

        // These two layouts are shared by all curves and gradients, so they are written out once
        // and checked on one field of each kind in the rows below.
        const std::string curve = "scalar:float,maxCurve:AnimationCurve,minCurve:AnimationCurve,minMaxState:SInt16";
        const std::string gradient = "maxGradient:GradientNEW,minGradient:GradientNEW,minColor:ColorRGBA,maxColor:ColorRGBA,minMaxState:SInt16";
        struct Layout
        {
            const char* path;
            std::string children;
        };
        // Each row pairs a path with the exact list of its children. The empty path in the first
        // row stands for the root. Order is part of the expectation, since the fields are stored
        // in that order.
        const Layout layouts[] = {
            { "", "m_GameObject:PPtr<GameObject>,lengthInSec:float,startDelay:float,speed:float,randomSeed:unsigned int,looping:bool,"
                  "prewarm:bool,playOnAwake:bool,moveWithTransform:bool,InitialModule:InitialModule,ShapeModule:ShapeModule,"
                  "EmissionModule:EmissionModule,SizeModule:SizeModule,RotationModule:RotationModule,ColorModule:ColorModule,"
                  "UVModule:UVModule,VelocityModule:VelocityModule,ForceModule:ForceModule,ExternalForcesModule:ExternalForcesModule,"
                  "ClampVelocityModule:ClampVelocityModule,SizeBySpeedModule:SizeBySpeedModule,"
                  "RotationBySpeedModule:RotationBySpeedModule,ColorBySpeedModule:ColorBySpeedModule,"
                  "CollisionModule:CollisionModule,SubModule:SubModule" },
            { "InitialModule", "enabled:bool,startLifetime:MinMaxCurve,startSpeed:MinMaxCurve,startColor:MinMaxGradient,"
                               "startSize:MinMaxCurve,startRotation:MinMaxCurve,gravityModifier:float,inheritVelocity:float,"
                               "maxNumParticles:int" },
            { "ShapeModule", "enabled:bool,type:int,radius:float,angle:float,length:float,boxX:float,boxY:float,boxZ:float,arc:float,"
                             "placementMode:int,m_Mesh:PPtr<Mesh>,randomDirection:bool" },
            { "EmissionModule", "enabled:bool,m_Type:int,rate:MinMaxCurve,cnt0:UInt16,cnt1:UInt16,cnt2:UInt16,cnt3:UInt16,"
                                "time0:float,time1:float,time2:float,time3:float,m_BurstCount:UInt8" },
            { "SizeModule", "enabled:bool,curve:MinMaxCurve" },
            { "RotationModule", "enabled:bool,curve:MinMaxCurve" },
            { "ColorModule", "enabled:bool,gradient:MinMaxGradient" },
            { "UVModule", "enabled:bool,frameOverTime:MinMaxCurve,tilesX:int,tilesY:int,animationType:int,rowIndex:int,cycles:float,"
                          "randomRow:bool" },
            { "VelocityModule", "enabled:bool,x:MinMaxCurve,y:MinMaxCurve,z:MinMaxCurve,inWorldSpace:bool" },
            { "ForceModule", "enabled:bool,x:MinMaxCurve,y:MinMaxCurve,z:MinMaxCurve,inWorldSpace:bool,randomizePerFrame:bool" },
            { "ExternalForcesModule", "enabled:bool,multiplier:float" },
            { "ClampVelocityModule", "enabled:bool,x:MinMaxCurve,y:MinMaxCurve,z:MinMaxCurve,magnitude:MinMaxCurve,separateAxis:bool,"
                                     "inWorldSpace:bool,dampen:float" },
            { "SizeBySpeedModule", "enabled:bool,curve:MinMaxCurve,range:Vector2f" },
            { "RotationBySpeedModule", "enabled:bool,curve:MinMaxCurve,range:Vector2f" },
            { "ColorBySpeedModule", "enabled:bool,gradient:MinMaxGradient,range:Vector2f" },
            { "CollisionModule", "enabled:bool,type:int,plane0:PPtr<Transform>,plane1:PPtr<Transform>,plane2:PPtr<Transform>,"
                                 "plane3:PPtr<Transform>,plane4:PPtr<Transform>,plane5:PPtr<Transform>,dampen:float,bounce:float,"
                                 "energyLossOnCollision:float,minKillSpeed:float,particleRadius:float,collidesWith:BitField,"
                                 "quality:int,voxelSize:float,collisionMessages:bool" },
            { "SubModule", "enabled:bool,subEmitterBirth:PPtr<ParticleSystem>,subEmitterBirth1:PPtr<ParticleSystem>,"
                           "subEmitterCollision:PPtr<ParticleSystem>,subEmitterCollision1:PPtr<ParticleSystem>,"
                           "subEmitterDeath:PPtr<ParticleSystem>,subEmitterDeath1:PPtr<ParticleSystem>" },
            { "InitialModule/startLifetime", curve },
            { "InitialModule/startColor", gradient },
            { "InitialModule/startColor/minColor", "rgba:unsigned int" },
            { "ColorBySpeedModule/range", "x:float,y:float" },
            { "CollisionModule/collidesWith", "m_Bits:unsigned int" },
            { "ShapeModule/m_Mesh", "m_FileID:int,m_PathID:SInt64" },
        };
        for (const Layout& layout : layouts)
        {
            SCOPED_TRACE(layout.path);
            const TypeTreeIterator node = FindNode(tree, layout.path);
            // A missing node would make the calls below work on a null iterator, so the test stops
            // here. The trace above names the path.
            ASSERT_FALSE(node.IsNull());
            // Joining the children into one string lets a single comparison catch a missing,
            // extra, renamed, retyped or reordered field. The comma goes in front of every entry
            // but the first, as in "enabled:bool,curve:MinMaxCurve".
            std::string joined;
            for (const std::string& name : ChildNames(node))
                joined += (joined.empty() ? "" : ",") + name;
            EXPECT_EQ(joined, layout.children);
        }

        // Sizes, versions, alignment after short fields, and the colour-by-speed range's flag.
        struct Node
        {
            const char* path;
            int32_t byteSize;
            int16_t version;
            bool aligned;
            uint32_t extraFlags;
        };
        // Alignment sits on the last of a run of short fields: looping is unaligned because three
        // more flags follow it, and moveWithTransform closes the run. ShapeModule's 50 is 1 for
        // enabled, 4 for type, 28 for the seven floats, 4 for placementMode, 12 for the mesh
        // reference and 1 for randomDirection. The padding after the two flags is not counted.
        const Node nodes[] = {
            { "lengthInSec", 4, 1, false, 0 },
            { "randomSeed", 4, 1, false, 0 },
            { "looping", 1, 1, false, 0 },
            { "moveWithTransform", 1, 1, true, 0 },
            { "InitialModule/enabled", 1, 1, true, 0 },
            { "InitialModule/startLifetime/minMaxState", 2, 1, true, 0 },
            { "InitialModule/startColor/minColor", 4, 2, false, 0 },
            { "InitialModule/startColor/maxColor/rgba", 4, 1, false, 0 },
            { "InitialModule/startColor/minMaxState", 2, 1, true, 0 },
            { "InitialModule/maxNumParticles", 4, 1, false, 0 },
            // Fixed-size fields only: the sum of the children, padding left out.
            { "ShapeModule", 50, 2, false, 0 },
            { "ShapeModule/randomDirection", 1, 1, true, 0 },
            { "ShapeModule/m_Mesh/m_PathID", 8, 1, false, 0 },
            { "EmissionModule/cnt0", 2, 1, false, 0 },
            { "EmissionModule/m_BurstCount", 1, 1, true, 0 },
            { "UVModule/randomRow", 1, 1, true, 0 },
            { "VelocityModule/inWorldSpace", 1, 1, true, 0 },
            { "ForceModule/randomizePerFrame", 1, 1, true, 0 },
            { "ClampVelocityModule/separateAxis", 1, 1, false, 0 },
            { "ClampVelocityModule/inWorldSpace", 1, 1, true, 0 },
            { "ColorBySpeedModule/range", 8, 1, false, ColorBySpeedModule::kRangeMetaFlag },
            { "CollisionModule/collidesWith", 4, 2, false, 0 },
            { "CollisionModule/collisionMessages", 1, 1, true, 0 },
        };
        for (const Node& expected : nodes)
        {
            SCOPED_TRACE(expected.path);
            const TypeTreeIterator node = FindNode(tree, expected.path);
            ASSERT_FALSE(node.IsNull());
            EXPECT_EQ(node.GetNode().m_ByteSize, expected.byteSize);
            EXPECT_EQ(node.GetNode().m_Version, expected.version);
            // Only the alignment bit is compared, so other meta flags on the node do not affect
            // the result.
            EXPECT_EQ((node.GetNode().m_MetaFlag & kAlignBytesFlag) != 0, expected.aligned);
            // Checks that the wanted bits are present. For a row with 0 this compares 0 with 0 and
            // passes, so the check matters for the colour-by-speed range alone.
            EXPECT_EQ(node.GetNode().m_MetaFlag & expected.extraFlags, expected.extraFlags);
        }
        // Only the colour-by-speed range carries the extra flag.
        EXPECT_EQ(FindNode(tree, "SizeBySpeedModule/range").GetNode().m_MetaFlag & ColorBySpeedModule::kRangeMetaFlag, 0u);
    }

    TEST(ParticleTransfer, RendererTypeTreeAppendsItsFieldsToTheRenderer)
    {
        Standalone<ParticleSystemRenderer> renderer;
        TypeTree tree;
        DescribeObject(*renderer, tree);
        EXPECT_STREQ(tree.Root().Type(), "ParticleSystemRenderer");
        std::vector<std::string> names = ChildNames(tree.Root());
        // Must come before the tail is taken: with fewer than 12 names, end() - 12 would point
        // before the start of the vector.
        ASSERT_GE(names.size(), 12u);
        // Just the last 12 fields are compared, so the test does not depend on how many fields the
        // base renderer stores in front of them.
        const std::vector<std::string> tail(names.end() - 12, names.end());
        const std::vector<std::string> expected = { "m_RenderMode:int", "m_MaxParticleSize:float", "m_CameraVelocityScale:float",
            "m_VelocityScale:float", "m_LengthScale:float", "m_SortingFudge:float", "m_NormalDirection:float", "m_SortMode:int",
            "m_Mesh:PPtr<Mesh>", "m_Mesh1:PPtr<Mesh>", "m_Mesh2:PPtr<Mesh>", "m_Mesh3:PPtr<Mesh>" };
        EXPECT_EQ(tail, expected);
        EXPECT_EQ(names.front(), "m_GameObject:PPtr<GameObject>");
    }

    // Overwrites the one occurrence of a marker value in the stream.
    template<class T, class U>
    void Patch(std::vector<uint8_t>& bytes, T marker, U value, int offsetInWords = 0)
    {
        // Finds the marker by its bytes and writes the new value over it, or over a word near it
        // when offsetInWords is not 0. An offset of -1 from the shape radius, for instance,
        // reaches the shape type stored just before it. Marker and value may differ in type but
        // must both be four bytes, so the stream keeps its length and layout.
        static_assert(sizeof(T) == 4 && sizeof(U) == 4, "stream words");
        uint8_t pattern[4];
        std::memcpy(pattern, &marker, 4);
        size_t found = bytes.size();
        int count = 0;
        // Searches at every byte position, not just at whole words, so a marker that also appears
        // across two fields is counted. Writing the bound as i + 4 <= size keeps a stream shorter
        // than four bytes from wrapping the unsigned subtraction.
        for (size_t i = 0; i + 4 <= bytes.size(); ++i)
        {
            if (std::memcmp(&bytes[i], pattern, 4) == 0)
            {
                found = i;
                ++count;
            }
        }
        // Has to precede the write: without a match, found still equals the stream's size and the
        // copy would land outside the vector. A failure here returns from Patch alone, so the
        // calling test goes on with unpatched bytes.
        ASSERT_EQ(count, 1) << "marker must occur once";
        // The sum is done in signed arithmetic because the offset may be negative: a marker at
        // byte 40 with offset -1 gives byte 36.
        std::memcpy(&bytes[size_t(int64_t(found) + 4 * offsetInWords)], &value, 4);
    }

    TEST(ParticleTransfer, ReadsRepairOutOfRangeSettings)
    {
        Standalone<ParticleSystem> source;
        ParticleSystem& s = *source;
        // Unique in-range markers, patched in the stream with out-of-range values.
        s.GetReadOnlyState().lengthInSec = 11.125f;
        s.GetReadOnlyState().startDelay = 3.375f;
        s.GetReadOnlyState().speed = 2.625f;
        s.GetInitialModule().startLifetime.SetScalar(7.8125f);
        ShapeModule& shape = s.GetShapeModule();
        shape.angle = 33.5f;
        shape.radius = 4.4375f;
        shape.arc = 271.25f;
        s.GetCollisionModule().dampen = 0.3125f;
        s.GetCollisionModule().bounce = 1.6875f;
        // The integer markers also have to be in range before patching. The row index 0x00123456
        // lies below the row count 0x00A1B2C3, so a case that patches another field leaves both
        // unchanged.
        s.GetUVModule().tilesX = 0x01020304;
        s.GetUVModule().tilesY = 0x00A1B2C3;
        s.GetUVModule().rowIndex = 0x00123456;
        s.GetUVModule().cycles = 13.0f;
        const std::vector<uint8_t> bytes = WriteObjectStream(s, false);

        // One repair: patch changes the stored bytes and check looks at the system read from them.
        // The lambdas capture nothing, which is what lets them convert to plain function pointers.
        struct Case
        {
            const char* name;
            void (*patch)(std::vector<uint8_t>&);
            bool (*check)(ParticleSystem&);
        };
        // Where a setting has two limits, each needs a case of its own: a length of 0.05 is raised
        // to 0.1 and 200000 is lowered to 100000. The results are compared exactly, because a
        // repaired value is the limit itself. The shape type has no marker, so it is reached one
        // word before the radius.
        const Case cases[] = {
            { "lengthInSec 0.05 -> 0.1", [](std::vector<uint8_t>& b) { Patch(b, 11.125f, 0.05f); },
                [](ParticleSystem& p) { return p.GetReadOnlyState().lengthInSec == 0.1f; } },
            { "lengthInSec 200000 -> 100000", [](std::vector<uint8_t>& b) { Patch(b, 11.125f, 200000.0f); },
                [](ParticleSystem& p) { return p.GetReadOnlyState().lengthInSec == 100000.0f; } },
            { "negative startDelay -> 0", [](std::vector<uint8_t>& b) { Patch(b, 3.375f, -2.0f); },
                [](ParticleSystem& p) { return p.GetReadOnlyState().startDelay == 0.0f; } },
            { "negative speed -> 0", [](std::vector<uint8_t>& b) { Patch(b, 2.625f, -1.0f); },
                [](ParticleSystem& p) { return p.GetReadOnlyState().speed == 0.0f; } },
            { "startLifetime 0.01 -> 0.05", [](std::vector<uint8_t>& b) { Patch(b, 7.8125f, 0.01f); },
                [](ParticleSystem& p) { return p.GetInitialModule().startLifetime.GetScalar() == 0.05f; } },
            { "shape angle 120 -> 90", [](std::vector<uint8_t>& b) { Patch(b, 33.5f, 120.0f); },
                [](ParticleSystem& p) { return p.GetShapeModule().angle == 90.0f; } },
            { "radius 0 -> 0.01", [](std::vector<uint8_t>& b) { Patch(b, 4.4375f, 0.0f); },
                [](ParticleSystem& p) { return p.GetShapeModule().radius == 0.01f; } },
            { "arc 400 -> 360", [](std::vector<uint8_t>& b) { Patch(b, 271.25f, 400.0f); },
                [](ParticleSystem& p) { return p.GetShapeModule().arc == 360.0f; } },
            { "shape type 20 -> 12", [](std::vector<uint8_t>& b) { Patch(b, 4.4375f, int32_t(20), -1); },
                [](ParticleSystem& p) { return p.GetShapeModule().type == kShapeLine; } },
            { "dampen -1 -> 0", [](std::vector<uint8_t>& b) { Patch(b, 0.3125f, -1.0f); },
                [](ParticleSystem& p) { return p.GetCollisionModule().dampen == 0.0f; } },
            { "bounce 3 -> 2", [](std::vector<uint8_t>& b) { Patch(b, 1.6875f, 3.0f); },
                [](ParticleSystem& p) { return p.GetCollisionModule().bounce == 2.0f; } },
            { "tilesX 0 -> 1", [](std::vector<uint8_t>& b) { Patch(b, int32_t(0x01020304), int32_t(0)); },
                [](ParticleSystem& p) { return p.GetUVModule().tilesX == 1; } },
            { "cycles 2.7 -> 2", [](std::vector<uint8_t>& b) { Patch(b, 13.0f, 2.7f); },
                [](ParticleSystem& p) { return p.GetUVModule().cycles == 2.0f; } },
            { "rowIndex 7 with tilesY 4 -> 3",
                [](std::vector<uint8_t>& b) {
                    // The limit for the row index depends on another stored field, so both are
                    // patched. With the large marker left in tilesY, a row index of 7 would be in
                    // range. With 4 rows the last valid index is 3.
                    Patch(b, int32_t(0x00A1B2C3), int32_t(4));
                    Patch(b, int32_t(0x00123456), int32_t(7));
                },
                [](ParticleSystem& p) { return p.GetUVModule().rowIndex == 3 && p.GetUVModule().tilesY == 4; } },
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            // Each case patches a new copy, so the changes of one case do not reach the next and
            // each marker is still there to be found.
            std::vector<uint8_t> patched = bytes;
            c.patch(patched);
            // The patches write values in native byte order, so the swapped read has no place
            // here.
            for (StreamKind kind : { kStreamNative, kStreamConverting })
            {
                Standalone<ParticleSystem> read;
                // Starts after the object has been made, so that messages from its creation are
                // not counted against the read.
                LogCapture log;
                ReadObjectStream(*read, patched, kind);
                EXPECT_TRUE(c.check(*read)) << int(kind);
                // Out-of-range values are repaired quietly.
                EXPECT_TRUE(log.Messages().empty());
            }
        }
    }

    TEST(ParticleTransfer, BurstCountAboveFourAndUnknownEmissionTypesAreRepairedWithAWarning)
    {
        Standalone<ParticleSystem> source;
        EmissionSettings& emission = source->GetEmissionModule().settings;
        // Markers beside the two fields: the rate's scalar follows the type, the count follows time3.
        emission.rate.SetScalar(6.5625f);
        // This slot lies beyond the burst count of 2 set below, but all four times are stored, so
        // the marker still reaches the stream.
        emission.burstTime[3] = 9.8125f;
        emission.m_BurstCount = 2;
        const std::vector<uint8_t> bytes = WriteObjectStream(*source, false);
        struct Case
        {
            const char* name;
            float marker;
            int32_t stored;
            const char* warning;
        };
        // The marker also tells the two cases apart: 6.5625 selects the emission type and 9.8125
        // the burst count.
        for (const Case& c : { Case{ "burst count 9 -> 4", 9.8125f, 9, "burst count 9" }, Case{ "m_Type 7 -> 0", 6.5625f, 7, "emission type 7" } })
        {
            SCOPED_TRACE(c.name);
            std::vector<uint8_t> patched = bytes;
            // The type is the word before the rate's scalar, hence -1, and the count starts the
            // word after time3, hence 1. The count is a single byte followed by padding, so
            // writing a whole word puts the 9 in that byte on a little-endian machine and zeros in
            // the padding.
            Patch(patched, c.marker, c.stored, c.marker == 6.5625f ? -1 : 1);
            for (StreamKind kind : { kStreamNative, kStreamConverting })
            {
                Standalone<ParticleSystem> read;
                LogCapture log;
                ReadObjectStream(*read, patched, kind);
                const EmissionSettings& settings = read->GetEmissionModule().settings;
                // Each case also checks that the other field is left alone: a count of 9 becomes
                // 4, while in the emission type case the stored 2 stays.
                EXPECT_EQ(settings.m_BurstCount, c.stored == 9 ? 4 : 2);
                EXPECT_EQ(settings.m_Type, kEmissionTypeTime);
                // One message with the expected text and one message in total: the repair is
                // reported once, and nothing else is logged.
                EXPECT_EQ(log.Count(c.warning), 1);
                EXPECT_EQ(log.Messages().size(), 1u);
            }
        }
    }

    TEST(ParticleTransfer, RendererReadsRepairSizeAndNormalDirection)
    {
        Standalone<ParticleSystemRenderer> source;
        source->m_MaxParticleSize = 0.4375f;
        source->m_NormalDirection = 0.8125f;
        std::vector<uint8_t> bytes = WriteObjectStream(*source, false);
        // Both patches go into the same stream, since the two settings are repaired independently
        // and one read can show both.
        Patch(bytes, 0.4375f, -1.0f);
        Patch(bytes, 0.8125f, 2.0f);
        Standalone<ParticleSystemRenderer> read;
        ReadObjectStream(*read, bytes, kStreamNative);
        // The test calls the check itself, so the expectations below describe the state after
        // CheckConsistency and do not show whether the read had already applied it.
        read->CheckConsistency();
        EXPECT_EQ(read->m_MaxParticleSize, 0.0f);
        EXPECT_EQ(read->m_NormalDirection, 1.0f);
        // The patched 2 tested the upper limit of 1. The lower limit of 0 is tested by setting the
        // field directly, without another stream.
        read->m_NormalDirection = -0.5f;
        read->CheckConsistency();
        EXPECT_EQ(read->m_NormalDirection, 0.0f);
    }

    TEST(ParticleTransfer, NonFiniteSettingsTakeTheirDefaultsWithOneWarning)
    {
        // A world is used instead of a Standalone because the warnings name the game object, so
        // the system needs one called Sparks.
        ParticleTestWorld world;
        ParticleSystem& system = world.MakeSystem("Sparks");
        system.GetReadOnlyState().lengthInSec = 11.125f;
        system.GetInitialModule().startLifetime.SetScalar(7.8125f);
        system.GetShapeModule().angle = 33.5f;
        // Only the y value is patched below. The 0.5 in x has to survive, which shows that the
        // repair works on one component and does not reset the whole range.
        system.GetSizeBySpeedModule().range = Vector2f(0.5f, 2.5625f);
        system.GetForceModule().y.SetScalar(3.1875f);
        system.GetVelocityModule().x.SetScalar(4.8125f);
        std::vector<uint8_t> bytes = WriteObjectStream(system, false);
        const float nan = std::numeric_limits<float>::quiet_NaN();
        // A range check by comparison does not catch NaN, because every ordered comparison with it
        // is false. Infinities are patched in as well, and those would otherwise be cut to a limit
        // instead of taking the default.
        Patch(bytes, 11.125f, nan);
        Patch(bytes, 7.8125f, std::numeric_limits<float>::infinity());
        Patch(bytes, 33.5f, -std::numeric_limits<float>::infinity());
        Patch(bytes, 2.5625f, nan);
        Patch(bytes, 3.1875f, nan);
        Patch(bytes, 4.8125f, -std::numeric_limits<float>::infinity());
        LogCapture log;
        // Reads back into the system that wrote the stream, so its fields still hold the markers
        // beforehand. The defaults expected below all differ from the markers, so each check
        // passes only if the read replaced the value.
        ReadObjectStream(system, bytes, kStreamNative);
        EXPECT_FLOAT_EQ(system.GetReadOnlyState().lengthInSec, 5.0f);
        EXPECT_FLOAT_EQ(system.GetInitialModule().startLifetime.GetScalar(), 1.0f);
        EXPECT_FLOAT_EQ(system.GetShapeModule().angle, 25.0f);
        EXPECT_FLOAT_EQ(system.GetSizeBySpeedModule().range.y, 1.0f);
        EXPECT_FLOAT_EQ(system.GetSizeBySpeedModule().range.x, 0.5f);
        EXPECT_FLOAT_EQ(system.GetForceModule().y.GetScalar(), 0.0f);
        EXPECT_FLOAT_EQ(system.GetVelocityModule().x.GetScalar(), 0.0f);
        // Six values were patched, so six messages must name the system. Five are then matched by
        // their own text, and the one for the size-by-speed range is covered by this total.
        EXPECT_EQ(log.Count("Particle system 'Sparks'"), 6);
        EXPECT_EQ(log.Count("force y"), 1);
        EXPECT_EQ(log.Count("velocity x"), 1);
        EXPECT_EQ(log.Count("duration (lengthInSec)"), 1);
        EXPECT_EQ(log.Count("start lifetime"), 1);
        EXPECT_EQ(log.Count("shape angle"), 1);
    }

    // The shape module as its first version stored it: no direction setting.
    struct ShapeModuleV1
    {
        // These defaults are what a test stores for the fields it does not set.
        bool enabled = true;
        int32_t type = kShapeConeBase;
        float radius = 1.0f, angle = 25.0f, length = 5.0f, boxX = 1.0f, boxY = 1.0f, boxZ = 1.0f, arc = 360.0f;
        int32_t placementMode = 0;
        PPtr<Mesh> mesh;

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            // The version goes into the type tree made from this struct. The current module is at
            // version 2, so the converting read can tell that the data is older and needs the
            // upgrade.
            transfer.SetVersion(1);
            transfer.Transfer(enabled, "enabled");
            // The flag takes one byte, so the padding has to be written here for the following
            // fields to start on a word boundary, as in the current layout.
            transfer.Align();
            transfer.Transfer(type, "type");
            transfer.Transfer(radius, "radius");
            transfer.Transfer(angle, "angle");
            transfer.Transfer(length, "length");
            transfer.Transfer(boxX, "boxX");
            transfer.Transfer(boxY, "boxY");
            transfer.Transfer(boxZ, "boxZ");
            transfer.Transfer(arc, "arc");
            transfer.Transfer(placementMode, "placementMode");
            // The mesh reference ends the first version. The current module stores randomDirection
            // after it, so the converting read finds no such field in this data.
            transfer.Transfer(mesh, "m_Mesh");
        }
        // Uses the current module's type name, so the tree describes an older ShapeModule and not
        // a type of its own.
        static const char* GetTypeString() { return "ShapeModule"; }
    };

    TEST(ParticleTransfer, FirstShapeVersionEmitsConeBasesInRandomDirections)
    {
        // Nothing else here sets up the environment, because the modules are plain values and not
        // held by a Standalone or a world.
        EnsureParticleTestEnvironment();
        struct Case
        {
            int32_t type;
            bool randomDirection;
        };
        // The upgrade depends on the shape: a cone base must come out with random directions and a
        // box without. Testing both rules out a fixed value for all old data.
        for (const Case& c : { Case{ kShapeConeBase, true }, Case{ kShapeBox, false } })
        {
            ShapeModuleV1 stored;
            stored.type = c.type;
            // Differs from the struct's default of 1, so the check below shows that ordinary
            // fields are carried over during the upgrade.
            stored.radius = 3.0f;
            TypeTree tree;
            // The tree is made from the old struct, because the converting read needs the layout
            // in which the bytes were written and not that of the object it fills.
            DescribeObject(stored, tree);
            const std::vector<uint8_t> bytes = WriteObjectBytes(stored);
            ShapeModule read;
            ConvertObjectBytes(read, tree, bytes);
            EXPECT_EQ(read.type, c.type);
            EXPECT_FLOAT_EQ(read.radius, 3.0f);
            EXPECT_EQ(read.randomDirection, c.randomDirection) << c.type;
        }
        // The current version keeps what it stored.
        ShapeModule current;
        // Describes data of the current version, which already has the field. The stored false has
        // to come back without the upgrade changing it.
        current.randomDirection = false;
        TypeTree tree;
        DescribeObject(current, tree);
        ShapeModule read;
        // Starts at the opposite of the stored value, so the false expected below can only come
        // from the stream.
        read.randomDirection = true;
        ConvertObjectBytes(read, tree, WriteObjectBytes(current));
        EXPECT_FALSE(read.randomDirection);
    }
}
