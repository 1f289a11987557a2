// Platform events that must reach scripts: the shell's callbacks only raise a flag, and the player
// loop delivers each raised event once per frame on its own schedule.
#pragma once

#include <cstdint>

// Each setter raises its flag and answers the flag's address.
uint8_t* SetDisplaysUpdatedFlag();
uint8_t* RaiseBannerActionFinished();
uint8_t* RaiseBannerLoaded();
uint8_t* RaiseBannerFailedToLoad();
uint8_t* RaiseInterstitialLoaded();
uint8_t* SetPendingOperationFlag();
uint8_t* SetPauseRequestedFlag();
uint8_t* SetResumeRequestedFlag();

// The shell's completion of a pending operation; empty by default.
typedef void (*PendingOperationFunction)();
void SetCompletePendingOperationHook(PendingOperationFunction function);

// Once per frame from the player loop: in a fixed order, each raised event is delivered and its
// flag cleared (displays updated, the four ad events, the pending operation, pause, resume).
void DeliverPlatformEvents();
// Clears every flag (start-up and tests); the resolved script methods belong to the scripting side.
void ResetPlatformEvents();
