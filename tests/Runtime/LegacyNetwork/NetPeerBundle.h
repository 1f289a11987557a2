// The data folder of the test peer program's sync scenario, written with the builder code: level 0
// holds "Puck", whose view (reliable and delta-compressed) observes its transform, the prefab
// "Skater" with a view (synchronisation off) and an "OnNetworkInstantiate" script on its root and
// a script and two such views on its child "Stick", and "ScenarioDriver" with the frame driver.
// The program registers the prefab under the asset GUID 1 2 3 4 once the level is loaded.
#pragma once

#include <string>

// Writes "<bundle>/Data" in a child process; false when a step failed.
bool WriteNetPeerSyncBundle(const std::string& bundle);
