// The job system's worker threads of this process as the kernel lists them, found by their thread
// name: the tests read their scheduling states and the benchmarks the time they ran.
#pragma once

#include <dirent.h>

#include <cstdio>
#include <string>

// Calls visit with the /proc folder of each worker thread ("/proc/self/task/<tid>").
template<class Visit>
void ForEachWorkerThreadFolder(Visit visit)
{
    DIR* tasks = opendir("/proc/self/task");
    if (tasks == nullptr)
        return;
    while (dirent* entry = readdir(tasks))
    {
        if (entry->d_name[0] == '.')
            continue;
        const std::string folder = std::string("/proc/self/task/") + entry->d_name;
        char name[64] = {};
        if (FILE* comm = fopen((folder + "/comm").c_str(), "r"))
        {
            if (fgets(name, sizeof(name), comm) == nullptr)
                name[0] = 0;
            fclose(comm);
        }
        if (std::string(name) == "OrvixWorker\n")
            visit(folder);
    }
    closedir(tasks);
}
