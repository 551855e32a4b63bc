// Ctrl+C in the terminal (SIGINT) and SIGTERM: the handlers only note that one came;
// the window's loop asks for them and acts.
#pragma once

void WatchEndSignals();
// True once for every signal noted since the last call.
bool EndSignalCame();
