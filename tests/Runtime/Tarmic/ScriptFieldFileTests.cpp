// Script behaviours with stored field values, written by the data writer and loaded through the
// persistent manager.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Platform/Tarmic/TarmicString.h"
#include "Runtime/Core/Destroy/DestroyObject.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Files/AsyncReadManager.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Core/Transfer/TypeTree.h"
#include "Runtime/Tarmic/ScriptingStrings.h"
#include "tests/Runtime/Tarmic/ScriptFieldTestClasses.h"
#include "tests/Runtime/Tarmic/ScriptFieldTestSupport.h"
#include "tests/Runtime/Tarmic/TypeTreeLines.h"
#include "tests/Support/LogCapture.h"
#include "tests/Support/TempFolder.h"
#include "tools/DataWriter/SerializedFileWriter.h"

namespace FieldTest
{
    // About ten fields of mixed kinds, one of them a reference to another object of the file.
    struct Saved : BindingTest::TarmicBehaviour
    {
        // m_Private is the one field marked private and must not be stored. m_Goalie is declared
        // as the base behaviour, so its stored type is named after TarmicBehaviour even though it
        // refers to a OneInt behaviour.
        TARMIC_CLASS(Saved, BindingTest::TarmicBehaviour, "Game", "Saved")
        TARMIC_FIELD(int32_t, m_Goals)
        TARMIC_FIELD(bool, m_Home)
        TARMIC_FIELD(float, m_Speed)
        TARMIC_FIELD(double, m_Clock)
        TARMIC_FIELD(TarmicString*, m_Player)
        TARMIC_FIELD(Vector3, m_Spot)
        TARMIC_FIELD(Team, m_Team)
        TARMIC_FIELD(IntList*, m_Shots)
        TARMIC_FIELD(StringArray*, m_Tags)
        TARMIC_FIELD(Inner*, m_Coach)
        TARMIC_FIELD(BindingTest::TarmicBehaviour*, m_Goalie)
        TARMIC_FIELD(int32_t, m_Private, Tarmic::kFieldPrivate)
    };
    TARMIC_REGISTER_CLASS("Game.dll", Saved)
}

// This file's own namespace keeps the names it brings in below to this file where it shares a batch.
namespace FieldFileTest
{
    using namespace FieldTest;

    // Gives the script object behind a native behaviour as its script class. The casts are
    // unchecked, so the caller has to name the class that the behaviour's script really runs.
    template<class T>
    T* InstanceOf(TarmicBehaviour* behaviour)
    {
        return static_cast<T*>(static_cast<TarmicObject*>(behaviour->GetInstance()));
    }

    // Turns script text into UTF-8 bytes so that it can be compared with plain string literals.
    std::string FileUtf8(TarmicString* text)
    {
        std::string out;
        ScriptingStringToUTF8(out, ToScriptingObject(text));
        return out;
    }

    class ScriptFieldFileTest : public ScriptFieldTest
    {
    protected:
        // The services start after the base fixture, the persistent manager last. TearDown undoes
        // this in exactly the reverse order, so keep the two in step when adding a service.
        void SetUp() override
        {
            ScriptFieldTest::SetUp();
            CreateFileSystem();
            CreateAsyncReadManager();
            InitPersistentManager();
        }

        void TearDown() override
        {
            CleanupPersistentManager();
            DestroyAsyncReadManager();
            DestroyFileSystem();
            ScriptFieldTest::TearDown();
        }

        TempFolder m_Folder;
    };

    TEST_F(ScriptFieldFileTest, ABehavioursFieldsAndReferencesLoadFromAWrittenFile)
    {
        const std::string path = m_Folder.Child("fields.assets");
        // Declared outside the block because the trees are compared with the stored ones long
        // after the objects they were generated from are destroyed.
        TypeTree generated;
        TypeTree goalieGenerated;
        {
            TarmicScript* savedScript = MakeScript("Saved");
            TarmicScript* goalieScript = MakeScript("OneInt");
            TarmicBehaviour* goalie = MakeBehaviour(goalieScript);
            // Differs from every value set on the other behaviour, so finding 30 after loading
            // shows that the reference led to the right object.
            InstanceOf<OneInt>(goalie)->m_Value = 30;
            TarmicBehaviour* saved = MakeBehaviour(savedScript);
            saved->SetEditorName("Skater");
            Saved* fields = InstanceOf<Saved>(saved);
            fields->m_Goals = 12;
            fields->m_Home = true;
            fields->m_Speed = 7.5f;
            fields->m_Clock = 3599.25;
            // The name has a letter outside ASCII, so the text has to survive a change of encoding
            // and not just a copy of bytes.
            fields->m_Player = Tarmic::StringNew(u"Ald\u00E9n");
            fields->m_Spot = { 1, 2, 3 };
            fields->m_Team = Team::Away;
            fields->m_Shots = IntList::New();
            fields->m_Shots->Add(4);
            fields->m_Shots->Add(9);
            fields->m_Tags = StringArray::New(2);
            (*fields->m_Tags)[0] = Tarmic::StringNew(u"captain");
            (*fields->m_Tags)[1] = Tarmic::StringNew(u"left");
            fields->m_Coach = NewScriptObject<Inner>();
            fields->m_Coach->m_Value = 65;
            // A script field holds the other behaviour's script object, not the native one. After
            // loading it has to lead to the object written under path ID 4.
            fields->m_Goalie = static_cast<BindingTest::TarmicBehaviour*>(static_cast<TarmicObject*>(goalie->GetInstance()));
            // Set to a nonzero value so that storing the field by mistake would show as 5 after
            // loading instead of 0.
            fields->m_Private = 5;
            // Both trees have to be generated while the behaviours still exist, with the flag for
            // serialized files so that they can be compared with the stored ones.
            GenerateTypeTree(*saved, generated, kReadWriteFromSerializedFile);
            GenerateTypeTree(*goalie, goalieGenerated, kReadWriteFromSerializedFile);

            SerializedFileWriter writer;
            // The numbers are the path IDs by which the objects are found again: 1 and 2 for the
            // scripts, 3 and 4 for the behaviours.
            ASSERT_TRUE(writer.AddObject(savedScript, 1));
            ASSERT_TRUE(writer.AddObject(goalieScript, 2));
            ASSERT_TRUE(writer.AddObject(saved, 3));
            ASSERT_TRUE(writer.AddObject(goalie, 4));
            ASSERT_TRUE(writer.WriteToFile(path.c_str()));
            // The originals go away before loading, behaviours ahead of their scripts, so the
            // values checked below come from the file and not from objects still in memory.
            DestroyObjectImmediately(saved);
            DestroyObjectImmediately(goalie);
            DestroyObjectImmediately(savedScript);
            DestroyObjectImmediately(goalieScript);
        }

        // Starts after writing, so the later check for a layout message covers loading only.
        LogCapture log;
        // Scripts come first, as a level loads its objects in path ID order.
        for (int64_t pathID : { 1, 2 })
        {
            Object* script = Object::IDToPointerOrLoad(GetPersistentManager().SerializedObjectIdentifierToInstanceID(path.c_str(), pathID));
            ASSERT_NE(script, nullptr);
            // Placed at the front so that the scripts stay ahead of the behaviours, which are
            // added at the back.
            m_Objects.insert(m_Objects.begin(), script);
        }
        // Only the first behaviour is requested by ID. The goalie, path ID 4, is left for the
        // reference to bring in.
        const int32_t id = GetPersistentManager().SerializedObjectIdentifierToInstanceID(path.c_str(), 3);
        Object* loaded = Object::IDToPointerOrLoad(id);
        ASSERT_NE(loaded, nullptr);
        // The cast below is unchecked, so the class ID has to be confirmed first.
        ASSERT_EQ(loaded->GetClassIDVirtual(), TarmicBehaviour::kClassID);
        TarmicBehaviour* saved = static_cast<TarmicBehaviour*>(loaded);
        m_Objects.push_back(saved);
        EXPECT_EQ(saved->GetEditorName(), "Skater");
        // Shows that the stored script reference was resolved to its class, which also has to hold
        // before the instance is used as Saved.
        ASSERT_EQ(saved->GetScriptClass(), Saved::Class());
        Saved* fields = InstanceOf<Saved>(saved);
        EXPECT_EQ(fields->m_Goals, 12);
        EXPECT_TRUE(fields->m_Home);
        // Exact comparison works because 7.5 and 3599.25 have exact binary representations.
        EXPECT_EQ(fields->m_Speed, 7.5f);
        EXPECT_EQ(fields->m_Clock, 3599.25);
        // The accented letter is one UTF-16 unit, 0x00E9, but two bytes in UTF-8, C3 A9. The five
        // characters therefore become six bytes.
        EXPECT_EQ(FileUtf8(fields->m_Player), "Ald\xC3\xA9n");
        EXPECT_EQ(fields->m_Spot.z, 3.0f);
        EXPECT_EQ(fields->m_Team, Team::Away);
        ASSERT_NE(fields->m_Shots, nullptr);
        ASSERT_EQ(fields->m_Shots->get_Count(), 2);
        EXPECT_EQ(fields->m_Shots->get_Item(1), 9);
        ASSERT_NE(fields->m_Tags, nullptr);
        EXPECT_EQ(FileUtf8((*fields->m_Tags)[0]), "captain");
        ASSERT_NE(fields->m_Coach, nullptr);
        EXPECT_EQ(fields->m_Coach->m_Value, 65);
        EXPECT_EQ(fields->m_Private, 0) << "a private field is not stored";

        ASSERT_NE(fields->m_Goalie, nullptr) << "the reference loads the other behaviour of the file";
        // Goes from the script reference back to the native behaviour, whose instance ID must
        // match the one the manager gives for path ID 4.
        Object* goalie = static_cast<Object*>(GetCachedNativePtr(ToScriptingObject(fields->m_Goalie)));
        ASSERT_NE(goalie, nullptr);
        EXPECT_EQ(goalie->GetInstanceID(), GetPersistentManager().SerializedObjectIdentifierToInstanceID(path.c_str(), 4));
        m_Objects.push_back(goalie);
        EXPECT_EQ(static_cast<OneInt*>(static_cast<TarmicObject*>(ToScriptingObject(fields->m_Goalie)))->m_Value, 30);
        EXPECT_FALSE(log.Contains("different serialization layout"));

        // The type tree stored in the file reads back as the one generated for the class.
        SerializedFile* file = ORVIX_NEW(SerializedFile, kMemSerialization)();
        // Opens the file a second time on its own, apart from the persistent manager, to look at
        // the type trees as they are stored.
        ASSERT_EQ(file->Open(path.c_str(), ResourceImageGroup(), 7168, 0), SerializedFile::kOpenSucceeded);
        const TypeTree* stored = file->GetObjectTypeTree(3);
        ASSERT_NE(stored, nullptr);
        const std::vector<std::string> lines = TypeTreeLines(*stored);
        // The trees are compared as lists of text lines, so a failure prints the field that
        // differs. The two searches below pin the type names of a reference and of a nested class.
        EXPECT_EQ(lines, TypeTreeLines(generated));
        EXPECT_NE(std::find(lines.begin(), lines.end(), "1 m_Goalie PPtr<$TarmicBehaviour>"), lines.end());
        EXPECT_NE(std::find(lines.begin(), lines.end(), "1 m_Coach Inner"), lines.end());
        // The other script class of the file keeps its own layout, not the first behaviour's.
        const TypeTree* goalieStored = file->GetObjectTypeTree(4);
        ASSERT_NE(goalieStored, nullptr);
        EXPECT_EQ(TypeTreeLines(*goalieStored), TypeTreeLines(goalieGenerated));
        file->Release();
    }

    // Without type trees the loader can only read by the current class's layout, so a wrong size
    // has to be noticed and reported with the script's name.
    TEST_F(ScriptFieldFileTest, AStoredLayoutThatDoesNotMatchNamesTheBehavioursScript)
    {
        const std::string path = m_Folder.Child("mismatch.assets");
        {
            // The data holds a double where the script the asset names now has an int, and the file
            // keeps no type trees to convert by.
            TarmicScript* script = MakeScript("OneInt");
            TarmicBehaviour* behaviour = MakeBehaviour(MakeScript("OneDouble"));
            // Kept because the behaviour is about to refer to the other script, while this one is
            // still needed for writing and has to be destroyed at the end.
            TarmicScript* written = behaviour->GetScript();
            SerializedFileWriteSettings settings;
            settings.typeTrees = false;
            SerializedFileWriter writer(settings);
            ASSERT_TRUE(writer.AddObject(script, 1));
            ASSERT_TRUE(writer.AddObject(behaviour, 2));
            const PPtr<TarmicScript> stored(script);
            // The behaviour is written as running OneDouble but refers to the OneInt script.
            TarmicBehaviour::SetScriptOnLoad(*behaviour, stored.GetInstanceID(), written);
            // Runs after the script reference was changed, so the file stores a reference to path
            // ID 1 along with the double's data.
            ASSERT_TRUE(writer.WriteToFile(path.c_str()));
            DestroyObjectImmediately(behaviour);
            DestroyObjectImmediately(written);
            DestroyObjectImmediately(script);
        }
        // The script is loaded first so that the behaviour finds its class when its own data is
        // read.
        Object* script = Object::IDToPointerOrLoad(GetPersistentManager().SerializedObjectIdentifierToInstanceID(path.c_str(), 1));
        ASSERT_NE(script, nullptr);
        m_Objects.push_back(script);
        // Game object 12, enabled 1 and padding 3, script 12, name 4: 32 bytes before the field.
        LogCapture log;
        Object* loaded = Object::IDToPointerOrLoad(GetPersistentManager().SerializedObjectIdentifierToInstanceID(path.c_str(), 2));
        // The check is about the message, so the test accepts either outcome of the load and keeps
        // the object only if there is one.
        if (loaded != nullptr)
            m_Objects.push_back(loaded);
        // After the 32 shared bytes the int takes 4, so 36 are read, while the stored double takes
        // 8, which makes the object 40 bytes long. On failure the first captured message is
        // printed.
        EXPECT_TRUE(log.Contains("A script behaviour (Game.OneInt) has a different serialization layout when loading. (Read 36 bytes but expected 40 bytes)"))
            << (log.Messages().empty() ? std::string() : log.Messages().front());
    }
}
