// SPDX-License-Identifier: MIT
// libFuzzer target: an arbitrary timbre bank is loaded, and every loaded timbre is played and rendered.
#include <cstdint>
#include <cstring>
#include <memory>

#include "host/music/opl_driver.h"

// Keeps one driver for all inputs and resets it before each load. Every accepted timbre then gets
// a bank select, a program change, a note and a pitch bend, and one short block is rendered at the
// end.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static OplDriver* driver = opldrv_create(44100);
  // An exact-size heap copy lets the sanitizers see a read past the end.
  std::unique_ptr<uint8_t[]> image(new uint8_t[size ? size : 1]);
  if (size) std::memcpy(image.get(), data, size);
  opldrv_reset(driver);
  int32_t count = opldrv_load_bank(driver, image.get(), static_cast<int64_t>(size));
  if (count < 0 || count > OPL_MAX_TIMBRES) __builtin_trap();
  for (int32_t i = 0; i < count; ++i) {
    const TimbreRecord& t = driver->timbres[i];
    // Bank 127 holds drums, played on channel 9, where the note number picks the timbre.
    uint8_t channel = t.bank == 127 ? 9 : static_cast<uint8_t>(i % 8);
    opldrv_midi_event(driver, static_cast<uint8_t>(0xB0 | channel), 114, t.bank & 0x7F);
    opldrv_midi_event(driver, static_cast<uint8_t>(0xC0 | channel), t.patch & 0x7F, 0);
    opldrv_midi_event(driver, static_cast<uint8_t>(0x90 | channel), t.patch & 0x7F, 100);
    opldrv_midi_event(driver, static_cast<uint8_t>(0xE0 | channel), 0, static_cast<uint8_t>(i & 0x7F));
  }
  int16_t frames[2 * 64];
  opldrv_render(driver, frames, 64);
  for (int ch = 0; ch < 16; ++ch) opldrv_midi_event(driver, static_cast<uint8_t>(0xB0 | ch), 123, 0);
  return 0;
}
