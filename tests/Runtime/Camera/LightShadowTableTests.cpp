// The camera's light shadow table against the real temporary pool: what it finds, what a second
// insert keeps, and that every map it was handed goes back to the pool exactly once (Clear,
// Destroy, and the copy a second insert rejects).
#include <gtest/gtest.h>

#include "Runtime/Camera/LightShadowTable.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Textures/RenderBufferManager.h"
#include "Runtime/Textures/RenderTexture.h"
#include "tests/Runtime/Rendering/DrawTestSupport.h"

namespace
{
    class LightShadowTableTest : public testing::Test
    {
    protected:
        RenderTexture* TakeMap()
        {
            RenderTexture* map = GetRenderBufferManager().GetTempBuffer(64, 64, 1, 0, 0, kTempBufferReadWriteDefault, 1);
            EXPECT_NE(map, nullptr);
            return map;
        }
        CachedShadowData Data(RenderTexture* map, float marker)
        {
            CachedShadowData data;
            data.shadowMap = map;
            data.splitDistances[1] = marker;
            return data;
        }
        size_t Taken() const { return GetRenderBufferManager().GetTakenCount(); }

        DrawWorld m_World;
    };
}

TEST_F(LightShadowTableTest, FindsByLightAndKeepsTheFirstInsert)
{
    LightShadowTable* table = LightShadowTable::Create();
    Object* lightA = m_World.MakeMaterial();
    Object* lightB = m_World.MakeMaterial();
    EXPECT_EQ(table->Find(lightA), nullptr);
    EXPECT_EQ(table->Find(nullptr), nullptr);

    table->Insert(Data(nullptr, 1.0f), lightA);
    table->Insert(Data(nullptr, 2.0f), lightA);
    table->Insert(Data(nullptr, 3.0f), nullptr);
    ASSERT_NE(table->Find(lightA), nullptr);
    EXPECT_EQ(table->Find(lightA)->splitDistances[1], 1.0f);
    EXPECT_EQ(table->Find(lightB), nullptr);
    // A null light lives under key 0.
    ASSERT_NE(table->Find(nullptr), nullptr);
    EXPECT_EQ(table->Find(nullptr)->splitDistances[1], 3.0f);
    EXPECT_EQ(table->GetSize(), 2);
    LightShadowTable::Destroy(table);
}

TEST_F(LightShadowTableTest, EveryMapGoesBackToThePoolExactlyOnce)
{
    Object* lightA = m_World.MakeMaterial();
    Object* lightB = m_World.MakeMaterial();
    Object* lightC = m_World.MakeMaterial();
    const size_t before = Taken();

    // Clear: each cached map once, entries without a map release nothing; the table is empty.
    LightShadowTable* table = LightShadowTable::Create();
    table->Insert(Data(TakeMap(), 1.0f), lightA);
    table->Insert(Data(TakeMap(), 2.0f), lightB);
    table->Insert(Data(nullptr, 3.0f), lightC);
    EXPECT_EQ(Taken(), before + 2);
    table->Clear();
    EXPECT_EQ(Taken(), before);
    EXPECT_EQ(table->GetSize(), 0);
    EXPECT_EQ(table->Find(lightA), nullptr);
    table->Clear();
    EXPECT_EQ(Taken(), before);

    // A second insert for a light: the rejected copy's map goes back at once, the kept one at Clear.
    RenderTexture* kept = TakeMap();
    table->Insert(Data(kept, 1.0f), lightA);
    table->Insert(Data(TakeMap(), 2.0f), lightA);
    EXPECT_EQ(Taken(), before + 1);
    EXPECT_EQ(table->Find(lightA)->shadowMap, kept);
    // The very same map inserted again is still the kept entry's: it stays taken.
    table->Insert(Data(kept, 4.0f), lightA);
    EXPECT_EQ(Taken(), before + 1);

    // Destroy releases what is left, as Clear does.
    table->Insert(Data(TakeMap(), 5.0f), lightB);
    EXPECT_EQ(Taken(), before + 2);
    LightShadowTable::Destroy(table);
    EXPECT_EQ(Taken(), before);
}
