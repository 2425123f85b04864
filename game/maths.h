// SPDX-License-Identifier: MIT
// Integer distances and percentages, decimal parsing, byte routines and file-extension helpers.
#pragma once

#include <cstdint>

// ---- Distances and percentages (results that do not fit 32 bits saturate) ----
int32_t manhattan_distance(int32_t x1, int32_t y1, int32_t x2, int32_t y2);  // walkers, armies
int32_t chebyshev_distance(int32_t x1, int32_t y1, int32_t x2, int32_t y2);  // walkers, battles
int32_t percent_of(int32_t a, int32_t b);     // a x b / 100, computed in 64 bits; formulas
int32_t percent_ratio(int32_t a, int32_t b);  // a x 100 / b, 0 when b is 0; reports and ratings
// The value of the run of decimal digits at the start (0 without one); a value beyond the
// 32-bit range, or a run longer than ten digits, gives 2147483647. The help viewer.
int32_t parse_decimal(const char* text);

// ---- Bytes and names ----
int32_t compare_bytes(const uint8_t* a, const uint8_t* b, int32_t n);  // 0 equal, else 1-based first difference
void move_bytes(const uint8_t* source, uint8_t* destination, int32_t n);  // front to back; n <= 0 copies nothing
void upper_case(char* text);  // a..z to A..Z in place

extern char remembered_extension[4];  // three letters and a NUL
void remember_extension(const char* name);  // the load dialog: keeps what follows the first '.'
void apply_extension(char* name);           // writes it after the first '.'; the help viewer's palettes

void reset_maths();  // called by reset_game_state
