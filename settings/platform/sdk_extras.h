// Declarations the MinGW-w64 headers lack, written from the public API
// documentation. Only the pieces this system uses; add new ones here, nowhere else.
#pragma once

#include <windows.h>
