// What a changed option does at once.
#pragma once

// Puts the options in use into effect where the editor keeps their outcome:
// the format of new files (new-files, WYN_NEWFILE, --bytes), also for the
// windows whose file is not on disk yet. Start-up calls it.
void ApplyOptions();
