// Alt+K: the "Options" pop-up, and what a changed option does at once.
#pragma once

// One row per option with its value: Up and Down choose, Enter or Space
// steps to the next value, Esc closes; then, when anything changed, "Save
// options in wyn.conf?" writes the options changed into the user's file.
void CmdOptions();

// Puts the options in use into effect where the editor keeps their outcome:
// the format of new files (new-files, WYN_NEWFILE, --bytes), also for the
// windows whose file is not on disk yet, unless one holds text of the other
// kind (code page or UTF-8) than new files now have; the text limit
// (large-files) too, and the mouse reports (mouse). Start-up and the pop-up
// call it. True when the mouse was just switched on, which the caller says
// (MouseOnMessage).
bool ApplyOptions();
// The limit of every window's text that large-files gives: 65,534 bytes, or 4 GiB - 2.
void ApplyTextLimit();
