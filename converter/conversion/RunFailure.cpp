#include "conversion/RunFailure.h"

RunFailure::RunFailure(std::string step, std::string file, std::string reason, std::string kept)
    : std::runtime_error("could not " + step + ": " + file), step(std::move(step)),
      file(std::move(file)), reason(std::move(reason)), kept(std::move(kept)) {}

std::string ErrorText(const RunFailure &failure) {
  std::string text = "DropConvert could not " + failure.step + ".\r\n\r\n";
  if (!failure.file.empty())
    text += "File: " + failure.file + "\r\n";
  text += "Reason: " + failure.reason + "\r\n\r\n" + failure.kept;
  return text;
}
