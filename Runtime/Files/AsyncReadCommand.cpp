// Construction and destruction of read commands.
#include "Runtime/Files/AsyncReadCommand.h"

AsyncReadCommand::AsyncReadCommand()
    : buffer(nullptr)
    , size(0)
    , offset(0)
    , openedFile(nullptr)
    , status(AsyncReadStatus::Idle)
    , kind(AsyncReadKind::ReadData)
    , waiting(false)
{
    doneSignal.Create();
}

AsyncReadCommand::~AsyncReadCommand()
{
    doneSignal.Destroy();
}
