#include "apps/dossimo/browser/views/DsProcessMemory.h"

#include <malloc.h>

void dsKeepLargeBuffersOutOfTheHeap() { mallopt(M_MMAP_THRESHOLD, 128 * 1024); }
