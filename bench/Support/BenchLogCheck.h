// Marks every error the engine logs during a benchmark with one line the benchmark check reads. The
// engine's own console text gives no log type, and an error's wording need not say "error", so the
// check cannot tell an error from a plain log line by reading it.
#pragma once

// Prints "benchmark: logged error: <the message's first line>" to the standard error stream for each
// error, assert, exception or script error logged from now on, unless a console print hook holds the
// console's output back at that moment.
void BenchMarkLoggedErrors();
