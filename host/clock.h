// SPDX-License-Identifier: MIT
// The game clock in PC timer ticks, the 60 Hz pacers, the interval timers, and the host's time
// primitives, whose tick source and wall clock can be replaced so tests run on virtual time.
#pragma once

#include <cstdint>

extern int32_t current_seconds;  // the game clock's whole seconds, set by clock_take_elapsed_ms

// A replacement for the machine's time. ticks_ms counts milliseconds from any start;
// wall_seconds is the calendar time in seconds; advance_to, when set, is called instead of
// sleeping when a wait must last until deadline_ms (a virtual clock moves itself there), and
// may return early; it is called without any host lock held.
struct HostTimeSource {
  uint64_t (*ticks_ms)(void* user);
  int64_t (*wall_seconds)(void* user);
  void (*advance_to)(void* user, uint64_t deadline_ms);
  void* user;
};

// Called by the tests and the test harness: installs a time source (copied), or the machine's
// own with null. Install it before the engine starts.
void host_set_time_source(const HostTimeSource* source);
// Called by the waits: true when the time source is virtual (has advance_to).
bool host_time_is_virtual();
// Called by host_wait_until and host_wait_event on virtual time.
void host_time_advance_to(uint64_t deadline_ms);

uint64_t host_get_ticks();    // milliseconds since the host's start
int64_t host_get_time();      // wall-clock seconds
void host_delay(uint32_t ms); // plain sleep (the tone player)

void clock_init();                       // engine_run, before the game starts
uint64_t clock_get_ms();                 // the game clock, a multiple of 10 ms
uint64_t clock_take_elapsed_ms();        // every frame loop, once a frame, into frame_ms
void clock_pace_present();               // pacer A: svc_present_frame and video_step
void clock_pace_wait();                  // pacer B: svc_wait_frame
bool clock_interval_due_a(int32_t ms);   // palette cycling (60 ms) and the minimap's clicks
bool clock_interval_due_b(int32_t ms);   // palette cycling (150 ms)
bool clock_wait_tick();                  // the palette fade: waits for the next timer tick
