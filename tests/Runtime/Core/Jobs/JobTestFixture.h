// A test fixture that runs each case against a job scheduler with 0, 1 and 7 workers.
#pragma once

#include <gtest/gtest.h>

#include "Runtime/Core/Jobs/JobScheduler.h"
#include "Runtime/Core/Jobs/Jobs.h"

class JobWorkersTest : public testing::TestWithParam<int>
{
protected:
    void SetUp() override { CreateJobScheduler(GetParam()); }
    void TearDown() override { DestroyJobScheduler(); }

    int WorkerCount() const { return GetParam(); }
};

// Pass as the last argument of INSTANTIATE_TEST_SUITE_P to name cases by worker count.
inline std::string JobWorkersName(const testing::TestParamInfo<int>& info)
{
    return std::to_string(info.param) + "Workers";
}

#define ORVIX_INSTANTIATE_JOB_WORKERS(suite) \
    INSTANTIATE_TEST_SUITE_P(Workers, suite, testing::Values(0, 1, 7), JobWorkersName)
