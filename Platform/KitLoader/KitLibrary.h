// A kit's shared library opened on its first use, with the functions the kit calls looked up into
// a table, so a program that never reaches the kit never loads the library or what it pulls in.
#pragma once

#include <cstddef>
#include <cstring>

// Where a library that cannot be opened, or that lacks a function, is reported. The kits sit below
// the engine's log, so the engine installs its own at start-up; null restores the default, which
// writes the message to stderr.
typedef void (*KitLibraryLogFunction)(const char* message);
void SetKitLibraryLog(KitLibraryLogFunction log);

// The names a kit's table is filled from. `slots` holds one pointer per name, in the same order.
struct KitLibraryTable
{
    const char* kit;
    // Tried in order; the first that opens is used.
    const char* const* fileNames;
    size_t fileNameCount;
    const char* const* functionNames;
    void** slots;
    size_t functionCount;
    // True makes the library's symbols visible to later lookups in the whole program (for code
    // that finds functions by name in the program's image, as OpenGL ES callers do).
    bool global;
};

// Opens the library and fills every slot; false (logged, naming the kit, the library and what
// failed) when no file name opens or a function is missing, and then every slot is null. The
// caller makes the attempt once and keeps the answer.
bool OpenKitLibrary(const KitLibraryTable& table);

// A kit's table is a struct of function pointers, one member per function named as the library
// names it and typed from the library's own header:
//     #define MY_FUNCTIONS(X) X(libFirst) X(libSecond)
//     struct MyTable { MY_FUNCTIONS(ORVIX_KIT_TABLE_MEMBER) };
//     const char* const kNames[] = { MY_FUNCTIONS(ORVIX_KIT_TABLE_NAME) };
#define ORVIX_KIT_TABLE_MEMBER(name) decltype(&::name) name;
#define ORVIX_KIT_TABLE_NAME(name) #name,

template <typename Table, size_t FileCount, size_t FunctionCount>
bool OpenKitLibrary(Table& table, const char* kit, const char* const (&fileNames)[FileCount], const char* const (&functionNames)[FunctionCount],
    bool global = false)
{
    static_assert(sizeof(Table) == FunctionCount * sizeof(void*), "one name per member of the table");
    void* slots[FunctionCount];
    const KitLibraryTable description = { kit, fileNames, FileCount, functionNames, slots, FunctionCount, global };
    const bool opened = OpenKitLibrary(description);
    std::memcpy(static_cast<void*>(&table), slots, sizeof(Table));
    return opened;
}

// The kit's table, opened on the first call (from any thread) and kept; from then on null when
// the library could not be opened, which was logged once. One call site per table type.
template <typename Table, size_t FileCount, size_t FunctionCount>
const Table* OpenKitLibraryOnce(const char* kit, const char* const (&fileNames)[FileCount], const char* const (&functionNames)[FunctionCount],
    bool global = false)
{
    static Table s_Table;
    static const bool s_Opened = OpenKitLibrary(s_Table, kit, fileNames, functionNames, global);
    return s_Opened ? &s_Table : nullptr;
}

// Tests only: opens `fileName` instead of the table's names for the kit named `kit` (null for
// none), to show a kit's answer when its library is missing.
void SetKitLibraryFileOverride(const char* kit, const char* fileName);
