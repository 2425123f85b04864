// SPDX-License-Identifier: MIT
// Test-side writers of XMI images and timbre banks, and small helpers for rendered audio.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Builds the EVNT bytes of one sequence, event by event.
struct EventWriter {
  std::vector<uint8_t> bytes;
  std::vector<std::pair<uint16_t, uint32_t>> markers;  // RBRN entries

  EventWriter& delay(int ticks);                                   // split into bytes of at most 127
  EventWriter& note(int channel, int key, int velocity, uint32_t duration);
  EventWriter& controller(int channel, int number, int value);
  EventWriter& program(int channel, int program);
  EventWriter& bend(int channel, int lsb, int msb);
  EventWriter& sysex(const std::vector<uint8_t>& data);
  EventWriter& tempo();                                            // a meta event the player skips
  EventWriter& end();                                              // meta 0x2F
  EventWriter& marker(uint16_t id);                                // an RBRN entry at the current offset
  EventWriter& raw(std::initializer_list<uint8_t> data);
};

void put_vlq(std::vector<uint8_t>& out, uint32_t value);

// One "FORM XMID" chunk: an optional TIMB, RBRN when there are markers, then EVNT.
std::vector<uint8_t> xmid_form(const EventWriter& events, bool with_timb = true);
// A whole XMI file: "FORM XDIR" then "CAT XMID" holding the forms.
std::vector<uint8_t> xmi_file(const std::vector<std::vector<uint8_t>>& forms);
// A file whose first XMID chunk is a bare FORM (one sequence only).
std::vector<uint8_t> xmi_single_form(const EventWriter& events);

// Timbre bank writer.
struct Timbre {
  uint8_t bank, patch;
  std::vector<uint8_t> record;  // from the length field on: 14 or 25 bytes
};
// A two-operator record: transpose, modulator and carrier 5-byte groups, feedback/connection.
Timbre timbre_2op(int bank, int patch, int transpose, const uint8_t mod[5], const uint8_t car[5], uint8_t fb_con);
// A four-operator record; byte 8 bit 7 is the second pair's connection.
Timbre timbre_4op(int bank, int patch, int transpose, const uint8_t op1[5], const uint8_t op2[5], uint8_t fb_con,
                  const uint8_t op3[5], const uint8_t op4[5]);
// A simple audible organ-like timbre.
Timbre simple_timbre(int bank, int patch, bool four_op = false, int transpose = 0);
std::vector<uint8_t> bank_image(const std::vector<Timbre>& timbres, bool end_marker = true);

// Audio helpers.
std::vector<int16_t> left_channel(const std::vector<int16_t>& frames);
int32_t peak(const std::vector<int16_t>& samples);
int32_t rising_zero_crossings(const std::vector<int16_t>& samples);
// A fresh folder under the system's temp folder, removed with everything in it at the end of scope.
struct TempDir {
  std::string path;
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
};
bool write_file(const std::string& path, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> read_file(const std::string& path);
std::string fnv1a_hex(const std::vector<uint8_t>& bytes);
