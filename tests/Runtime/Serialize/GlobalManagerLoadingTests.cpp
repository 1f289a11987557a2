// Tests of loading the global managers from a "mainData" the data writer made: preloading the six
// settings managers, filling every global slot in slot order, managers made from code, the
// verification texts, the slot mask and the instance-ID reservation afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/GameManager.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Core/Tags/TagManager.h"
#include "Runtime/Core/Time/TimeManager.h"
#include "Runtime/PlayerSettings/PlayerSettings.h"
#include "Runtime/Serialize/GlobalManagerLoading.h"
#include "tests/Runtime/Serialize/GlobalManagerTestSupport.h"
#include "tests/Support/LogCapture.h"

namespace
{
    // Gives the class ID the context holds for a slot. A slot whose class this build does not
    // register gives kUndefinedClassID, so callers check for that before they expect a manager.
    int32_t SlotClass(int32_t slot)
    {
        return GetManagerContext().m_ManagerClassIDs[slot];
    }

    // Adds nothing to its base: the class registration, the persistent manager, the temporary
    // folder and the console capture all come from GlobalManagerFileTest.
    class GlobalManagerLoadingTest : public GlobalManagerFileTest
    {
    };
}

TEST_F(GlobalManagerLoadingTest, TheSixSettingsManagersAreRegisteredInThisBuild)
{
    // The preloading tests rely on this: a settings class left out of the registration would make
    // its slot fail there for a reason that has nothing to do with the file.
    for (int32_t slot : kPreloadManagerSlots)
        EXPECT_NE(SlotClass(slot), kUndefinedClassID) << ManagerContext::GetSlotClassName(slot);
}

TEST_F(GlobalManagerLoadingTest, EveryManagerOfTheFileFillsItsSlot)
{
    // Written in reverse slot order: the slots, not the file, decide the order.
    std::vector<int32_t> classes = RegisteredGlobalManagerClasses();
    std::reverse(classes.begin(), classes.end());
    const std::string path = WriteMainData(classes);
    LogCapture log;

    // Starts non-empty to show that a successful preload clears the text instead of leaving an old
    // message in it.
    std::string error = "stale";
    PreloadGlobalSettingsManagers(error, path);
    EXPECT_EQ(error, "");
    // Kept to compare addresses after the second pass: a manager loaded again would have the right
    // class but be another object.
    Object* preloaded[6] = {};
    for (int32_t i = 0; i < 6; ++i)
    {
        const int32_t slot = kPreloadManagerSlots[i];
        preloaded[i] = GetManagerFromContext(slot);
        ASSERT_NE(preloaded[i], nullptr) << slot;
        EXPECT_EQ(preloaded[i]->GetClassID(), SlotClass(slot));
    }
    // Preloading fills only its six slots.
    EXPECT_EQ(GetManagerFromContext(kTimeManagerSlot), nullptr);

    // Runs over the same file as the preload, so it meets six slots that are already filled.
    PlayerLoadGlobalManagers(error, path, kAllManagerSlots);
    EXPECT_EQ(error, "");
    // Not necessarily an empty text: with no class named, the helper still lists the managers that
    // have no stored form, which loading makes from code even from a full file.
    EXPECT_EQ(Console(), CreatedFromCodeLines({}));
    EXPECT_TRUE(log.Messages().empty());
    const std::vector<int32_t> unstored = UnstoredGlobalManagerClasses();
    // Stops before the level managers, whose slots start at kFirstLevelManagerSlot and are not
    // filled from this file.
    for (int32_t slot = 0; slot < kFirstLevelManagerSlot; ++slot)
    {
        Object* manager = GetManagerFromContext(slot);
        if (SlotClass(slot) == kUndefinedClassID)
        {
            EXPECT_EQ(manager, nullptr) << slot;
            continue;
        }
        ASSERT_NE(manager, nullptr) << slot;
        EXPECT_EQ(manager->GetClassID(), SlotClass(slot));
        // A manager without a stored form is made from code, so the two checks below, which hold
        // for objects read from the file, do not apply to it.
        if (std::find(unstored.begin(), unstored.end(), SlotClass(slot)) != unstored.end())
            continue;
        // From the file, not made from code.
        EXPECT_GT(manager->GetInstanceID(), 0) << slot;
        // Persistent means tied to an object in a file, which a manager made from code is not.
        EXPECT_TRUE(manager->IsPersistent()) << slot;
    }
    // The second pass keeps the preloaded objects.
    for (int32_t i = 0; i < 6; ++i)
        EXPECT_EQ(GetManagerFromContext(kPreloadManagerSlots[i]), preloaded[i]);
}

TEST_F(GlobalManagerLoadingTest, AfterLoadingNewInstanceIDsStartPastTheStoredOnes)
{
    const std::string path = WriteMainData(RegisteredGlobalManagerClasses());
    std::string error;
    PlayerLoadGlobalManagers(error, path, kAllManagerSlots);
    ASSERT_EQ(error, "");
    // The file holds only a few dozen objects at most, so a highest ID of 10000 comes from the
    // reservation made after loading and not from the managers themselves.
    EXPECT_GE(Manager().GetHighestMappedInstanceID(), 10000);
    // An object of another file, mapped only now, must land above the reserved range.
    EXPECT_GE(Manager().SerializedObjectIdentifierToInstanceID("another.assets", 1), 10002);
    // Run-time objects count downwards from zero, so the reservation shows on the negative side
    // too: the new ID is -10000 or lower.
    Object* runtime = Object::Produce(LoadTestAsset::kClassID, 0, kMemBaseObject, kCreateNormal);
    ASSERT_NE(runtime, nullptr);
    EXPECT_LE(runtime->GetInstanceID(), -10000);
    DestroySingleObject(runtime);
}

TEST_F(GlobalManagerLoadingTest, AManagerTheFileLacksIsMadeFromCode)
{
    const std::string path = WriteMainData(AllClassesBut(TagManager::kClassID));
    std::string error;
    PlayerLoadGlobalManagers(error, path, kAllManagerSlots);
    EXPECT_EQ(error, "");
    // The expected lines are those of the classes without a stored form plus the tag manager's,
    // merged in slot order.
    EXPECT_EQ(Console(), CreatedFromCodeLines({ TagManager::kClassID }));
    // Spelled out in full because CreatedFromCodeLines builds its lines itself; the literal also
    // pins the tag manager's class ID to 78.
    EXPECT_NE(Console().find("Loading manager failed, creating from code 78\n"), std::string::npos);
    Object* tags = GetManagerFromContext(kTagManagerSlot);
    ASSERT_NE(tags, nullptr);
    EXPECT_EQ(tags->GetClassID(), TagManager::kClassID);
    // The sign tells the origin: a manager from the file has a positive instance ID, one made from
    // code a negative one.
    EXPECT_LT(tags->GetInstanceID(), 0);
    EXPECT_STREQ(tags->GetName(), "TagManager");
    // Reset ran: the one default sorting layer is there.
    EXPECT_EQ(static_cast<TagManager*>(tags)->GetSortingLayers().size(), 1u);
}

TEST_F(GlobalManagerLoadingTest, TwoManagersOfOneClassFailTheLoad)
{
    std::vector<int32_t> classes = RegisteredGlobalManagerClasses();
    // The list already names TimeManager once, so the writer puts a second one at the end of the
    // file.
    classes.push_back(TimeManager::kClassID);
    const std::string path = WriteMainData(classes);
    std::string error;
    PlayerLoadGlobalManagers(error, path, kAllManagerSlots);
    // Compared exactly, with the two spaces after the colon and the line break at the end.
    EXPECT_EQ(error, "PlayerLoadGlobalManagers:  Too many instances of TimeManager\n");
    // Neither of the two is chosen: the slot stays empty.
    EXPECT_EQ(GetManagerFromContext(kTimeManagerSlot), nullptr);
    // A failed load reserves nothing.
    EXPECT_LT(Manager().GetHighestMappedInstanceID(), 10000);
}

TEST_F(GlobalManagerLoadingTest, AMissingSettingsManagerFailsPreloadingWithItsSlotAndPosition)
{
    // Leaves out one settings manager per round. Those before it in kPreloadManagerSlots are
    // present, so the position in the message shows that preloading got as far as the missing one
    // and stopped there.
    for (int32_t position = 0; position < 6; ++position)
    {
        const int32_t slot = kPreloadManagerSlots[position];
        SCOPED_TRACE(ManagerContext::GetSlotClassName(slot));
        // A fresh persistent manager and folder for each file.
        if (position != 0)
        {
            // The framework runs SetUp before position 0 and TearDown after position 5, so only
            // the rounds between need the pair by hand. Without it, managers of the round before
            // would still sit in the context.
            TearDown();
            SetUp();
        }
        const std::string path = WriteMainData(AllClassesBut(SlotClass(slot)));
        std::string error;
        PreloadGlobalSettingsManagers(error, path);
        EXPECT_EQ(error, Format("Could..... not preload global game manager #%i   i=%i", slot, position));
        EXPECT_EQ(GetManagerFromContext(slot), nullptr);
    }
}

TEST_F(GlobalManagerLoadingTest, AnEmptyOrMissingFileFailsAtPlayerSettings)
{
    std::string error;
    // Nothing was written to the folder, so the path names no file. The very first slot cannot be
    // filled, which gives slot 0 at position 0.
    PreloadGlobalSettingsManagers(error, m_Folder.Child("mainData"));
    EXPECT_EQ(error, "Could..... not preload global game manager #0   i=0");
}

TEST_F(GlobalManagerLoadingTest, TheMaskSelectsTheSlotsFilled)
{
    const std::string path = WriteMainData(RegisteredGlobalManagerClasses());
    std::string error;
    // Bit n of the mask stands for slot n. The file holds the other managers as well, so the empty
    // slots checked below are due to the mask alone.
    PlayerLoadGlobalManagers(error, path, 1 << kTimeManagerSlot);
    EXPECT_EQ(error, "");
    ASSERT_NE(GetManagerFromContext(kTimeManagerSlot), nullptr);
    EXPECT_EQ(GetManagerFromContext(kTimeManagerSlot)->GetClassID(), TimeManager::kClassID);
    EXPECT_EQ(GetManagerFromContext(kTagManagerSlot), nullptr);
    EXPECT_EQ(GetManagerFromContext(kPlayerSettingsSlot), nullptr);
}

TEST_F(GlobalManagerLoadingTest, SlotsOfUnregisteredClassesStayEmptySilently)
{
    // The test needs a slot whose class is not registered. If this build ever registers the class,
    // the assertion stops here and another slot has to be used.
    ASSERT_EQ(SlotClass(kNavMeshAreasSlot), kUndefinedClassID);
    const std::string path = WriteMainData(RegisteredGlobalManagerClasses());
    // Whatever a slot held before, an unregistered class empties it.
    PlayerSettings stray(kMemBaseObject);
    // The stray's class does not matter, since the slot is to be emptied and not matched against
    // it.
    SetManagerInContext(kNavMeshAreasSlot, &stray);
    LogCapture log;
    std::string error;
    PlayerLoadGlobalManagers(error, path, kAllManagerSlots);
    EXPECT_EQ(error, "");
    EXPECT_EQ(GetManagerFromContext(kNavMeshAreasSlot), nullptr);
    EXPECT_EQ(Console(), CreatedFromCodeLines({}));
    EXPECT_TRUE(log.Messages().empty());
}

TEST_F(GlobalManagerLoadingTest, VerificationNamesMissingGlobalManagersOnly)
{
    // Nothing is loaded: every selected global slot of a registered class is missing; the level
    // slots are no error here.
    std::string text;
    // Only two of the five bits may produce text: the nav mesh slot has no registered class, and
    // the scene and render settings belong to a level. The names come in slot order, tag before
    // time, not in the order the mask is put together.
    VerifyGlobalManagers(text, (1 << kTimeManagerSlot) | (1 << kTagManagerSlot) | (1 << kNavMeshAreasSlot) | (1 << kSceneSettingsSlot) | (1 << kRenderSettingsSlot));
    EXPECT_EQ(text, " Missing TagManager Missing TimeManager");

    Object* time = CreateManagerFromCode(TimeManager::kClassID);
    ASSERT_NE(time, nullptr);
    // The text still holds the two names from the call above, so the empty result also shows that
    // it is overwritten and not appended to.
    VerifyGlobalManagers(text, 1 << kTimeManagerSlot);
    EXPECT_EQ(text, "");
    // CreateManagerFromCode put the manager into the context itself; the test never set the slot.
    EXPECT_EQ(GetManagerFromContext(kTimeManagerSlot), time);
}

TEST_F(GlobalManagerLoadingTest, FindLoadedManagerSearchesTheSortedList)
{
    Object* time = CreateManagerFromCode(TimeManager::kClassID);
    ASSERT_NE(time, nullptr);
    // Pairs of class ID and instance ID, ascending by class ID, the order the lookup depends on.
    const LoadedManagerList list = { { 5, time->GetInstanceID() }, { 78, -999990 }, { 129, 0 } };
    EXPECT_EQ(FindLoadedManager(list, 5), time);
    // An ID that names no live object, a class not in the list, and an empty list.
    EXPECT_EQ(FindLoadedManager(list, 78), nullptr);
    // 6 falls between the entries 5 and 78, so an ordered search ends on a larger key that must
    // not be taken for a match; 200 lies past the last entry, where there is nothing to read.
    EXPECT_EQ(FindLoadedManager(list, 6), nullptr);
    EXPECT_EQ(FindLoadedManager(list, 200), nullptr);
    EXPECT_EQ(FindLoadedManager(LoadedManagerList(), 5), nullptr);
}

TEST_F(GlobalManagerLoadingTest, OnlyGlobalManagersOfTheFileAreLoadedAndListedByClass)
{
    LoadTestAsset& asset = MakeSource<LoadTestAsset>();
    SerializedFileWriter writer;
    Object* quality = Object::Produce(SlotClass(kQualitySettingsSlot), 0, kMemBaseObject, kCreateNormal);
    Object* time = Object::Produce(TimeManager::kClassID, 0, kMemBaseObject, kCreateNormal);
    ASSERT_NE(quality, nullptr);
    ASSERT_NE(time, nullptr);
    writer.AddObject(quality);
    // Second of three objects, hence path ID 2 in the last check; it sits between the managers so
    // that loading has to step over it.
    writer.AddObject(&asset);
    writer.AddObject(time);
    const std::string path = WriteFile("mainData", writer);
    // The originals go before the load, so what the list finds later can only have come from the
    // file.
    DestroySingleObject(quality);
    DestroySingleObject(time);
    DestroySources();

    LoadedManagerList list;
    LoadManagersFromFile(path, list);
    ASSERT_EQ(list.size(), 2u);
    // The quality settings were written first but are listed second: the list is ordered by class
    // ID, not by position in the file.
    EXPECT_EQ(list[0].first, TimeManager::kClassID);
    EXPECT_EQ(list[1].first, SlotClass(kQualitySettingsSlot));
    EXPECT_NE(FindLoadedManager(list, TimeManager::kClassID), nullptr);
    // The asset was not loaded.
    EXPECT_EQ(Object::IDToPointer(Manager().SerializedObjectIdentifierToInstanceID(path, 2)), nullptr);
}
