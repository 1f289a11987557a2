// The force-touch plug-in: its record export and decoding, the capability codes, and a script
// behaviour using it in the real engine on the default data, driven by the host's recorded-event
// feed, beside the engine's own touch input, which the plug-in must leave as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Classes/OrvixViewInput.h"
#include "Platform/Host/Headless/HostEventFeed.h"
#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicRuntime.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Plugins/ForceTouch/AlternativeInput.h"
#include "Plugins/ForceTouch/ForceTouchEntries.h"
#include "Plugins/ForceTouch/ForceTouchPlugin.h"
#include "Runtime/Core/Destroy/DestroyObject.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Platform/iOS/TouchInput.h"
#include "Runtime/Tarmic/TarmicBehaviour.h"
#include "Runtime/Tarmic/TarmicManager.h"
#include "Runtime/Tarmic/TarmicScript.h"
#include "tests/Classes/EngineSession.h"
#include "tests/Support/LogCapture.h"

namespace ForceTouchFixtures
{
    using OrvixPlugins::ForceTouchData;
    using OrvixPlugins::ForceTouchList;
    using OrvixPlugins::ForceTouchPlugin;

    // What the probe saw: the touches of every frame, and the capability messages.
    struct ProbeTrace
    {
        // One entry per Update in the order they ran, kept even when no finger is down, so that
        // the index tells how many updates the script has had.
        std::vector<std::vector<ForceTouchData>> frames;
        // The codes as text, appended in the order OnCapability received them.
        std::vector<std::string> messages;
        // Both lists of the frames that asked twice were the same object.
        bool sameListEachFrame = true;
    };
    // Namespace state rather than members of the probe, because the engine creates and destroys
    // the script instance while the test still has to read the results. A test that uses it resets
    // it first.
    ProbeTrace s_Trace;

    // A game script: starts tracking, asks for capability changes and reads the touches every frame.
    struct ForceTouchProbe : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(ForceTouchProbe, OrvixEngine::TarmicBehaviour, "ForceTouchFixtures", "ForceTouchProbe")
        TARMIC_METHOD(Start)
        TARMIC_METHOD(Update)
        TARMIC_METHOD(OnCapability)

        void Start()
        {
            // Fingers that are already down at this point are not in the tracked table yet. The
            // engine test relies on that for its fingers 8 and 9.
            ForceTouchPlugin::StartTracking();
            // The first string is the name of the game object and the second the method to call on
            // it, so the object carrying this script must be named "ForceTouchProbe" as well.
            ForceTouchPlugin::SetCallback(Tarmic::StringNewUTF8("ForceTouchProbe"), Tarmic::StringNewUTF8("OnCapability"));
        }

        void Update()
        {
            // The list is copied element by element into a vector of the probe's own, because
            // GetTouches hands out the same object again and a kept pointer would not preserve
            // this frame's content.
            ForceTouchList* touches = ForceTouchPlugin::GetTouches();
            std::vector<ForceTouchData> frame;
            for (int32_t i = 0; i < touches->get_Count(); ++i)
                frame.push_back(touches->get_Item(i));
            s_Trace.frames.push_back(frame);
            // A second call within the same frame must return the list already handed out, not a
            // new one.
            if (ForceTouchPlugin::GetTouches() != touches)
                s_Trace.sameListEachFrame = false;
        }

        void OnCapability(TarmicString* code) { s_Trace.messages.push_back(Tarmic::StringToUTF8(code)); }
    };
    TARMIC_REGISTER_CLASS("ForceTouchFixtures.dll", ForceTouchProbe)
}

namespace
{
    using ForceTouchFixtures::s_Trace;
    using OrvixPlugins::ForceTouchData;
    using OrvixPlugins::ForceTouchPlugin;
    using OrvixPlugins::ForceTouchState;

    // Console lines (the platform log) while a test runs.
    std::vector<std::string> s_Console;

    // Installed with SetConsolePrintHook, which takes a plain function, so the lines go to a
    // namespace variable. A line longer than 511 characters is cut by vsnprintf, which still
    // terminates it.
    int RecordConsole(LogType, const char* format, va_list args)
    {
        char text[512];
        std::vsnprintf(text, sizeof(text), format, args);
        s_Console.push_back(text);
        return 1;
    }

    // Counts lines, not occurrences: a line that contains the text twice adds one.
    size_t ConsoleCount(const std::string& text)
    {
        size_t count = 0;
        for (const std::string& line : s_Console)
            count += line.find(text) != std::string::npos ? 1 : 0;
        return count;
    }

    // Fills only the identity and the two locations, in points with y growing downwards. Force and
    // radius members keep their defaults unless the caller sets them.
    HostTouch Touch(uintptr_t identity, float x, float y, float previousX, float previousY)
    {
        HostTouch touch;
        touch.identity = identity;
        touch.locationX = x;
        touch.locationY = y;
        touch.previousLocationX = previousX;
        touch.previousLocationY = previousY;
        return touch;
    }

    // A record is 36 bytes: a 4-byte id, then eight floats in the order position x and y, delta x
    // and y, force, maximum force, radius, radius tolerance. Copying the bytes avoids reading
    // floats through a byte pointer.
    std::vector<float> RecordFloats(const uint8_t* record)
    {
        std::vector<float> values(8);
        std::memcpy(values.data(), record + 4, 32);
        return values;
    }

    // Expected geometry at 2 pixels a point: x is 10 * 2 = 20, y is (100 - 50) * 2 = 100 because
    // the record counts from the bottom, and the delta is (10 - 4) * 2 = 12 by (60 - 50) * 2 = 20,
    // positive for an upward move.
    TEST(ForceTouchRecords, ExportScalesFromTheBottomLeftAndFillsWhatTheTouchDoesNotMeasure)
    {
        struct Case
        {
            const char* what;
            bool answersForce;
            float force;
            float maximum;
            bool answersRadius;
            // force, maximum, radius, tolerance in the record
            float expected[4];
        };
        // What is not measured is filled with force 1, maximum -1, radius -1 and tolerance 0. In
        // the last row the force of 0.5 is dropped along with its unusable maximum, so force and
        // maximum fall back together.
        const Case cases[] = {
            { "measured", true, 0.5f, 6.67f, true, { 0.5f, 6.67f, 10.0f, 2.0f } },
            { "no pressure, no radius", false, 0.0f, 0.0f, false, { 1.0f, -1.0f, -1.0f, 0.0f } },
            // A maximum of 0 cannot be a pressure scale.
            { "maximum 0", true, 0.5f, 0.0f, false, { 1.0f, -1.0f, -1.0f, 0.0f } },
        };
        for (const Case& item : cases)
        {
            SCOPED_TRACE(item.what);
            AlternativeInput::TouchTable table;
            HostTouch touch = Touch(1, 10.0f, 50.0f, 4.0f, 60.0f);
            touch.answersForce = item.answersForce;
            touch.force = item.force;
            touch.maximumPossibleForce = item.maximum;
            touch.answersMajorRadius = item.answersRadius;
            // Set in the rows without a radius too, so that those rows show the answersMajorRadius
            // flag deciding and not the stored number.
            touch.majorRadius = 10.0f;
            touch.majorRadiusTolerance = 2.0f;
            // The record's id is the number in the table's key, 4242, and not the touch identity,
            // which is 1 here.
            table.emplace("4242", touch);
            // The export allocates the buffer and the caller owns it, releasing it with std::free
            // at the end of the round.
            uint8_t* buffer = nullptr;
            // A 200 x 100 point view for a 400-pixel screen: 2 pixels a point.
            ASSERT_EQ(ExportForceTouchRecords(table, 200.0f, 100.0f, 400.0f, &buffer), 36u);
            int32_t id = 0;
            std::memcpy(&id, buffer, 4);
            EXPECT_EQ(id, 4242);
            const std::vector<float> values = RecordFloats(buffer);
            EXPECT_FLOAT_EQ(values[0], 20.0f);
            EXPECT_FLOAT_EQ(values[1], 100.0f);
            EXPECT_FLOAT_EQ(values[2], 12.0f);
            EXPECT_FLOAT_EQ(values[3], 20.0f);
            for (int i = 0; i < 4; ++i)
                EXPECT_FLOAT_EQ(values[4 + i], item.expected[i]) << "field " << i;
            std::free(buffer);
        }

        AlternativeInput::TouchTable empty;
        // Any non-null address serves as a marker here. It is compared and never read, and shows
        // that an empty table returns 0 bytes without writing to the output pointer.
        uint8_t* untouched = reinterpret_cast<uint8_t*>(&empty);
        EXPECT_EQ(ExportForceTouchRecords(empty, 200.0f, 100.0f, 400.0f, &untouched), 0u);
        EXPECT_EQ(untouched, reinterpret_cast<uint8_t*>(&empty));
    }

    TEST(ForceTouchRecords, AViewWithoutASizeScalesToZeroRatherThanNaN)
    {
        // Dividing by a size of zero would give infinity, so the scale is defined as 0 there. With
        // a size, 640 pixels over 320 points give 2; the smaller side of 160 is not the divisor.
        EXPECT_EQ(ForceTouchPointScale(640.0f, 0.0f, 0.0f), 0.0f);
        EXPECT_FLOAT_EQ(ForceTouchPointScale(640.0f, 320.0f, 160.0f), 2.0f);
        AlternativeInput::TouchTable table;
        table.emplace("7", Touch(1, 10.0f, 20.0f, 0.0f, 0.0f));
        uint8_t* buffer = nullptr;
        // The view has no size, yet the record is still written with its full 36 bytes.
        ASSERT_EQ(ExportForceTouchRecords(table, 0.0f, 0.0f, 640.0f, &buffer), 36u);
        for (float value : RecordFloats(buffer))
            EXPECT_FALSE(std::isnan(value));
        // 10 points times a scale of 0.
        EXPECT_EQ(RecordFloats(buffer)[0], 0.0f);
        std::free(buffer);
    }

    TEST(ForceTouchRecords, CapabilityCodesAndStates)
    {
        struct Case
        {
            bool answers;
            int32_t platform;
            int32_t code;
        };
        // The platform's values 2, 1 and 0 become codes 1, 2 and 3, and a value outside them
        // becomes 4. A collection that does not answer gives 4 even when its value is 2, so the
        // flag is checked before the value.
        const Case traits[] = { { true, 2, 1 }, { true, 1, 2 }, { true, 0, 3 }, { true, 7, 4 }, { false, 2, 4 } };
        for (const Case& item : traits)
        {
            HostTraitCollection collection;
            collection.answersForceTouchCapability = item.answers;
            collection.forceTouchCapability = item.platform;
            EXPECT_EQ(ForceTouchCodeForTraits(collection), item.code) << item.platform;
        }
        // The way back from code to state. Codes outside 1 to 4, such as 0, -1 and 5, must land on
        // Unsupported instead of being cast to a state that does not exist.
        const std::pair<int32_t, ForceTouchState> states[] = { { 1, ForceTouchState::Available }, { 2, ForceTouchState::Unavailable },
            { 3, ForceTouchState::Undetermined }, { 4, ForceTouchState::Unsupported }, { 0, ForceTouchState::Unsupported },
            { -1, ForceTouchState::Unsupported }, { 5, ForceTouchState::Unsupported } };
        for (const auto& [code, state] : states)
            EXPECT_EQ(ForceTouchPlugin::StateFromCode(code), state) << code;
    }

    TEST(ForceTouchRecords, EveryEntryPointIsFoundByName)
    {
        // The names are the strings a lookup is made with, so renaming an entry point on one side
        // only makes this test fail. An unknown name and a null name both give null.
        for (const char* name : { "OrvixForceTouch_GetTrackedTouches", "OrvixForceTouch_GetTouchPointScale", "OrvixForceTouch_StartTouchTracking",
                 "OrvixForceTouch_StopTouchTracking", "OrvixForceTouch_GetForceTouchCapabilityCode", "OrvixForceTouch_SetForceTouchCallback",
                 "OrvixForceTouch_RemoveForceTouchCallback", "OrvixForceTouch_TouchRadiusSupported" })
            EXPECT_NE(FindForceTouchEntry(name), nullptr) << name;
        EXPECT_EQ(FindForceTouchEntry("OrvixForceTouch_Missing"), nullptr);
        EXPECT_EQ(FindForceTouchEntry(nullptr), nullptr);
    }

    // ---- in the real engine ----

    class ForceTouchPlayerTest : public testing::Test
    {
    protected:
        // A fatal failure here makes the test framework skip the test body, so tests can use the
        // session without checking it. TearDown still runs.
        void SetUp() override
        {
            session = &GetSessionOnFreshLevelZero();
            ASSERT_TRUE(session->controller->IsStarted());
        }

        void TearDown() override
        {
            // The plug-in object is a single instance that outlives the test, so tracking, the
            // touch table, the callback and the view's traits are each put back here. Otherwise a
            // finger or callback left by one test would show up in the next.
            AlternativeInput& plugin = AlternativeInput::Instance();
            plugin.trackingEnabled = false;
            plugin.Touches().clear();
            plugin.RemoveCallbackMethod();
            SetEngineViewTraitCollection(HostTraitCollection());
        }

        // Feed lines start with a frame number counted from this call: a line with 1 takes effect
        // in the first Frame after Play. A failed assertion leaves only this helper, not the
        // calling test, though the test is still marked failed.
        void Play(const std::string& text)
        {
            std::string error;
            ASSERT_TRUE(PlaySessionFeed(*session, text, error)) << error;
        }

        void Frame() { session->controller->Repaint(); }

        EngineSession* session = nullptr;
    };

    // The engine's touch snapshot, with what the plug-in could change: phases, positions, deltas,
    // taps and force.
    std::vector<std::vector<float>> EngineSnapshot()
    {
        std::vector<std::vector<float>> out;
        for (uint32_t i = 0; i < GetTouchCount(); ++i)
        {
            // Zeroed first, so that a member GetTouchRecord might leave alone compares equal
            // between two runs.
            TouchValue value{};
            GetTouchRecord(i, value);
            // Everything is turned into floats so that whole runs can be compared with ==, exactly
            // and without tolerance.
            out.push_back({ float(value.fingerId), float(value.phase), value.position[0], value.position[1], value.positionDelta[0],
                value.positionDelta[1], float(value.tapCount), value.force });
        }
        return out;
    }

    TEST_F(ForceTouchPlayerTest, ABufferThatIsNoWholeNumberOfRecordsGivesAnErrorAndNoRecord)
    {
        // Two records: ids 7 and 8, the first one's x 1.5.
        std::vector<uint8_t> buffer(72, 0);
        // The second id is written at byte 36, the start of the second record.
        const int32_t ids[2] = { 7, 8 };
        std::memcpy(buffer.data(), &ids[0], 4);
        std::memcpy(buffer.data() + 36, &ids[1], 4);
        const float x = 1.5f;
        std::memcpy(buffer.data() + 4, &x, 4);
        struct Case
        {
            size_t length;
            bool ok;
            int32_t records;
        };
        // Decoding is all or nothing: 71 bytes hold one whole record and 35 bytes more, and still
        // add no record. An empty buffer is valid and adds none.
        const Case cases[] = { { 0, true, 0 }, { 1, false, 0 }, { 35, false, 0 }, { 36, true, 1 }, { 37, false, 0 }, { 71, false, 0 }, { 72, true, 2 } };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.length);
            // A new capture and a new list each round, so the message and record counts belong to
            // this length alone.
            LogCapture log;
            OrvixPlugins::ForceTouchList* list = OrvixPlugins::ForceTouchList::New();
            EXPECT_EQ(OrvixPlugins::AppendForceTouchRecords(list, buffer.data(), c.length), c.ok);
            ASSERT_EQ(list->get_Count(), c.records);
            if (c.records > 0)
            {
                EXPECT_EQ(list->get_Item(0).id, 7);
                EXPECT_FLOAT_EQ(list->get_Item(0).position.x, 1.5f);
            }
            if (c.records > 1)
            {
                EXPECT_EQ(list->get_Item(1).id, 8);
            }
            // A refused length logs once. The accepted ones, 0 included, log nothing.
            EXPECT_EQ(log.Count("is not a whole number of 36-byte records"), c.ok ? 0 : 1);
        }
    }

    TEST_F(ForceTouchPlayerTest, TheEnginesTouchesAreTheSameWithAndWithoutThePlugin)
    {
        // Touches occur in frames 1 to 4. The fifth frame captured below shows the state after the
        // last finger has been lifted.
        const std::string feed = "1 finger down 1 0.25 0.5 force 0.5 6.67\n2 finger move 1 0.5 0.5\n2 finger down 2 0.1 0.1\n"
                                 "3 finger up 1 0.5 0.5\n4 finger up 2 0.1 0.1\n";
        // On for both runs, so that the presence of the view hooks is the only difference between
        // them.
        AlternativeInput::Instance().trackingEnabled = true;
        std::vector<std::vector<std::vector<float>>> runs[2];
        for (int run = 0; run < 2; ++run)
        {
            if (run == 1)
                RemoveEngineViewTouchHooks(AlternativeInput::ViewTouchHooks());
            // Half a second without touches: a finger at the spot of an earlier tap would
            // otherwise continue its tap count.
            session->clock.Advance(500000000u);
            Play(feed);
            for (int frame = 0; frame < 5; ++frame)
            {
                Frame();
                runs[run].push_back(EngineSnapshot());
            }
            // Put back before the results are compared, since the hooks belong to the engine's
            // view and not to this test.
            if (run == 1)
                AddEngineViewTouchHooks(AlternativeInput::ViewTouchHooks());
        }
        EXPECT_EQ(runs[0], runs[1]);
        // Index 1 is the second frame, where finger 1 moves and finger 2 goes down. Without this
        // check two runs that saw no touch at all would compare equal.
        EXPECT_FALSE(runs[0][1].empty());
        // Finger lifts in the first run emptied the table, and in the second nothing could enter
        // it.
        EXPECT_TRUE(AlternativeInput::Instance().Touches().empty());
    }

    TEST_F(ForceTouchPlayerTest, AScriptTracksFingersAndHearsCapabilityChanges)
    {
        LogCapture log;
        s_Console.clear();
        // Removes the hook on the way out even when one of the assertions below returns early.
        struct ConsoleScope
        {
            ConsoleScope() { SetConsolePrintHook(&RecordConsole); }
            ~ConsoleScope() { SetConsolePrintHook(nullptr); }
        } console;
        s_Trace = ForceTouchFixtures::ProbeTrace();
        // Finger 9 rests before the script starts tracking, finger 8 is tapped and lifted untracked.
        Play("1 finger down 9 0.5 0.5\n1 finger down 8 0.75 0.5\n");
        Frame();

        // A build lists the game's assembly, which holds its behaviours; the default data lists only
        // the engine's.
        TarmicManager* manager = GetScriptingManagerPtr();
        ASSERT_NE(manager, nullptr);
        // Taken by reference, so the push_back below changes the manager's own list. The search
        // keeps the assembly from being listed twice when the test runs again in the same process.
        TarmicManager::AssemblyNames& assemblies = manager->GetAssemblyNames();
        if (std::find(assemblies.begin(), assemblies.end(), "ForceTouchFixtures.dll") == assemblies.end())
        {
            assemblies.push_back("ForceTouchFixtures.dll");
            manager->LoadAssemblies();
        }
        // The script asset a build has for every behaviour class it uses.
        TarmicScript* script = CreateTarmicScriptForClass(ForceTouchFixtures::ForceTouchProbe::Class());
        ASSERT_NE(script, nullptr);
        // This name is the one the probe passes to SetCallback; with another name the messages
        // would not find it.
        GameObject* probeObject = CreateGameObject("ForceTouchProbe", "Transform", nullptr);
        std::string error;
        Component* added = AddComponent(*probeObject, TarmicBehaviour::kClassID, ForceTouchFixtures::ForceTouchProbe::Class(), &error);
        ASSERT_NE(added, nullptr) << error;
        ASSERT_NE(static_cast<TarmicBehaviour*>(added)->GetInstance(), nullptr);

        // Frame 1 starts the script; the view is 320 x 200 points for a 320 x 200 screen (scale 1).
        Play("2 finger down 1 0 0 force 0.5 6.67 radius 10 1.5\n2 finger down 2 0 1 force 0.5 6.67 radius 10 1.5\n"
             "3 finger move 1 0.25 0.25\n3 finger move 2 0.25 0.75\n3 finger move 9 0.5 0.25\n"
             "4 finger up 1 0.25 0.25\n4 finger up 2 0.25 0.75\n4 finger up 8 0.75 0.5\n"
             "5 capability available\n6 capability unavailable\n");
        // The feed's last line is for frame 6, and the seventh repaint runs past it.
        for (int frame = 0; frame < 7; ++frame)
            Frame();
        // Must hold before frames 0 to 3 are indexed below.
        ASSERT_GE(s_Trace.frames.size(), 5u);
        EXPECT_TRUE(s_Trace.sameListEachFrame);
        EXPECT_FLOAT_EQ(ForceTouchPlugin::GetScreenScale(), 1.0f);

        // The first Update ran in the start frame, before any tracked finger.
        const auto& frames = s_Trace.frames;
        EXPECT_TRUE(frames[0].empty());
        ASSERT_EQ(frames[1].size(), 2u);
        // Keyed by y because the order within the list is not assumed. The map sorts upwards, so
        // its last entry is the finger at the top, and a size of 2 shows that the two positions
        // differ.
        std::map<float, ForceTouchData> began;
        for (const ForceTouchData& data : frames[1])
            began[data.position.y] = data;
        ASSERT_EQ(began.size(), 2u);
        const ForceTouchData top = began.rbegin()->second;
        const ForceTouchData bottom = began.begin()->second;
        EXPECT_NE(top.id, bottom.id);
        // The top-left finger is at y = H * s, the bottom-left one at 0.
        EXPECT_FLOAT_EQ(top.position.x, 0.0f);
        EXPECT_FLOAT_EQ(top.position.y, 200.0f);
        EXPECT_FLOAT_EQ(bottom.position.y, 0.0f);
        EXPECT_FLOAT_EQ(top.force, 0.5f);
        EXPECT_FLOAT_EQ(top.maximumPossibleForce, 6.67f);
        EXPECT_FLOAT_EQ(top.radius, 10.0f);
        EXPECT_FLOAT_EQ(top.radiusTolerance, 1.5f);
        EXPECT_EQ(top.phase, 0);

        // The moves keep both ids; finger 9, down before tracking began, gets one on its first move.
        ASSERT_EQ(frames[2].size(), 3u);
        std::set<int32_t> ids;
        for (const ForceTouchData& data : frames[2])
            ids.insert(data.id);
        EXPECT_EQ(ids.size(), 3u);
        EXPECT_EQ(ids.count(top.id), 1u);
        EXPECT_EQ(ids.count(bottom.id), 1u);
        for (const ForceTouchData& data : frames[2])
            if (data.id == top.id)
            {
                // The finger moved to a quarter of the view: x is 0.25 * 320 = 80 and y is 200 -
                // 0.25 * 200 = 150. From (0, 200) that is a delta of 80 and -50, negative because
                // the finger went down the screen.
                EXPECT_FLOAT_EQ(data.position.x, 80.0f);
                EXPECT_FLOAT_EQ(data.position.y, 150.0f);
                EXPECT_FLOAT_EQ(data.deltaPosition.x, 80.0f);
                EXPECT_FLOAT_EQ(data.deltaPosition.y, -50.0f);
            }

        // Lifted fingers leave; finger 8 was never tracked.
        ASSERT_EQ(frames[3].size(), 1u);
        EXPECT_EQ(ids.count(frames[3][0].id), 1u);
        // The feed gives finger 9 no force, so its record carries the same fallbacks as the export
        // test expects.
        EXPECT_EQ(frames[3][0].force, 1.0f);
        EXPECT_EQ(frames[3][0].maximumPossibleForce, -1.0f);
        // Fingers 1 and 2 are found when they are lifted; finger 8 is the one that is not. The
        // first move of the untracked finger 9 adds no such line either.
        EXPECT_EQ(ConsoleCount("Touch Not Found!"), 1u);

        // Unavailable to available, then back: "1", then "2".
        EXPECT_EQ(s_Trace.messages, (std::vector<std::string>{ "1", "2" }));
        EXPECT_EQ(ForceTouchPlugin::GetForceTouchState(), ForceTouchState::Unavailable);

        // Without a callback nothing is sent.
        ForceTouchPlugin::RemoveCallback();
        // The capability really changes again here, so an unchanged message count shows that the
        // callback is gone. The second line lifts finger 9, the last one down.
        Play("1 capability available\n2 finger up 9 0.5 0.25\n");
        Frame();
        Frame();
        EXPECT_EQ(s_Trace.messages.size(), 2u);
        ForceTouchPlugin::StopTracking();
        EXPECT_FALSE(ForceTouchPlugin::IsTracking);
        // The object with the behaviour goes before the script asset it was made from, and one
        // more frame then runs without either.
        DestroyGameObjectHierarchy(*probeObject);
        DestroyObjectImmediately(script);
        Frame();
        EXPECT_EQ(GetLiveHostFingerCount(), 0u);
        // Leaving out the first letter matches both "Error" and "error".
        for (const std::string& message : log.Messages())
            EXPECT_EQ(message.find("rror"), std::string::npos) << message;
    }
}
