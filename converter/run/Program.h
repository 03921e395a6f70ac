#pragma once

// The whole run: reads the dropped paths, converts each file with the encoder
// and puts the result in the dropped file's place. Returns the exit code;
// throws RunFailure when the drop of one file fails.
int Main();

// The process's entry: runs Main once and turns a failure into the error box.
int RunProgram();
