// Script assets and their shared message caches, and the scripting manager's registries.
#include <gtest/gtest.h>

#include "Runtime/Core/Destroy/DestroyObject.h"
#include "Runtime/Files/AsyncReadManager.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Core/GameObject/Component.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Hash/MurmurHash.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Tarmic/ScriptingClasses.h"
#include "Runtime/Tarmic/ScriptingMethods.h"
#include "Runtime/Tarmic/TarmicScript.h"
#include "Runtime/Tarmic/TarmicScriptCache.h"
#include "tests/Runtime/Serialize/TransferTestHelpers.h"
#include "tests/Runtime/Tarmic/BindingTestClasses.h"
#include "tests/Runtime/Tarmic/BindingTestFixture.h"
#include "tests/Runtime/Tarmic/TypeTreeLines.h"
#include "tests/Support/TempFolder.h"
#include "tools/DataWriter/SerializedFileWriter.h"

namespace
{
    // Looks in the class itself with any parameter count. The result of the search is not checked,
    // because a failed one clears the reference and null is returned.
    ScriptingMethodPtr OwnMethod(ScriptingClassPtr klass, const char* name)
    {
        ScriptingMethodRef method;
        ScriptingFindMethod(method, klass, name, -1, kScriptingMethodThisClassOnly);
        return method.method;
    }

    // Takes the cache for the class and lets it go at the end.
    struct HeldCache
    {
        // Get hands out a reference, which the destructor gives back. The holder must not be
        // copied, since each copy would release the same reference again. The context is the
        // instance ID that script errors are logged with.
        explicit HeldCache(ScriptingClassPtr klass, int32_t context = 0) : cache(TarmicScriptCache::Get(klass, context)) {}
        ~HeldCache() { cache->Release(); }
        TarmicScriptCache* operator->() const { return cache; }
        TarmicScriptCache* cache;
    };

    // Produced on the heap through the object system, so that the tests can end it with
    // DestroyObjectImmediately. Tests that only transfer data put their scripts on the stack
    // instead.
    TarmicScript* NewScript()
    {
        return static_cast<TarmicScript*>(Object::Produce(TarmicScript::kClassID, 0, kMemBaseObject, kCreateNormal));
    }

    using TarmicScriptCacheTest = ScriptBindingTest;

    TEST_F(TarmicScriptCacheTest, WellFormedMessagesFillTheirEntries)
    {
        // The log capture has to exist before the cache, because building the cache is what checks
        // the messages and reports errors.
        LogEntries entries;
        HeldCache cache(BindingTest::Skater::Class());
        ScriptingClassPtr skater = BindingTest::Skater::Class();
        EXPECT_EQ(cache->GetScriptType(), kScriptTypeBehaviour);
        EXPECT_EQ(cache->GetMethod(kScriptMessageUpdate).method, OwnMethod(skater, "Update"));
        // One method named Start serves two entries. Its return type decides: one that returns an
        // enumerator fills the coroutine entry and leaves the plain one null.
        EXPECT_EQ(cache->GetMethod(kScriptMessageStart).method, nullptr) << "a Start that returns an enumerator";
        EXPECT_EQ(cache->GetMethod(kScriptMessageCoroutineStart).method, OwnMethod(skater, "Start"));
        EXPECT_EQ(cache->GetMethod(kScriptMessageRenderImage).method, OwnMethod(skater, "OnRenderImage"));
        EXPECT_EQ(cache->GetMethod(kScriptMessageLateUpdate).method, nullptr);
        // The table has at least the fixed messages, and it may be longer, so its size is only
        // checked from below.
        EXPECT_GE(cache->GetMethods().size(), static_cast<size_t>(kScriptMessageFixedCount));
        EXPECT_TRUE(entries.Entries().empty());
    }

    TEST_F(TarmicScriptCacheTest, BadMessagesAreDroppedWithTheirScriptErrors)
    {
        LogEntries entries;
        // The 77 is an arbitrary context ID that must come back as the instance ID of each logged
        // error.
        HeldCache cache(BindingTest::BadSkater::Class(), 77);
        EXPECT_EQ(cache->GetMethod(kScriptMessageUpdate).method, nullptr);
        EXPECT_EQ(cache->GetMethod(kScriptMessageRenderImage).method, nullptr);
        EXPECT_EQ(cache->GetMethod(kScriptMessageAwake).method, nullptr);
        EXPECT_NE(cache->GetMethod(kScriptMessageLateUpdate).method, nullptr) << "the rest of the class keeps working";
        const std::vector<std::string> expected = {
            "Script error (BadSkater): Update() can not be a coroutine.",
            "Script error (BadSkater): OnRenderImage.\nThe function must have exactly 2 parameters.\nThe function will be ignored.",
            "Script error (BadSkater): Awake() can not take parameters.",
        };
        // Each error has to appear exactly once. Together with the total count after the loop,
        // this rules out any further message.
        for (const std::string& text : expected)
        {
            const std::vector<LoggedEntry> logged = entries.Matching(text);
            ASSERT_EQ(logged.size(), 1u) << text;
            EXPECT_EQ(logged[0].modeFlags, 0x804);
            EXPECT_EQ(logged[0].instanceID, 77);
        }
        EXPECT_EQ(entries.Entries().size(), expected.size());
    }

    TEST_F(TarmicScriptCacheTest, ScriptTypesAndTheirMessages)
    {
        struct Case
        {
            ScriptingClassPtr klass;
            int32_t type;
            const char* message;
        };
        // The two usable types have an empty message. A null class is a regular case too: it gets
        // a cache of its own whose type says that the script is missing.
        const Case cases[] = {
            { BindingTest::Skater::Class(), kScriptTypeBehaviour, "" },
            { BindingTest::Settings::Class(), kScriptTypeScriptableObject, "" },
            { BindingTest::NotAScript::Class(), kScriptTypeNotDerived, "The class named 'NotAScript' is not derived from TarmicBehaviour or ScriptableObject!" },
            { BindingTest::AbstractScript::Class(), kScriptTypeAbstract, "The class named 'AbstractScript' is abstract. The script class can't be abstract!" },
            { nullptr, kScriptTypeMissing, "The referenced script on this Behaviour is missing!" },
        };
        for (const Case& c : cases)
        {
            HeldCache cache(c.klass);
            EXPECT_EQ(cache->GetScriptType(), c.type) << c.message;
            EXPECT_EQ(TarmicScriptCache::ValidationMessage(c.type, ScriptingClassGetName(c.klass)), c.message);
        }
        // These types have no test class here, so only their texts are checked, by passing the
        // type and a name directly.
        EXPECT_EQ(TarmicScriptCache::ValidationMessage(kScriptTypeClassNotFound, ""), "The class named 'Unknown' does not exist!");
        EXPECT_EQ(TarmicScriptCache::ValidationMessage(kScriptTypeGeneric, "G"), "The class named 'G' is generic. Generic TarmicBehaviours are not supported!");
        EXPECT_EQ(TarmicScriptCache::ValidationMessage(kScriptTypeInterface, "I"), "The class named 'I' is an interface. The script can't be an interface!");
        EXPECT_EQ(TarmicScriptCache::ValidationMessage(kScriptTypeNotInitialized, "N"), "The class named 'N' is not yet initialized!");
    }

    TEST_F(TarmicScriptCacheTest, TheKeyNamesImageNamespaceAndClass)
    {
        EXPECT_EQ(TarmicScriptCache::ClassKey(BindingTest::Skater::Class()), "Game.dll:Game:Skater");
        EXPECT_EQ(TarmicScriptCache::ClassKey(nullptr), "ClassNotFound");
        const std::string key = "Game.dll:Game:Skater";
        // The hash covers the characters of the key without a terminator. The seed has to match
        // the one the cache uses, or the lookups by hash would not agree with this value.
        EXPECT_EQ(TarmicScriptCache::ClassKeyHash(BindingTest::Skater::Class()), MurmurHash2A(key.data(), key.size(), 0xd00dd00d));
    }

    TEST_F(TarmicScriptCacheTest, TwoUsersShareOneCacheThatGoesWithTheLast)
    {
        TarmicScript* first = NewScript();
        TarmicScript* second = NewScript();
        first->SetScriptClass(BindingTest::Skater::Class());
        second->SetScriptClass(BindingTest::Skater::Class());
        ASSERT_NE(first->GetScriptCache(), nullptr);
        EXPECT_EQ(first->GetScriptCache(), second->GetScriptCache());
        // Copied by value, because the cache it comes from is gone by the time the last lookups
        // use it.
        const uint32_t hash = first->GetScriptCache()->GetClassKeyHash();
        EXPECT_EQ(m_Manager->FindCache(hash), first->GetScriptCache());
        EXPECT_EQ(first->GetScriptCache()->GetRefCount(), 3) << "two users and the map";

        // Destroying a script gives back its reference, so the count falls from 3 to 2. When the
        // second one goes, only the map's reference would be left, and the manager then drops the
        // entry as well.
        DestroyObjectImmediately(first);
        EXPECT_EQ(m_Manager->FindCache(hash), second->GetScriptCache());
        EXPECT_EQ(second->GetScriptCache()->GetRefCount(), 2);
        DestroyObjectImmediately(second);
        EXPECT_EQ(m_Manager->FindCache(hash), nullptr);
        EXPECT_EQ(m_Manager->GetCacheCount(), 0u);
    }

    TEST_F(TarmicScriptCacheTest, ClassTablesMapBothWays)
    {
        // Transform has no script class of its own and borrows that of Component. The way back
        // can't know this and gives the ID of Component, so the two tables are not exact inverses.
        EXPECT_EQ(m_Manager->GetScriptClassForClassID(Transform::kClassID), BindingTest::Component::Class()) << "a specialised component";
        EXPECT_EQ(m_Manager->GetClassIDForScriptClass(BindingTest::Component::Class()), Component::kClassID);
        EXPECT_EQ(m_Manager->GetClassIDForScriptClass(BindingTest::GameObject::Class()), GameObject::kClassID);
        EXPECT_EQ(m_Manager->GetScriptClassForClassID(kPuckHighID), BindingTest::Puck::Class());
        // Puck is the script class of two native IDs. The reverse table keeps a single one for it,
        // the lower.
        EXPECT_EQ(m_Manager->GetClassIDForScriptClass(BindingTest::Puck::Class()), kPuckLowID) << "two native names, the lower ID";
        // A script class without a native counterpart gives -1 and not 0, which is an ID in its
        // own right.
        EXPECT_EQ(m_Manager->GetClassIDForScriptClass(BindingTest::Skater::Class()), -1);
        EXPECT_EQ(m_Manager->NewObjectOfClass(nullptr), nullptr);
        ScriptingObjectPtr made = m_Manager->NewObjectOfClass(BindingTest::Puck::Class());
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->m_Class, BindingTest::Puck::Class());
    }

    TEST_F(TarmicScriptCacheTest, ScriptSearchesDropUnloadedScripts)
    {
        TarmicScript* skater = NewScript();
        skater->Init("", "Skater", "Game", "Game.dll", false);
        // Init only stores the names; Rebuild then resolves them to the class, which the search by
        // class needs.
        skater->Rebuild();
        TarmicScript* settings = NewScript();
        settings->Init("", "Settings", "Game", "Game.dll", false);
        settings->Rebuild();
        const size_t before = m_Manager->GetScripts().size();
        EXPECT_EQ(m_Manager->FindScriptByClassName("Settings"), settings);
        EXPECT_EQ(m_Manager->FindScriptByClass(BindingTest::Skater::Class()), skater);
        EXPECT_EQ(skater->GetScriptClass(), BindingTest::Skater::Class());
        EXPECT_EQ(skater->GetFullName(), "Game.Skater");

        DestroyObjectImmediately(skater);
        // Destroying the script does not take it out of the set. The search does that when it
        // comes across the dead reference, so the size check has to come after this call.
        EXPECT_EQ(m_Manager->FindScriptByClass(BindingTest::Skater::Class()), nullptr);
        EXPECT_EQ(m_Manager->GetScripts().size(), before - 1) << "the unloaded script left the set on the walk";
        EXPECT_EQ(m_Manager->FindScriptByClassName("Skater"), nullptr);
        DestroyObjectImmediately(settings);
    }

    TEST_F(TarmicScriptCacheTest, ARuntimeScriptNamesItsClass)
    {
        // The class, namespace and assembly names are all taken from the given class. The new
        // script is already bound and known to the manager, with no Init or Rebuild by the caller.
        TarmicScript* script = CreateTarmicScriptForClass(BindingTest::Skater::Class());
        ASSERT_NE(script, nullptr);
        EXPECT_EQ(script->GetScriptClassName(), "Skater");
        EXPECT_EQ(script->GetNamespace(), "Game");
        EXPECT_EQ(script->GetAssemblyName(), "Game.dll");
        EXPECT_EQ(script->GetScriptClass(), BindingTest::Skater::Class());
        EXPECT_TRUE(script->GetPropertiesHash().IsZero());
        EXPECT_EQ(m_Manager->FindScriptByClassName("Skater"), script);
        DestroyObjectImmediately(script);
        EXPECT_EQ(CreateTarmicScriptForClass(nullptr), nullptr);
    }

    // The first stored form: the assembly as an identifier.
    struct FirstFormScript
    {
        // The defaults are the values that must survive the conversion, apart from the identifier,
        // which each case sets for itself.
        std::string m_Name = "Old";
        std::string m_Script;
        std::string m_PathName;
        int32_t m_ExecutionOrder = 3;
        std::string m_ClassName = "Skater";
        std::string m_AssemblyIdentifier;

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            // Version 1 tells the script's reader that the assembly is stored as an identifier and
            // that there is no namespace field.
            transfer.SetVersion(1);
            transfer.Transfer(m_Name, "m_Name");
            transfer.Transfer(m_Script, "m_Script");
            transfer.Transfer(m_PathName, "m_PathName");
            transfer.Transfer(m_ExecutionOrder, "m_ExecutionOrder");
            transfer.Transfer(m_ClassName, "m_ClassName");
            transfer.Transfer(m_AssemblyIdentifier, "m_AssemblyIdentifier");
        }
        static const char* GetTypeString() { return "TarmicScript"; }
    };

    TEST_F(TarmicScriptCacheTest, TheFirstStoredFormConvertsItsAssemblyIdentifier)
    {
        struct Case
        {
            const char* identifier;
            const char* assembly;
            const char* nameSpace;
        };
        // The two special identifiers give both an assembly and a namespace. Any other is treated
        // as a plain assembly name: Game becomes "Assembly - Game.dll", and the namespace stays
        // empty.
        const Case cases[] = {
            { "Orvix Engine Special", "OrvixEngine.dll", "OrvixEngine" },
            { "Orvix Editor Special", "OrvixEditor.dll", "OrvixEditor" },
            { "Game", "Assembly - Game.dll", "" },
        };
        for (const Case& c : cases)
        {
            FirstFormScript old;
            old.m_AssemblyIdentifier = c.identifier;
            TypeTree tree;
            DescribeObject(old, tree);
            const std::vector<uint8_t> bytes = WriteObjectBytes(old);
            TarmicScript script(kMemBaseObject);
            // The bytes are read through the tree of the old form, so fields are matched by name,
            // and the version in that tree sets off the conversion.
            EXPECT_FALSE(ConvertObjectBytes(script, tree, bytes).outOfBounds);
            EXPECT_EQ(script.GetAssemblyName(), c.assembly);
            EXPECT_EQ(script.GetNamespace(), c.nameSpace);
            EXPECT_EQ(script.GetScriptClassName(), "Skater");
            EXPECT_EQ(script.GetExecutionOrder(), 3);
        }
    }

    TEST_F(TarmicScriptCacheTest, TheStoredLayoutAndARoundTrip)
    {
        TarmicScript original(kMemBaseObject);
        original.SetName("Skater");
        original.Init("class text", "Skater", "Game", "Game.dll", true);
        original.SetExecutionOrder(-5);
        TypeTree tree;
        DescribeObject(original, tree);
        const std::vector<std::string> lines = TypeTreeLines(tree);
        ASSERT_GE(lines.size(), 1u);
        EXPECT_EQ(lines[0], "0 Base TarmicScript");
        EXPECT_EQ(tree.Nodes()[0].m_Version, 4);
        std::vector<std::string> fields;
        // Keeps only the lines of depth 1, the script's direct fields. Calling rfind with position
        // 0 tests for a prefix, so the nodes inside strings and the hash are left out, and the
        // comparison covers just names, types and order.
        for (const std::string& line : lines)
            if (line.rfind("1 ", 0) == 0)
                fields.push_back(line);
        EXPECT_EQ(fields, (std::vector<std::string>{ "1 m_Name string", "1 m_Script string", "1 m_PathName string", "1 m_ExecutionOrder int",
                              "1 m_PropertiesHash Hash128", "1 m_ClassName string", "1 m_Namespace string", "1 m_AssemblyName string",
                              "1 m_IsEditorScript bool" }));

        const std::vector<uint8_t> bytes = WriteObjectBytes(original);
        TarmicScript copy(kMemBaseObject);
        // The read fills the stored fields and nothing more; the class is bound afterwards by
        // PrepareAfterLoad, which has to be called by hand for an object read this way.
        EXPECT_FALSE(ReadObjectBytes<BinaryReadTransfer>(copy, bytes).outOfBounds);
        EXPECT_STREQ(copy.GetName(), "Skater");
        EXPECT_EQ(copy.GetScriptText(), "class text");
        EXPECT_EQ(copy.GetExecutionOrder(), -5);
        EXPECT_EQ(copy.GetFullName(), "Game.Skater");
        EXPECT_EQ(copy.GetAssemblyName(), "Game.dll");
        EXPECT_TRUE(copy.IsEditorScript());
        copy.PrepareAfterLoad();
        EXPECT_EQ(copy.GetScriptClass(), BindingTest::Skater::Class()) << "the post-read step binds the class";
    }
}

namespace
{
    // Adds the file services that loading from disk needs to the script fixture.
    class TarmicScriptFileTest : public ScriptBindingTest
    {
    protected:
        void SetUp() override
        {
            // The base fixture comes first, then the file system, the async reader and the
            // persistent manager, so that each service starts after the ones set up before it.
            ScriptBindingTest::SetUp();
            CreateFileSystem();
            CreateAsyncReadManager();
            InitPersistentManager();
        }

        void TearDown() override
        {
            // Takes the services down in the reverse order of SetUp, with the script fixture last.
            CleanupPersistentManager();
            DestroyAsyncReadManager();
            DestroyFileSystem();
            ScriptBindingTest::TearDown();
        }

        TempFolder m_Folder;
    };

    TEST_F(TarmicScriptFileTest, AWrittenScriptLoadsFromItsFileAndBindsItsClass)
    {
        const std::string path = m_Folder.Child("scripts.assets");
        {
            TarmicScript* source = NewScript();
            source->SetName("Skater");
            source->Init("", "Skater", "Game", "Game.dll", false);
            source->SetExecutionOrder(12);
            SerializedFileWriter writer;
            // The object is stored under file ID 3, and the lookup below has to use the same
            // number together with the path.
            ASSERT_TRUE(writer.AddObject(source, 3));
            ASSERT_TRUE(writer.WriteToFile(path.c_str()));
            // With the source object gone, whatever is found later must have been loaded from the
            // file.
            DestroyObjectImmediately(source);
        }
        // Turns path and file ID into an instance ID. The object itself is brought in by
        // IDToPointerOrLoad on the next line.
        const int32_t id = GetPersistentManager().SerializedObjectIdentifierToInstanceID(path.c_str(), 3);
        Object* loaded = Object::IDToPointerOrLoad(id);
        ASSERT_NE(loaded, nullptr);
        // The class is checked before the cast, because a static_cast would not notice an object
        // of another type.
        ASSERT_TRUE(loaded->IsDerivedFromClassID(TarmicScript::kClassID));
        TarmicScript* script = static_cast<TarmicScript*>(loaded);
        EXPECT_STREQ(script->GetName(), "Skater");
        EXPECT_EQ(script->GetExecutionOrder(), 12);
        // The test makes no PrepareAfterLoad or Rebuild call, so a bound class here shows that the
        // normal load path takes that step itself.
        EXPECT_EQ(script->GetScriptClass(), BindingTest::Skater::Class());
        EXPECT_EQ(script->GetScriptType(), kScriptTypeBehaviour);
        DestroyObjectImmediately(script);
    }
}
