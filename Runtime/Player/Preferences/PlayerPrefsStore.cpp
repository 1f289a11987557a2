// The preferences store interface's out-of-line destructor, which anchors its virtual table here.
#include "Runtime/Player/Preferences/PlayerPrefsStore.h"

PlayerPrefsStore::~PlayerPrefsStore()
{
}
