// Blocks and the paste buffer shared by all windows.
#pragma once
#include <cstdint>

constexpr uint16_t PasteCapacity = 16384;  // bytes in the shared paste buffer

struct PasteBuffer {
    uint8_t bytes[PasteCapacity] = {};  // the block's bytes 1..length at [0..length-1]
    uint16_t length = 0;                // 0 = empty
    bool utf8 = false;                  // the bytes are a UTF-8 window's text, else code page bytes
};

extern PasteBuffer Paste;

[[nodiscard]] bool CopyBlock();
void DeleteBlock();
void PasteBlock();
void CmdPutMark();
void CmdEraseMark();
void CmdCutBlock();
void CmdDeleteBlock();
void CmdCopyBlock();
void CmdCompareBlock();
void CmdPasteBlock();
