// Counting heap allocations in the test program: the global operator new of lumora_tests is
// replaced once (tests/water/WaterSurfaceAllocationTest.cpp) by one that counts its calls per
// thread and otherwise behaves as the library's. The driver's worker threads cannot disturb a
// count taken on the test's own thread; what the driver allocates with malloc is not counted.
#pragma once

// operator new calls made on the calling thread since the program started.
long long allocationsOnThisThread();
