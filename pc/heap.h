// The DOS heap, with the limit set in MachineSettings::heapBytes at power-on.
#pragma once
#include <cstddef>
#include <cstdint>

void* HeapTake(uint32_t bytes);   // nullptr when the heap cannot supply them
void HeapGive(void* block);       // nullptr is ignored
uint32_t HeapFree();              // what HeapTake can still hand out in all
