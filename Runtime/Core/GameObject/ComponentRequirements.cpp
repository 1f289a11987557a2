// The component rule tables, built on first use from the fixed rules and the class registry.
#include "Runtime/Core/GameObject/ComponentRequirements.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <set>

#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/Init/InitCleanupRegistry.h"
#include "Runtime/Core/Memory/MemoryMacros.h"

namespace
{
    // Answers which component classes a given class needs, which it excludes and which may repeat,
    // from fixed ID tables expanded over the class registry. The query functions go through
    // GetBuiltTables, which allocates the shared tables if they are absent and fills them once;
    // Enter spreads each rule over the derived classes and Lookup reads the result. Lists found in
    // the tables are handed out by reference, so they stay valid only until the tables are reset
    // or destroyed.
    struct Rule
    {
        int32_t classID;
        int32_t otherClassID;
    };

    // A requires B. A rule whose class is not registered never meets a real component and is
    // inert.
    const Rule kRequiredRules[] = {
        { 25, 4 }, { 33, 4 }, { 12, 4 }, { 15, 4 }, { 76, 4 }, { 198, 4 }, { 199, 4 }, { 20, 4 }, { 108, 4 },
        { 212, 4 }, { 54, 4 }, { 50, 4 }, { 53, 4 }, { 230, 4 },
        { 230, 50 }, { 247, 50 },
        { 133, 4 }, { 82, 4 }, { 81, 4 }, { 167, 4 },
        { 169, 180 }, { 168, 180 }, { 170, 180 }, { 164, 180 }, { 165, 180 }, { 166, 180 },
        { 102, 4 }, { 102, 23 },
        { 56, 4 },
        { 57, 54 }, { 75, 54 },
        { 124, 20 }, { 92, 20 },
        { 122, 4 },
        { 223, 224 },
        { 183, 4 }, { 183, 137 },
    };

    // A rule is read from left to right only, so exclusion both ways takes two entries, such as {
    // 23, 212 } and { 212, 23 }. The entry { 248, 248 } makes a class exclude itself: a game
    // object that has one reports it as the conflict when another is asked for.
    const Rule kConflictRules[] = {
        { 33, 102 }, { 33, 212 },
        { 102, 33 },
        { 23, 212 },
        { 212, 33 }, { 212, 23 },
        { 54, 50 }, { 54, 53 }, { 54, 230 },
        { 56, 50 }, { 56, 53 }, { 56, 230 },
        { 57, 50 }, { 57, 53 }, { 57, 230 },
        { 75, 50 }, { 75, 53 }, { 75, 230 },
        { 50, 54 }, { 50, 56 }, { 50, 57 }, { 50, 75 },
        { 53, 54 }, { 53, 56 }, { 53, 57 }, { 53, 75 },
        { 230, 54 }, { 230, 56 }, { 230, 57 }, { 230, 75 },
        { 246, 54 }, { 246, 56 }, { 246, 57 },
        { 248, 54 }, { 248, 56 }, { 248, 248 },
    };

    const int32_t kMultipleAllowed[] = {
        231, 232, 233, 234, 235, 247, 59, 138, 144, 153, 145, 82, 191, 45, 114, 148, 65, 135, 136, 64, 58, 61, 68, 60,
    };

    struct Tables
    {
        std::map<int32_t, ComponentClassList> required;
        std::map<int32_t, ComponentClassList> conflicting;
        std::set<int32_t> multipleAllowed;
        bool built = false;
    };

    Tables* s_Tables = nullptr;
    const ComponentClassList s_Empty;

    // Called by the registration and again by every query; the null check keeps a later call from
    // replacing tables already in use.
    void CreateTables(void*)
    {
        if (s_Tables == nullptr)
            s_Tables = ORVIX_NEW(Tables, kMemBaseObject)();
    }

    void DestroyTables(void*)
    {
        ORVIX_DELETE(s_Tables, kMemBaseObject);
        s_Tables = nullptr;
    }

    InitCleanupRegistration s_TablesRegistration(CreateTables, DestroyTables);

    void Enter(std::map<int32_t, ComponentClassList>& table, const Rule& rule, const ClassRegistry& registry)
    {
        if (rule.classID == -1 || rule.otherClassID == -1)
            return;
        std::vector<int32_t> targets;
        targets.push_back(rule.classID);
        registry.FindAllDerivedClasses(rule.classID, targets, false);
        for (int32_t target : targets)
        {
            ComponentClassList& list = table[target];
            // The binary search keeps the list sorted and drops repeats, which arise when a class
            // is reached both by its own rule and by one for its base. For class 212, entering 33
            // and then 23 puts 23 in front.
            ComponentClassList::iterator at = std::lower_bound(list.begin(), list.end(), rule.otherClassID);
            if (at == list.end() || *at != rule.otherClassID)
                list.insert(at, rule.otherClassID);
        }
    }

    Tables& GetBuiltTables()
    {
        CreateTables(nullptr);
        if (!s_Tables->built)
        {
            s_Tables->built = true;
            const ClassRegistry& registry = ClassRegistry::Get();
            for (const Rule& rule : kRequiredRules)
                Enter(s_Tables->required, rule, registry);
            for (const Rule& rule : kConflictRules)
                Enter(s_Tables->conflicting, rule, registry);
            s_Tables->multipleAllowed.insert(std::begin(kMultipleAllowed), std::end(kMultipleAllowed));
        }
        return *s_Tables;
    }

    const ComponentClassList& Lookup(const std::map<int32_t, ComponentClassList>& table, int32_t classID)
    {
        // A find rather than operator[], so asking about a class without rules adds no entry to
        // the table.
        std::map<int32_t, ComponentClassList>::const_iterator found = table.find(classID);
        return found != table.end() ? found->second : s_Empty;
    }
}

const ComponentClassList& GetRequiredComponents(int32_t classID)
{
    return Lookup(GetBuiltTables().required, classID);
}

const ComponentClassList& GetConflictingComponents(int32_t classID)
{
    return Lookup(GetBuiltTables().conflicting, classID);
}

bool IsMultipleAllowed(int32_t classID)
{
    // Matches the exact ID: unlike the other two tables, this one passes nothing on to derived
    // classes, so each must be listed itself.
    return GetBuiltTables().multipleAllowed.count(classID) != 0;
}

void ResetComponentRequirementTables()
{
    if (s_Tables == nullptr)
        return;
    s_Tables->required.clear();
    s_Tables->conflicting.clear();
    s_Tables->multipleAllowed.clear();
    s_Tables->built = false;
}
