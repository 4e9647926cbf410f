// Alt+F in one pass: the paragraph's new text built apart from the window and
// put in with one change.
#pragma once

// Formats the paragraph at the cursor of the current window exactly as the
// editor's way of joining and breaking its lines one edit at a time
// (FormatParagraphByEdits) does: the same text, cursor, block mark, saved
// positions and changed mark, with one replacement of the bytes that differ.
// False, with the window untouched, where that way must run instead: the
// text would pass its room on the way (error 1 is shown there), a UTF-8
// window holds characters beyond ASCII where the paragraph is walked, the
// window shows or types tabs, or the text after the paragraph's first word
// is larger than the draft takes (16 MiB).
[[nodiscard]] bool FormatParagraphInOnePass();
