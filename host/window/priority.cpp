/*
 * Puts the calling thread under SCHED_FIFO at its minimum priority, ignoring any refusal.
 */
#include "host/window/priority.h"

#include <pthread.h>
#include <sched.h>

void AskForFramePriority() {
    sched_param lowest{};
    lowest.sched_priority = sched_get_priority_min(SCHED_FIFO);
    pthread_setschedparam(pthread_self(), SCHED_FIFO, &lowest);   // refused: stays as it was
}
