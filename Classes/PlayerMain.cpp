// orvix-player: the headless player program on the engine; see --help.
#include "Classes/EngineEntryPoints.h"
#include "Classes/PlayerProgram.h"

int main(int argc, char** argv)
{
    return RunPlayerProgram(argc, argv, ORVIX_DEFAULT_BUNDLE_PATH, GetEngineEntryPoints());
}
