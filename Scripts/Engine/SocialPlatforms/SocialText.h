// Dates of the social records: the service's whole seconds since 1970 and the text records show.
#pragma once

#include <cstdint>
#include <string>

#include "Platform/Tarmic/ClassLibrary/DateTime.h"

namespace OrvixEngine::SocialPlatforms
{
    // 1970-01-01 00:00:00 plus the seconds.
    System::DateTime SocialDateFromSeconds(int32_t seconds);
    // "yyyy-mm-dd hh:mm:ss".
    std::string FormatSocialDate(System::DateTime date);
}
