#pragma once

#include <stdexcept>
#include <string>

// A step that could not be done. It ends the conversion of one file, whose
// failure the drop's summary names; in a drop of one file, the program's
// entry point shows it in the error box and exits with ExitFailed.
struct RunFailure : std::runtime_error {
  RunFailure(std::string step, std::string file, std::string reason, std::string kept);

  std::string step;   // what could not be done, as "start the encoder"
  std::string file;   // the file the step was about
  std::string reason; // why, in the system's words where it gave any
  std::string kept;   // what the user's files look like now
};

// The error box's text for a failure.
std::string ErrorText(const RunFailure &failure);
