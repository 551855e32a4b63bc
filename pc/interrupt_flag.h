// The processor's interrupt flag. The sound output makes no music while it is clear.
#pragma once

void Cli();
void Sti();
bool InterruptsEnabled();   // safe from any thread
