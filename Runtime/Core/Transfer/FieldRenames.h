// The process-wide table of renamed fields: a field stored under an old name is found when the code
// asks for its new name within the class that registered the rename.
#pragma once

#include <cstring>
#include <map>
#include <set>
#include <utility>

#include "Runtime/Core/Memory/LabelAllocator.h"

struct FieldRenameStringLess
{
    bool operator()(const char* a, const char* b) const { return std::strcmp(a, b) < 0; }
};

struct FieldRenameKeyLess
{
    bool operator()(const std::pair<const char*, const char*>& a, const std::pair<const char*, const char*>& b) const
    {
        const int first = std::strcmp(a.first, b.first);
        return first != 0 ? first < 0 : std::strcmp(a.second, b.second) < 0;
    }
};

// Old field names, by (class name, new field name). The table keeps the callers' string pointers,
// which must therefore live as long as the process (they are literals in practice).
typedef std::set<const char*, FieldRenameStringLess, LabelAllocator<const char*, kMemSerialization>> FieldRenameSet;
typedef std::pair<const char*, const char*> FieldRenameKey;
typedef std::map<FieldRenameKey, FieldRenameSet, FieldRenameKeyLess, LabelAllocator<std::pair<const FieldRenameKey, FieldRenameSet>, kMemSerialization>> FieldRenameTable;

// Classes register their renames while they register; a duplicate is ignored.
void RegisterFieldRename(const char* className, const char* oldName, const char* newName);
// Null before start-up and after shut-down.
const FieldRenameTable* GetFieldRenameTable();
// The old names of (className, newName), or null; also null without a table.
const FieldRenameSet* FindFieldRenames(const FieldRenameTable* table, const char* className, const char* newName);
