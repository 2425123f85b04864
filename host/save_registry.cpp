// SPDX-License-Identifier: MIT
// The game's saved-state registry: the globals a saved game holds, in file order, each entry's
// width checked at compile time against its global and the file's layout; the check engine_run
// makes first; and the range checks a loaded state must pass before it is taken.
#include <cstdio>

#include "game/battle/battle_driver.h"
#include "game/battle/battle_loop.h"
#include "game/battle/battle_records.h"
#include "game/battle/invasions.h"
#include "game/game_main.h"
#include "game/history_file.h"
#include "game/random.h"
#include "game/screens/message_ring.h"
#include "game/settings_files.h"
#include "game/sim/army_behaviour.h"
#include "game/sim/census.h"
#include "game/sim/city_map.h"
#include "game/sim/empire.h"
#include "game/sim/finance.h"
#include "game/sim/fires_and_riots.h"
#include "game/sim/growth.h"
#include "game/sim/land_value.h"
#include "game/sim/legions.h"
#include "game/sim/map_flags.h"
#include "game/sim/monthly_plan.h"
#include "game/sim/object_tables.h"
#include "game/sim/province_map.h"
#include "game/sim/ratings.h"
#include "game/sim/service_coverage.h"
#include "game/sim/walkers.h"
#include "game/sound/music_moods.h"
#include "game/ui/side_panel_commands.h"
#include "game/view/overlays.h"
#include "game/view/view_core.h"
#include "game/view/view_geometry.h"
#include "host/save_state.h"

namespace {

// The one word that entries naming no global of this game write and read back: the file keeps
// its layout, and nothing reads the word.
uint32_t spare_save_word = 0;

// Gives back Width unchanged, but compiles only if that many bytes fit in a global of Size bytes.
// PART(message_ring, 64) passes because the whole ring is 128 bytes, the width entry 377 has;
// asking for 129 would stop the build.
template <size_t Size, int32_t Width>
constexpr int32_t width_within() {
  static_assert(Width > 0 && static_cast<size_t>(Width) <= Size, "an entry reaches past its global");
  return Width;
}
// The width of a table whose records take a different number of bytes in the file than in memory.
// Width has to be exactly the slot count times the packed record size, so changing either one
// without the number written in the table stops the build. Size is the table's size in memory and
// does not limit Width here.
template <size_t Size, int32_t Width, int32_t Slots, int32_t PackedBytes>
constexpr int32_t packed_width() {
  // The second condition holds when Size divides evenly by Slots, that is, when the global is a
  // plain array of that many equal records.
  static_assert(Width == Slots * PackedBytes && Size == Slots * (Size / Slots), "a packed table of another size");
  return Width;
}

}  // namespace

// An entry is the whole global, its first bytes, a packed table, or the spare word.
#define WHOLE(g) SaveRegistryEntry{&(g), static_cast<int32_t>(sizeof(g))}
// The entry starts at the global's first byte and covers n bytes. A global can therefore be
// covered twice: entry 171 holds the first 64 bytes of message_ring and entry 377 holds the whole
// of it.
#define PART(g, n) SaveRegistryEntry{&(g), width_within<sizeof(g), n>()}
// The packed record size is chosen by comparing sizeof(g) with the soldier table: a match means
// soldiers, and anything else is taken as missiles. A third packed table would need a choice of
// its own here.
#define PACKED(g, n) SaveRegistryEntry{&(g), packed_width<sizeof(g), n, std::size(g), sizeof(g) == sizeof(battle_soldiers) ? PACKED_SOLDIER_BYTES : PACKED_MISSILE_BYTES>()}
// Many entries share this one address, so the word holds whatever was last stored through any of
// them. The width is 4, which is also what layout_width gives by default.
#define SPARE SaveRegistryEntry{&spare_save_word, 4}
#define SPARE_BYTE SaveRegistryEntry{&spare_save_word, 1}

// Position is meaning here: an entry's place in the file is the sum of the lengths before it, so
// inserting or deleting a row shifts everything after it. To retire a four-byte global, put SPARE
// in its row instead. Some globals appear twice, such as zoom_level at 2 and 3, battle_player_army
// at 191 and 194 and conscription_rate at 145 and 373. The table is constexpr so that the
// assertions below can read it while compiling.
constexpr SaveRegistryEntry save_registry[SAVE_REGISTRY_ENTRIES] = {
    WHOLE(view_kind),  // 0
    WHOLE(overlay_report),  // 1
    WHOLE(zoom_level),  // 2
    WHOLE(zoom_level),  // 3
    WHOLE(view_orientation),  // 4
    WHOLE(scroll_x),  // 5
    WHOLE(scroll_y),  // 6
    WHOLE(armies),  // 7
    WHOLE(walkers),  // 8
    WHOLE(battle_formations),  // 9
    PACKED(battle_soldiers, 17688),  // 10
    PACKED(missiles, 9045),  // 11
    WHOLE(trade_and_routes.legion_routes),  // 12
    WHOLE(city_map),  // 13
    WHOLE(province_map),  // 14
    WHOLE(fire_sectors),  // 15
    WHOLE(settings.skill_level),  // 16
    WHOLE(random_state),  // 17
    WHOLE(plan_step),  // 18
    WHOLE(plan_row),  // 19
    WHOLE(month_cycle4),  // 20
    WHOLE(month_cycle3),  // 21
    WHOLE(months_played),  // 22
    WHOLE(security_sweep_direction),  // 23
    WHOLE(unrest_cursor),  // 24
    WHOLE(year),  // 25
    WHOLE(month),  // 26
    WHOLE(month_step),  // 27
    WHOLE(treasury),  // 28
    WHOLE(tax_rate),  // 29
    WHOLE(industry_tax_rate),  // 30
    WHOLE(employment),  // 31
    WHOLE(population),  // 32
    WHOLE(pleb_welfare),  // 33
    WHOLE(deficit_countdown),  // 34
    WHOLE(tax_base_factor),  // 35
    WHOLE(population_tax_accrued),  // 36
    WHOLE(industry_tax_accrued),  // 37
    WHOLE(population_tax_months),  // 38
    WHOLE(industry_tax_months),  // 39
    WHOLE(construction_to_date),  // 40
    WHOLE(running_costs_to_date),  // 41
    WHOLE(amount_stolen),  // 42
    WHOLE(population_tax_income),  // 43
    WHOLE(industry_tax_income),  // 44
    WHOLE(tribute_paid),  // 45
    WHOLE(construction_spent),  // 46
    WHOLE(running_costs_spent),  // 47
    WHOLE(yearly_balance),  // 48
    WHOLE(tax_per_head),  // 49
    WHOLE(tax_per_head_cents),  // 50
    WHOLE(tax_per_business),  // 51
    WHOLE(tax_per_business_cents),  // 52
    WHOLE(forecast_population_tax),  // 53
    WHOLE(forecast_industry_tax),  // 54
    WHOLE(forecast_construction),  // 55
    WHOLE(job_slots),  // 56
    WHOLE(forecast_tribute),  // 57
    WHOLE(forecast_running_costs),  // 58
    WHOLE(forecast_balance),  // 59
    WHOLE(highest_population),  // 60
    WHOLE(building_cells),  // 61
    WHOLE(road_cells),  // 62
    WHOLE(wall_cells),  // 63
    WHOLE(diseased_houses),  // 64
    WHOLE(tower_count),  // 65
    WHOLE(fountain_count),  // 66
    WHOLE(fountains_supplied),  // 67
    WHOLE(bath_count),  // 68
    WHOLE(baths_supplied),  // 69
    WHOLE(water_works_count),  // 70
    WHOLE(shrine_count),  // 71
    WHOLE(temple_count),  // 72
    WHOLE(basilica_count),  // 73
    WHOLE(shrines_with_access),  // 74
    WHOLE(temples_with_access),  // 75
    WHOLE(basilicas_with_access),  // 76
    WHOLE(religious_count),  // 77
    WHOLE(unguarded_shrines),  // 78
    WHOLE(unguarded_temples),  // 79
    WHOLE(unguarded_basilicas),  // 80
    WHOLE(unguarded_religious_count),  // 81
    WHOLE(theatre_count),  // 82
    WHOLE(odeum_count),  // 83
    WHOLE(arena_count),  // 84
    WHOLE(coliseum_count),  // 85
    WHOLE(circus_count),  // 86
    WHOLE(circus_maximus_count),  // 87
    WHOLE(theatres_with_access),  // 88
    WHOLE(odea_with_access),  // 89
    WHOLE(arenas_with_access),  // 90
    WHOLE(coliseums_with_access),  // 91
    WHOLE(circuses_with_access),  // 92
    WHOLE(circus_maximus_with_access),  // 93
    WHOLE(grammaticus_count),  // 94
    WHOLE(rhetor_count),  // 95
    WHOLE(grammatici_with_access),  // 96
    WHOLE(rhetors_with_access),  // 97
    WHOLE(plazas_with_access),  // 98
    WHOLE(gardens_with_access),  // 99
    WHOLE(hospital_count),  // 100
    WHOLE(hospital_access),  // 101
    WHOLE(library_count),  // 102
    WHOLE(library_access),  // 103
    WHOLE(market_count),  // 104
    WHOLE(praefecture_count),  // 105
    WHOLE(barracks_count),  // 106
    WHOLE(aventine_forum_count),  // 107
    WHOLE(janiculan_forum_count),  // 108
    WHOLE(palatine_forum_count),  // 109
    WHOLE(business_count),  // 110
    WHOLE(taxpayers),  // 111
    WHOLE(industry_tax_base),  // 112
    WHOLE(employees),  // 113
    WHOLE(hospital_cover),  // 114
    WHOLE(library_cover),  // 115
    WHOLE(water_service_level),  // 116
    WHOLE(milestones_reached),  // 117
    WHOLE(structures_unlocked),  // 118
    WHOLE(unlocked_structure),  // 119
    WHOLE(fire_staffing),  // 120
    WHOLE(road_staffing),  // 121
    WHOLE(wall_staffing),  // 122
    WHOLE(water_staffing),  // 123
    WHOLE(fire_neglect),  // 124
    WHOLE(road_neglect),  // 125
    WHOLE(wall_neglect),  // 126
    WHOLE(fire_accident_index),  // 127
    WHOLE(road_accident_index),  // 128
    WHOLE(wall_accident_index),  // 129
    WHOLE(disease_accident_index),  // 130
    WHOLE(staffing_shortfalls),  // 131
    WHOLE(province_difficulty),  // 132
    WHOLE(plebs),  // 133
    WHOLE(plebs_change),  // 134
    WHOLE(plebs_next_month),  // 135
    SPARE,  // 136
    SPARE,  // 137
    SPARE,  // 138
    WHOLE(population_growth_points),  // 139
    WHOLE(industry_growth_points),  // 140
    WHOLE(population_growth),  // 141
    WHOLE(industry_growth),  // 142
    WHOLE(insurrection_points),  // 143
    WHOLE(insurrection),  // 144
    WHOLE(conscription_rate),  // 145
    WHOLE(legion_wages),  // 146
    WHOLE(auxiliaries_hired),  // 147
    WHOLE(invasion_counters[0]),  // 148
    WHOLE(invasion_counters[1]),  // 149
    WHOLE(invasion_counters[2]),  // 150
    WHOLE(invasion_counters[3]),  // 151
    SPARE,  // 152
    SPARE,  // 153
    SPARE,  // 154
    SPARE,  // 155
    SPARE,  // 156
    SPARE,  // 157
    SPARE,  // 158
    SPARE,  // 159
    SPARE,  // 160
    SPARE,  // 161
    SPARE,  // 162
    SPARE,  // 163
    SPARE,  // 164
    SPARE,  // 165
    SPARE,  // 166
    SPARE,  // 167
    SPARE,  // 168
    WHOLE(message_write_index),  // 169
    WHOLE(message_read_index),  // 170
    PART(message_ring, 64),  // 171
    WHOLE(welcome_letter_sent),  // 172
    WHOLE(robbery_warned),  // 173
    WHOLE(gift_reply_month),  // 174
    WHOLE(gift_reply_letter),  // 175
    WHOLE(attacker_variant_counter),  // 176
    WHOLE(walker_variant_counter),  // 177
    WHOLE(random_nibble_cursor),  // 178
    WHOLE(anim_tick256),  // 179
    WHOLE(desirable_cell_x),  // 180
    WHOLE(desirable_cell_y),  // 181
    WHOLE(connected_exits),  // 182
    WHOLE(walker_age_tick),  // 183
    SPARE,  // 184
    SPARE,  // 185
    SPARE,  // 186
    SPARE,  // 187
    SPARE,  // 188
    SPARE,  // 189
    SPARE,  // 190
    WHOLE(battle_player_army),  // 191
    WHOLE(followed_army),  // 192
    WHOLE(battle_enemy_army),  // 193
    WHOLE(battle_player_army),  // 194
    WHOLE(legion_slingers),  // 195
    WHOLE(legion_light_infantry),  // 196
    WHOLE(legion_heavy_infantry),  // 197
    WHOLE(legion_auxiliaries),  // 198
    WHOLE(legion_troops),  // 199
    WHOLE(slinger_target),  // 200
    WHOLE(light_infantry_target),  // 201
    WHOLE(heavy_infantry_target),  // 202
    WHOLE(auxiliary_target),  // 203
    WHOLE(legion_target_total),  // 204
    WHOLE(slinger_shortfall),  // 205
    WHOLE(light_infantry_shortfall),  // 206
    WHOLE(heavy_infantry_shortfall),  // 207
    WHOLE(auxiliary_shortfall),  // 208
    WHOLE(legion_shortfall_total),  // 209
    WHOLE(average_legion_morale),  // 210
    WHOLE(average_legion_readiness),  // 211
    WHOLE(cohort_count),  // 212
    WHOLE(legion_recruit_cursor),  // 213
    SPARE,  // 214
    SPARE,  // 215
    SPARE,  // 216
    WHOLE(exit_kind_north),  // 217
    WHOLE(exit_kind_east),  // 218
    WHOLE(exit_kind_south),  // 219
    WHOLE(exit_kind_west),  // 220
    WHOLE(exit_x_north),  // 221
    WHOLE(exit_x_east),  // 222
    WHOLE(exit_x_south),  // 223
    WHOLE(exit_x_west),  // 224
    WHOLE(exit_y_north),  // 225
    WHOLE(exit_y_east),  // 226
    WHOLE(exit_y_south),  // 227
    WHOLE(exit_y_west),  // 228
    WHOLE(exit_trade_timer_north),  // 229
    WHOLE(exit_trade_timer_east),  // 230
    WHOLE(exit_trade_timer_south),  // 231
    WHOLE(exit_trade_timer_west),  // 232
    WHOLE(exit_second_ship_timer_north),  // 233
    WHOLE(exit_second_ship_timer_east),  // 234
    WHOLE(exit_second_ship_timer_south),  // 235
    WHOLE(exit_second_ship_timer_west),  // 236
    WHOLE(exit_goods_north),  // 237
    WHOLE(exit_goods_east),  // 238
    WHOLE(exit_goods_south),  // 239
    WHOLE(exit_goods_west),  // 240
    WHOLE(land_exit_count),  // 241
    WHOLE(work_camp_count),  // 242
    WHOLE(warehouse_count),  // 243
    WHOLE(shipyard_count),  // 244
    WHOLE(farm_count),  // 245
    WHOLE(mine_count),  // 246
    WHOLE(quarry_count),  // 247
    WHOLE(town_count),  // 248
    WHOLE(border_town_count),  // 249
    WHOLE(tribe_count),  // 250
    WHOLE(town_site_count),  // 251
    WHOLE(connected_town_count),  // 252
    WHOLE(connected_sides),  // 253
    WHOLE(player_outnumbered),  // 254
    WHOLE(enemy_outnumbered),  // 255
    WHOLE(battle_state),  // 256
    WHOLE(battle_grid),  // 257
    WHOLE(city_scroll_x),  // 258
    WHOLE(city_scroll_y),  // 259
    WHOLE(province_scroll_x),  // 260
    WHOLE(province_scroll_y),  // 261
    WHOLE(saved_zoom_level),  // 262
    WHOLE(saved_view_kind),  // 263
    WHOLE(saved_city_orientation),  // 264
    WHOLE(saved_province_orientation),  // 265
    WHOLE(battle_size_class),  // 266
    WHOLE(battle_periods),  // 267
    WHOLE(battle_enemy_nation),  // 268
    WHOLE(battle_player_men),  // 269
    WHOLE(battle_enemy_men),  // 270
    WHOLE(battle_player_morale),  // 271
    WHOLE(battle_enemy_morale),  // 272
    WHOLE(battle_player_formations),  // 273
    WHOLE(battle_enemy_formations),  // 274
    WHOLE(battle_end_frames),  // 275
    WHOLE(battle_deploy_limit),  // 276
    WHOLE(player_min_x),  // 277
    WHOLE(player_max_x),  // 278
    WHOLE(player_min_y),  // 279
    WHOLE(player_max_y),  // 280
    WHOLE(selected_formation_count),  // 281
    WHOLE(selected_men),  // 282
    WHOLE(selected_men_start),  // 283
    WHOLE(selected_morale),  // 284
    WHOLE(province_states),  // 285
    WHOLE(promotions),  // 286
    WHOLE(rival_campaigns_left),  // 287
    WHOLE(culture_rating),  // 288
    WHOLE(prosperity_rating),  // 289
    WHOLE(peace_rating),  // 290
    WHOLE(empire_rating),  // 291
    WHOLE(peace_points),  // 292
    WHOLE(governor_rank),  // 293
    WHOLE(culture_capped),  // 294
    WHOLE(prosperity_capped),  // 295
    WHOLE(peace_capped),  // 296
    WHOLE(empire_capped),  // 297
    WHOLE(entertainment_score),  // 298
    WHOLE(religion_score),  // 299
    WHOLE(utility_score),  // 300
    WHOLE(gdp_score),  // 301
    WHOLE(rolling_profit),  // 302
    WHOLE(promotion_review_countdown),  // 303
    WHOLE(current_province),  // 304
    WHOLE(expansion_timer),  // 305
    WHOLE(career_start_year),  // 306
    WHOLE(years_played),  // 307
    WHOLE(years_in_province),  // 308
    SPARE,  // 309
    SPARE,  // 310
    SPARE,  // 311
    SPARE,  // 312
    SPARE,  // 313
    SPARE,  // 314
    SPARE,  // 315
    SPARE,  // 316
    SPARE,  // 317
    SPARE,  // 318
    SPARE,  // 319
    SPARE,  // 320
    SPARE,  // 321
    SPARE,  // 322
    SPARE,  // 323
    SPARE,  // 324
    SPARE,  // 325
    SPARE,  // 326
    SPARE,  // 327
    SPARE,  // 328
    SPARE,  // 329
    SPARE,  // 330
    SPARE,  // 331
    SPARE,  // 332
    SPARE,  // 333
    WHOLE(settlement_sites),  // 334
    WHOLE(city_province_x),  // 335
    WHOLE(city_province_y),  // 336
    PART(trade_and_routes, 256),  // 337
    WHOLE(history_next_slot),  // 338
    SPARE,  // 339
    WHOLE(history_record_count),  // 340
    WHOLE(commodities),  // 341
    WHOLE(imperial_favor),  // 342
    WHOLE(annual_tribute),  // 343
    WHOLE(previous_tribute),  // 344
    WHOLE(tribute_trend),  // 345
    WHOLE(tribute_review_countdown),  // 346
    WHOLE(goods_request_countdown),  // 347
    WHOLE(requested_goods),  // 348
    WHOLE(requested_amount),  // 349
    WHOLE(battle_player_men_start),  // 350
    WHOLE(battle_enemy_men_start),  // 351
    WHOLE(battle_player_auxiliaries_start),  // 352
    WHOLE(battle_player_cavalry_start),  // 353
    WHOLE(battle_player_heavy_infantry_start),  // 354
    WHOLE(battle_player_light_infantry_start),  // 355
    WHOLE(battle_player_slingers_start),  // 356
    WHOLE(battle_enemy_war_elephants_start),  // 357
    WHOLE(battle_enemy_cavalry_start),  // 358
    WHOLE(battle_enemy_heavy_infantry_start),  // 359
    WHOLE(battle_enemy_light_infantry_start),  // 360
    WHOLE(battle_enemy_missile_troops_start),  // 361
    WHOLE(auxiliary_people),  // 362
    WHOLE(auxiliaries_offered),  // 363
    WHOLE(auxiliary_nation),  // 364
    WHOLE(auxiliary_class),  // 365
    WHOLE(auxiliary_troop_kind),  // 366
    WHOLE(auxiliary_frame_delay),  // 367
    WHOLE(auxiliaries_may_shoot),  // 368
    WHOLE(auxiliary_cost),  // 369
    WHOLE(battle_kind),  // 370
    WHOLE(battle_site),  // 371
    WHOLE(game_mode),  // 372
    WHOLE(conscription_rate),  // 373
    WHOLE(selected_troop_type),  // 374
    WHOLE(rider_target_formation),  // 375
    WHOLE(current_formation),  // 376
    WHOLE(message_ring),  // 377
    WHOLE(rating_average),  // 378
    WHOLE(city_flag_cursor),  // 379
    WHOLE(province_flag_cursor),  // 380
    WHOLE(event_marker_cursor),  // 381
    WHOLE(current_soldier),  // 382
    WHOLE(current_missile),  // 383
    SPARE,  // 384
    SPARE,  // 385
    SPARE,  // 386
    SPARE,  // 387
    SPARE,  // 388
    WHOLE(city_flags),  // 389
    WHOLE(province_flags),  // 390
    WHOLE(event_markers),  // 391
    WHOLE(last_year_population),  // 392
    WHOLE(last_year_funds),  // 393
    WHOLE(last_year_population_tax),  // 394
    WHOLE(last_year_industry_tax),  // 395
    WHOLE(prior_year_population),  // 396
    WHOLE(prior_year_funds),  // 397
    WHOLE(prior_year_population_tax),  // 398
    WHOLE(prior_year_industry_tax),  // 399
    WHOLE(gift_total),  // 400
    WHOLE(gift_count),  // 401
    WHOLE(average_gift),  // 402
    WHOLE(final_appeal_state),  // 403
    WHOLE(personal_savings),  // 404
    WHOLE(governor_salary),  // 405
    WHOLE(city_music_mood),  // 406
    WHOLE(battle_music_mood),  // 407
    WHOLE(settings.city_only_mode),  // 408
    SPARE,  // 409
    SPARE,  // 410
    SPARE,  // 411
    SPARE,  // 412
    SPARE,  // 413
    SPARE,  // 414
    SPARE,  // 415
    WHOLE(province_conquest_dates),  // 416
    WHOLE(imperial_tax_countdown),  // 417
    WHOLE(imperial_tax),  // 418
    SPARE,  // 419
    SPARE,  // 420
    SPARE,  // 421
    SPARE,  // 422
    SPARE,  // 423
    SPARE,  // 424
    SPARE,  // 425
    SPARE,  // 426
    SPARE,  // 427
    WHOLE(city_orientation),  // 428
    WHOLE(city_zoom),  // 429
    WHOLE(province_orientation),  // 430
    WHOLE(province_zoom),  // 431
    WHOLE(arena_show_timer),  // 432
    WHOLE(coliseum_show_timer),  // 433
    SPARE,  // 434
    SPARE,  // 435
    SPARE,  // 436
    SPARE,  // 437
    SPARE,  // 438
    SPARE,  // 439
    SPARE,  // 440
    SPARE,  // 441
    SPARE,  // 442
    SPARE,  // 443
    SPARE,  // 444
    SPARE,  // 445
    SPARE,  // 446
    SPARE,  // 447
    SPARE,  // 448
    SPARE,  // 449
    SPARE,  // 450
    SPARE,  // 451
    SPARE,  // 452
    SPARE,  // 453
    SPARE,  // 454
    SPARE,  // 455
    SPARE,  // 456
    SPARE,  // 457
    SPARE,  // 458
    SPARE,  // 459
    SPARE,  // 460
    SPARE,  // 461
    SPARE,  // 462
    SPARE,  // 463
    SPARE,  // 464
    SPARE,  // 465
    SPARE,  // 466
    SPARE,  // 467
    SPARE,  // 468
    SPARE,  // 469
    SPARE,  // 470
    SPARE,  // 471
    SPARE,  // 472
    SPARE,  // 473
    SPARE,  // 474
    SPARE,  // 475
    SPARE,  // 476
    SPARE,  // 477
    SPARE,  // 478
    SPARE,  // 479
    SPARE,  // 480
    SPARE,  // 481
    SPARE,  // 482
    SPARE,  // 483
    SPARE,  // 484
    SPARE,  // 485
    SPARE,  // 486
    SPARE,  // 487
    SPARE,  // 488
    SPARE,  // 489
    SPARE,  // 490
    SPARE,  // 491
    SPARE,  // 492
    SPARE,  // 493
    SPARE,  // 494
    SPARE,  // 495
    SPARE,  // 496
    SPARE,  // 497
    SPARE,  // 498
    SPARE,  // 499
    SPARE,  // 500
    SPARE,  // 501
};

#undef WHOLE
#undef PART
#undef PACKED
#undef SPARE
#undef SPARE_BYTE

namespace {

// The file's layout: every entry is 4 bytes but these.
constexpr int32_t layout_width(int32_t index) {
  // These widths are written out by hand and not taken from the globals. That independence is the
  // point: if a global changes type, the two disagree and the build stops, where otherwise the
  // file's layout would move without notice. The case numbers are the indexes in the comments
  // beside the table's rows.
  switch (index) {
    case 0: case 1: case 2: case 3: case 16: case 408: return 1;
    case 172: case 173: case 174: case 175: case 176: case 177: case 178: case 179: case 254: case 255: return 1;
    case 191: case 192: case 193: case 194: return 2;
    case 7: return 4550;
    case 8: return 11658;
    case 9: return 3978;
    case 10: return SAVED_SOLDIERS_BYTES;
    case 11: return SAVED_MISSILES_BYTES;
    case 12: return 3460;
    case 13: return 128000;
    case 14: return 28800;
    case 15: return 100;
    case 56: return 64;
    case 171: return 64;
    case 257: return 10816;
    case 285: return 50;
    case 334: return 12;
    case 337: return 256;
    case 341: return 768;
    case 377: return 128;
    case 389: case 390: case 391: return 80;
    case 416: return 200;
    // Covers the four-byte globals and the spare words. An entry of any other width needs its own
    // case above, or widths_match_layout fails.
    default: return 4;
  }
}

// Compares the table with layout_width entry by entry at compile time. It sees lengths only, so
// two globals of equal size could trade places without being noticed; the names assertions further
// down cover that for the entries they list.
constexpr bool widths_match_layout() {
  for (int32_t i = 0; i < SAVE_REGISTRY_ENTRIES; ++i) {
    if (save_registry[i].length != layout_width(i)) return false;
  }
  return true;
}
static_assert(widths_match_layout(), "an entry's global has another width than the file gives it");

// Adds up the lengths of the entries before index, leaving out the entry itself. Passing
// SAVE_REGISTRY_ENTRIES therefore gives the length of the whole state.
constexpr int32_t file_offset(int32_t index) {
  int32_t offset = 0;
  for (int32_t i = 0; i < index; ++i) offset += save_registry[i].length;
  return offset;
}
// Entries 0 to 3 are one byte each and 4 to 6 four bytes each, so entry 7 starts at 4 + 12 = 16.
// The 4550 bytes of armies put entry 8 at 4566, and the 11658 bytes of walkers put entry 9 at
// 16224.
static_assert(file_offset(7) == 16 && file_offset(8) == 4566 && file_offset(9) == 16224);
// The battle tables count with their packed widths: 20202 + 17688 = 37890, then 37890 + 9045 =
// 46935. Using their sizes in memory would move everything behind them.
static_assert(file_offset(10) == 20202 && file_offset(11) == 37890 && file_offset(12) == 46935);
// Entry 15 is not listed but follows from its neighbours: 178395 + 28800 = 207195, and its own 100
// bytes lead to 207295 for entry 16.
static_assert(file_offset(13) == 50395 && file_offset(14) == 178395 && file_offset(16) == 207295);
// Entry 16 is one byte, so entry 17 starts at 207296. Up to entry 256 there are 224 four-byte
// entries (896 bytes), two of 64, four of 2 and ten of 1, together 1042, which gives 208338.
static_assert(file_offset(257) == 208338);
// From entry 257 on, eleven entries with widths of their own take 12471 bytes and the other 234
// take four each, 936 in all. That makes 208338 + 13407 = 221745 bytes for the whole state.
static_assert(file_offset(SAVE_REGISTRY_ENTRIES) == SAVE_STATE_BYTES);

// The entries the file names by position.
constexpr bool names(int32_t index, const void* global) { return save_registry[index].address == global; }
// The width check cannot tell apart two globals of the same size, so these assertions compare
// addresses. Swapping scroll_x and scroll_y, for example, would keep every offset and still fail
// here. Entries 2 and 3 both name zoom_level on purpose, so both bytes describe the same value.
static_assert(names(0, &view_kind) && names(1, &overlay_report) && names(2, &zoom_level) && names(3, &zoom_level));
static_assert(names(4, &view_orientation) && names(5, &scroll_x) && names(6, &scroll_y));
static_assert(names(7, &armies) && names(8, &walkers) && names(9, &battle_formations));
static_assert(names(10, &battle_soldiers) && names(11, &missiles) && names(12, &trade_and_routes.legion_routes));
static_assert(names(13, &city_map) && names(14, &province_map) && names(15, &fire_sectors));
static_assert(names(16, &settings.skill_level) && names(17, &random_state));
static_assert(names(25, &year) && names(26, &month) && names(27, &month_step) && names(28, &treasury));
static_assert(names(29, &tax_rate) && names(30, &industry_tax_rate) && names(31, &employment) && names(32, &population));
static_assert(names(56, &job_slots) && names(169, &message_write_index) && names(170, &message_read_index));
// Entry 171 and entry 377 have the same address and differ only in length, 64 bytes against 128.
// The address test accepts both; their lengths are checked by widths_match_layout.
static_assert(names(171, &message_ring) && names(191, &battle_player_army) && names(192, &followed_army));
// The player's army is named at both 191 and 194, on either side of followed_army and
// battle_enemy_army. Changing one of the two rows alone breaks an assertion.
static_assert(names(193, &battle_enemy_army) && names(194, &battle_player_army) && names(256, &battle_state));
static_assert(names(257, &battle_grid) && names(285, &province_states) && names(334, &settlement_sites));
// Entry 337 starts at the beginning of trade_and_routes, while entry 12 names its legion_routes
// member. Reordering the members of that struct changes which data the 256 bytes of entry 337
// hold, and no assertion here would notice.
static_assert(names(337, &trade_and_routes) && names(338, &history_next_slot) && names(340, &history_record_count));
static_assert(names(341, &commodities) && names(370, &battle_kind) && names(371, &battle_site) && names(372, &game_mode));
static_assert(names(377, &message_ring) && names(389, &city_flags) && names(390, &province_flags));
static_assert(names(391, &event_markers) && names(404, &personal_savings) && names(405, &governor_salary));
static_assert(names(408, &settings.city_only_mode) && names(416, &province_conquest_dates));
static_assert(names(432, &arena_show_timer) && names(433, &coliseum_show_timer));

// True when the entries from first to the end of the table point at the spare word. It looks at
// addresses only; widths are left to widths_match_layout.
constexpr bool spare_from(int32_t first) {
  for (int32_t i = first; i < SAVE_REGISTRY_ENTRIES; ++i) {
    if (!names(i, &spare_save_word)) return false;
  }
  return true;
}
// Entries 434 to 501 are 68 words, 272 bytes of the file. Giving one of them to a real global
// means raising this bound past it and replacing SPARE in its row, otherwise the build stops.
static_assert(spare_from(434), "entries 434 on name the spare word alone");

}  // namespace

// The runtime half of the registry's checks, after the compile-time ones above. The two battle
// tables are handed over beside the registry because their entries are packed and their file
// widths differ from a plain copy of the global. On failure it prints the reason and returns
// false, leaving the decision to stop to the caller.
bool check_save_registry() {
  if (!savestate_check_registry(save_registry, SAVE_REGISTRY_ENTRIES, battle_soldiers, missiles)) {
    std::fprintf(stderr, "pellax2: the save-game registry does not describe %d bytes of state; refusing to start\n",
                 SAVE_STATE_BYTES);
    return false;
  }
  return true;
}

// ---- The range checks of a state before it is taken ----
namespace {

using Check = bool (*)(const SaveScratch& state);
// One named test of a loaded state. The check is a plain function pointer, which the capture-free
// lambdas below convert to, so the table of rows can be constexpr.
struct RangeCheck {
  const char* what;  // for the tests' tables
  // Returns true when the state passes.
  Check check;
};

// Tests one number in the loaded state. The global argument only says which value to look up; the
// number compared comes from the view of the scratch state, and a missing view counts as a
// failure. Both bounds are inclusive: zoom_level with 0 and 2 accepts 0, 1 and 2 and refuses 3.
// Comparing as int64_t lets one function serve one-byte, two-byte and four-byte globals without
// sign trouble.
template <class T>
bool within(const SaveScratch& state, const T& global, int64_t low, int64_t high) {
  const T* value = savestate_view(state, global);
  return value != nullptr && static_cast<int64_t>(*value) >= low && static_cast<int64_t>(*value) <= high;
}
// Tests every row of a table, slot 0 and unused rows included, and stops at the first that fails.
// It suits tables whose rows must hold valid values even when idle; every_used is the variant for
// tables with free records.
template <class T, size_t N, class Test>
bool every(const SaveScratch& state, const T (&table)[N], Test test) {
  const auto* all = savestate_view(state, table);
  if (all == nullptr) return false;
  const T* rows = *all;
  for (size_t i = 0; i < N; ++i) {
    if (!test(rows[i])) return false;
  }
  return true;
}
// Every record of a table that is in use (slot 0 is never given out).
template <class T, size_t N, class InUse, class Test>
bool every_used(const SaveScratch& state, const T (&table)[N], InUse in_use, Test test) {
  const auto* all = savestate_view(state, table);
  if (all == nullptr) return false;
  const T* rows = *all;
  // Starts at 1, so whatever record 0 holds is not examined.
  for (size_t i = 1; i < N; ++i) {
    // The in-use test comes first: a free record may hold leftover values, and those must not
    // cause a good save to be refused.
    if (in_use(rows[i]) && !test(rows[i])) return false;
  }
  return true;
}

// The upper bound is inclusive, so NO_GOOD itself passes and a slot that holds no good is
// accepted.
bool is_good_or_none(int32_t good) { return good >= 0 && good <= NO_GOOD; }
// A half-open range: 0 passes and slots itself fails. Zero is accepted as a link although
// every_used does not examine record 0.
bool battle_slot(int32_t slot, int32_t slots) { return slot >= 0 && slot < slots; }

// Checks the fields of a soldier record that have a limited range: kinds, links to other slots,
// and position. TYPE must be at least 1, unlike a formation's, where 0 passes. RESUME_STATE gets
// the same bound as STATE. TARGET and OPPONENT are soldier slots, while FORMATION is bounded by
// the smaller set of formation slots. The coordinates and the cell offset are tested separately,
// so both have to be valid.
bool soldier_sound(const BattleSoldier& record) {
  namespace S = SoldierField;
  // The record is raw bytes addressed by field offsets, so wider values are read through
  // load_i32_at and signed coordinates through signed_byte.
  const uint8_t* s = record.bytes;
  return s[S::TYPE] >= 1 && s[S::TYPE] < SoldierType::COUNT && s[S::STATE] < SoldierState::COUNT &&
         s[S::RESUME_STATE] < SoldierState::COUNT && battle_on_map(signed_byte(s, S::X), signed_byte(s, S::Y)) &&
         battle_offset_valid(load_i32_at(s, S::CELL_OFFSET)) && battle_slot(s[S::FORMATION], FORMATION_SLOTS) &&
         battle_slot(s[S::TARGET], SOLDIER_SLOTS) && battle_slot(s[S::OPPONENT], SOLDIER_SLOTS) &&
         s[S::SPRITE_SET] <= SpriteSet::AUXILIARIES && s[S::FACING] < 8;
}
// FIRST and LAST are soldier slots, not formation slots, hence SOLDIER_SLOTS as their bound. Their
// order is not compared, and a TYPE of 0 is accepted.
bool formation_sound(const Formation& record) {
  namespace F = FormationField;
  const uint8_t* f = record.bytes;
  return f[F::TYPE] < SoldierType::COUNT && battle_slot(f[F::FIRST], SOLDIER_SLOTS) &&
         battle_slot(f[F::LAST], SOLDIER_SLOTS);
}
// NEXT links one missile to another, so it is bounded by the missile table itself. This looks at a
// single record and does not follow the link any further.
bool missile_sound(const Missile& record) {
  namespace M = MissileField;
  const uint8_t* m = record.bytes;
  return battle_offset_valid(load_i32_at(m, M::CELL_OFFSET)) &&
         battle_on_map(signed_byte(m, M::CELL_X), signed_byte(m, M::CELL_Y)) && battle_slot(m[M::NEXT], MISSILE_SLOTS) &&
         m[M::SPRITE_SET] <= SpriteSet::AUXILIARIES && m[M::DIRECTION] < 8;
}
// The route bounds are inclusive: a length of 20 passes and so does a route_next of 20, but 21
// fails. route_next is not compared with route_length. target_walker has to be a slot of the
// walker table, and 0 passes.
bool walker_sound(const WalkerRecord& w) {
  return city_on_map(w.x, w.y) && city_offset_valid(load_i32(w.cell_offset)) && w.facing < 8 &&
         w.target_walker < WALKER_SLOTS && w.route_length <= 20 && w.route_next <= 20;
}
// The same pattern as walker_sound with the province map's limits and routes of at most 8 steps.
// legion may be -1; otherwise it has to lie below ROUTE_SLOTS.
bool army_sound(const ArmyRecord& a) {
  return province_on_map(a.x, a.y) && province_offset_valid(load_i32(a.cell_offset)) && a.facing < 8 &&
         a.route_length <= 8 && a.route_next <= 8 && a.legion >= -1 && a.legion < ROUTE_SLOTS;
}

// Compares against a list and not a range, so a number that lies between two known states is
// refused as well. A state added to BattleState has to be added to this list too, or games saved
// in it will not load.
bool battle_state_known(const SaveScratch& state) {
  const int32_t* s = savestate_view(state, battle_state);
  if (s == nullptr) return false;
  for (int32_t known : {BattleState::DEPLOYING, BattleState::FIGHTING, BattleState::SIDE_BEATEN, BattleState::FINISHED,
                        BattleState::AUTO_RESOLVE, BattleState::RETREAT, BattleState::SURRENDER, BattleState::ABANDONED}) {
    if (*s == known) return true;
  }
  return false;
}

// The highest slot numbers, for tests with inclusive upper bounds such as within. With n slots the
// last index is n - 1.
constexpr int32_t LAST_WALKER = WALKER_SLOTS - 1, LAST_ARMY = ARMY_SLOTS - 1;

// One row per index-bearing value: a state that fails any row is refused whole.
constexpr RangeCheck range_checks[] = {
    {"message ring write index", [](const SaveScratch& s) { return within(s, message_write_index, 0, MESSAGE_SLOTS - 1); }},
    {"message ring read index", [](const SaveScratch& s) { return within(s, message_read_index, 0, MESSAGE_SLOTS - 1); }},
    {"history slot", [](const SaveScratch& s) { return within(s, history_next_slot, 0, HISTORY_RECORDS - 1); }},
    {"history count", [](const SaveScratch& s) { return within(s, history_record_count, 0, HISTORY_RECORDS); }},
    {"city flag cursor", [](const SaveScratch& s) { return within(s, city_flag_cursor, 0, FLAG_SLOTS - 1); }},
    {"province flag cursor", [](const SaveScratch& s) { return within(s, province_flag_cursor, 0, FLAG_SLOTS - 1); }},
    {"event marker cursor", [](const SaveScratch& s) { return within(s, event_marker_cursor, 0, FLAG_SLOTS - 1); }},
    {"view kind", [](const SaveScratch& s) { return within(s, view_kind, 0, 2); }},
    {"map report", [](const SaveScratch& s) { return within(s, overlay_report, 0, OVERLAY_REPORTS - 1); }},
    {"zoom", [](const SaveScratch& s) { return within(s, zoom_level, 0, 2); }},
    {"battle zoom", [](const SaveScratch& s) { return within(s, saved_zoom_level, 0, 2); }},
    {"view orientation", [](const SaveScratch& s) { return within(s, view_orientation, 0, 7); }},
    {"city zoom", [](const SaveScratch& s) { return within(s, city_zoom, 0, 2); }},
    {"province zoom", [](const SaveScratch& s) { return within(s, province_zoom, 0, 2); }},
    {"game mode", [](const SaveScratch& s) { return within(s, game_mode, 0, 4); }},
    {"battle state", battle_state_known},
    {"skill level", [](const SaveScratch& s) { return within(s, settings.skill_level, 0, 4); }},
    {"province", [](const SaveScratch& s) { return within(s, current_province, 0, PROVINCE_COUNT - 1); }},
    {"governor rank", [](const SaveScratch& s) { return within(s, governor_rank, 0, 10); }},
    {"battle enemy nation", [](const SaveScratch& s) { return within(s, battle_enemy_nation, 0, 23); }},
    {"auxiliary nation", [](const SaveScratch& s) { return within(s, auxiliary_nation, 0, 23); }},
    {"battle size class", [](const SaveScratch& s) { return within(s, battle_size_class, 0, 4); }},
    {"battle player army", [](const SaveScratch& s) { return within(s, battle_player_army, 0, LAST_ARMY); }},
    {"battle enemy army", [](const SaveScratch& s) { return within(s, battle_enemy_army, 0, LAST_ARMY); }},
    {"followed army", [](const SaveScratch& s) { return within(s, followed_army, 0, LAST_ARMY); }},
    {"battle site", [](const SaveScratch& s) {
       // The site is an offset into the province map, so province_offset_valid decides and not a
       // simple range. The null test has to come first because the value is read through the
       // pointer.
       const int32_t* site = savestate_view(s, battle_site);
       return site != nullptr && province_offset_valid(*site);
     }},
    {"city on the province map", [](const SaveScratch& s) {
       // Both coordinates have to lie on the map; a failure in either is reported under this one
       // name.
       return within(s, city_province_x, 0, PROVINCE_SIZE - 1) && within(s, city_province_y, 0, PROVINCE_SIZE - 1);
     }},
    {"requested goods", [](const SaveScratch& s) { return within(s, requested_goods, 0, NO_GOOD); }},
    {"exit goods", [](const SaveScratch& s) {
       // Four separate globals, one for each side of the map, share this row. Each may be a good
       // or NO_GOOD.
       return within(s, exit_goods_north, 0, NO_GOOD) && within(s, exit_goods_east, 0, NO_GOOD) &&
              within(s, exit_goods_south, 0, NO_GOOD) && within(s, exit_goods_west, 0, NO_GOOD);
     }},
    {"trade slots", [](const SaveScratch& s) {
       // Applied to every trade slot without an in-use test, so an idle slot also needs a valid
       // good, or NO_GOOD, and a route from 0 to 2.
       return every(s, trade_and_routes.trade_slots,
                    [](const TradeSlot& t) { return is_good_or_none(t.good) && t.route >= 0 && t.route <= 2; });
     }},
    {"message kinds", [](const SaveScratch& s) {
       // Covers the whole ring and not just the 64 bytes of entry 171. Idle slots are tested as
       // well, so their kind has to be within 0 to 255 too.
       return every(s, message_ring, [](const MessageSlot& m) { return m.kind >= 0 && m.kind < 256; });
     }},
    {"city cell walkers", [](const SaveScratch& s) {
       // Each map cell carries three walker numbers, and a bad one would later index outside the
       // walker table. Zero passes, so cells without a walker number are accepted.
       return every(s, city_map, [](const CityCell& c) {
         return c.walker1 <= LAST_WALKER && c.walker2 <= LAST_WALKER && c.last_walker <= LAST_WALKER;
       });
     }},
    {"battle cell figures", [](const SaveScratch& s) {
       // The counterpart for the battlefield: a cell holds one soldier slot and the first missile
       // of a chain, whose further links missile_sound bounds.
       return every(s, battle_grid, [](const BattleCell& c) {
         return c.soldier < SOLDIER_SLOTS && c.first_missile < MISSILE_SLOTS;
       });
     }},
    {"walkers", [](const SaveScratch& s) {
       // The first lambda picks the records in use and walker_sound judges them. The four rows
       // after this one follow the same scheme with their own tables.
       return every_used(s, walkers, [](const WalkerRecord& w) { return w.in_use != 0; }, walker_sound);
     }},
    {"armies", [](const SaveScratch& s) {
       // Armies have no in_use flag; a record counts as used when its slot_state is anything but
       // FREE, so records in any other state are checked.
       return every_used(s, armies, [](const ArmyRecord& a) { return a.slot_state != ArmySlot::FREE; }, army_sound);
     }},
    {"soldiers", [](const SaveScratch& s) {
       // The view has the type of the table in memory, so the SoldierField offsets apply here and
       // not the packed layout of the file.
       return every_used(s, battle_soldiers, [](const BattleSoldier& b) { return b.bytes[SoldierField::IN_USE] != 0; },
                         soldier_sound);
     }},
    {"formations", [](const SaveScratch& s) {
       // Keeps FIRST and LAST of the formations in use inside the soldier table. It does not test
       // whether the soldiers they name are in use.
       return every_used(s, battle_formations,
                         [](const Formation& f) { return f.bytes[FormationField::IN_USE] != 0; }, formation_sound);
     }},
    {"missiles", [](const SaveScratch& s) {
       // Only missiles in use are tested, although the cells checked earlier may name any slot
       // below MISSILE_SLOTS.
       return every_used(s, missiles, [](const Missile& m) { return m.bytes[MissileField::IN_USE] != 0; },
                         missile_sound);
     }},
};

}  // namespace

// Taken from the table's size, so a new row is counted without a change here.
int32_t saved_state_check_count() { return static_cast<int32_t>(std::size(range_checks)); }

// Runs the rows in table order and returns the name of the first that fails, or null when the
// state passes. Null means success here, so a caller must not read it as an error. If several rows
// would fail, only the earliest is named. The string belongs to the table and needs no freeing.
const char* failed_saved_state_check(const SaveScratch& state) {
  for (const RangeCheck& row : range_checks) {
    if (!row.check(state)) return row.what;
  }
  return nullptr;
}

// The yes-or-no form of the function above: true when no row fails. It only reads the scratch
// state, so a refused save leaves the live globals as they were.
bool validate_saved_state(const SaveScratch& state) { return failed_saved_state_check(state) == nullptr; }
