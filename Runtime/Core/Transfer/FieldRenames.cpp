// The rename table's life and lookups.
#include "Runtime/Core/Transfer/FieldRenames.h"

#include "Runtime/Core/Init/InitCleanupRegistry.h"
#include "Runtime/Core/Memory/MemoryMacros.h"

namespace
{
    // The table behind all three functions: registering fills it, and lookups only read it.
    // Start-up and shut-down callbacks create and delete it, and null stands for no table.
    FieldRenameTable* s_Renames = nullptr;

    void CreateRenameTable(void*)
    {
        // Running start-up after an early registration must keep that table, or the renames
        // already in it would be lost.
        if (s_Renames == nullptr)
            s_Renames = ORVIX_NEW(FieldRenameTable, kMemSerialization)();
    }

    void DestroyRenameTable(void*)
    {
        ORVIX_DELETE(s_Renames, kMemSerialization);
        // Once null, lookups answer null instead of reading freed memory, and a later registration
        // builds a new table.
        s_Renames = nullptr;
    }

    InitCleanupRegistration s_RenameTableRegistration(CreateRenameTable, DestroyRenameTable);
}

void RegisterFieldRename(const char* className, const char* oldName, const char* newName)
{
    // A class may register before the start-up initialisers ran; the table is made on demand then.
    CreateRenameTable(nullptr);
    (*s_Renames)[std::make_pair(className, newName)].insert(oldName);
}

const FieldRenameTable* GetFieldRenameTable()
{
    return s_Renames;
}

const FieldRenameSet* FindFieldRenames(const FieldRenameTable* table, const char* className, const char* newName)
{
    if (table == nullptr || className == nullptr || newName == nullptr)
        return nullptr;
    // Keys compare by text, so a name matches whatever its address.
    FieldRenameTable::const_iterator it = table->find(std::make_pair(className, newName));
    return it != table->end() ? &it->second : nullptr;
}
