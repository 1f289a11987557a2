// The default-cursor record: created on first use, untouched by a null texture, freed at clean-up.
#include <gtest/gtest.h>

#include "Runtime/Core/BaseClasses/EditorExtension.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Utilities/CursorDefaults.h"
#include "tests/Runtime/Core/GameObject/GameObjectTestSupport.h"

namespace
{
    // Drives SetDefaultCursor and reads the outcome back through GetCursorDefaults. The record is
    // shared and outlives a single call, so the fixture cleans it up before and after each test,
    // and a test can count on starting without one.
    class CursorDefaultsTests : public testing::Test
    {
    protected:
        void SetUp() override
        {
            EnsureGameObjectTestEnvironment();
            CleanupCursorDefaults();
        }
        void TearDown() override { CleanupCursorDefaults(); }
    };
}

TEST_F(CursorDefaultsTests, NullTextureCreatesAZeroRecordOnly)
{
    ASSERT_EQ(GetCursorDefaults(), nullptr);
    // The hotspot is nonzero on purpose: the call must create the record, yet 3 and 4 must not
    // reach it.
    SetDefaultCursor(nullptr, 3.0f, 4.0f);
    const CursorDefaults* record = GetCursorDefaults();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->current.textureInstanceID, 0);
    EXPECT_EQ(record->current.hotspotX, 0.0f);
    EXPECT_EQ(record->defaultCursor.hotspotY, 0.0f);
    EXPECT_FALSE(record->changed);
}

TEST_F(CursorDefaultsTests, TextureSetsCurrentAndDefaultAndTheChangedFlag)
{
    // A plain EditorExtension object stands in for the texture, since only its instance ID is
    // compared.
    Object* texture = Object::Produce(EditorExtension::kClassID, 0, kMemBaseObject, kCreateNormal);
    ASSERT_NE(texture, nullptr);
    SetDefaultCursor(texture, 2.0f, 5.0f);
    const CursorDefaults* record = GetCursorDefaults();
    ASSERT_NE(record, nullptr);
    for (const CursorRecord* cursor : { &record->current, &record->defaultCursor })
    {
        EXPECT_EQ(cursor->textureInstanceID, texture->GetInstanceID());
        EXPECT_EQ(cursor->hotspotX, 2.0f);
        EXPECT_EQ(cursor->hotspotY, 5.0f);
    }
    EXPECT_TRUE(record->changed);

    // A later null texture leaves the stored cursor alone.
    SetDefaultCursor(nullptr, 9.0f, 9.0f);
    EXPECT_EQ(GetCursorDefaults()->current.hotspotX, 2.0f);

    // The record pointer taken above must not be read past this call. The texture is the test's
    // own object, so it is destroyed separately.
    CleanupCursorDefaults();
    EXPECT_EQ(GetCursorDefaults(), nullptr);
    DestroySingleObject(texture);
}
