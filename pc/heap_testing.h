// What tests see of the DOS heap.
#pragma once
#include <cstdint>

uint32_t HeapTaken();   // bytes held now
