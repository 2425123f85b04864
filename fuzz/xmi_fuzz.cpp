// SPDX-License-Identifier: MIT
// libFuzzer target: an arbitrary XMI image is located, bound and played for a few hundred ticks.
#include <cstdint>
#include <cstring>
#include <memory>

#include "host/music/opl_driver.h"
#include "host/music/xmidi_sequencer.h"

namespace {
void to_driver(void* d, uint8_t s, uint8_t a, uint8_t b) { opldrv_midi_event(static_cast<OplDriver*>(d), s, a, b); }
void branch(void*, XmidiSequence* s, int32_t, int32_t value) { xmidi_branch_to_marker(s, value); }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static OplDriver* driver = [] {
    OplDriver* d = opldrv_create(44100);
    // One timbre for every program of bank 0 and a drum, so notes reach the chip.
    static const uint8_t bank[] = {0, 0, 14, 0, 0, 0, 36, 127, 14, 0, 0, 0, 0xFF, 0xFF,
                                   14, 0, 0, 0x01, 0x10, 0xF2, 0x44, 0x00, 0x06, 0x01, 0x00, 0xF2, 0x44, 0x00};
    opldrv_load_bank(d, bank, sizeof bank);
    return d;
  }();
  // An exact copy, so a read past the end is caught.
  std::unique_ptr<uint8_t[]> image(new uint8_t[size ? size : 1]);
  if (size) std::memcpy(image.get(), data, size);
  int64_t length = xmidi_image_size(image.get(), static_cast<int64_t>(size));
  MidiHub hub;
  midi_hub_init(&hub, to_driver, driver);
  midi_hub_reset_channels(&hub);
  XmidiSequence* seq = xmidi_sequence_new(&hub);
  for (int32_t n = 0; n < 3 && length > 0; ++n) {
    if (!xmidi_sequence_init(seq, image.get(), length, n)) continue;
    xmidi_set_trigger_callback(seq, branch, nullptr);
    xmidi_start(seq);
    for (int t = 0; t < 300 && xmidi_status(seq) == XMIDI_PLAYING; ++t) {
      xmidi_service_tick(seq);
      if (t == 20) {
        xmidi_pause(seq);
        xmidi_resume(seq);
        xmidi_set_volume(seq, 40, 200);
      }
    }
    xmidi_end(seq);
  }
  xmidi_sequence_free_all(&hub);
  int16_t frames[2 * 16];
  opldrv_render(driver, frames, 16);
  return 0;
}
