// Loading and verifying the global game managers.
#include "Runtime/Serialize/GlobalManagerLoading.h"

#include <algorithm>

#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/BaseClasses/GameManager.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Serialize/PersistentManager.h"

// The extern declaration in the header gives this constant external linkage; without that include
// it would be private to this source file, as namespace-scope constants are by default.
const int32_t kPreloadManagerSlots[6] = {
    kPlayerSettingsSlot,
    kInputManagerSlot,
    kBuildSettingsSlot,
    kGraphicsSettingsSlot,
    kQualitySettingsSlot,
    kRuntimeInitializeOnLoadManagerSlot,
};

namespace
{
    // The last slot a missing or duplicated manager is reported for; the level managers after it
    // belong to the scene.
    const int32_t kLastGlobalManagerSlot = kFirstLevelManagerSlot - 1;

    bool IsSlotSelected(int32_t slotMask, int32_t slot)
    {
        // The shift is done unsigned so that a negative mask such as kAllManagerSlots brings in
        // zeros, not copies of the sign bit. Mask 5 selects slots 0 and 2.
        return ((static_cast<uint32_t>(slotMask) >> slot) & 1u) != 0;
    }

    // The persistent manager's load lock, held while a file's managers are read.
    class ScopedFileLock
    {
    public:
        explicit ScopedFileLock(PersistentManager& manager) : m_Manager(manager) { m_Manager.Lock(); }
        ~ScopedFileLock() { m_Manager.Unlock(); }
        // A copy would unlock the manager a second time when it is destroyed.
        ScopedFileLock(const ScopedFileLock&) = delete;
        ScopedFileLock& operator=(const ScopedFileLock&) = delete;

    private:
        PersistentManager& m_Manager;
    };
}

void LoadManagersFromFile(const std::string& path, LoadedManagerList& outList)
{
    outList.clear();
    // Without a persistent manager no file has any objects.
    PersistentManager* manager = GetPersistentManagerPtr();
    if (manager == nullptr)
        return;
    // Held until the function returns, so listing the file's objects and loading them happen under
    // one lock.
    ScopedFileLock lock(*manager);
    std::vector<int64_t> pathIDs;
    std::vector<int32_t> classIDs;
    manager->GetAllFileIDsAndClassIDs(path, pathIDs, classIDs);
    // The two arrays are read in parallel, entry i of both describing one object; the shorter one
    // bounds the loop.
    const size_t count = std::min(pathIDs.size(), classIDs.size());
    for (size_t i = 0; i < count; ++i)
    {
        if (!IsDerivedFrom(classIDs[i], GlobalGameManager::kClassID))
            continue;
        const int32_t instanceID = manager->SerializedObjectIdentifierToInstanceID(path, pathIDs[i]);
        // An object that gets no instance ID or fails to load is left out silently; callers notice
        // it only as a class missing from the list.
        if (instanceID != 0 && manager->LoadObject(instanceID) != nullptr)
            outList.push_back(std::make_pair(classIDs[i], instanceID));
    }
    // Stable, so two managers of one class keep file order and the first one is found.
    std::stable_sort(outList.begin(), outList.end(),
        [](const std::pair<int32_t, int32_t>& a, const std::pair<int32_t, int32_t>& b) { return a.first < b.first; });
}

Object* FindLoadedManager(const LoadedManagerList& list, int32_t classID)
{
    // The binary search relies on the ascending order LoadManagersFromFile leaves. It matches the
    // exact class ID, not derived classes: in (5,10), (5,11), (9,12), class 5 gives instance 10,
    // while class 7 lands on the entry for 9 and gives null.
    LoadedManagerList::const_iterator found = std::lower_bound(list.begin(), list.end(), classID,
        [](const std::pair<int32_t, int32_t>& entry, int32_t id) { return entry.first < id; });
    if (found == list.end() || found->first != classID)
        return nullptr;
    return Object::IDToPointer(found->second);
}

void PreloadGlobalSettingsManagers(std::string& errorText, const std::string& path)
{
    errorText.clear();
    LoadedManagerList list;
    LoadManagersFromFile(path, list);
    const ManagerContext& context = GetManagerContext();
    const int32_t count = static_cast<int32_t>(sizeof(kPreloadManagerSlots) / sizeof(kPreloadManagerSlots[0]));
    for (int32_t i = 0; i < count; ++i)
    {
        const int32_t slot = kPreloadManagerSlots[i];
        const int32_t classID = context.m_ManagerClassIDs[slot];
        // A slot with no registered class counts as a failure here, whereas
        // PlayerLoadGlobalManagers just clears such a slot and goes on.
        Object* manager = classID != kUndefinedClassID ? FindLoadedManager(list, classID) : nullptr;
        SetManagerInContext(slot, manager);
        if (manager == nullptr || !manager->IsDerivedFromClassID(classID))
        {
            // The slot was filled before the check, so a manager of the wrong class has to be
            // taken out again. Slots handled earlier stay filled and later ones are not touched.
            SetManagerInContext(slot, nullptr);
            errorText = Format("Could..... not preload global game manager #%i   i=%i", slot, i);
            return;
        }
    }
}

void PlayerLoadGlobalManagers(std::string& errorText, const std::string& path, int32_t slotMask)
{
    errorText.clear();
    LoadedManagerList list;
    LoadManagersFromFile(path, list);
    const ManagerContext& context = GetManagerContext();
    // Level manager slots are not filled from the file, but the verification below still visits
    // those the mask selects.
    for (int32_t slot = 0; slot <= kLastGlobalManagerSlot; ++slot)
    {
        if (!IsSlotSelected(slotMask, slot))
            continue;
        const int32_t classID = context.m_ManagerClassIDs[slot];
        if (classID == kUndefinedClassID)
        {
            SetManagerInContext(slot, nullptr);
            continue;
        }
        Object* manager = FindLoadedManager(list, classID);
        if (manager == nullptr)
        {
            PrintConsole("Loading manager failed, creating from code %d\n", classID);
            manager = CreateManagerFromCode(classID);
        }
        SetManagerInContext(slot, manager);
    }

    std::string text;
    // This looks at live objects, not at the slots just filled, and sets every selected slot
    // again, so a manager from elsewhere can turn up as a duplicate.
    VerifyGlobalManagers(text, slotMask);
    if (!text.empty())
    {
        // Returning here skips the ID reservation below, which happens only after a successful
        // verification.
        errorText = Format("PlayerLoadGlobalManagers: %s\n", text.c_str());
        return;
    }
    // IDs handed out from now on never collide with the ones stored in "mainData".
    if (PersistentManager* manager = GetPersistentManagerPtr())
        manager->ReserveGlobalManagerInstanceIDs();
    else
        Object::ReserveRuntimeInstanceIDs();
}

void VerifyGlobalManagers(std::string& text, int32_t slotMask)
{
    text.clear();
    std::vector<Object*> managers;
    // Collected once for all slots; each slot then scans the same list.
    Object::FindObjectsOfType(GameManager::kClassID, managers, true);
    const ManagerContext& context = GetManagerContext();
    for (int32_t slot = 0; slot < kManagerSlotCount; ++slot)
    {
        if (!IsSlotSelected(slotMask, slot))
            continue;
        const int32_t classID = context.m_ManagerClassIDs[slot];
        if (classID == kUndefinedClassID)
        {
            SetManagerInContext(slot, nullptr);
            continue;
        }
        Object* found = nullptr;
        int32_t count = 0;
        for (Object* manager : managers)
        {
            // Derived classes count too, unlike in FindLoadedManager, so one object of the class
            // and one of a subclass make two instances.
            if (!manager->IsDerivedFromClassID(classID))
                continue;
            if (found == nullptr)
                found = manager;
            ++count;
        }
        if (count == 1)
        {
            SetManagerInContext(slot, found);
            continue;
        }
        // With none or several there is no single right manager, so the slot is emptied. For level
        // manager slots that is all that happens; they add nothing to the text.
        SetManagerInContext(slot, nullptr);
        if (slot > kLastGlobalManagerSlot)
            continue;
        text += count == 0 ? " Missing " : " Too many instances of ";
        const char* name = Object::ClassIDToName(classID);
        // Appending a null pointer to a std::string is undefined, hence the fallback for a class
        // without a name.
        text += name != nullptr ? name : "";
    }
}
