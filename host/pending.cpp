// SPDX-License-Identifier: MIT
// Stand-ins for host functions whose real bodies are not written yet.
#include "host/save_state.h"

bool check_save_registry() { return true; }  // pending

namespace {
uint8_t unlisted_state[SAVE_STATE_BYTES - SAVED_SOLDIERS_BYTES - SAVED_MISSILES_BYTES];
}  // namespace

const SaveRegistryEntry save_registry[SAVE_REGISTRY_ENTRIES] = {  // pending: the battle tables and a filler
    {battle_soldiers, SAVED_SOLDIERS_BYTES},
    {missiles, SAVED_MISSILES_BYTES},
    {unlisted_state, static_cast<int32_t>(sizeof unlisted_state)},
};

bool validate_saved_state(const SaveScratch&) { return true; }  // pending
