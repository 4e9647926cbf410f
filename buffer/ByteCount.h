// Counting and finding one byte value (the CR of a line end) over a long
// stretch of text, sixty-four bytes a step: a walk that takes a memchr per
// line pays for each call, which on a text of short lines is most of it.
#pragma once

#include <cstddef>
#include <cstdint>

// The bytes b in bytes[0..n).
size_t CountByte(const uint8_t* bytes, size_t n, uint8_t b);

// The offset of the k-th byte b (k from 1) in bytes[0..n); n when there are
// fewer, with `found` set to how many there are (k - 1 when it was found).
size_t FindNthByte(const uint8_t* bytes, size_t n, uint8_t b, size_t k, size_t& found);
