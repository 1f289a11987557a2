// Tests of the render manager: its life as a singleton and the order of its renderables.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Camera/Renderable.h"
#include "Runtime/Camera/RenderManager.h"
#include "tests/Support/LogCapture.h"

namespace
{
    struct CountingRenderable : Renderable
    {
        int renders = 0;
        void RenderRenderable(const DrawContext&, CullOutput&, ShaderPassContext&) override { ++renders; }
    };

    // Drops the keys and keeps the pointers in the order the manager iterates them, so tests can
    // compare the sequence with a plain list.
    std::vector<Renderable*> InOrder(const RenderManager& manager)
    {
        std::vector<Renderable*> order;
        for (const auto& entry : manager.GetRenderables())
            order.push_back(entry.second);
        return order;
    }
}

TEST(RenderManagerTests, ExistsBetweenCreateAndDestroy)
{
    // The manager is global to the process, so this test depends on no earlier one having left it
    // in place.
    ASSERT_EQ(GetRenderManagerPtr(), nullptr);
    RenderManager::CreateRenderManager();
    RenderManager* first = GetRenderManagerPtr();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->GetRenderables().empty());

    LogCapture log;
    RenderManager::CreateRenderManager();
    EXPECT_EQ(GetRenderManagerPtr(), first) << "a second create keeps the first manager";
    // The refused second create is reported with exactly one message.
    EXPECT_EQ(log.Messages().size(), 1u);

    RenderManager::DestroyRenderManager();
    EXPECT_EQ(GetRenderManagerPtr(), nullptr);
    // Destroying when no manager exists must be harmless, and the pointer stays null.
    RenderManager::DestroyRenderManager();
    EXPECT_EQ(GetRenderManagerPtr(), nullptr);
}

TEST(RenderManagerTests, RenderablesRunByKeyAndEqualKeysKeepTheirOrder)
{
    // A local manager, separate from the singleton, so its list starts empty and nothing carries
    // over to other tests.
    RenderManager manager;
    CountingRenderable late;
    CountingRenderable early;
    CountingRenderable secondAtSameKey;
    manager.AddRenderable(3000, &late);
    manager.AddRenderable(1000, &early);
    manager.AddRenderable(3000, &secondAtSameKey);
    // A null renderable is not entered, so key 2000 leaves no gap or null in the order below.
    manager.AddRenderable(2000, nullptr);
    EXPECT_EQ(InOrder(manager), (std::vector<Renderable*>{ &early, &late, &secondAtSameKey }));

    manager.RemoveRenderable(&late);
    EXPECT_EQ(InOrder(manager), (std::vector<Renderable*>{ &early, &secondAtSameKey }));
    CountingRenderable stranger;
    // Removing something that was never added must leave the other entries and their order alone.
    manager.RemoveRenderable(&stranger);
    EXPECT_EQ(InOrder(manager), (std::vector<Renderable*>{ &early, &secondAtSameKey }));
}
