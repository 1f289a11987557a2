// Keeping an object alive across level loads: forwarded to the scene manager.
#pragma once

class Object;

// Forwards to the installed scene manager; an error is logged when none is installed yet.
void DontDestroyOnLoad(Object* object);

// The scene manager installs its handler when it is created; null uninstalls.
typedef void (*DontDestroyOnLoadHandler)(Object* object);
void SetDontDestroyOnLoadHandler(DontDestroyOnLoadHandler handler);
