// SPDX-License-Identifier: MIT
// libFuzzer target: arbitrary bytes as a saved game loaded over a running town. A refused load
// leaves the game, the history file and the message ring exactly as they were; an accepted one
// came from a file of the saved game's size, and the game it gives runs a month of its
// simulation without fault.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "game/history_file.h"
#include "game/screens/message_ring.h"
#include "game/services.h"
#include "host/asset_view.h"
#include "host/save_state.h"
#include "tools/simrun/sample_city.h"

namespace {

constexpr const char* SAVE_NAME = "FUZZ.SAV";

uint64_t state_hash() {
  static std::vector<uint8_t> bytes(SAVE_STATE_BYTES);
  savestate_serialize(bytes.data(), save_registry, SAVE_REGISTRY_ENTRIES, battle_soldiers, missiles);
  uint64_t h = 1469598103934665603ull;
  for (uint8_t b : bytes) h = (h ^ b) * 1099511628211ull;
  for (size_t i = 0; i < sizeof message_ring; ++i) h = (h ^ reinterpret_cast<const uint8_t*>(message_ring)[i]) * 1099511628211ull;
  return h ^ (uint64_t(uint32_t(message_write_index)) << 32) ^ uint32_t(message_read_index);
}

// A user folder of the target's own under TMPDIR, made once.
bool use_scratch_folder() {
  static std::string folder;
  if (folder.empty()) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/save_fuzz.XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) return false;
    folder = pattern;
  }
  return host_set_user_dir(folder.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!use_scratch_folder()) __builtin_trap();
  if (size > size_t(SAVE_FILE_BYTES) + 1) return 0;  // the loader asks for one byte more than a save
  sample_city::build_town(1);
  push_message(82, 1600, 0);
  uint8_t history[HISTORY_FILE_BYTES];
  for (size_t i = 0; i < sizeof history; ++i) history[i] = uint8_t(i * 13 + 1);
  if (svc_write_user_file(HISTORY_FILE_NAME, history, HISTORY_FILE_BYTES) != HISTORY_FILE_BYTES) __builtin_trap();
  if (svc_write_user_file(SAVE_NAME, data, int32_t(size)) != int32_t(size)) __builtin_trap();
  const uint64_t before = state_hash();

  if (!load_game_file(SAVE_NAME)) {
    uint8_t now[HISTORY_FILE_BYTES + 1];
    if (state_hash() != before) __builtin_trap();
    if (svc_read_user_file(HISTORY_FILE_NAME, now, sizeof now, 0) != HISTORY_FILE_BYTES) __builtin_trap();
    if (std::memcmp(now, history, HISTORY_FILE_BYTES) != 0) __builtin_trap();
    return 0;
  }
  if (size != size_t(SAVE_FILE_BYTES)) __builtin_trap();
  for (int32_t s = 0; s < PLAN_STEPS && game_mode == 0; ++s) sample_city::step();
  return 0;
}
