// The shell escape (F10) and the new-buffer command (Alt+N).
#pragma once

void RunDosShell();
void CmdNewBuffer();
