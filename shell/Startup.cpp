// Start-up and shutdown.
#include "shell/Startup.h"

const char* const AboutLine = "WynVavi 1.2 - a small editor of plain text, 1992-2024";
const char* const CreditLine = "WynVavi 1.2 - thank you for using it";
const char* const TitleMessage =
    "WynVavi Version 1.2\xE0. Press F1 for help or Shift+F1 for setup";
void Startup(const std::string&) {}
void Shutdown() {}
