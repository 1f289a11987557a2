// The unused-asset collector: what is deleted, what the scene, the managers, the "don't unload"
// flag and the script world keep, leaf classes, the field readers and the console report.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/GameManager.h"
#include "Runtime/Core/BaseClasses/InstanceIDMap.h"
#include "Runtime/Core/BaseClasses/NamedObject.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/BaseClasses/PersistentObjectBridge.h"
#include "Runtime/Core/Destroy/BatchDelete.h"
#include "Runtime/Core/Destroy/DestroyObject.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/GameObject/ComponentTransfer.h"
#include "Runtime/Core/GameObject/ScriptComponentBridge.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Core/Unload/UnloadScriptingHooks.h"
#include "Runtime/Core/Unload/UnloadUnusedAssets.h"
#include "Runtime/Core/Transfer/GenerateIDFunctor.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "tests/Runtime/Core/BaseClasses/EngineClassesForTests.h"
#include "tests/Runtime/Core/GameObject/GameObjectTestSupport.h"
#include "tests/Runtime/Core/Unload/UnloadTestSupport.h"
#include "tests/Support/LogCapture.h"
#include "tests/Support/TestObjectClass.h"

namespace
{
    // Assets standing in for classes of later subsystems, with their real class IDs.
    ORVIX_TEST_STAND_IN(TextureStandIn, NamedObject, 28, "Texture2D", false)
    ORVIX_TEST_STAND_IN(ShaderStandIn, NamedObject, 48, "Shader", false)
    ORVIX_TEST_STAND_IN(PhysicMaterialStandIn, NamedObject, 134, "PhysicMaterial", false)
    ORVIX_TEST_STAND_IN(AssetBundleStandIn, NamedObject, 142, "AssetBundle", false)
    ORVIX_TEST_STAND_IN(ScriptAssetStandIn, NamedObject, 115, "TarmicScript", false)

    // Any asset that holds references: the collector walks it with its transfer function.
    class AssetHolder : public NamedObject
    {
    public:
        ORVIX_TEST_SERIALIZED_CLASS(AssetHolder, NamedObject, 319, "AssetHolder")

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            // The references are the only field handed over, so this list is all that a reference
            // walk finds here.
            transfer.Transfer(m_References, "m_References");
        }

        std::vector<PPtr<Object>> m_References;
    };
    ORVIX_IMPLEMENT_OBJECT_TRANSFERS(AssetHolder)

    // Leaf classes: a mesh and the resource manager list references the collector must not follow.
    class MeshStandIn : public AssetHolder
    {
    public:
        ORVIX_TEST_OBJECT_CLASS(MeshStandIn, AssetHolder, 43, "Mesh")
    };

    class ResourceManagerStandIn : public AssetHolder
    {
    public:
        ORVIX_TEST_OBJECT_CLASS(ResourceManagerStandIn, AssetHolder, 147, "ResourceManager")
    };

    class MaterialStandIn : public NamedObject
    {
    public:
        ORVIX_TEST_SERIALIZED_CLASS(MaterialStandIn, NamedObject, 21, "Material")

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(m_Shader, "m_Shader");
            transfer.Transfer(m_TexEnvs, "m_TexEnvs");
            transfer.Transfer(m_Unread, "m_Unread");
        }

        PPtr<ShaderStandIn> m_Shader;
        // The saved texture properties.
        std::vector<PPtr<TextureStandIn>> m_TexEnvs;
        // Seen by the full reference walk only, never by the material's reader.
        PPtr<Object> m_Unread;
    };
    ORVIX_IMPLEMENT_OBJECT_TRANSFERS(MaterialStandIn)

    class BoxColliderStandIn : public Component
    {
    public:
        ORVIX_TEST_SERIALIZED_CLASS(BoxColliderStandIn, Component, 65, "BoxCollider")

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            // The component's own fields go first, followed by the one this class adds.
            Super::Transfer(transfer);
            transfer.Transfer(m_Material, "m_Material");
        }

        PPtr<PhysicMaterialStandIn> m_Material;
    };
    ORVIX_IMPLEMENT_OBJECT_TRANSFERS(BoxColliderStandIn)

    // The renderer and filter stand-ins of the game-object tests carry no fields; the references
    // the collector reads of them live here, by object.
    struct RendererFields
    {
        // Plain instance IDs, where 0 stands for no reference.
        std::vector<int32_t> materials;
        int32_t probeAnchor = 0;
        int32_t additionalVertexStreams = 0;
        int32_t mesh = 0;
    };
    // Keyed by address, and an address can be used again by a later object. TearDown clears the
    // map so that a new renderer does not inherit old fields.
    std::map<const Object*, RendererFields> s_RendererFields;

    // Reports the shader and textures but leaves out m_Unread on purpose; that difference lets a
    // test tell this reader from the full walk.
    void ReadMaterial(Object& object, GenerateIDFunctor& collector)
    {
        MaterialStandIn& material = static_cast<MaterialStandIn&>(object);
        collector.GenerateInstanceID(material.m_Shader.GetInstanceID(), 0);
        for (const PPtr<TextureStandIn>& texture : material.m_TexEnvs)
            collector.GenerateInstanceID(texture.GetInstanceID(), 0);
    }

    void ReadMeshRenderer(Object& object, GenerateIDFunctor& collector)
    {
        // A renderer without an entry gets an empty one here, which means no materials and zero
        // IDs, so tests need not fill in fields they do not use.
        const RendererFields& fields = s_RendererFields[&object];
        for (int32_t material : fields.materials)
            collector.GenerateInstanceID(material, 0);
        collector.GenerateInstanceID(fields.probeAnchor, 0);
        collector.GenerateInstanceID(fields.additionalVertexStreams, 0);
    }

    void ReadMeshFilter(Object& object, GenerateIDFunctor& collector)
    {
        collector.GenerateInstanceID(s_RendererFields[&object].mesh, 0);
    }

    void ReadBoxCollider(Object& object, GenerateIDFunctor& collector)
    {
        collector.GenerateInstanceID(static_cast<BoxColliderStandIn&>(object).m_Material.GetInstanceID(), 0);
    }

    // Each reader casts its object without a check, so it must be registered under the class it
    // was written for. The table outlives a test, which is why SetUp installs the readers and
    // TearDown removes them.
    void InstallReaders()
    {
        SetUnloadReferenceReader(MaterialStandIn::kClassID, &ReadMaterial);
        SetUnloadReferenceReader(MeshRendererStandIn::kClassID, &ReadMeshRenderer);
        SetUnloadReferenceReader(MeshFilterStandIn::kClassID, &ReadMeshFilter);
        SetUnloadReferenceReader(BoxColliderStandIn::kClassID, &ReadBoxCollider);
    }

    void RemoveReaders()
    {
        // A null reader takes the class out of the table again.
        for (int32_t classID : { MaterialStandIn::kClassID, MeshRendererStandIn::kClassID, MeshFilterStandIn::kClassID, BoxColliderStandIn::kClassID })
            SetUnloadReferenceReader(classID, nullptr);
    }

    // A script world in miniature: script objects that stand for engine objects (by instance ID)
    // and refer to each other, static fields, coroutines, and a walk that reports what it reaches.
    struct FakeScriptObject
    {
        // 0 marks a plain script object, such as a list, that stands for no engine object. The
        // walk passes through it without reporting it.
        int32_t instanceID = 0;
        // Not owned. The objects are locals of the tests and must outlive the Unload call that
        // walks them.
        std::vector<FakeScriptObject*> fields;
    };

    // The pointer is only dressed up as a scripting object; FakeFromObject casts it back. Nothing
    // may use it as a real one.
    ScriptingObjectPtr AsScriptingObject(FakeScriptObject& object)
    {
        return reinterpret_cast<ScriptingObjectPtr>(&object);
    }

    struct FakeScriptWorld
    {
        std::vector<FakeScriptObject*> statics;
        // By the instance ID of the behaviour that runs them.
        std::map<int32_t, std::vector<FakeScriptObject*>> coroutines;
        // Holds every report back until the walk ends, as a batching runtime may.
        bool reportOnlyAtEnd = false;
        // Runs at the start of a walk, to change the world from inside the collection.
        void (*onBegin)() = nullptr;
        // Compared with freed to check that each walk begun is also released.
        int walks = 0;
        int freed = 0;
        std::vector<int32_t> beforeDeletion;
        // The behaviour that destroys itself from its pre-deletion call.
        int32_t destroyInBeforeDeletion = 0;
    };
    // Global because the hooks are plain functions, some of which get no walk state. SetUp resets
    // it, and so does each row of the script test.
    FakeScriptWorld s_World;

    // The state of one collection: FakeBegin allocates it, the other hooks receive it as an opaque
    // pointer, and FakeFree deletes it.
    struct FakeWalk
    {
        UnloadScriptMarkCallback mark;
        void* userData;
        std::set<FakeScriptObject*> visited;
        std::vector<int32_t> heldBack;
    };

    // Goes through everything reachable from the root with an explicit stack instead of recursion.
    // The visited set belongs to the whole walk, so an object shared by several roots is reported
    // once and cycles come to an end.
    void WalkFrom(FakeWalk& walk, FakeScriptObject* root)
    {
        std::vector<FakeScriptObject*> pending(1, root);
        while (!pending.empty())
        {
            FakeScriptObject* object = pending.back();
            pending.pop_back();
            // Null fields are allowed and skipped, as are objects already seen.
            if (object == nullptr || !walk.visited.insert(object).second)
                continue;
            if (object->instanceID != 0)
            {
                if (s_World.reportOnlyAtEnd)
                    walk.heldBack.push_back(object->instanceID);
                else
                    walk.mark(&object->instanceID, 1, walk.userData);
            }
            // Runs for objects without an instance ID too. For a list { 0, { &materialScript } }
            // nothing is reported at the list itself, and the material's ID follows in the next
            // round.
            pending.insert(pending.end(), object->fields.begin(), object->fields.end());
        }
    }

    void* FakeBegin(UnloadScriptMarkCallback mark, void* userData)
    {
        ++s_World.walks;
        // Runs before anything is walked, so objects made here appear while the collection is
        // already under way.
        if (s_World.onBegin != nullptr)
            s_World.onBegin();
        FakeWalk* walk = new FakeWalk{ mark, userData, {}, {} };
        // Static fields belong to no behaviour, so they are walked here and not from a root handed
        // in later.
        for (FakeScriptObject* object : s_World.statics)
            WalkFrom(*walk, object);
        return walk;
    }

    void FakeFromObject(void* state, ScriptingObjectPtr root)
    {
        WalkFrom(*static_cast<FakeWalk*>(state), reinterpret_cast<FakeScriptObject*>(root));
    }

    // Delivers what was held back. The walk itself stays alive until FakeFree.
    void FakeEnd(void* state)
    {
        FakeWalk& walk = *static_cast<FakeWalk*>(state);
        std::vector<int32_t> reports;
        // The list is emptied before the callback runs, so a further call after more roots would
        // report only the new IDs.
        reports.swap(walk.heldBack);
        if (!reports.empty())
            walk.mark(reports.data(), static_cast<int32_t>(reports.size()), walk.userData);
    }

    void FakeFree(void* state)
    {
        ++s_World.freed;
        delete static_cast<FakeWalk*>(state);
    }

    void FakeTraceCoroutines(Object& behaviour, void* state)
    {
        // A behaviour without coroutines gets an empty list from the map, and nothing is walked.
        for (FakeScriptObject* coroutine : s_World.coroutines[behaviour.GetInstanceID()])
            WalkFrom(*static_cast<FakeWalk*>(state), coroutine);
    }

    // The result says whether the behaviour still exists: false means it destroyed itself during
    // the call and its pointer must not be used again.
    bool FakeBeforeDeletion(Object& behaviour)
    {
        // Noted first, since the ID cannot be read once the behaviour is destroyed.
        s_World.beforeDeletion.push_back(behaviour.GetInstanceID());
        if (behaviour.GetInstanceID() != s_World.destroyInBeforeDeletion)
            return true;
        DestroySingleObject(&behaviour);
        return false;
    }

    UnloadScriptingHooks FakeHooks()
    {
        // Value-initialised, so a hook that is not set below is null.
        UnloadScriptingHooks hooks{};
        hooks.livenessBegin = &FakeBegin;
        hooks.livenessFromObject = &FakeFromObject;
        hooks.livenessEnd = &FakeEnd;
        hooks.livenessFree = &FakeFree;
        hooks.traceCoroutines = &FakeTraceCoroutines;
        hooks.callBeforeDeletion = &FakeBeforeDeletion;
        return hooks;
    }

    std::map<const Component*, Object*> s_BehaviourScripts;

    // Null for a behaviour without an entry. Tests fill the map to link a behaviour to its script
    // asset.
    Object* GetBehaviourScript(Component& behaviour)
    {
        auto found = s_BehaviourScripts.find(&behaviour);
        return found != s_BehaviourScripts.end() ? found->second : nullptr;
    }

    // Tests make objects through Make, SceneObject and Add, which note their IDs, then call Unload
    // and ask Alive what is left. Hooks, readers and manager slots are global, so SetUp saves or
    // installs them and TearDown puts them back.
    class UnloadUnusedAssetsTests : public testing::Test
    {
    protected:
        void SetUp() override
        {
            EnsureGameObjectTestEnvironment();
            EnsureTestClassRegistered<TextureStandIn>();
            EnsureTestClassRegistered<ShaderStandIn>();
            EnsureTestClassRegistered<PhysicMaterialStandIn>();
            EnsureTestClassRegistered<AssetBundleStandIn>();
            EnsureTestClassRegistered<ScriptAssetStandIn>();
            EnsureTestClassRegistered<AssetHolder>();
            EnsureTestClassRegistered<MeshStandIn>();
            EnsureTestClassRegistered<ResourceManagerStandIn>();
            EnsureTestClassRegistered<MaterialStandIn>();
            EnsureTestClassRegistered<BoxColliderStandIn>();
            InstallReaders();
            s_World = FakeScriptWorld();
            SetUnloadScriptingHooks(FakeHooks());
            m_SavedScriptHooks = GetScriptComponentHooks();
            // Starts from the hooks in place and replaces a single one, so the game-object code
            // keeps the others.
            ScriptComponentHooks scriptHooks = m_SavedScriptHooks;
            scriptHooks.getBehaviourScript = &GetBehaviourScript;
            SetScriptComponentHooks(scriptHooks);
            // All slots are saved, because a test may put its own object into any of them.
            for (int32_t slot = 0; slot < kManagerSlotCount; ++slot)
                m_SavedManagers[slot] = GetManagerFromContext(slot);
            // Counted before the test makes anything; TearDown compares against it.
            m_ObjectsBefore = InstanceIDMap::Get().Size();
            // Created last, so it flags what is alive by now. Objects the test makes afterwards
            // are not flagged and can be collected.
            m_Bystanders = new UnloadBystanderGuard();
        }

        void TearDown() override
        {
            // Done before objects are destroyed, so that no slot is left pointing at a manager the
            // test made.
            for (int32_t slot = 0; slot < kManagerSlotCount; ++slot)
                SetManagerInContext(slot, m_SavedManagers[slot]);
            // The cached pointers lead to locals of a test body that has already returned, so they
            // are cut before destruction could follow them.
            for (int32_t id : m_Made)
                if (Object* object = Object::IDToPointer(id))
                    object->SetCachedScriptingObject(nullptr);
            // Hierarchies first, from their roots; then whatever is left on its own.
            for (int32_t id : m_Made)
            {
                // The cast gives null both for an ID whose object is gone and for an object of
                // another kind, and both are skipped below.
                GameObject* gameObject = dynamic_cast<GameObject*>(Object::IDToPointer(id));
                Transform* transform = gameObject != nullptr ? static_cast<Transform*>(gameObject->GetTransformPtr()) : nullptr;
                // A child is left to its root, which destroys the whole hierarchy. A game object
                // without a transform has no parent to wait for and is destroyed here as well.
                if (gameObject != nullptr && (transform == nullptr || transform->GetParent() == nullptr))
                    DestroyObjectImmediately(gameObject);
            }
            // Looks each ID up again, because the pass above has already removed hierarchies with
            // their components. Assets and behaviours without a game object remain for this one.
            for (int32_t id : m_Made)
                if (Object* object = Object::IDToPointer(id))
                    DestroySingleObject(object);
            // Deletions handed to the batch must have finished before the objects are counted.
            WaitForBatchDeleteIdle();
            delete m_Bystanders;
            SetUnloadScriptingHooks(UnloadScriptingHooks{});
            SetScriptComponentHooks(m_SavedScriptHooks);
            RemoveReaders();
            s_RendererFields.clear();
            s_BehaviourScripts.clear();
            // Checks both directions: a higher count means the test left something behind, and a
            // lower one that a collection deleted an object that was there before.
            EXPECT_EQ(InstanceIDMap::Get().Size(), m_ObjectsBefore);
        }

        // Persistent stands for an asset loaded from a file, otherwise for one made at run time.
        // The object has no owner and no reference to it, so it is a candidate for collection
        // unless the test keeps it.
        template<class T>
        T& Make(bool persistent = false)
        {
            T* object = static_cast<T*>(Object::Produce(T::kClassID, 0, kMemBaseObject, kCreateNormal));
            EXPECT_NE(object, nullptr);
            object->SetIsPersistent(persistent);
            Track(*object);
            return *object;
        }

        GameObject& SceneObject(const char* name, GameObject* parent = nullptr)
        {
            GameObject& gameObject = MakeGameObject(name, parent);
            Track(gameObject);
            // The transform is an object with an ID of its own, and tests ask for it separately.
            Track(TransformOf(gameObject));
            return gameObject;
        }

        // The component starts as a scene object, even on a persistent game object. Call
        // MakePersistent afterwards if it is to belong to the prefab.
        template<class T>
        T& Add(GameObject& gameObject)
        {
            Component* component = AddComponentUnchecked(gameObject, T::kClassID, nullptr, nullptr, nullptr);
            EXPECT_NE(component, nullptr);
            Track(*component);
            return *static_cast<T*>(component);
        }

        // A game object with its components and children as a prefab loaded from a file has them.
        static void MakePersistent(GameObject& gameObject)
        {
            gameObject.SetIsPersistent(true);
            for (size_t i = 0; i < gameObject.GetComponentCount(); ++i)
                gameObject.GetComponentAtIndex(i).SetIsPersistent(true);
            // Goes down through the transforms, so children must be attached before the call;
            // those added later stay scene objects.
            for (Transform* child : TransformOf(gameObject).GetChildren())
                MakePersistent(child->GetGameObject());
        }

        void Track(const Object& object)
        {
            m_Made.push_back(object.GetInstanceID());
            // If a new object gets the address of a deleted one, its ID replaces the old entry. A
            // test that needs the old object's fate must keep the ID itself.
            m_IDs[&object] = object.GetInstanceID();
        }
        // By the ID noted when the object was made: a deleted object must not be read.
        bool Alive(const Object& object) const { return Alive(m_IDs.at(&object)); }
        static bool Alive(int32_t instanceID) { return Object::IDToPointer(instanceID) != nullptr; }

        // Waits for the batch, so that Alive gives final answers and the console text is complete.
        // The text is copied because the capture ends with this function.
        void Unload(bool traceScriptReferences = true)
        {
            UnloadConsoleCapture console;
            UnloadUnusedAssets(traceScriptReferences);
            WaitForBatchDeleteIdle();
            m_Console = console.Text();
        }

        std::vector<int32_t> m_Made;
        std::map<const Object*, int32_t> m_IDs;
        std::string m_Console;
        size_t m_ObjectsBefore = 0;
        Object* m_SavedManagers[kManagerSlotCount] = {};
        ScriptComponentHooks m_SavedScriptHooks{};
        UnloadBystanderGuard* m_Bystanders = nullptr;
    };

    TEST_F(UnloadUnusedAssetsTests, UnreferencedAssetsAreDeletedAndReported)
    {
        // IDs are kept instead of references, since both objects are expected to be deleted.
        const int32_t runtimeTexture = Make<TextureStandIn>().GetInstanceID();
        const int32_t loadedTexture = Make<TextureStandIn>(true).GetInstanceID();
        // The report counts what is left afterwards, so the two textures are taken off. Objects
        // from other tests are part of the number, which is why it is computed here.
        const int32_t objectsNow = static_cast<int32_t>(InstanceIDMap::Get().Size()) - 2;
        Unload();
        EXPECT_FALSE(Alive(runtimeTexture));
        EXPECT_FALSE(Alive(loadedTexture));
        const std::string report = "\nUnloading 2 unused Assets to reduce memory usage. Loaded Objects now: " + std::to_string(objectsNow) + ".\n";
        // Searching backwards from position 0 can match only at the start, so this checks that the
        // console text begins with the report.
        EXPECT_EQ(m_Console.rfind(report, 0), 0u) << m_Console;
        EXPECT_NE(m_Console.find("\nTotal: "), std::string::npos) << m_Console;
        EXPECT_NE(m_Console.find(" ms (FindLiveObjects: "), std::string::npos);
        EXPECT_NE(m_Console.find(" ms CreateObjectMapping: "), std::string::npos);
        EXPECT_NE(m_Console.find(" ms MarkObjects: "), std::string::npos);
        EXPECT_NE(m_Console.find(" ms  DeleteObjects: "), std::string::npos);
        // The text ends with six characters: a space, "ms", the closing bracket and two line
        // breaks.
        EXPECT_EQ(m_Console.substr(m_Console.size() - 6), " ms)\n\n");
    }

    // Unloading is not destroying: the persistent manager is not told to forget the asset, so
    // whatever still refers to it can load it from its file again.
    TEST_F(UnloadUnusedAssetsTests, UnloadedAssetsKeepTheirFileIdentity)
    {
        // Static because the hook is a plain function pointer, which a lambda with captures cannot
        // become. It outlives the test, so it is cleared first.
        static std::vector<int32_t> s_Forgotten;
        s_Forgotten.clear();
        const PersistentObjectHooks saved = GetPersistentObjectHooks();
        PersistentObjectHooks hooks = saved;
        hooks.makeObjectUnpersistent = [](int32_t instanceID, int32_t) { s_Forgotten.push_back(instanceID); };
        SetPersistentObjectHooks(hooks);
        const int32_t loaded = Make<TextureStandIn>(true).GetInstanceID();
        Unload();
        // Put back before the checks and before TearDown, whose real destruction of objects would
        // go through the same hook.
        SetPersistentObjectHooks(saved);
        EXPECT_FALSE(Alive(loaded));
        EXPECT_TRUE(s_Forgotten.empty());
    }

    TEST_F(UnloadUnusedAssetsTests, SceneObjectsKeepWhatTheirFieldsReference)
    {
        TextureStandIn& texture = Make<TextureStandIn>(true);
        ShaderStandIn& shader = Make<ShaderStandIn>(true);
        MaterialStandIn& material = Make<MaterialStandIn>(true);
        // The texture and the shader are held by the material alone, and the material by the
        // renderer alone, so they survive only if the marks are followed over two steps.
        material.m_Shader = &shader;
        material.m_TexEnvs.push_back(&texture);
        MeshStandIn& mesh = Make<MeshStandIn>(true);
        MeshStandIn& streams = Make<MeshStandIn>(true);
        PhysicMaterialStandIn& physicMaterial = Make<PhysicMaterialStandIn>(true);
        TextureStandIn& unused = Make<TextureStandIn>(true);

        GameObject& skater = SceneObject("skater");
        GameObject& anchor = SceneObject("anchor");
        MeshRendererStandIn& renderer = Add<MeshRendererStandIn>(skater);
        RendererFields& rendererFields = s_RendererFields[&renderer];
        rendererFields.materials.push_back(material.GetInstanceID());
        // The anchor is a scene object and would survive without this reference; the entry
        // exercises the field.
        rendererFields.probeAnchor = TransformOf(anchor).GetInstanceID();
        rendererFields.additionalVertexStreams = streams.GetInstanceID();
        // The component is added first and its address becomes the key under which ReadMeshFilter
        // finds the mesh.
        s_RendererFields[&Add<MeshFilterStandIn>(skater)].mesh = mesh.GetInstanceID();
        Add<BoxColliderStandIn>(skater).m_Material = &physicMaterial;

        Unload();
        for (const Object* kept : std::vector<const Object*>{ &texture, &shader, &material, &mesh, &streams, &physicMaterial, &skater, &anchor })
            EXPECT_TRUE(Alive(*kept)) << "instance " << m_IDs.at(kept);
        // The contrast: it was made like the other texture but nothing refers to it, which shows
        // that the collection really deleted something.
        EXPECT_FALSE(Alive(unused));
    }

    // With a reader the collector follows exactly the fields it reads; without one, the class's
    // full reference walk runs.
    TEST_F(UnloadUnusedAssetsTests, FieldReadersReplaceTheFullReferenceWalk)
    {
        struct Case
        {
            bool reader;
            bool unreadKept;
        };
        // The first round's root and material are still alive in the second. The full walk then
        // also meets their m_Unread, whose texture the first round deleted, and has to cope with a
        // reference to nothing.
        for (const Case& c : { Case{ true, false }, Case{ false, true } })
        {
            SCOPED_TRACE(c.reader ? "reader" : "full walk");
            // Null removes the reader that SetUp installed, which sends the material through its
            // transfer function.
            SetUnloadReferenceReader(MaterialStandIn::kClassID, c.reader ? &ReadMaterial : nullptr);
            AssetHolder& root = Make<AssetHolder>(true);
            // The "don't unload" flag makes the holder a root, so the material is reached without
            // any scene object.
            root.SetHideFlags(32);
            MaterialStandIn& material = Make<MaterialStandIn>(true);
            TextureStandIn& texture = Make<TextureStandIn>(true);
            TextureStandIn& unread = Make<TextureStandIn>(true);
            root.m_References.push_back(&material);
            material.m_TexEnvs.push_back(&texture);
            material.m_Unread = PPtr<Object>(&unread);
            Unload();
            EXPECT_TRUE(Alive(material));
            EXPECT_TRUE(Alive(texture));
            EXPECT_EQ(Alive(unread), c.unreadKept);
        }
    }

    TEST_F(UnloadUnusedAssetsTests, ReadersAreOnlyTakenForTheClassesReadByTheirFields)
    {
        LogCapture log;
        // A class outside the fixed set is refused with false and a logged error. An AssetHolder
        // therefore goes on being walked in full.
        EXPECT_FALSE(SetUnloadReferenceReader(AssetHolder::kClassID, &ReadMaterial));
        EXPECT_TRUE(log.Contains("The unused-asset collector reads no fields of class 319"));
        // Registers the reader that is already in place, so the table does not change.
        EXPECT_TRUE(SetUnloadReferenceReader(BoxColliderStandIn::kClassID, &ReadBoxCollider));
    }

    // Every way a script can hold an asset keeps it; without script tracing none does.
    TEST_F(UnloadUnusedAssetsTests, AssetsHeldOnlyByScriptsAreKept)
    {
        // The last two holders use the same behaviour field as the first; they differ in when the
        // walk reports and in whether it runs at all.
        enum Holder
        {
            kBehaviourField,
            kStaticField,
            kCoroutine,
            kHeldBackUntilTheWalkEnds,
            kNotTraced,
        };
        struct Case
        {
            const char* name;
            Holder holder;
            bool kept;
        };
        const Case cases[] = {
            { "behaviour field", kBehaviourField, true },
            { "static field", kStaticField, true },
            { "coroutine", kCoroutine, true },
            { "reported when the walk ends", kHeldBackUntilTheWalkEnds, true },
            { "script tracing off", kNotTraced, false },
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            // Each row starts with a new world. This sets the counters back to 0 and drops static
            // and coroutine entries that point to locals of the previous row.
            s_World = FakeScriptWorld();
            s_World.reportOnlyAtEnd = c.holder == kHeldBackUntilTheWalkEnds;
            GameObject& player = SceneObject("player");
            Component& behaviour = Add<ScriptBehaviourStandIn>(player);
            // The script holds a material; the material's texture is kept through the material.
            MaterialStandIn& material = Make<MaterialStandIn>(true);
            TextureStandIn& texture = Make<TextureStandIn>(true);
            material.m_TexEnvs.push_back(&texture);

            FakeScriptObject behaviourScript{ behaviour.GetInstanceID(), {} };
            FakeScriptObject materialScript{ material.GetInstanceID(), {} };
            // The material is held through a plain list, so the walk has to pass an object without
            // an engine counterpart to find it.
            FakeScriptObject list{ 0, { &materialScript } };
            // The behaviour lives on a scene game object, and its cached script object is where
            // the walk enters the script world.
            behaviour.SetCachedScriptingObject(AsScriptingObject(behaviourScript));
            if (c.holder == kStaticField)
                s_World.statics.push_back(&list);
            else if (c.holder == kCoroutine)
                s_World.coroutines[behaviour.GetInstanceID()].push_back(&list);
            else
                behaviourScript.fields.push_back(&list);

            Unload(c.holder != kNotTraced);
            EXPECT_EQ(Alive(material), c.kept);
            EXPECT_EQ(Alive(texture), c.kept);
            EXPECT_TRUE(Alive(behaviour));
            // With tracing off no walk may begin at all.
            EXPECT_EQ(s_World.walks, c.holder != kNotTraced ? 1 : 0);
            EXPECT_EQ(s_World.freed, s_World.walks);
            // The script objects above go out of scope with this row, while the behaviour lives on
            // into the next collection.
            behaviour.SetCachedScriptingObject(nullptr);
        }
    }

    // Reaches leaf objects in three ways: through a mesh filter's field, a manager slot and the
    // "don't unload" flag. In each case the leaf stays and the texture it lists goes.
    TEST_F(UnloadUnusedAssetsTests, LeafClassesAreMarkedButNotFollowed)
    {
        TextureStandIn& behindMesh = Make<TextureStandIn>(true);
        TextureStandIn& listedByResources = Make<TextureStandIn>(true);
        TextureStandIn& behindFlaggedMesh = Make<TextureStandIn>(true);
        MeshStandIn& mesh = Make<MeshStandIn>(true);
        mesh.m_References.push_back(&behindMesh);
        ResourceManagerStandIn& resources = Make<ResourceManagerStandIn>(true);
        resources.m_References.push_back(&listedByResources);
        // The slot makes the resource manager a root. If its list were followed, every asset it
        // names would stay loaded.
        SetManagerInContext(kResourceManagerSlot, &resources);
        MeshStandIn& flaggedMesh = Make<MeshStandIn>(true);
        flaggedMesh.SetHideFlags(32);
        flaggedMesh.m_References.push_back(&behindFlaggedMesh);
        GameObject& board = SceneObject("board");
        s_RendererFields[&Add<MeshFilterStandIn>(board)].mesh = mesh.GetInstanceID();

        Unload();
        EXPECT_TRUE(Alive(mesh));
        EXPECT_TRUE(Alive(resources));
        EXPECT_TRUE(Alive(flaggedMesh));
        EXPECT_FALSE(Alive(behindMesh));
        EXPECT_FALSE(Alive(listedByResources));
        EXPECT_FALSE(Alive(behindFlaggedMesh));
    }

    // Managers and "don't unload" objects are roots and are followed; other hide flags change nothing.
    TEST_F(UnloadUnusedAssetsTests, ManagersAndDontUnloadObjectsAreRoots)
    {
        AssetHolder& manager = Make<AssetHolder>(true);
        AssetHolder& flagged = Make<AssetHolder>(true);
        // Combined with another bit, so the flag must be tested on its own and not compared with
        // the whole value.
        flagged.SetHideFlags(32 | 1);
        TextureStandIn& managed = Make<TextureStandIn>(true);
        TextureStandIn& flaggedTexture = Make<TextureStandIn>();
        manager.m_References.push_back(&managed);
        flagged.m_References.push_back(&flaggedTexture);
        SetManagerInContext(kOrvixAdsSettingsSlot, &manager);
        TextureStandIn& otherFlags = Make<TextureStandIn>(true);
        // The five lower bits together, without 32, do not keep the texture.
        otherFlags.SetHideFlags(1 | 2 | 4 | 8 | 16);

        Unload();
        EXPECT_TRUE(Alive(manager));
        EXPECT_TRUE(Alive(managed));
        EXPECT_TRUE(Alive(flagged));
        EXPECT_TRUE(Alive(flaggedTexture));
        EXPECT_FALSE(Alive(otherFlags));
    }

    TEST_F(UnloadUnusedAssetsTests, PrefabsGoWithTheirComponentsUnlessSomethingReachesThem)
    {
        GameObject& unusedPrefab = SceneObject("unused prefab");
        GameObject& unusedChild = SceneObject("unused child", &unusedPrefab);
        Component& unusedCollider = Add<BoxColliderStandIn>(unusedChild);
        // Called after the child and its collider are attached, so that the whole hierarchy
        // becomes persistent. A part left as a scene object could keep the rest alive.
        MakePersistent(unusedPrefab);
        // Collected beforehand, because none of these objects can be asked for its ID after the
        // collection.
        const int32_t unusedIDs[] = { unusedPrefab.GetInstanceID(), TransformOf(unusedPrefab).GetInstanceID(), unusedChild.GetInstanceID(),
            TransformOf(unusedChild).GetInstanceID(), unusedCollider.GetInstanceID() };

        // Referenced through a child's game object only: the whole hierarchy stays.
        GameObject& usedPrefab = SceneObject("used prefab");
        GameObject& usedChild = SceneObject("used child", &usedPrefab);
        Component& usedCollider = Add<BoxColliderStandIn>(usedPrefab);
        MakePersistent(usedPrefab);
        AssetHolder& spawner = Make<AssetHolder>(true);
        spawner.SetHideFlags(32);
        // The mark has to travel up from the child to its parent and from there to the parent's
        // components.
        spawner.m_References.push_back(PPtr<Object>(&usedChild));

        Unload();
        for (int32_t id : unusedIDs)
            EXPECT_FALSE(Alive(id));
        for (const Object* kept : std::vector<const Object*>{ &usedPrefab, &TransformOf(usedPrefab), &usedChild, &TransformOf(usedChild), &usedCollider })
            EXPECT_TRUE(Alive(*kept)) << "instance " << m_IDs.at(kept);
        // The transform and the collider: the kept prefab has lost no component.
        EXPECT_EQ(usedPrefab.GetComponentCount(), 2u);
    }

    // Nothing refers to these objects. The scene objects stay because they are not persistent, and
    // the bundles stay whether loaded or made at run time.
    TEST_F(UnloadUnusedAssetsTests, SceneGameObjectsAndAssetBundlesAreNeverCandidates)
    {
        GameObject& lonely = SceneObject("lonely");
        GameObject& child = SceneObject("child", &lonely);
        AssetBundleStandIn& loadedBundle = Make<AssetBundleStandIn>(true);
        AssetBundleStandIn& runtimeBundle = Make<AssetBundleStandIn>();
        Unload();
        EXPECT_TRUE(Alive(lonely));
        EXPECT_TRUE(Alive(child));
        EXPECT_TRUE(Alive(TransformOf(child)));
        EXPECT_TRUE(Alive(loadedBundle));
        EXPECT_TRUE(Alive(runtimeBundle));
    }

    // A scene component added to a prefab's game object keeps that game object.
    TEST_F(UnloadUnusedAssetsTests, SceneComponentKeepsThePrefabItIsAddedTo)
    {
        GameObject& prefab = SceneObject("prefab");
        MakePersistent(prefab);
        // Added after MakePersistent, so the collider is a scene component on a persistent game
        // object. The check that follows makes sure the case is really set up that way.
        BoxColliderStandIn& added = Add<BoxColliderStandIn>(prefab);
        ASSERT_FALSE(added.IsPersistent());
        Unload();
        EXPECT_TRUE(Alive(prefab));
        EXPECT_TRUE(Alive(TransformOf(prefab)));
        // The collider must still be attached to a living game object; deleting the prefab would
        // leave it with a dead owner.
        EXPECT_EQ(added.GetGameObjectPtr(), &prefab);
    }

    // A behaviour on a scene game object stays and keeps its script asset. One without a game
    // object is treated like an asset: it goes unless something, here a script field, refers to
    // it.
    TEST_F(UnloadUnusedAssetsTests, ScriptBehavioursWithoutAGameObjectAreAssets)
    {
        ScriptAssetStandIn& usedScript = Make<ScriptAssetStandIn>(true);
        ScriptAssetStandIn& unusedScript = Make<ScriptAssetStandIn>(true);
        GameObject& holder = SceneObject("holder");
        Component& attached = Add<ScriptBehaviourStandIn>(holder);
        // Only the script hook leads from the behaviour to this asset, so it survives only if the
        // collector asks that hook.
        s_BehaviourScripts[&attached] = &usedScript;
        const int32_t detached = Make<ScriptBehaviourStandIn>().GetInstanceID();
        const int32_t selfDestroying = Make<ScriptBehaviourStandIn>().GetInstanceID();
        ScriptBehaviourStandIn& referenced = Make<ScriptBehaviourStandIn>();
        FakeScriptObject referencedScript{ referenced.GetInstanceID(), {} };
        // The attached behaviour's script object refers to the other one's, which is the sole
        // thing keeping the second behaviour.
        FakeScriptObject attachedScript{ attached.GetInstanceID(), { &referencedScript } };
        attached.SetCachedScriptingObject(AsScriptingObject(attachedScript));
        // This behaviour is gone before the collector gets to delete it, so it must be dropped
        // from the deletion and not deleted twice.
        s_World.destroyInBeforeDeletion = selfDestroying;
        Unload();
        EXPECT_TRUE(Alive(attached));
        EXPECT_TRUE(Alive(usedScript));
        EXPECT_TRUE(Alive(referenced));
        EXPECT_FALSE(Alive(unusedScript));
        EXPECT_FALSE(Alive(detached));
        EXPECT_FALSE(Alive(selfDestroying));
        std::vector<int32_t> called = s_World.beforeDeletion;
        // The order of the calls is not part of the rule, so both lists are sorted. Comparing them
        // whole also catches a behaviour that is called twice.
        std::sort(called.begin(), called.end());
        std::vector<int32_t> expected = { detached, selfDestroying };
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(called, expected) << "only unused script behaviours get the pre-deletion calls";
    }

    TEST_F(UnloadUnusedAssetsTests, RuntimeMaterialLivesAsLongAsItsRenderer)
    {
        MaterialStandIn& material = Make<MaterialStandIn>();
        GameObject& puck = SceneObject("puck");
        MeshRendererStandIn& renderer = Add<MeshRendererStandIn>(puck);
        s_RendererFields[&renderer].materials.push_back(material.GetInstanceID());
        Unload();
        EXPECT_TRUE(Alive(material));
        // The fields entry for the renderer stays in the map, but no living renderer leads to it
        // any more, so the second collection finds the material unused.
        DestroyObjectImmediately(&renderer);
        Unload();
        EXPECT_FALSE(Alive(material));
    }

    TEST_F(UnloadUnusedAssetsTests, ObjectsMadeDuringTheCollectionAreReported)
    {
        // The hook is a plain function pointer, so the lambda cannot capture the fixture and
        // reaches its list through this pointer, which is set anew on each run.
        static std::vector<int32_t>* s_Made = nullptr;
        s_Made = &m_Made;
        s_World.onBegin = [] {
            Object* late = Object::Produce(TextureStandIn::kClassID, 0, kMemBaseObject, kCreateNormal);
            // Recorded by hand, because Make is not used here; TearDown then destroys the texture.
            // It is the last entry, which the check at the end relies on.
            s_Made->push_back(late->GetInstanceID());
        };
        LogCapture log;
        Unload();
        EXPECT_TRUE(log.Contains("UnloadUnusedAssets incorrect caused some assets to load. This can easily cause deadlocks or crashes."));
        EXPECT_TRUE(Alive(m_Made.back())) << "an object made during the pass is no candidate";
    }
}
