#include "text/BoxesAndExitCodes.h"

std::string OriginalKept(const std::string &sourcePath) {
  return "Your original file was kept: " + sourcePath + ".";
}
