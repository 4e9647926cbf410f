// The two flags every part of the editor reads: the Esc that unwinds a
// command, and the terminal gone. A leaf: it includes nothing, so any folder
// may include it without an arrow upwards.
#pragma once

struct ProgramState {
    bool CancelFlag = false;  // set by Esc in a prompt or an abandoned step
    bool Hangup = false;      // the terminal went away or a termination was asked for
};

extern ProgramState Prog;
