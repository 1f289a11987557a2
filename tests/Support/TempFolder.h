// Test helpers for code that touches the disk: a temporary folder, environment scopes and plain
// POSIX file helpers that are independent of the code under test.
#pragma once

#include <string>

// A fresh folder under $TMPDIR (or /tmp), removed with everything in it on destruction.
class TempFolder
{
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return m_Path; }
    // Path + "/" + name.
    std::string Child(const std::string& name) const { return m_Path + "/" + name; }
    // Names of the folder's entries, sorted, "." and ".." left out, joined by spaces.
    std::string ListNames() const;

private:
    std::string m_Path;
};

// Sets (or with null, removes) an environment variable for the scope and restores the old value
// (or its absence) after.
class ScopedEnvironment
{
public:
    ScopedEnvironment(const char* name, const char* value);
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    std::string m_Name;
    std::string m_OldValue;
    bool m_HadValue;
};

// Makes a fresh folder "$TMPDIR/<prefix>-XXXXXX" (or under /tmp) and answers its path, or "" when
// it cannot; the caller removes it (RemoveFolderTree).
std::string MakeTempFolder(const char* prefix);
// Removes a folder with everything in it; links are removed, not followed.
void RemoveFolderTree(const std::string& path);

void WriteBytes(const std::string& path, const std::string& bytes);
std::string ReadBytes(const std::string& path);
bool PathExists(const std::string& path);
