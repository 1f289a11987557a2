// The script runtime with the script API's internal calls, and a preferences store per test.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Runtime/Preferences/FilePlayerPrefsStore.h"
#include "tests/Support/TempFolder.h"

struct TarmicString;

namespace GameTests
{
    TarmicString* S(const char* text);
    std::string Text(const TarmicString* string);

    // A fresh store in a folder of its own; Reopen is what the next run of the game sees.
    class PrefsTest : public testing::Test
    {
    protected:
        void SetUp() override;
        void TearDown() override;
        void Reopen();

        TempFolder folder;
        std::unique_ptr<FilePlayerPrefsStore> store;
    };
}
