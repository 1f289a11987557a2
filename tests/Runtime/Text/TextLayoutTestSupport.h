// The fixture of the layout, generation, cache and component tests: a bitmap font with round
// advances (10 pixels, 'W' 15, size 20, line height 20, ascent 16), a dynamic DejaVu Sans font
// over the recording device, and a time manager whose frames the test advances.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Runtime/Core/Time/TimeManager.h"
#include "tests/Runtime/Text/TextTestSupport.h"
#include "tests/Support/ManualClock.h"

class Object;
namespace TextRenderingPrivate
{
class Font;
}

// The text components, the mesh renderer and the game-object test environment, once per process;
// the real classes are registered before the environment's stand-ins would take their IDs.
void EnsureTextComponentEnvironment();

// ASCII or UTF-8 text as UTF-16 code units.
std::vector<uint16_t> U16(const std::string& text);

class TextFixture : public testing::Test
{
protected:
    // The installed-font configuration is made once per suite: fontconfig's scan costs a third of a second.
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    TextRenderingPrivate::Font& BitmapFont();
    TextRenderingPrivate::Font& DynamicFont(int32_t size);
    void NextFrame();
    int32_t Frame() const { return m_Time.GetFrameCount(); }

    static InstalledTestFonts* s_Fonts;
    FontTextureDevice* m_Device = nullptr;
    TimeManager m_Time{kMemBaseObject};
    ManualClock m_Clock;
    ::Object* m_SavedTime = nullptr;
    std::vector<uint8_t> m_DejaVu;
};
