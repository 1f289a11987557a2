// Tests of the Avatar asset: its constant and path table loaded from files in both byte orders, the
// stored form of a new avatar, the first path of a repeated key, refused blob sizes and invalid
// constants, the humanoid test, humans that fail their check loading as generic avatars, the repair
// of the human index array and the users' notifications.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Animation/Avatar.h"
#include "Runtime/Kinetra/AvatarConstant.h"
#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Destroy/DestroyObject.h"
#include "tests/Runtime/Kinetra/KinetraTestSupport.h"
#include "tests/Runtime/Core/GameObject/GameObjectTestSupport.h"
#include "tests/Runtime/Serialize/PersistentManagerTestSupport.h"
#include "tests/Runtime/Serialize/TransferTestHelpers.h"
#include "tests/Support/LogCapture.h"
#include "tools/KinetraBuilder/ContentBuilder.h"

namespace
{
    // The static flag makes repeated calls return at once, so the class is registered and the
    // tables are built once per process, although the fixture's SetUp calls this before each test.
    void EnsureAvatarRegistered()
    {
        static bool s_Done = false;
        if (s_Done)
            return;
        s_Done = true;
        // The shared test classes and the game object environment are set up first.
        // BuildClassTables runs last, so that the tables it builds take in the Avatar class
        // registered just before.
        EnsurePersistentManagerTestClasses();
        EnsureGameObjectTestEnvironment();
        RegisterAvatarClass(ClassRegistry::Get());
        ClassRegistry::Get().BuildClassTables();
    }

    // For a test that needs an avatar outside the fixture's MakeSource objects. The caller owns it
    // and has to destroy it, as the notification test does.
    Avatar* ProduceAvatar()
    {
        return static_cast<Avatar*>(Object::Produce(Avatar::kClassID, 0, kMemBaseObject, kCreateNormal));
    }

    // The avatar gets the described constant, built into its own allocator, and the path table.
    void Fill(Avatar& avatar, const kinetra::builder::AvatarDescription& description, const char* name)
    {
        avatar.SetName(name);
        uint32_t size = 0;
        kinetra::AvatarConstant* constant = kinetra::builder::BuildAvatarConstant(description, avatar.GetBlobAllocator(), &size);
        // A fatal assertion returns from this helper only, not from the test that called it. On a
        // failed build the test would go on with an avatar that has its name but no constant and
        // no paths.
        ASSERT_NE(constant, nullptr);
        avatar.SetAvatarConstant(constant, size);
        for (const auto& entry : kinetra::builder::BuildPathTable(description))
            avatar.GetTOS().emplace(entry.first, EngineString(entry.second.c_str()));
    }

    // Turns the constant into its serialized bytes, so that two constants in different allocators
    // can be compared by content instead of by address. The avatar must already have a constant,
    // because the pointer is dereferenced without a check.
    std::vector<uint8_t> ConstantBytes(const Avatar& avatar)
    {
        return kinetra::test::WriteRecord(*avatar.GetAvatarConstant());
    }

    class AvatarTest : public PersistentManagerTest
    {
    protected:
        void SetUp() override
        {
            EnsureAvatarRegistered();
            PersistentManagerTest::SetUp();
        }
    };
}

TEST_F(AvatarTest, LoadsItsConstantAndPathTableFromFilesOfEitherByteOrder)
{
    for (bool bigEndian : { false, true })
    {
        Avatar& source = MakeSource<Avatar>();
        Fill(source, kinetra::builder::MakeHumanoidAvatarDescription(), "Hero");
        // The expected bytes and the copy of the path table are taken now, because DestroySources
        // ends the life of the object behind the source reference. The bytes come from memory and
        // not from the file, so one comparison serves both byte orders.
        const std::vector<uint8_t> expected = ConstantBytes(source);
        const Avatar::PathTable table = source.GetTOS();
        SerializedFileWriteSettings settings;
        settings.bigEndian = bigEndian;
        // Each pass writes a file of its own name. The 1 beside the source is its identifier
        // within that file, and the lookup below asks for the same number.
        const std::string path = WriteFile(bigEndian ? "big.assets" : "little.assets", { { &source, 1 } }, settings);
        DestroySources();

        // The source is already gone, so dereferencing the pointer has to bring the avatar in from
        // the file: path and identifier give an instance ID, and the PPtr loads the object behind
        // it.
        Avatar* loaded = PPtr<Avatar>(Manager().SerializedObjectIdentifierToInstanceID(path, 1)).Dereference();
        ASSERT_NE(loaded, nullptr) << bigEndian;
        EXPECT_STREQ(loaded->GetName(), "Hero");
        ASSERT_NE(loaded->GetAvatarConstant(), nullptr);
        EXPECT_EQ(ConstantBytes(*loaded), expected) << bigEndian;
        EXPECT_EQ(loaded->GetTOS(), table);
        EXPECT_TRUE(loaded->IsHuman());
        // The stored size was reserved, so the whole constant lies in one block.
        EXPECT_EQ(loaded->GetBlobAllocator().GetHead(), loaded->GetBlobAllocator().GetTail());
        // The table is keyed by the hash of the path, so looking up the hash of "Hips/Spine" has
        // to give back the path itself.
        EXPECT_EQ(loaded->GetTOS().at(kinetra::builder::HashName("Hips/Spine")), EngineString("Hips/Spine"));
        DestroyObjectImmediately(loaded);
    }
}

TEST_F(AvatarTest, ANewAvatarWritesSizeZeroADefaultConstantAndAnEmptyTable)
{
    Avatar& fresh = MakeSource<Avatar>();
    // Before any write there is no constant at all, and IsHuman has to answer false for that case
    // too.
    EXPECT_EQ(fresh.GetAvatarConstant(), nullptr);
    EXPECT_FALSE(fresh.IsHuman());
    const std::vector<uint8_t> bytes = WriteObjectBytes(fresh);
    kinetra::AvatarConstant defaults;
    const std::vector<uint8_t> constant = kinetra::test::WriteRecord(defaults);
    // Eight zero bytes stand before the constant: four for the length of the empty name and four
    // for the blob size. The four zero bytes added after the constant are the path table's count.
    std::vector<uint8_t> expected(8, 0);
    expected.insert(expected.end(), constant.begin(), constant.end());
    expected.insert(expected.end(), 4, 0);
    EXPECT_EQ(bytes, expected);
    // Writing gave it the default constant, whose human has no skeleton nodes.
    ASSERT_NE(fresh.GetAvatarConstant(), nullptr);
    EXPECT_FALSE(fresh.IsHuman());
}

TEST_F(AvatarTest, TheFirstPathOfARepeatedKeyWins)
{
    Avatar& source = MakeSource<Avatar>();
    std::vector<uint8_t> bytes = WriteObjectBytes(source);
    // The stream ends with the table's count; two entries with key 5 replace it.
    bytes.resize(bytes.size() - 4);
    // Read in fours, little endian: count 2; key 5, length 3, "abc" and one padding byte; key 5,
    // length 1, "x" and three padding bytes. That is 28 bytes, with each string filled up to a
    // multiple of four.
    const uint8_t entries[] = { 2, 0, 0, 0, 5, 0, 0, 0, 3, 0, 0, 0, 'a', 'b', 'c', 0, 5, 0, 0, 0, 1, 0, 0, 0, 'x', 0, 0, 0 };
    bytes.insert(bytes.end(), entries, entries + sizeof(entries));
    Avatar& read = MakeSource<Avatar>();
    const ReadOutcome outcome = ReadObjectBytes<BinaryReadTransfer>(read, bytes);
    EXPECT_FALSE(outcome.outOfBounds);
    // The second entry is dropped from the table but must still be consumed. Reading therefore
    // ends exactly at the end of the stream, not 12 bytes short of it.
    EXPECT_EQ(outcome.endPosition, bytes.size());
    ASSERT_EQ(read.GetTOS().size(), 1u);
    EXPECT_EQ(read.GetTOS().at(5), EngineString("abc"));
}

TEST_F(AvatarTest, AnInvalidConstantIsLoggedOnceAndLoadsAsAnEmptyAvatar)
{
    Avatar& source = MakeSource<Avatar>();
    Fill(source, kinetra::builder::MakeGenericAvatarDescription(6), "Broken");
    // Parents have to stand before their children in the node array. Node 2 now names node 4,
    // which comes after it, and that is the rule the logged reason quotes.
    source.GetAvatarConstant()->m_AvatarSkeleton->m_Node[2].m_ParentId = 4;
    const std::vector<uint8_t> bytes = WriteObjectBytes(source);
    Avatar& read = MakeSource<Avatar>();
    LogCapture log;
    ReadObjectBytes<BinaryReadTransfer>(read, bytes);
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_TRUE(log.Contains("Avatar 'Broken' is invalid (a skeleton node's parent does not stand before it)"));
    ASSERT_NE(read.GetAvatarConstant(), nullptr);
    // The refused constant is replaced and not left null, so later code can still dereference it.
    // The replacement has no nodes and passes the same check the broken one failed.
    EXPECT_EQ(kinetra::GetAvatarNodeCount(*read.GetAvatarConstant()), 0u);
    EXPECT_EQ(kinetra::CheckAvatarConstant(*read.GetAvatarConstant()), nullptr);
}

TEST_F(AvatarTest, AHumanTheEvaluationCannotWalkLoadsAsAGenericAvatarWithOneWarning)
{
    struct Case
    {
        const char* name;
        bool removeSpine;
        // Zero means that the built index is left as it is, so an override of 0 cannot be tested
        // through this table.
        int32_t boneIndexOverride;
        const char* fault;
    };
    const Case cases[] = {
        { "NoSpine", true, 0, "a required human bone is missing" },
        { "BoneOutside", false, 500, "a human bone is not a node of the human skeleton" },
    };
    for (const Case& c : cases)
    {
        Avatar& source = MakeSource<Avatar>();
        kinetra::builder::AvatarDescription description = kinetra::builder::MakeHumanoidAvatarDescription();
        // The bone is taken out of the description before the build, so the constant is built
        // without it. The other case needs a value the builder would not produce and patches the
        // finished constant instead.
        if (c.removeSpine)
            description.humanBones.erase(7);
        Fill(source, description, c.name);
        if (c.boneIndexOverride != 0)
            source.GetAvatarConstant()->m_Human->m_HumanBoneIndex[19] = c.boneIndexOverride;
        // Counted before DestroySources, since the source cannot be asked afterwards. The loaded
        // avatar must keep this many nodes even though its human is rejected.
        const uint32_t nodes = kinetra::GetAvatarNodeCount(*source.GetAvatarConstant());
        const std::string path = WriteFile(std::string(c.name) + ".assets", { { &source, 1 } });
        DestroySources();

        // The capture starts after the file is written and the source destroyed, so the count of
        // one message covers the load alone.
        LogCapture log;
        Avatar* loaded = PPtr<Avatar>(Manager().SerializedObjectIdentifierToInstanceID(path, 1)).Dereference();
        ASSERT_NE(loaded, nullptr) << c.name;
        EXPECT_FALSE(loaded->IsHuman()) << c.name;
        EXPECT_EQ(kinetra::GetAvatarNodeCount(*loaded->GetAvatarConstant()), nodes) << c.name << ": the skeleton stays for generic animation";
        ASSERT_EQ(log.Messages().size(), 1u) << c.name;
        const std::string expected = std::string("Avatar '") + c.name + "' has a human that cannot be animated (" + c.fault + "); it is animated as a generic avatar";
        EXPECT_TRUE(log.Contains(expected)) << log.Messages()[0];
        DestroyObjectImmediately(loaded);
    }
}

TEST_F(AvatarTest, ABlobSizeTheDataCannotHoldIsNotReserved)
{
    Avatar& source = MakeSource<Avatar>();
    Fill(source, kinetra::builder::MakeGenericAvatarDescription(30), "Large");
    const std::vector<uint8_t> expected = ConstantBytes(source);
    // Sets the same constant again with a false size, so the content stays intact and only the
    // stored number is wrong. 0x7FFFFFF0 is 2147483632, the figure expected in the log.
    source.SetAvatarConstant(source.GetAvatarConstant(), 0x7FFFFFF0u);
    const std::vector<uint8_t> bytes = WriteObjectBytes(source);
    Avatar& read = MakeSource<Avatar>();
    LogCapture log;
    ReadObjectBytes<BinaryReadTransfer>(read, bytes);
    EXPECT_TRUE(log.Contains("Avatar 'Large' stores a blob size of 2147483632 bytes"));
    ASSERT_NE(read.GetAvatarConstant(), nullptr);
    // The size is only a hint for reserving memory. Without the reservation the constant must
    // still load in full, byte for byte.
    EXPECT_EQ(ConstantBytes(read), expected);
}

TEST_F(AvatarTest, CheckConsistencyRebuildsAHumanIndexArrayOfTheWrongLength)
{
    Avatar& avatar = MakeSource<Avatar>();
    Fill(avatar, kinetra::builder::MakeHumanoidAvatarDescription(), "Hero");
    kinetra::AvatarConstant& constant = *avatar.GetAvatarConstant();
    // The values are copied out, while the storage pointer below only remembers the address.
    // Together they tell an untouched array from a rebuilt one with equal content.
    const std::vector<int32_t> built(constant.m_HumanSkeletonIndexArray.begin(), constant.m_HumanSkeletonIndexArray.end());
    const int32_t* storage = constant.m_HumanSkeletonIndexArray.begin();
    avatar.CheckConsistency();
    EXPECT_EQ(constant.m_HumanSkeletonIndexArray.begin(), storage) << "the right length allocates nothing";

    // Only the count is changed, and the old storage stays where it is. The repair has to notice
    // the wrong length, allocate a new array and fill it with the values the builder had produced.
    constant.m_HumanSkeletonIndexArray.m_Count = 3;
    avatar.CheckConsistency();
    ASSERT_EQ(constant.m_HumanSkeletonIndexArray.m_Count, built.size());
    EXPECT_NE(constant.m_HumanSkeletonIndexArray.begin(), storage);
    EXPECT_EQ(std::vector<int32_t>(constant.m_HumanSkeletonIndexArray.begin(), constant.m_HumanSkeletonIndexArray.end()), built);
}

TEST_F(AvatarTest, EachUserHearsOneModificationOnLoadAndOneMoreOnDestruction)
{
    Avatar& source = MakeSource<Avatar>();
    Fill(source, kinetra::builder::MakeGenericAvatarDescription(5), "Shared");
    const std::vector<uint8_t> bytes = WriteObjectBytes(source);

    GameObject& first = MakeGameObject("First");
    GameObject& second = MakeGameObject("Second");
    RecordingComponent& a = AddRecorder(first, "a");
    RecordingComponent& b = AddRecorder(second, "b");
    Avatar* avatar = ProduceAvatar();
    SingleLink linkA(&a);
    SingleLink linkB(&b);
    // The avatar keeps its users in a list. Linking a first and b second leads to b being notified
    // before a, which is the order both expected logs show.
    SingleLink::Set(linkA, avatar->GetUserList());
    SingleLink::Set(linkB, avatar->GetUserList());

    // Drops whatever the set-up logged. The log is next checked after both the read and
    // AwakeFromLoad, so the two steps together may notify each user only once.
    TestEventLog().clear();
    ReadObjectBytes<BinaryReadTransfer>(*avatar, bytes);
    avatar->AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(TestEventLog(), (std::vector<std::string>{ "OnDidModifyAvatar b", "OnDidModifyAvatar a" }));

    DestroyObjectImmediately(avatar);
    // The log was not cleared in between, so the first two entries are those of the load and the
    // last two those of the destruction.
    EXPECT_EQ(TestEventLog(), (std::vector<std::string>{ "OnDidModifyAvatar b", "OnDidModifyAvatar a", "OnDidModifyAvatar b", "OnDidModifyAvatar a" }));
    // Destroying the avatar also has to unlink its users. The links are local variables here and
    // outlive the avatar.
    EXPECT_FALSE(linkA.IsLinked());
    EXPECT_FALSE(linkB.IsLinked());
    DestroyGameObjectForTests(&first);
    DestroyGameObjectForTests(&second);
}
