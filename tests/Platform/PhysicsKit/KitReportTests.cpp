// A scene's contact reports step after step: every touching pair once a step, found, kept or lost,
// in one order across the pairs whatever came or went in the step, with the points of a kept or
// found pair and none for a lost one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "Platform/PhysicsKit/KitInternal.h"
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

        // Each found or kept pair carries the points its manifold holds after the step within the
        // pair's reach (the larger contact offset once the pair touches, none apart before), each as
        // the solver has it; the bodies here collide as their lone box, one manifold a pair.
        void ExpectTheManifoldsPoints(const std::vector<Report>& reports, const std::string& when) const
        {
            btCollisionDispatcher& dispatcher = *static_cast<Internal::SceneImpl*>(scene)->dispatcher;
            for (const Report& report : reports)
            {
                if (report.events == eNOTIFY_TOUCH_LOST)
                    continue;
                const btCollisionObject* object0 = Internal::ImplOf(report.actors[0])->object;
                const btCollisionObject* object1 = Internal::ImplOf(report.actors[1])->object;
                const float reach = report.events == eNOTIFY_TOUCH_FOUND ? 0.0f : std::max(report.shapes[0]->getContactOffset(), report.shapes[1]->getContactOffset());
                std::vector<ContactPairPoint> expected;
                for (int m = 0; m < dispatcher.getNumManifolds(); ++m)
                {
                    const btPersistentManifold& manifold = *dispatcher.getInternalManifoldPointer()[m];
                    const bool forward = manifold.getBody0() == object0 && manifold.getBody1() == object1;
                    if (!forward && !(manifold.getBody0() == object1 && manifold.getBody1() == object0))
                        continue;
                    for (int i = 0; i < manifold.getNumContacts(); ++i)
                    {
                        const btManifoldPoint& point = manifold.getContactPoint(i);
                        if (point.getDistance() > reach)
                            continue;
                        const btVector3 normal = forward ? point.m_normalWorldOnB : -point.m_normalWorldOnB;
                        expected.push_back(ContactPairPoint{ Internal::FromBt(point.getPositionWorldOnB()), float(point.getDistance()), Internal::FromBt(normal),
                            Internal::FromBt(normal * point.getAppliedImpulse()) });
                    }
                }
                const size_t place = PlaceOf(report);
                ASSERT_EQ(report.points.size(), expected.size()) << when << ", box " << place;
                for (size_t i = 0; i < expected.size(); ++i)
                {
                    const ContactPairPoint& got = report.points[i];
                    const ContactPairPoint& want = expected[i];
                    const bool same = got.position.x == want.position.x && got.position.y == want.position.y && got.position.z == want.position.z
                        && got.separation == want.separation && got.normal.x == want.normal.x && got.normal.y == want.normal.y && got.normal.z == want.normal.z
                        && got.impulse.x == want.impulse.x && got.impulse.y == want.impulse.y && got.impulse.z == want.impulse.z;
                    EXPECT_TRUE(same) << when << ", box " << place << ", point " << i << ": separation " << got.separation << " against " << want.separation
                                      << ", height " << got.position.y << " against " << want.position.y;
                }
            }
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

    // Bodies settle and fall asleep on the floor; asleep, one is lifted without waking and then
    // woken, one is woken and one is taken out of the scene: in every step each pair the reports
    // keep or find carries the points its manifold holds then.
    TEST_F(KitReportTest, EachStepReportsThePointsItsManifoldsHoldAsBodiesSettleSleepAndAreMovedWokenOrRemoved)
    {
        RigidStatic& floor = *GetPhysicsKit()->createRigidStatic(PhysicsKit::Transform{ Quat(), Vec3{ 0.0f, -0.5f, 0.0f } });
        floorShape = floor.createShape(Geometry::Box(Vec3{ 50.0f, 0.5f, 50.0f }), *GetKitMaterial(0), eSIMULATION_SHAPE);
        scene->addActor(floor);
        std::vector<RigidDynamic*> bodies;
        for (float x : { -6.0f, -2.0f, 2.0f, 6.0f })
        {
            bodies.push_back(&MakeBody(x, 1));
            scene->addActor(*bodies.back());
        }
        auto allAsleep = [&bodies] {
            return std::all_of(bodies.begin(), bodies.end(), [](const RigidDynamic* body) { return body->isSleeping(); });
        };
        // Through the step they fall asleep in and a few after it.
        int asleep = 0;
        for (int i = 0; i < 400 && asleep < 5; ++i)
        {
            const std::vector<Report>& reports = Step();
            ExpectTheManifoldsPoints(reports, "settling, step " + std::to_string(i));
            if (allAsleep())
            {
                ++asleep;
                EXPECT_EQ(CheckStep(reports), "PPPP") << "asleep, step " << i;
            }
        }
        ASSERT_EQ(asleep, 5) << "the bodies never fell asleep";

        // Lifted without waking, the body keeps its manifold as it was; woken, it falls, its pair
        // is lost and found again as it lands.
        bodies[0]->setGlobalPose(PhysicsKit::Transform{ Quat(), Vec3{ -6.0f, 1.5f, 0.0f } }, false);
        for (int i = 0; i < 3; ++i)
            ExpectTheManifoldsPoints(Step(), "lifted, step " + std::to_string(i));
        EXPECT_TRUE(allAsleep());
        bodies[0]->wakeUp();
        std::string events;
        bool lost = false;
        for (int i = 0; i < 200 && !(lost && events[0] == 'F'); ++i)
        {
            const std::vector<Report>& reports = Step();
            ExpectTheManifoldsPoints(reports, "falling, step " + std::to_string(i));
            events = CheckStep(reports);
            lost = lost || events[0] == 'L';
        }
        EXPECT_EQ(events, "FPPP") << "the woken body's pair was not lost and found again";

        bodies[1]->wakeUp();
        for (int i = 0; i < 3; ++i)
        {
            const std::vector<Report>& reports = Step();
            ExpectTheManifoldsPoints(reports, "woken, step " + std::to_string(i));
            EXPECT_EQ(CheckStep(reports), "PPPP") << "woken, step " << i;
        }

        scene->removeActor(*bodies[2]);
        for (int i = 0; i < 3; ++i)
        {
            const std::vector<Report>& reports = Step();
            ExpectTheManifoldsPoints(reports, "removed, step " + std::to_string(i));
            EXPECT_EQ(CheckStep(reports), "PP.P") << "removed, step " << i;
        }
        for (RigidDynamic* body : bodies)
            body->release();
        floor.release();
    }
}
