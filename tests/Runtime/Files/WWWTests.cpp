// Tests of the web request base: reference counting, the live list that UpdateAllWWW advances,
// requests released in the middle of a pass, and the base's defaults.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Files/WWW.h"

namespace
{
    // A request that records each step and its own deletion in a log shared by the test, so the
    // order of a pass can be compared as text. It can also release another request in the middle
    // of its step, which changes the live list while UpdateAllWWW is walking it. Tests create
    // requests, run passes, then give up the references. The log is held by reference and written
    // to by the destructor, so it must outlive every request.
    class StepRequest : public WWW
    {
    public:
        StepRequest(const char* name, std::vector<std::string>& log) : WWW(kMemWebRequest), m_Name(name), m_Log(log) {}

        static StepRequest* Create(const char* name, std::vector<std::string>& log)
        {
            return ORVIX_NEW(StepRequest, kMemWebRequest)(name, log);
        }

        void Update() override
        {
            m_Log.push_back(m_Name);
            ++m_Steps;
            if (m_ReleaseOnUpdate != nullptr)
            {
                // The pointer is cleared before the release, so a later pass cannot release the
                // same request twice.
                WWW* victim = m_ReleaseOnUpdate;
                m_ReleaseOnUpdate = nullptr;
                victim->Release();
            }
        }

        const char* m_Name;
        std::vector<std::string>& m_Log;
        int m_Steps = 0;
        WWW* m_ReleaseOnUpdate = nullptr;

    protected:
        // Being protected, the destructor cannot be called by a test through delete; requests end
        // through Release. The log entry marks the moment of deletion.
        ~StepRequest() override { m_Log.push_back(std::string("deleted ") + m_Name); }
    };

    TEST(WWW, EveryLiveRequestAdvancesOncePerPassAndLeavesTheListWithItsLastReference)
    {
        std::vector<std::string> log;
        // The live list is shared by the whole process, so counts are compared with this starting
        // value rather than with zero.
        const int32_t before = GetLiveWWWCount();
        StepRequest* first = StepRequest::Create("first", log);
        StepRequest* second = StepRequest::Create("second", log);
        EXPECT_EQ(GetLiveWWWCount(), before + 2);

        UpdateAllWWW();
        EXPECT_EQ(first->m_Steps, 1);
        EXPECT_EQ(second->m_Steps, 1);

        // The count goes from one reference to two and back, so the request has to survive the
        // first Release and go with the second.
        second->Retain();
        second->Release();
        EXPECT_EQ(GetLiveWWWCount(), before + 2) << "a release that leaves a reference keeps the request";
        second->Release();
        EXPECT_EQ(GetLiveWWWCount(), before + 1);
        UpdateAllWWW();
        EXPECT_EQ(first->m_Steps, 2);
        first->Release();
        EXPECT_EQ(GetLiveWWWCount(), before);
        // Deletion happens inside the last Release, so its entry is already the newest in the log.
        EXPECT_EQ(log.back(), "deleted first");
    }

    TEST(WWW, ARequestReleasedByAnotherDuringAPassIsHandledSafely)
    {
        // New requests go to the front of the list, so a pass meets the last made first.
        const struct
        {
            bool victimMadeLast;
            std::vector<std::string> expected;
        } cases[] = {
            // The victim is the request the pass visits next: it is deleted and never advanced.
            { false, { "killer", "deleted victim", "survivor" } },
            // The victim was already advanced: the rest of the pass goes on unchanged.
            { true, { "victim", "killer", "deleted victim", "survivor" } },
        };
        for (const auto& c : cases)
        {
            std::vector<std::string> log;
            StepRequest* survivor = StepRequest::Create("survivor", log);
            // Creation order sets the pass order. Made as survivor, victim, killer, the pass runs
            // killer, victim, survivor; with the victim made last it runs victim, killer,
            // survivor.
            StepRequest* victim = c.victimMadeLast ? nullptr : StepRequest::Create("victim", log);
            StepRequest* killer = StepRequest::Create("killer", log);
            if (c.victimMadeLast)
                victim = StepRequest::Create("victim", log);
            // The killer takes over the victim's only reference, so the test must not touch the
            // victim after the pass.
            killer->m_ReleaseOnUpdate = victim;
            UpdateAllWWW();
            EXPECT_EQ(log, c.expected) << (c.victimMadeLast ? "victim made last" : "victim next in pass");
            // A second pass shows that the list is still intact after the removal: both remaining
            // requests reach two steps, and the killer has nothing left to release.
            UpdateAllWWW();
            EXPECT_EQ(killer->m_Steps, 2);
            EXPECT_EQ(survivor->m_Steps, 2);
            killer->Release();
            survivor->Release();
        }
    }

    TEST(WWW, TheBaseHasNoDataNeverFinishesAndKeepsItsTextAndThreadPriority)
    {
        std::vector<std::string> log;
        StepRequest* request = StepRequest::Create("plain", log);
        EXPECT_EQ(request->GetData(), nullptr);
        EXPECT_EQ(request->GetSize(), 0u);
        EXPECT_FALSE(request->IsDone());
        EXPECT_EQ(request->GetError(), nullptr);
        // The default is read before it is changed, so the 4 checked below must come from the
        // setter.
        EXPECT_EQ(request->GetThreadPriority(), WWW::kDefaultThreadPriority);
        request->SetThreadPriority(4);
        EXPECT_EQ(request->GetThreadPriority(), 4);
        request->SetText("body");
        EXPECT_EQ(request->GetText(), "body");
        request->Release();
    }
}
