// Blocks and the paste buffer shared by all windows.
#pragma once
#include <cstdint>
#include <vector>

// Bytes in the shared paste buffer; with large-files = on it takes any block.
constexpr uint32_t PasteCapacity = 16384;

struct PasteBuffer {
    // The block's bytes 1..length at [0..length-1]: PasteCapacity bytes, more
    // once a larger block was copied with large-files = on.
    std::vector<uint8_t> bytes = std::vector<uint8_t>(PasteCapacity);
    uint32_t length = 0;  // 0 = empty
    bool utf8 = false;    // the bytes are a UTF-8 window's text, else code page bytes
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
