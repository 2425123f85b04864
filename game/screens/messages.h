// SPDX-License-Identifier: MIT
// The message window with its film, the Emperor's letters and requests, and the gifts to him.
#pragma once

#include <cstdint>

// ---- Message kinds: text groups 80..146 ----
constexpr int32_t FIRST_MESSAGE_KIND = 80;  // "Hail", the new province's greeting
constexpr int32_t FIRST_LETTER_KIND = 120;  // from here on a letter from the Emperor
constexpr int32_t LAST_MESSAGE_KIND = 146;
constexpr int32_t MESSAGE_KINDS = LAST_MESSAGE_KIND - FIRST_MESSAGE_KIND + 1;
constexpr int32_t NEWS_KINDS = FIRST_LETTER_KIND - FIRST_MESSAGE_KIND;

// ---- Static tables ----
extern const int32_t request_interval_by_difficulty[5];  // years between requests, by skill level
extern const uint8_t message_on_province[MESSAGE_KINDS];  // by kind - 80: 1 when the value is a province cell
extern const char news_videos[NEWS_KINDS][14];           // by kind - 80: the news page's film

// ---- The window's state (engine thread, not saved) ----
extern int32_t message_goto_position;  // the shown value; kept past the close only by "Go to Area?"
extern int32_t goods_request_shown;    // 1 while the window shows a goods request
extern int32_t units_to_send;          // the goods spinner
extern int32_t seconds_mark;           // current_seconds when the window opened

// Once a frame of the city and province views (not while the left button is held): takes the
// next slot of the ring and shows it when it holds a message.
void pump_message();
// The modal window of a message (is_letter: 1 for kinds 120 and above); what comes after it:
// the goods dispatch, the career's end on a failed appeal's answer, the view jump and marker.
void show_message(int32_t kind, int32_t is_letter, int32_t value);
void draw_news_page(int32_t kind, int32_t value);  // kinds 80..119
void draw_letter_page(int32_t kind);               // kinds 120..146
void draw_units_to_send();                         // the spinner's strip of a goods request

// The text index in group 0x26 of the favour's verdict: 3 despised .. 14 a close friend.
int32_t favor_verdict(int32_t favour);
// The stock of the requested good in the province's warehouses; 0 for a good out of range.
int32_t requested_goods_stock();
// When the window closes after a goods request: units_to_send leave the warehouses and the
// Emperor judges the shipment; a last reminder answered short may bring the final appeal.
void dispatch_requested_goods();

// ---- Gifts: the gift dialog (the Rome page) and the final appeal (the goods dispatch) ----
void evaluate_gift();  // gift_amount given: favour, savings, the reply letter, the appeal's outcome
void show_gift_dialog();
void show_final_appeal();
void draw_gift_amount(int32_t row);  // the amount at text row row (16-pixel rows)

// A new province: the Emperor's request countdown and the posting flags, the ring emptied and
// the "Hail" greeting put in its first slot. Called by start_province.
void init_emperor_relations();

void reset_message_window();  // called by reset_messages
