#pragma once

#include "System.h"

#include <windows.h>

// Signalled once for each job beside the encoders that has been done: a
// wait that it wakes has taken that one. (The wait for encoders waits on it.)
HANDLE BesideDoneSignal();
