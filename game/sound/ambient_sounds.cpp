// SPDX-License-Identifier: MIT
// The ambient sound tables of the three map views, their tick and the triggers that feed them.
#include "game/sound/ambient_sounds.h"

#include <cstdio>
#include <cstring>

#include "game/random.h"
#include "game/settings_files.h"
#include "game/sound/sound_control.h"

// Keeps one shared table of sound records, reloaded for whichever map view is active, and turns
// trigger calls into sounds played now and then. An init function fills the records first. After
// that, triggers mark a record and may move its counter, and the tick adds one to each marked
// record, playing a variant once the counter reaches the threshold. A record nobody triggers keeps
// its counter unchanged. City and province tile codes, and soldier types in battle, are first
// mapped to record numbers, with 0 meaning silence.
AmbientSoundRecord ambient_sounds[AMBIENT_RECORDS];
int32_t advance_sound_hold = 0;

namespace {

// Names beyond those listed in an entry are null by aggregate initialisation; an entry with four
// names has no null, so readers must also stop at index 4.
struct AmbientEntry {
  int32_t record;
  const char* variants[4];  // null after the last
  uint8_t loops;
};

constexpr AmbientEntry CITY_TABLE[] = {
    {1, {"gardenb.wav", "gardenc.wav", "gardend.wav"}, 1},
    {2, {"circus1.wav"}, 1},
    {3, {"barrack2.wav"}, 1},
    {4, {"bathhs.wav"}, 1},
    {5, {"colisum5.wav", "colisum6.wav"}, 1},
    {6, {"fire.wav"}, 1},
    {7, {"forum.wav"}, 1},
    {8, {"fountn.wav"}, 1},
    {9, {"fountnx.wav"}, 1},
    {10, {"grammat2.wav"}, 1},
    {11, {"rhetor.wav"}, 1},
    {12, {"marketh.wav"}, 1},
    {13, {"marketl.wav"}, 1},
    {14, {"plazab.wav"}, 1},
    {15, {"well.wav"}, 1},
    {16, {"reserv.wav"}, 1},
    {17, {"aquadct.wav"}, 1},
    {18, {"temple1.wav"}, 1},
    {19, {"theatre.wav"}, 1},
    {20, {"hbiz.wav"}, 1},
    {21, {"lbiz.wav"}, 1},
    {22, {"null.wav"}, 1},
    {23, {"null.wav"}, 1},
};

constexpr AmbientEntry PROVINCE_TABLE[] = {
    {1, {"birdsp2.wav", "birdsp3.wav", "birdsp4.wav", "birdsp5.wav"}, 1},
    {2, {"mining3.wav"}, 1},
    {3, {"surf1.wav", "surf2.wav", "shore1.wav", "shore2.wav"}, 1},
    {4, {"shipyrd1.wav", "shipyrd2.wav"}, 1},
    {5, {"warehse1.wav", "warehse2.wav", "warehse3.wav"}, 1},
    {6, {"quarry.wav"}, 1},
    {7, {"trading.wav"}, 1},
    {8, {"marchb2.wav"}, 1},
    {9, {"marchr.wav"}, 1},
    {10, {"uprise.wav"}, 1},
    {11, {"farm3.wav", "farm4.wav", "farm5.wav", "farm6.wav"}, 1},
    {12, {"null.wav"}, 1},
};

constexpr AmbientEntry BATTLE_TABLE[] = {
    {1, {"bowlau.wav", "bowslau.wav"}, 1},
    {3, {"bowhit.wav"}, 1},
    {4, {"sling4.wav", "sling5.wav"}, 1},
    {6, {"slinght.wav"}, 1},
    {7, {"axe.wav"}, 1},
    {8, {"swordht.wav"}, 1},
    {9, {"clubht.wav"}, 1},
    {10, {"spearht.wav"}, 1},
    {11, {"knieht.wav"}, 1},
    {12, {"deathr.wav"}, 1},
    {13, {"deathb.wav"}, 1},
    {14, {"elephant.wav"}, 1},
    {15, {"soldadv.wav", "armadv.wav"}, 3},
    {16, {"singcav.wav", "armcav.wav"}, 2},
    {17, {"mobadv.wav"}, 1},
    {18, {"mobcav2.wav"}, 1},
    {19, {"meleeam.wav", "melee2a.wav"}, 3},
};

// The records each battle event feeds, by soldier type 0..17 (0 stands for every type outside
// 1..17 and names record 0, which never plays).
struct BattleRecords {
  uint8_t death, hit, missile_hit, launch, advance;
};
// A 0 field feeds record 0, so types 4 to 9 and 17, which have launch 0, make no launch sound.
constexpr BattleRecords BATTLE_RECORDS[18] = {
    {0, 0, 0, 0, 0},                                                        // outside 1..17
    {12, 8, 6, 4, 15},  {12, 8, 6, 4, 15},  {12, 9, 6, 4, 15},              // 1..3
    {13, 8, 11, 0, 15}, {13, 8, 11, 0, 15}, {13, 10, 11, 0, 15},            // 4..6
    {13, 7, 11, 0, 15}, {13, 10, 11, 0, 15}, {13, 9, 11, 0, 15},            // 7..9
    {13, 9, 6, 4, 15},  {13, 8, 3, 1, 16},  {13, 8, 3, 1, 16},              // 10..12
    {13, 8, 3, 1, 16},  {13, 9, 3, 1, 16},  {14, 9, 3, 1, 16},              // 13..15
    {13, 9, 3, 1, 15},  {13, 9, 11, 0, 15},                                 // 16, 17
};

constexpr int32_t DEATH_COUNTER = 200;
// Added per hit, so eight hits bring a counter from 0 to 200.
constexpr int32_t HIT_RAISE = 25;
constexpr int32_t LAUNCH_RAISE = 40;
constexpr int32_t ADVANCE_COUNTER = 199;
// With the counter raised to 185, 15 more triggered ticks are needed to reach 200, while 199 plays
// on the very next tick.
constexpr int32_t HELD_ADVANCE_COUNTER = 185;
constexpr int32_t COUNTER_MAX = 32767;

template <size_t N>
void init_table(const AmbientEntry (&table)[N]) {
  for (int32_t r = 0; r < AMBIENT_RECORDS; ++r) {
    AmbientSoundRecord& a = ambient_sounds[r];
    a.triggered = 0;
    a.next_variant = 0;
    a.loop_count = 1;
    // Record 1 starts at 8 and needs 192 triggered ticks before its first sound; record 24 starts
    // at 192 and needs 8. Even the highest start stays below 200.
    a.counter = static_cast<int16_t>(8 * r);  // so that records do not fire together
  }
  // Records the table leaves out keep the names of the table before; nothing triggers them.
  for (const AmbientEntry& e : table) {
    AmbientSoundRecord& a = ambient_sounds[e.record];
    a.variant_count = 0;
    for (int32_t v = 0; v < 4 && e.variants[v] != nullptr; ++v) {
      // Names are cut to 15 characters plus the terminator if they are longer than the record's
      // field.
      std::snprintf(a.variants[v], sizeof a.variants[v], "%s", e.variants[v]);
      ++a.variant_count;
    }
    a.loop_count = e.loops;
  }
}

// Record 0 passes this check, so triggers may write to it; it stays silent because the tick starts
// at record 1. Numbers outside the table give null, which callers treat as nothing to do.
AmbientSoundRecord* record_of(int32_t record) {
  return record >= 0 && record < AMBIENT_RECORDS ? &ambient_sounds[record] : nullptr;
}

const BattleRecords& battle_records(int32_t type) { return BATTLE_RECORDS[type >= 1 && type <= 17 ? type : 0]; }

// Takes the sum as 32 bits and caps it before narrowing. Only the upper end is limited.
void set_counter(AmbientSoundRecord& a, int32_t value) {
  a.counter = static_cast<int16_t>(value > COUNTER_MAX ? COUNTER_MAX : value);
}

// A burst of hits between two ticks must not wrap the 16-bit counter below 200.
void add_to_counter(int32_t record, int32_t amount) {
  if (AmbientSoundRecord* a = record_of(record)) {
    a->triggered = 1;
    set_counter(*a, a->counter + amount);
  }
}

void set_counter_of(int32_t record, int32_t value) {
  if (AmbientSoundRecord* a = record_of(record)) {
    a->triggered = 1;
    set_counter(*a, value);
  }
}

// Returns 0 for codes without a sound, such as 191 to 202 and 245 to 249. Records 6 and 9 are not
// reachable from here.
int32_t city_tile_record(int32_t code, int32_t state) {
  if (code >= 120 && code <= 123) return 1;
  if (code >= 124 && code <= 129) return 14;
  if (code >= 162 && code <= 173) return 18;
  if (code >= 174 && code <= 187) return 7;
  if (code == 188 || code == 189) return 17;
  if (code == 190) return 16;
  if (code >= 203 && code <= 214) return 17;
  if (code >= 215 && code <= 218) return 15;
  if (code >= 219 && code <= 222) return 8;
  if (code >= 223 && code <= 226) return 4;
  if (code == 227) return 23;
  if (code == 228) return 3;
  if (code == 229 || code == 230) return 19;
  if (code == 231 || code == 232) return 5;
  if (code >= 233 && code <= 242) return 2;
  if (code == 243) return 10;
  if (code == 244) return 11;
  // The high four bits of the state byte decide: 0x3F gives 3 and record 21, 0x40 gives 4 and
  // record 20.
  if (code == 250) return ((state & 0xFF) >> 4) <= 3 ? 21 : 20;  // a business: light or heavy trade
  if (code == 251) return 22;
  if (code == 252 || code == 253) return 13;
  if (code == 254 || code == 255) return 12;
  return 0;
}

// The tests run in ascending order and each relies on the ones before it, so 213 to 219 give
// record 4 and 220 to 223 give record 11. Reordering them would change the ranges. Everything
// above 235 gives record 3.
int32_t province_tile_record(int32_t code) {
  if (code < 211) return 0;
  if (code == 211) return 12;
  if (code == 212) return 5;
  if (code <= 219) return 4;
  if (code <= 223) return 11;
  if (code <= 227) return 2;
  if (code <= 231) return 6;
  if (code <= 235) return 7;
  return 3;
}

}  // namespace

void init_city_ambient_sounds() { init_table(CITY_TABLE); }
void init_province_ambient_sounds() { init_table(PROVINCE_TABLE); }
void init_battle_sounds() { init_table(BATTLE_TABLE); }

// Expects the triggers of a frame to have run already: it consumes their marks, so a sound source
// must trigger again before each tick to keep its counter rising.
void ambient_sound_tick() {
  if (advance_sound_hold > 0) --advance_sound_hold;
  for (int32_t r = 1; r < AMBIENT_RECORDS; ++r) {
    AmbientSoundRecord& a = ambient_sounds[r];
    if (a.triggered == 0) continue;
    a.triggered = 0;
    // The mark is a flag, so twenty tiles of one kind in a frame still add just one here.
    set_counter(a, a.counter + 1);
    if (a.counter < AMBIENT_PLAY_AT) continue;
    // The restart value varies, so the gap before the next sound does too. It is set before the
    // settings test, so a due record restarts even when nothing is played.
    a.counter = static_cast<int16_t>(random7);
    // deliberate: with ambient sounds off the records after this one wait for the next frame
    if (settings.ambient_sounds_enabled == 0) return;
    // Both values are bounded before indexing the four names; a record with no variants gets count
    // 0 and plays nothing.
    const int32_t count = a.variant_count <= 4 ? a.variant_count : 4;
    const int32_t next = a.next_variant < count ? a.next_variant : 0;
    if (count > 0) play_sound(a.variants[next], a.loop_count);
    // Variants rotate in table order: with three, 0, 1, 2, then 0 again.
    a.next_variant = static_cast<uint8_t>(next + 1 >= count ? 0 : next + 1);
  }
}

void trigger_ambient(int32_t record) {
  if (AmbientSoundRecord* a = record_of(record)) a->triggered = 1;
}

// Only lifts the counter. One already at or above the value is left alone, so repeated calls
// cannot hold a sound back from reaching 200.
void raise_ambient_counter(int32_t record, int32_t value) {
  if (AmbientSoundRecord* a = record_of(record)) {
    a->triggered = 1;
    if (a->counter < value) set_counter(*a, value);
  }
}

void trigger_city_tile_sound(int32_t code, int32_t state) {
  if (const int32_t record = city_tile_record(code, state)) trigger_ambient(record);
}

void trigger_province_tile_sound(int32_t code) {
  if (const int32_t record = province_tile_record(code)) trigger_ambient(record);
}

// Sets the counter outright, so the next tick takes it to 201 and plays. Several deaths sharing a
// record between two ticks make one sound.
void trigger_death_sound(int32_t type) { set_counter_of(battle_records(type).death, DEATH_COUNTER); }
void trigger_hit_sound(int32_t type) { add_to_counter(battle_records(type).hit, HIT_RAISE); }
void trigger_missile_hit_sound(int32_t type) { add_to_counter(battle_records(type).missile_hit, HIT_RAISE); }
void trigger_launch_sound(int32_t type) { add_to_counter(battle_records(type).launch, LAUNCH_RAISE); }

void trigger_advance_sound(int32_t type) {
  // The hold must be read before it is renewed below; otherwise every advance would use the lower
  // value. Steady marching keeps renewing it, so the full 199 returns only after ten ticks without
  // an advance.
  raise_ambient_counter(battle_records(type).advance, advance_sound_hold > 0 ? HELD_ADVANCE_COUNTER : ADVANCE_COUNTER);
  advance_sound_hold = ADVANCE_HOLD_TICKS;
}

void reset_ambient_sounds() {
  // Clears the names and variant counts too, so nothing can play until one of the init functions
  // has filled the table again.
  std::memset(ambient_sounds, 0, sizeof ambient_sounds);
  advance_sound_hold = 0;
}
