// A scene's contact reports step after step: every touching pair once a step, found, kept or lost,
// in one order across the pairs whatever came or went in the step, with the points of a kept or
// found pair and none for a lost one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Physics/PhysicsModule.h"
#include "tests/Runtime/Physics/PhysicsTestSupport.h"

namespace KitReportTest
{
    using namespace PhysicsKit;

    uint16_t ReportEveryTouch(uint32_t, FilterData, uint32_t, FilterData, uint16_t& pairFlags)
    {
        pairFlags = eSOLVE_CONTACT | eDETECT_DISCRETE_CONTACT | eNOTIFY_TOUCH_FOUND | eNOTIFY_TOUCH_PERSISTS | eNOTIFY_TOUCH_LOST;
        return eFILTER_DEFAULT;
    }

    struct Report
    {
        uint16_t events;
        const Shape* shapes[2];
        const RigidActor* actors[2];
        uint16_t flags;
        std::vector<ContactPairPoint> points;
        bool contactsNamed;
    };

    struct Recorder : SimulationEventCallback
    {
        void onWake(Actor**, uint32_t) override {}
        void onSleep(Actor**, uint32_t) override {}
        void onContact(const ContactPairHeader& header, const ContactPair* pairs, uint32_t count) override
        {
            for (uint32_t i = 0; i < count; ++i)
            {
                const ContactPair& pair = pairs[i];
                Report report{ pair.events, { pair.shapes[0], pair.shapes[1] }, { header.actors[0], header.actors[1] }, pair.flags, {}, pair.contacts != nullptr };
                if (pair.contacts != nullptr)
                    report.points.assign(pair.contacts, pair.contacts + pair.contactCount);
                step.push_back(report);
            }
        }
        std::vector<Report> step;
    };

    class KitReportTest : public testing::Test
    {
    protected:
        static void SetUpTestSuite() { EnsurePhysicsTestEnvironment(); }
        void SetUp() override
        {
            InitializePhysics();
            ASSERT_TRUE(IsPhysicsKitUp());
            SceneDesc desc;
            desc.filterShader = &ReportEveryTouch;
            scene = GetPhysicsKit()->createScene(desc);
            ASSERT_NE(scene, nullptr);
            scene->setSimulationEventCallback(&recorder);
        }
        void TearDown() override
        {
            scene->release();
            CleanupPhysics();
            EXPECT_EQ(GetPhysicsKitAllocator().GetLiveAllocationCount(), 0);
        }

        // A body of unit boxes side by side along x about x, just into the floor at y = 0.
        RigidDynamic& MakeBody(float x, int boxes)
        {
            RigidDynamic& body = *GetPhysicsKit()->createRigidDynamic(PhysicsKit::Transform{ Quat(), Vec3{ x, 0.49f, 0.0f } });
            for (int i = 0; i < boxes; ++i)
            {
                Shape* shape = body.createShape(Geometry::Box(Vec3{ 0.5f, 0.5f, 0.5f }), *GetKitMaterial(0), eSIMULATION_SHAPE);
                shape->setLocalPose(PhysicsKit::Transform{ Quat(), Vec3{ float(i) - 0.5f * float(boxes - 1), 0.0f, 0.0f } });
                order.push_back(shape);
            }
            return body;
        }

        const std::vector<Report>& Step()
        {
            recorder.step.clear();
            scene->simulate(0.02f);
            scene->fetchResults(true);
            return recorder.step;
        }

        // The box shape of a floor report, and where it stands among the shapes as they were made.
        size_t PlaceOf(const Report& report) const
        {
            const Shape* box = report.shapes[0] == floorShape ? report.shapes[1] : report.shapes[0];
            return size_t(std::find(order.begin(), order.end(), box) - order.begin());
        }

        // Each report of a step names the floor and one box shape, with points for a found or kept
        // pair (their normals up, out of the floor towards a box on side 0) and none for a lost one;
        // the boxes come in the order their shapes were made. Returns the step's events by box.
        std::string CheckStep(const std::vector<Report>& reports)
        {
            std::string events(order.size(), '.');
            size_t last = 0;
            for (size_t i = 0; i < reports.size(); ++i)
            {
                const Report& report = reports[i];
                const bool floorFirst = report.shapes[0] == floorShape;
                EXPECT_TRUE(floorFirst || report.shapes[1] == floorShape) << "report " << i;
                const size_t place = PlaceOf(report);
                EXPECT_LT(place, order.size()) << "report " << i;
                if (place >= order.size())
                    continue;
                if (i != 0)
                {
                    EXPECT_GT(place, last) << "box " << place << " reported out of order or twice";
                }
                last = place;
                EXPECT_EQ(report.actors[floorFirst ? 1 : 0], order[place]->getActor());
                EXPECT_EQ(report.actors[floorFirst ? 0 : 1], floorShape->getActor());
                char& mark = events[place];
                switch (report.events)
                {
                    case eNOTIFY_TOUCH_FOUND: mark = 'F'; break;
                    case eNOTIFY_TOUCH_PERSISTS: mark = 'P'; break;
                    case eNOTIFY_TOUCH_LOST: mark = 'L'; break;
                    default: ADD_FAILURE() << "events " << report.events; break;
                }
                if (report.events == eNOTIFY_TOUCH_LOST)
                {
                    EXPECT_FALSE(report.contactsNamed) << "box " << place;
                    EXPECT_EQ(report.flags & eHAS_IMPULSES, 0) << "box " << place;
                    continue;
                }
                EXPECT_NE(report.flags & eHAS_IMPULSES, 0) << "box " << place;
                EXPECT_GE(report.points.size(), 1u) << "box " << place;
                EXPECT_LE(report.points.size(), 4u) << "box " << place;
                for (const ContactPairPoint& point : report.points)
                {
                    EXPECT_NEAR(point.normal.y, floorFirst ? -1.0f : 1.0f, 0.05f) << "box " << place;
                    EXPECT_NEAR(point.position.y, 0.0f, 0.1f) << "box " << place;
                    EXPECT_LE(point.separation, 0.05f) << "box " << place;
                }
            }
            return events;
        }

        Scene* scene = nullptr;
        Recorder recorder;
        const Shape* floorShape = nullptr;
        // Every box shape in the order it was made.
        std::vector<const Shape*> order;
    };

    // Bodies come and go around the ones at rest: the reports of each step stay in one order, so
    // a pair found or lost among kept ones takes its own place and moves none of the others.
    TEST_F(KitReportTest, PairsAreFoundKeptAndLostOnceAStepInOneOrderWhateverComesAndGoes)
    {
        RigidStatic& floor = *GetPhysicsKit()->createRigidStatic(PhysicsKit::Transform{ Quat(), Vec3{ 0.0f, -0.5f, 0.0f } });
        floorShape = floor.createShape(Geometry::Box(Vec3{ 50.0f, 0.5f, 50.0f }), *GetKitMaterial(0), eSIMULATION_SHAPE);
        scene->addActor(floor);
        // Shapes 0 to 7: one box each but for the two-box body (shapes 4 and 5), which touches the
        // floor in two pairs. Body 3 (shape 3) is made now and joins the scene later.
        std::vector<RigidDynamic*> bodies;
        const int boxes[] = { 1, 1, 1, 1, 2, 1, 1 };
        float x = -12.0f;
        for (int count : boxes)
        {
            bodies.push_back(&MakeBody(x, count));
            x += 4.0f;
        }
        for (size_t i = 0; i < bodies.size(); ++i)
            if (i != 3)
                scene->addActor(*bodies[i]);

        EXPECT_EQ(CheckStep(Step()), "FFF.FFFF");
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(CheckStep(Step()), "PPP.PPPP") << "step " << i;

        // In one step body 2 leaves the floor and body 3 lands between it and body 4.
        bodies[2]->setGlobalPose(PhysicsKit::Transform{ Quat(), Vec3{ -4.0f, 1.5f, 0.0f } });
        scene->addActor(*bodies[3]);
        EXPECT_EQ(CheckStep(Step()), "PPLFPPPP");
        EXPECT_EQ(CheckStep(Step()), "PP.PPPPP");

        // Two leave at once, the first and the last, while body 2 falls back.
        bodies[0]->setGlobalPose(PhysicsKit::Transform{ Quat(), Vec3{ -12.0f, 40.0f, 0.0f } });
        bodies[6]->setGlobalPose(PhysicsKit::Transform{ Quat(), Vec3{ 12.0f, 40.0f, 0.0f } });
        EXPECT_EQ(CheckStep(Step()), "LP.PPPPL");
        std::string events(order.size(), '.');
        for (int i = 0; i < 150 && events[2] != 'F'; ++i)
            events = CheckStep(Step());
        EXPECT_EQ(events, ".PFPPPP.") << "body 2 never landed again";
        EXPECT_EQ(CheckStep(Step()), ".PPPPPP.");

        // A body taken out of the scene takes its pairs out of the touches; the pairs after them
        // are kept in their order.
        scene->removeActor(*bodies[4]);
        const std::string afterRemoval = CheckStep(Step());
        EXPECT_EQ(afterRemoval.substr(0, 4) + afterRemoval.substr(6), ".PPPP.");
        EXPECT_EQ(afterRemoval.substr(4, 2).find_first_of("FP"), std::string::npos) << afterRemoval;
        for (RigidDynamic* body : bodies)
            body->release();
        EXPECT_EQ(CheckStep(Step()), "........");
        floor.release();
    }
}
