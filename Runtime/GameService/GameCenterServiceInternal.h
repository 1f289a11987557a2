// What the service's two halves share: the achievement state's reset.
#pragma once

void ResetGameCenterAchievementState();
