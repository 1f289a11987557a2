// The platform input step of every repaint, and what it needs set up once.
#pragma once

// Before each player-loop pass, unless the player is paused: the motion poll, then the touch
// snapshot, which runs the mouse emulation and the controller poll after it.
void UpdatePlatformInput();
// At process start: the touch pool is cleared and the snapshot's follow-up installed; the keyboard
// hides after every scene load.
void InitPlatformInput();
// The snapshot's follow-up: mouse emulation, then the controller poll.
void AfterTouchSnapshot();
