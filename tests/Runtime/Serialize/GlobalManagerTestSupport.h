// Writing a "mainData" of global managers with the data writer and loading it back: the classes
// start-up registers, a persistent manager per test, the file hooks, and the console's output.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Preferences/MemoryPlayerPrefsStore.h"
#include "tests/Runtime/Serialize/PersistentManagerTestSupport.h"

// Registers, once, the classes of every global manager of this build (core, settings, graphics,
// input, resources and the init-on-load manager) and fills the context's slot classes.
void EnsureGlobalManagerClasses();

// The class IDs of the registered global slots 0 to 20, in slot order, whose class has a stored
// form. A class without transfers (the delayed-call manager) has none: the file cannot hold it,
// so loading makes it from code.
std::vector<int32_t> RegisteredGlobalManagerClasses();
std::vector<int32_t> UnstoredGlobalManagerClasses();
// The console lines of loading a file that lacks the given classes and every unstored one, in
// slot order.
std::string CreatedFromCodeLines(const std::vector<int32_t>& missing);

class GlobalManagerFileTest : public PersistentManagerTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes "mainData" with one default manager per class ID, in the order given.
    std::string WriteMainData(const std::vector<int32_t>& classIDs);
    // The registered global classes without the one given.
    static std::vector<int32_t> AllClassesBut(int32_t classID);

    // What the console printed since SetUp.
    const std::string& Console() const;

private:
    // Loading the quality settings reads a preference. The device's store would read, and first
    // create, the user's configuration folder, which every process shares; its "Creating user
    // config folder" line would then reach the console of whichever test came first.
    MemoryPlayerPrefsStore m_Preferences;
    PlayerPrefsStore* m_PreviousPreferences = nullptr;
};
