// Placeholder bodies; replaced by the real implementation.
#include "shell/Startup.h"

const char* const AboutLine = "";
const char* const CreditLine = "";
const char* const TitleMessage = "";
void Startup(const std::string&) {}
void Shutdown() {}
