// Tests of the built-in resource table: its rows, registration through the persistent manager,
// lookup by class and name against a file the data writer made, the early-start rule and clean-up.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <utility>

#include "Runtime/Core/BaseClasses/ClassRegistration.h"
#include "Runtime/Core/BaseClasses/NamedObject.h"
#include "Runtime/Player/Resources/BuiltinResourceManager.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "tests/Runtime/Serialize/PersistentManagerTestSupport.h"
#include "tests/Support/LogCapture.h"
#include "tools/DataWriter/BuiltinResourcesWriter.h"

namespace
{
    // Named stand-ins for the resource classes that arrive with later subsystems.
    template<int32_t ID>
    class ResourceStandIn : public NamedObject
    {
    public:
        typedef NamedObject Super;
        static constexpr int32_t kClassID = ID;
        static constexpr const char* kClassName = ID == 21 ? "Material" : ID == 48 ? "Shader" : "Font";
        static constexpr bool kIsAbstract = false;

        explicit ResourceStandIn(MemLabelId label) : NamedObject(label) {}
        int32_t GetClassIDVirtual() const override { return kClassID; }

        // Declares the VirtualRedirectTransfer overloads that are defined below the namespace.
        // MeshWithoutTransfers has no such line, and that is what leaves it without a stored form.
        ORVIX_DECLARE_OBJECT_TRANSFERS()
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            // The name is reached through GetName and SetName, so a local copy is transferred. A
            // write sends the copy; a read fills it and must then store it back, which the
            // compile-time branch adds for reading transfers alone.
            std::string name = GetName();
            transfer.Transfer(name, "m_Name");
            if constexpr (TransferFunction::IsReading())
                SetName(name.c_str());
        }
    };

    // A class with no stored form yet: the writer must leave its rows out, not spoil the file.
    class MeshWithoutTransfers : public NamedObject
    {
    public:
        typedef NamedObject Super;
        // Rows of class 43, such as "Cube.fbx", are therefore in the table but not in the written
        // file.
        static constexpr int32_t kClassID = 43;
        static constexpr const char* kClassName = "Mesh";
        static constexpr bool kIsAbstract = false;

        explicit MeshWithoutTransfers(MemLabelId label) : NamedObject(label) {}
        int32_t GetClassIDVirtual() const override { return kClassID; }
    };

    typedef ResourceStandIn<21> MaterialStandIn;
    typedef ResourceStandIn<48> ShaderStandIn;
    typedef ResourceStandIn<128> FontStandIn;

    template<class T>
    void RegisterStandIn()
    {
        ClassRegistry::Get().RegisterClassCallback(T::kClassID, &RegisterObjectClass<T>, nullptr, nullptr, nullptr);
    }

    // Starts with a space because the tests put "The resource " and the name in front of it.
    const char* const kMissingText = " could not be loaded from the resource file!";
}

// A virtual function cannot be a template, so each transfer kind needs an overload of its own, all
// with the same body. A new kind declared by the macro would need one here too.
template<int32_t ID>
void ResourceStandIn<ID>::VirtualRedirectTransfer(BinaryWriteTransfer& transfer) { transfer.TransferRoot(*this, kClassName); }
template<int32_t ID>
void ResourceStandIn<ID>::VirtualRedirectTransfer(BinaryReadTransfer& transfer) { transfer.TransferRoot(*this, kClassName); }
template<int32_t ID>
void ResourceStandIn<ID>::VirtualRedirectTransfer(RemapPPtrsTransfer& transfer) { transfer.TransferRoot(*this, kClassName); }
template<int32_t ID>
void ResourceStandIn<ID>::VirtualRedirectTransfer(TypeTreeTransfer& transfer) { transfer.TransferRoot(*this, kClassName); }
template<int32_t ID>
void ResourceStandIn<ID>::VirtualRedirectTransfer(SwappedBinaryReadTransfer& transfer) { transfer.TransferRoot(*this, kClassName); }
template<int32_t ID>
void ResourceStandIn<ID>::VirtualRedirectTransfer(ConvertingReadTransfer& transfer) { transfer.TransferRoot(*this, kClassName); }

TEST(BuiltinResourceRowsTest, EveryRowHasItsOwnFileIDAndNameClassPair)
{
    const BuiltinResourceRow* rows = GetBuiltinResourceRows();
    // Fixes the size of the table, so adding or removing a row means changing this number as well.
    ASSERT_EQ(GetBuiltinResourceRowCount(), 71u);
    std::set<int64_t> fileIDs;
    // The key is the pair, not the name alone: "Arial.ttf" may stand once for class 128 and once
    // for class 21. insert reports false in second when the entry was already there.
    std::set<std::pair<std::string, int32_t>> keys;
    for (size_t i = 0; i < GetBuiltinResourceRowCount(); ++i)
    {
        EXPECT_TRUE(fileIDs.insert(rows[i].localFileID).second) << rows[i].localFileID;
        EXPECT_TRUE(keys.insert(std::make_pair(std::string(rows[i].name), rows[i].classID)).second) << rows[i].name;
    }
    // First and last rows, and the skin's images as one run.
    EXPECT_EQ(rows[0].localFileID, 17);
    EXPECT_STREQ(rows[0].name, "Internal-ErrorShader.shader");
    EXPECT_EQ(rows[GetBuiltinResourceRowCount() - 1].localFileID, 12001);
    EXPECT_EQ(rows[GetBuiltinResourceRowCount() - 1].classID, 115);
    // Covers 26 file IDs, both ends included.
    for (int64_t id = 11001; id <= 11026; ++id)
        EXPECT_EQ(fileIDs.count(id), 1u) << id;
}

TEST(BuiltinResourceManagerTest, BeforeRegistrationOnlyTheEarlyNamesAreLookedUp)
{
    // Never registered, so its list of resources is empty and no lookup can succeed. Both kinds of
    // name return null, and the log is what tells them apart.
    BuiltinResourceManager manager;
    LogCapture log;
    // Not one of the early names: null at once, without a word.
    EXPECT_EQ(manager.GetResource(48, "Internal-ErrorShader.shader"), nullptr);
    EXPECT_TRUE(log.Messages().empty());
    // An early name is looked up; nothing carries it yet, which is reported.
    for (const char* name : { "Internal-Halo.shader", "Internal-GUITexture.shader", "Soft.psd", "UI/UI-Default.shader", "UI/UI-DefaultFont.shader", "Normal-Diffuse.shader" })
    {
        // Cleared for each name, so the comparison below demands exactly one message, for this
        // name.
        log.Clear();
        EXPECT_EQ(manager.GetResource(48, name), nullptr);
        EXPECT_EQ(log.Messages(), std::vector<std::string>{ std::string("The resource ") + name + kMissingText }) << name;
    }
}

namespace
{
    // Gives each test a freshly written resource file in its own folder and a manager registered
    // against it. Lookups go from the manager's table to an instance ID and from there through the
    // persistent manager to that file.
    class BuiltinResourceFileTest : public PersistentManagerTest
    {
    protected:
        void SetUp() override
        {
            static bool s_Registered = false;
            if (!s_Registered)
            {
                s_Registered = true;
                RegisterStandIn<MaterialStandIn>();
                RegisterStandIn<ShaderStandIn>();
                RegisterStandIn<FontStandIn>();
                RegisterStandIn<MeshWithoutTransfers>();
                // Built after the last of the four registrations, so that the tables include all
                // of them.
                ClassRegistry::Get().BuildClassTables();
            }
            PersistentManagerTest::SetUp();
            // A fatal failure in SetUp makes the test framework skip the test body, so no test
            // runs without the file.
            ASSERT_TRUE(WriteBuiltinResourcesFile(m_Folder.Path()));
            // Leads the built-in path name to the file just written in the temporary folder; loads
            // by that name then read this file.
            Manager().SetPathRemap(kBuiltinResourcePathName, m_Folder.Child(kBuiltinResourceFileName));
            m_Manager.RegisterBuiltinResources();
        }
        void TearDown() override
        {
            // Frees the loaded objects while the base fixture is still set up. One test has
            // already called this itself, so a second call on an empty list must do no harm.
            m_Manager.DestroyAllResources();
            PersistentManagerTest::TearDown();
        }

        BuiltinResourceManager m_Manager;
    };
}

TEST_F(BuiltinResourceFileTest, RegistrationMapsEveryRowThroughThePersistentManagerAndSorts)
{
    EXPECT_TRUE(m_Manager.IsRegistered());
    EXPECT_EQ(m_Manager.GetResourcePath(), "Library/orvix default resources");
    const BuiltinResourceManager::ResourceArray& resources = m_Manager.GetResources();
    ASSERT_EQ(resources.size(), GetBuiltinResourceRowCount());
    for (size_t i = 0; i < resources.size(); ++i)
    {
        // The path is given here in lower case while the manager's own begins with a capital L.
        // Both spellings must lead to the same instance IDs.
        EXPECT_EQ(resources[i].instanceID, Manager().SerializedObjectIdentifierToInstanceID("library/orvix default resources", resources[i].localFileID));
        if (i == 0)
            continue;
        // Rows are ordered by name, byte by byte, and rows of the same name by class ID, so
        // "Arial.ttf" of class 21 comes before the one of class 128. The strict comparison also
        // rules out two equal rows.
        const int order = std::strcmp(resources[i - 1].name, resources[i].name);
        EXPECT_TRUE(order < 0 || (order == 0 && resources[i - 1].classID < resources[i].classID)) << resources[i].name;
    }
    EXPECT_NE(m_Manager.FindInstanceID(128, "Arial.ttf"), 0);
    // An ID of 0 means not found. The name must match in case and full length, and the class must
    // match too.
    EXPECT_EQ(m_Manager.FindInstanceID(128, "arial.ttf"), 0);
    EXPECT_EQ(m_Manager.FindInstanceID(48, "Arial.ttf"), 0);
    EXPECT_EQ(m_Manager.FindInstanceID(128, "Arial.tt"), 0);
}

TEST_F(BuiltinResourceFileTest, OneNameOfThreeClassesIsToldApartByTheClass)
{
    LogCapture log;
    Object* font = m_Manager.GetResource(128, "Arial.ttf");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->GetClassID(), 128);
    EXPECT_STREQ(font->GetName(), "Arial.ttf");
    // The same name with another class must give a different object, so a lookup by name alone
    // would not be enough.
    Object* material = m_Manager.GetResource(21, "Arial.ttf");
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->GetClassID(), 21);
    Object* shader = m_Manager.GetResource(48, "Internal-ErrorShader.shader");
    ASSERT_NE(shader, nullptr);
    EXPECT_STREQ(shader->GetName(), "Internal-ErrorShader.shader");
    EXPECT_TRUE(log.Messages().empty());

    // The font has no shader row; the mesh class cannot be stored yet, so the file lacks its rows.
    EXPECT_EQ(m_Manager.GetResource(48, "Arial.ttf"), nullptr);
    EXPECT_EQ(m_Manager.GetResource(43, "Cube.fbx"), nullptr);
    // The same capture has run since the start of the test, so this also shows that the three
    // successful lookups logged nothing.
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{ std::string("The resource Arial.ttf") + kMissingText, std::string("The resource Cube.fbx") + kMissingText }));
}

TEST_F(BuiltinResourceFileTest, DestroyingFreesOnlyWhatWasLoadedAndEmptiesTheList)
{
    Object* font = m_Manager.GetResource(128, "Arial.ttf");
    ASSERT_NE(font, nullptr);
    // Taken now because the pointer must not be used once the resources are destroyed.
    const int32_t fontID = font->GetInstanceID();
    const int32_t shaderID = m_Manager.FindInstanceID(48, "Font.shader");
    ASSERT_NE(shaderID, 0);
    // FindInstanceID gives the ID without loading the object. This confirms that the shader is not
    // in memory before the clean-up, which must not load it just to destroy it.
    ASSERT_EQ(Object::IDToPointer(shaderID), nullptr);
    m_Manager.DestroyAllResources();
    EXPECT_EQ(Object::IDToPointer(fontID), nullptr);
    EXPECT_EQ(Object::IDToPointer(shaderID), nullptr);
    EXPECT_TRUE(m_Manager.GetResources().empty());
    // The name is no longer found, because the list itself is emptied and not just the loaded
    // objects.
    EXPECT_EQ(m_Manager.FindInstanceID(128, "Arial.ttf"), 0);
}
