// Tests of the input event record: its default state, and copies that own their command names.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Runtime/Input/InputEvent.h"

namespace
{
    // Gives each plain field a value that differs from the default event (type 3 instead of 11,
    // the rest nonzero), so a copy that skips a field shows up as a mismatch. The command name is
    // the caller's choice because null, empty and ordinary text need separate checks.
    InputEvent FilledEvent(const char* commandName)
    {
        InputEvent event;
        event.type = 3;
        event.mousePosition = Vector2f(10.5f, -2.0f);
        event.delta = Vector2f(1.0f, 2.0f);
        event.button = 1;
        event.modifiers = 5;
        event.pressure = 0.75f;
        event.clickCount = 2;
        event.character = 0x00E9;
        event.keyCode = 273;
        event.SetCommandName(commandName);
        return event;
    }

    // Compares command names by text, since two events with equal names are expected to hold
    // different pointers. Whether the pointers really differ is left to the calling test.
    void ExpectSameValues(const InputEvent& expected, const InputEvent& actual)
    {
        EXPECT_EQ(actual.type, expected.type);
        EXPECT_EQ(actual.mousePosition.x, expected.mousePosition.x);
        EXPECT_EQ(actual.mousePosition.y, expected.mousePosition.y);
        EXPECT_EQ(actual.delta.x, expected.delta.x);
        EXPECT_EQ(actual.delta.y, expected.delta.y);
        EXPECT_EQ(actual.button, expected.button);
        EXPECT_EQ(actual.modifiers, expected.modifiers);
        EXPECT_EQ(actual.pressure, expected.pressure);
        EXPECT_EQ(actual.clickCount, expected.clickCount);
        EXPECT_EQ(actual.character, expected.character);
        EXPECT_EQ(actual.keyCode, expected.keyCode);
        if (expected.commandName == nullptr)
        {
            EXPECT_EQ(actual.commandName, nullptr);
        }
        else
        {
            // A failed ASSERT returns from this helper only; the calling test carries on with its
            // next statement.
            ASSERT_NE(actual.commandName, nullptr);
            EXPECT_STREQ(actual.commandName, expected.commandName);
        }
    }
}

TEST(InputEventTests, DefaultEventIsTypeElevenWithEverythingElseZero)
{
    InputEvent event;
    EXPECT_EQ(event.type, 11);
    EXPECT_EQ(event.mousePosition.x, 0.0f);
    EXPECT_EQ(event.mousePosition.y, 0.0f);
    EXPECT_EQ(event.delta.x, 0.0f);
    EXPECT_EQ(event.delta.y, 0.0f);
    EXPECT_EQ(event.button, 0);
    EXPECT_EQ(event.modifiers, 0);
    EXPECT_EQ(event.pressure, 0.0f);
    EXPECT_EQ(event.clickCount, 0);
    EXPECT_EQ(event.character, 0);
    EXPECT_EQ(event.keyCode, 0);
    EXPECT_EQ(event.commandName, nullptr);
}

TEST(InputEventTests, CopiesOwnTheirCommandNames)
{
    // The cast gives all three elements the type const char*, because a bare nullptr would stop
    // the list type from being deduced. An empty name is distinct from null: it must still get
    // storage of its own.
    for (const char* name : { static_cast<const char*>(nullptr), "", "Copy" })
    {
        SCOPED_TRACE(name != nullptr ? name : "(null)");
        InputEvent original = FilledEvent(name);
        {
            // The inner block destroys the copy before the original is checked again. If both
            // shared one buffer, the original's name would be gone by then.
            InputEvent copy(original);
            ExpectSameValues(original, copy);
            if (name != nullptr)
            {
                EXPECT_NE(copy.commandName, original.commandName);
            }
        }
        // The copy released only its own text.
        ExpectSameValues(FilledEvent(name), original);

        // The target already holds "Old", so assignment has to replace an existing name, and in
        // the null case drop it.
        InputEvent assigned = FilledEvent("Old");
        assigned = original;
        ExpectSameValues(original, assigned);
        if (name != nullptr)
        {
            EXPECT_NE(assigned.commandName, original.commandName);
        }
    }
}

TEST(InputEventTests, SelfAssignmentKeepsTheCommandName)
{
    InputEvent event = FilledEvent("SelectAll");
    const InputEvent& same = event;
    // Source and target are one object here. An assignment that released the old name before
    // copying from the source would read freed text.
    event = same;
    ASSERT_NE(event.commandName, nullptr);
    EXPECT_STREQ(event.commandName, "SelectAll");
}

TEST(InputEventTests, SetCommandNameReplacesAndClears)
{
    InputEvent event;
    event.SetCommandName("Paste");
    ASSERT_NE(event.commandName, nullptr);
    EXPECT_STREQ(event.commandName, "Paste");
    // 300 characters, far longer than "Paste", shows that the name is neither cut to a fixed size
    // nor fitted into the earlier storage.
    const std::string longName(300, 'x');
    event.SetCommandName(longName.c_str());
    EXPECT_EQ(std::strlen(event.commandName), longName.size());
    event.SetCommandName(nullptr);
    EXPECT_EQ(event.commandName, nullptr);
}
