// Tests of the key names: the whole table round-trips, the codes without a name are exactly the
// expected gaps, exact matching, joystick button names, and the map's build and free.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <string_view>

#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/KeyCodes.h"
#include "Runtime/Input/KeyNames.h"

namespace
{
    // The codes below 570 that have no key.
    std::set<int32_t> UnnamedCodes()
    {
        std::set<int32_t> codes;
        // Both ends of a range are included, so { 37, 37 } is the single code 37. Together the
        // ranges hold 92 codes; giving one of them a name, or taking a name away, means changing
        // this list.
        const int32_t ranges[][2] = { { 0, 7 }, { 10, 11 }, { 14, 18 }, { 20, 26 }, { 28, 31 }, { 37, 37 }, { 65, 90 }, { 123, 126 }, { 128, 159 }, { 297, 299 } };
        for (const auto& range : ranges)
            for (int32_t code = range[0]; code <= range[1]; ++code)
                codes.insert(code);
        return codes;
    }
}

TEST(KeyNamesTests, EveryNamedCodeRoundTripsAndOnlyTheGapsAreUnnamed)
{
    const std::set<int32_t> unnamed = UnnamedCodes();
    std::set<std::string> seen;
    for (int32_t code = 0; code < kKeyCodeCount; ++code)
    {
        SCOPED_TRACE(code);
        const std::string name = InputManager::KeyCodeToName(code);
        // Checks both directions at once: a listed code must have no name, and a code that is not
        // listed must have one.
        EXPECT_EQ(name.empty(), unnamed.count(code) == 1);
        if (name.empty())
            continue;
        EXPECT_EQ(InputManager::KeyNameToCode(name.c_str()), code);
        // Two codes sharing a name could not both convert back, since a name leads to one code.
        EXPECT_TRUE(seen.insert(name).second) << "name used twice: " << name;
    }
    // With 570 codes and 92 gaps this comes to 478 different names.
    EXPECT_EQ(seen.size(), size_t(kKeyCodeCount) - unnamed.size());
}

TEST(KeyNamesTests, NamesConvertExactly)
{
    struct Case
    {
        // A view carries its own length, which lets the last case hold a zero byte: "a\0b" must be
        // matched over its 3 characters and not be taken for "a".
        std::string_view name;
        int32_t code;
    };
    // Several names sit just past the end of a numbered group, such as "world 96", "f16" and
    // "mouse 7". They must give 0 and not run on into the codes of the next group.
    const Case cases[] = {
        { "a", 97 },
        { "z", 122 },
        { "A", 0 },
        { "Space", 0 },
        { " space", 0 },
        { "space", 32 },
        { "backspace", 8 },
        { "return", 13 },
        { "escape", 27 },
        { "!", 33 },
        { "\"", 34 },
        { "&", 38 },
        { "'", 39 },
        { "@", 64 },
        { "[", 91 },
        { "\\", 92 },
        { "`", 96 },
        { "delete", 127 },
        { "world 0", 160 },
        { "world 95", 255 },
        { "world 96", 0 },
        { "[0]", 256 },
        { "[9]", 265 },
        { "[.]", 266 },
        { "enter", 271 },
        { "equals", 272 },
        { "up", 273 },
        { "page down", 281 },
        { "f1", 282 },
        { "f15", 296 },
        { "f16", 0 },
        { "numlock", 300 },
        { "left shift", 304 },
        { "left ctrl", 306 },
        { "left alt", 308 },
        { "undo", 322 },
        { "mouse 0", 323 },
        { "mouse 6", 329 },
        { "mouse 7", 0 },
        { "joystick button 0", 330 },
        { "joystick button 19", 349 },
        { "joystick button 20", 0 },
        { "joystick 1 button 0", 350 },
        { "joystick 11 button 19", 569 },
        { "joystick 12 button 0", 0 },
        { "joystick 0 button 0", 0 },
        { "", 0 },
        { std::string_view("a\0b", 3), 0 },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.name));
        EXPECT_EQ(InputManager::KeyNameToCode(c.name), c.code);
    }
    // The cast selects the const char* form, which has to accept null; a string_view cannot be
    // made from a null pointer.
    EXPECT_EQ(InputManager::KeyNameToCode(static_cast<const char*>(nullptr)), 0);
}

TEST(KeyNamesTests, CodesOutsideTheTableOrWithoutAKeyHaveTheEmptyName)
{
    for (int32_t code : { 0, 37, 65, 90, 128, 297, 570, 1000, -1 })
        EXPECT_STREQ(InputManager::KeyCodeToName(code), "") << code;
    // The last code of the table, 330 + 20 * 11 + 19 = 569, next to the refused 570 above.
    EXPECT_STREQ(InputManager::KeyCodeToName(569), "joystick 11 button 19");
}

TEST(KeyNamesTests, JoystickButtonNamesFollowTheCodeFormula)
{
    char name[64];
    // Both loops go one past the named range. By the formula alone, "joystick 1 button 20" would
    // be 330 + 20 + 20 = 370, which belongs to "joystick 2 button 0", so the expected code there
    // is 0.
    for (int32_t joystick = 1; joystick <= kNamedJoystickCount + 1; ++joystick)
        for (int32_t button = 0; button <= kJoystickButtonCount; ++button)
        {
            std::snprintf(name, sizeof(name), "joystick %d button %d", joystick, button);
            const bool named = joystick <= kNamedJoystickCount && button < kJoystickButtonCount;
            EXPECT_EQ(InputManager::KeyNameToCode(name), named ? kJoystickButton0KeyCode + kJoystickButtonCount * joystick + button : 0) << name;
        }
}

TEST(KeyNamesTests, FreedMapConvertsNothingUntilBuiltAgain)
{
    ASSERT_TRUE(IsKeyNameMapBuilt());
    // Building a map that is already built must leave it working.
    BuildKeyNameMap();
    EXPECT_EQ(InputManager::KeyNameToCode("a"), 97);

    FreeKeyNameMap();
    EXPECT_FALSE(IsKeyNameMapBuilt());
    EXPECT_EQ(InputManager::KeyNameToCode("a"), 0);
    // Codes to names need no map.
    EXPECT_STREQ(InputManager::KeyCodeToName(97), "a");

    // The map is shared by the whole test binary, so it has to be back before another test runs.
    // The checks above are EXPECTs, which do not return early and so cannot skip this line.
    BuildKeyNameMap();
    EXPECT_TRUE(IsKeyNameMapBuilt());
    EXPECT_EQ(InputManager::KeyNameToCode("a"), 97);
}
