// Window switching and exit.
#pragma once

#include <cstdint>

void CmdNextWindow();
void CmdPrevWindow();
void CmdWindow1();
void CmdExit(uint16_t& key);
