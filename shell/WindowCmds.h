// Window switching and exit.
#pragma once

#include <cstdint>

#include "platform/KeyCodes.h"

void CmdNextWindow();
void CmdPrevWindow();
void CmdWindow1();
void CmdExit(KeyCode& key);
