// The program's memory policy for pictures.
#pragma once

// Every picture decoded for a thumbnail is a large buffer freed at once,
// while the small thumbnail made from it stays. The C library's default
// raises its mmap threshold after the first such free, so later buffers come
// from the heap between the kept thumbnails and the freed space stays
// scattered (about half again the thumbnails' bytes over 10,000 pictures).
// A fixed threshold of 128 KiB maps every large buffer and gives it back.
void dsKeepLargeBuffersOutOfTheHeap();
