// The engine start-up the fuzz targets share. Logging is silenced: every bad input logs its error, and
// printing those would cost more than the reads they report.
#pragma once

class ClassRegistry;

// A console that prints nothing, for targets that start the engine their own way.
void SilenceConsole();

// The main thread, memory, the registered initialisers and a console that prints nothing.
void StartFuzzingCore();

// The core start-up, then every core class with the module's own, the class tables, the type
// converters and the global managers' context: what reading a module's objects from bytes needs.
void StartClassFuzzing(void (*registerModuleClasses)(ClassRegistry&));
