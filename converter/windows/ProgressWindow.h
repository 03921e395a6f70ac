#pragma once

// The progress window's share of the program's message handling: the waits
// of the program's own thread (Waits.h) call this for each wake-up on the
// message queue.
void HandleProgramMessages();

// From now on the window takes no drops of files.
void RefuseDrops();
