// Counts of what a test process holds, to show that repeated work leaks
// nothing: GDI objects and committed private memory.
#pragma once
#include <cstddef>

// Live GDI objects of this process, found by asking the type of every
// handle value: GetGuiResources answers 0 under Wine.
int CountGdiObjects();

// Private bytes the process has committed.
std::size_t PrivateBytes();
