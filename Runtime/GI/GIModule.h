// The realtime GI module's start-up: it registers itself with the init/clean-up registry.
#pragma once

// Referenced once by the player so that the module's registration is linked in.
void LinkRealtimeGIModule();
