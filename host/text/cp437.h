// SPDX-License-Identifier: MIT
// Converting the catalogues' UTF-8 into the game's code page 437 bytes.
#pragma once

#include <cstddef>

// Converts text[0..length) in place: ASCII stays, a line feed becomes '$' (the game's line
// break), each UTF-8 character becomes its code page 437 byte or '?'. NUL-terminates the
// result (text must hold length + 1 bytes) and returns its length. Called by the catalogue
// parser and the language list.
size_t convert_utf8_to_cp437(char* text, size_t length);

// The code page 437 byte of a Unicode character, or 0 when the code page has none.
unsigned char cp437_from_unicode(unsigned int code_point);
