// A test fixture that runs each case against a job scheduler with 0, 1 and 7 workers, and the job
// that the job tests schedule most.
#pragma once

#include <gtest/gtest.h>

#include <atomic>

#include "Runtime/Core/Jobs/JobScheduler.h"
#include "Runtime/Core/Jobs/Jobs.h"

class JobWorkersTest : public testing::TestWithParam<int>
{
protected:
    void SetUp() override { CreateJobScheduler(GetParam()); }
    void TearDown() override { DestroyJobScheduler(); }

    int WorkerCount() const { return GetParam(); }
};

// A job that adds one to the std::atomic<int> it is given.
inline void IncrementCounter(void* userData)
{
    static_cast<std::atomic<int>*>(userData)->fetch_add(1);
}

// Pass as the last argument of INSTANTIATE_TEST_SUITE_P to name cases by worker count.
inline std::string JobWorkersName(const testing::TestParamInfo<int>& info)
{
    return std::to_string(info.param) + "Workers";
}

#define ORVIX_INSTANTIATE_JOB_WORKERS(suite) \
    INSTANTIATE_TEST_SUITE_P(Workers, suite, testing::Values(0, 1, 7), JobWorkersName)
