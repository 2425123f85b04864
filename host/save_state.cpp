// SPDX-License-Identifier: MIT
// The save file over a registry: serializing and packing on the way out; on the way in, the
// file is unpacked into a scratch copy of the globals, checked, and committed only when sound.
#include "host/save_state.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "game/battle/battle_loop.h"
#include "game/random.h"
#include "game/screens/message_ring.h"
#include "game/services.h"

// The globals as a load would leave them: the registry's address ranges merged into regions,
// each region's bytes in storage at the same alignment (modulo ALIGN) as the global itself.
struct SaveScratch {
  static constexpr uintptr_t ALIGN = 64;
  struct Region {
    uintptr_t start;
    size_t length;
    size_t offset;  // from base
  };
  std::vector<Region> regions;  // by start, disjoint
  std::vector<uint8_t> storage;
  uint8_t* base = nullptr;      // the first ALIGN-aligned byte of storage

  uint8_t* at(uintptr_t address, size_t length) const {
    auto it = std::upper_bound(regions.begin(), regions.end(), address,
                               [](uintptr_t a, const Region& r) { return a < r.start; });
    if (it == regions.begin()) return nullptr;
    const Region& r = *--it;
    if (address - r.start > r.length || length > r.length - (address - r.start)) return nullptr;
    return base + r.offset + (address - r.start);
  }
};

namespace {

// How many bytes an entry covers in memory: the packed tables are larger there than in the file.
size_t memory_length(const SaveRegistryEntry& e, const BattleSoldier* soldiers, const Missile* missiles) {
  if (e.address == soldiers) return sizeof(BattleSoldier) * SOLDIER_SLOTS;
  if (e.address == missiles) return sizeof(Missile) * MISSILE_SLOTS;
  return static_cast<size_t>(e.length);
}

// The entries before the first of length 0.
int32_t entries_used(const SaveRegistryEntry* registry, int32_t count) {
  int32_t n = 0;
  while (n < count && registry[n].length > 0) ++n;
  return n;
}

// The scratch of a checked registry, from the state's bytes as the file holds them.
void unpack_into_scratch(SaveScratch& scratch, const uint8_t* state, const SaveRegistryEntry* registry,
                         int32_t count, const BattleSoldier* soldiers, const Missile* missiles) {
  const int32_t used = entries_used(registry, count);
  std::vector<SaveScratch::Region> spans;
  for (int32_t i = 0; i < used; ++i) {
    spans.push_back({reinterpret_cast<uintptr_t>(registry[i].address), memory_length(registry[i], soldiers, missiles), 0});
  }
  std::sort(spans.begin(), spans.end(), [](const auto& a, const auto& b) { return a.start < b.start; });
  size_t total = SaveScratch::ALIGN;
  for (const auto& s : spans) {
    if (!scratch.regions.empty()) {
      SaveScratch::Region& last = scratch.regions.back();
      if (s.start < last.start + last.length) {  // globals named twice, or one inside another
        last.length = std::max(last.length, s.start + s.length - last.start);
        continue;
      }
    }
    scratch.regions.push_back(s);
  }
  for (auto& r : scratch.regions) total += r.length + SaveScratch::ALIGN;
  scratch.storage.assign(total, 0);
  const uintptr_t raw = reinterpret_cast<uintptr_t>(scratch.storage.data());
  scratch.base = scratch.storage.data() + ((SaveScratch::ALIGN - raw % SaveScratch::ALIGN) % SaveScratch::ALIGN);
  size_t offset = 0;
  for (auto& r : scratch.regions) {
    offset += (r.start - offset) % SaveScratch::ALIGN;  // the global's own alignment
    r.offset = offset;
    std::memcpy(scratch.base + offset, reinterpret_cast<const void*>(r.start), r.length);
    offset += r.length;
  }
  // Registry order, so that of two entries over the same bytes the later one wins.
  const uint8_t* from = state;
  for (int32_t i = 0; i < used; ++i) {
    const SaveRegistryEntry& e = registry[i];
    uint8_t* to = scratch.at(reinterpret_cast<uintptr_t>(e.address), memory_length(e, soldiers, missiles));
    if (e.address == soldiers) {
      savestate_unpack_soldiers(reinterpret_cast<BattleSoldier*>(to), from);
    } else if (e.address == missiles) {
      savestate_unpack_missiles(reinterpret_cast<Missile*>(to), from);
    } else {
      std::memcpy(to, from, static_cast<size_t>(e.length));
    }
    from += e.length;
  }
}

void commit_scratch(const SaveScratch& scratch) {
  for (const auto& r : scratch.regions) std::memcpy(reinterpret_cast<void*>(r.start), scratch.base + r.offset, r.length);
}

bool accepted(const SaveScratch& scratch, SaveValidator validate) { return validate == nullptr || validate(scratch); }

}  // namespace

const uint8_t* savestate_scratch_bytes(const SaveScratch& state, const void* address, size_t length) {
  return state.at(reinterpret_cast<uintptr_t>(address), length);
}

bool savestate_check_registry(const SaveRegistryEntry* registry, int32_t count, const BattleSoldier* soldiers,
                              const Missile* missiles) {
  if (registry == nullptr || soldiers == nullptr || missiles == nullptr) return false;
  int64_t total = 0;
  for (int32_t i = 0; i < count; ++i) {
    const SaveRegistryEntry& e = registry[i];
    if (e.length == 0) break;
    if (e.length < 0 || e.address == nullptr) return false;
    if (e.address == soldiers && e.length != SAVED_SOLDIERS_BYTES) return false;
    if (e.address == missiles && e.length != SAVED_MISSILES_BYTES) return false;
    total += e.length;
    if (total > SAVE_STATE_BYTES) return false;
  }
  return total == SAVE_STATE_BYTES;
}

int32_t savestate_serialize(uint8_t* buffer, const SaveRegistryEntry* registry, int32_t count,
                            const BattleSoldier* soldiers, const Missile* missiles) {
  if (buffer == nullptr || registry == nullptr) return 0;
  const int32_t used = entries_used(registry, count);
  int32_t written = 0;
  for (int32_t i = 0; i < used; ++i) {
    const SaveRegistryEntry& e = registry[i];
    if (e.address == soldiers) {
      savestate_pack_soldiers(buffer + written, soldiers);
    } else if (e.address == missiles) {
      savestate_pack_missiles(buffer + written, missiles);
    } else {
      std::memcpy(buffer + written, e.address, static_cast<size_t>(e.length));
    }
    written += e.length;
  }
  return written;
}

namespace {

// Tables saved packed: each record through its packer into its fixed-size slot of the buffer.
template <int32_t Bytes, typename Record>
void pack_table(uint8_t* out, const Record* records, int32_t count, void (*pack)(const Record&, uint8_t (&)[Bytes])) {
  for (int32_t i = 0; i < count; ++i) pack(records[i], *reinterpret_cast<uint8_t(*)[Bytes]>(out + i * Bytes));
}

template <int32_t Bytes, typename Record>
void unpack_table(Record* records, const uint8_t* in, int32_t count, void (*unpack)(const uint8_t (&)[Bytes], Record&)) {
  for (int32_t i = 0; i < count; ++i) unpack(*reinterpret_cast<const uint8_t(*)[Bytes]>(in + i * Bytes), records[i]);
}

}  // namespace

void savestate_pack_soldiers(uint8_t* out, const BattleSoldier* soldiers) {
  pack_table(out, soldiers, SOLDIER_SLOTS, pack_soldier);
}

void savestate_unpack_soldiers(BattleSoldier* soldiers, const uint8_t* in) {
  unpack_table(soldiers, in, SOLDIER_SLOTS, unpack_soldier);
}

void savestate_pack_missiles(uint8_t* out, const Missile* missiles) {
  pack_table(out, missiles, MISSILE_SLOTS, pack_missile);
}

void savestate_unpack_missiles(Missile* missiles, const uint8_t* in) {
  unpack_table(missiles, in, MISSILE_SLOTS, unpack_missile);
}

bool savestate_save(const char* name, const SaveRegistryEntry* registry, int32_t count, const BattleSoldier* soldiers,
                    const Missile* missiles, SaveValidator validate) {
  if (name == nullptr || count != SAVE_REGISTRY_ENTRIES || !savestate_check_registry(registry, count, soldiers, missiles)) {
    return false;
  }
  try {
    // One byte more than the file, so a history file longer than 4,000 bytes shows.
    std::vector<uint8_t> buffer(SAVE_FILE_BYTES + 1);
    savestate_serialize(buffer.data(), registry, count, soldiers, missiles);
    if (validate != nullptr) {
      SaveScratch scratch;
      unpack_into_scratch(scratch, buffer.data(), registry, count, soldiers, missiles);
      if (!accepted(scratch, validate)) return false;
    }
    if (svc_read_user_file(HISTORY_FILE_NAME, buffer.data() + SAVE_STATE_BYTES, HISTORY_FILE_BYTES + 1, 0) !=
        HISTORY_FILE_BYTES) {
      return false;
    }
    return svc_write_user_file(name, buffer.data(), SAVE_FILE_BYTES) == SAVE_FILE_BYTES;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

bool savestate_load(const char* name, const SaveRegistryEntry* registry, int32_t count, const BattleSoldier* soldiers,
                    const Missile* missiles, SaveValidator validate) {
  if (name == nullptr || count != SAVE_REGISTRY_ENTRIES || !savestate_check_registry(registry, count, soldiers, missiles)) {
    return false;
  }
  try {
    std::vector<uint8_t> buffer(SAVE_FILE_BYTES + 1);
    if (svc_read_user_file(name, buffer.data(), SAVE_FILE_BYTES + 1, 0) != SAVE_FILE_BYTES) return false;
    SaveScratch scratch;
    unpack_into_scratch(scratch, buffer.data(), registry, count, soldiers, missiles);
    if (!accepted(scratch, validate)) return false;
    if (svc_write_user_file(HISTORY_FILE_NAME, buffer.data() + SAVE_STATE_BYTES, HISTORY_FILE_BYTES) !=
        HISTORY_FILE_BYTES) {
      return false;
    }
    commit_scratch(scratch);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

bool save_game_file(const char* name) {
  return savestate_save(name, save_registry, SAVE_REGISTRY_ENTRIES, battle_soldiers, missiles, validate_saved_state);
}

namespace {

// What a saved game does not hold, rebuilt from what it does: the generator's outputs from its
// state; the shorter animation counters from the longest (they all start at 0 and step
// together); and the figures' and missiles' sheet references (flags 1 in the file) pointed at
// the battle sheets again before anything draws them.
void rebuild_unsaved_state() {
  random15 = static_cast<int32_t>(random_state & 0x7FFF);
  random7 = static_cast<int32_t>(random_state & 0x7F);
  random3 = static_cast<int32_t>(random_state & 7);
  anim_tick4 = anim_tick256 & 3;
  anim_tick8 = anim_tick256 & 7;
  anim_tick16 = anim_tick256 & 15;
  anim_tick32 = anim_tick256 & 31;
  anim_tick64 = anim_tick256 & 63;
  anim_tick128 = anim_tick256 & 127;
  attach_battle_sprites();
}

}  // namespace

bool load_game_file(const char* name) {
  if (!savestate_load(name, save_registry, SAVE_REGISTRY_ENTRIES, battle_soldiers, missiles, validate_saved_state)) {
    return false;
  }
  // No message survives a load; a refused one keeps them waiting.
  reset_message_ring();
  rebuild_unsaved_state();
  return true;
}

int32_t lookup_table5(const int32_t* table, int32_t row, int32_t column) { return table[row * 5 + column]; }
