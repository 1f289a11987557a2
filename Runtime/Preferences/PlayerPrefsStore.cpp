// The preferences store interface's out-of-line destructor, which anchors its virtual table here.
#include "Runtime/Preferences/PlayerPrefsStore.h"

PlayerPrefsStore::~PlayerPrefsStore()
{
}
