// The base library as the host loaded it at start-up; its table is null
// when the library could not be had, and the host runs on without it.
#pragma once
#include "baselib/base_library.h"

BaseLibrary* HostBaseLibrary();
