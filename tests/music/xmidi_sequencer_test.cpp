// SPDX-License-Identifier: MIT
// The XMIDI sequencer against a recording sink: images, timing, loops, branches, triggers, pause and
// resume, fades, the note table, and the music player's tick lengths.
#include "host/music/xmidi_sequencer.h"

#include <gtest/gtest.h>

#include <vector>

#include "host/music/music_player.h"
#include "tests/music/music_fixtures.h"

namespace {

struct Event {
  int tick;
  uint8_t status, d1, d2;
  // Equality leaves the tick out, so an expected list can give 0 for it and compare only the
  // message bytes and their order; tests of timing read the tick field themselves.
  bool operator==(const Event& o) const { return status == o.status && d1 == o.d1 && d2 == o.d2; }
};

// A sequence on its own hub, with every message the hub sends stored beside the current tick. The
// hub is given this object's address, so a Rig must stay where it was built and not be copied or
// moved.
struct Rig {
  MidiHub hub{};
  std::vector<Event> events;
  int tick = 0;
  XmidiSequence* seq = nullptr;
  // Holds the song's bytes for the life of the Rig. play() builds its file as a temporary, while
  // the sequence is given only a raw pointer and a size.
  std::vector<uint8_t> image;

  Rig() {
    midi_hub_init(&hub, [](void* d, uint8_t s, uint8_t a, uint8_t b) {
      Rig* r = static_cast<Rig*>(d);
      r->events.push_back({r->tick, s, a, b});
    }, this);
    seq = xmidi_sequence_new(&hub);
  }
  ~Rig() { xmidi_sequence_free_all(&hub); }
  bool load(const std::vector<uint8_t>& img, int n = 0) {
    image = img;
    return xmidi_sequence_init(seq, image.data(), static_cast<int64_t>(image.size()), n) == 1;
  }
  // Starts the sequence even when loading failed and returns the load result, so callers assert on
  // it before they trust the events.
  bool play(const EventWriter& w) {
    bool ok = load(xmi_file({xmid_form(w)}));
    xmidi_start(seq);
    return ok;
  }
  void ticks(int n) {
    for (int i = 0; i < n; ++i) {
      // The count goes up before the service call, so events from the first serviced tick carry 1,
      // and an event after a delay of 3 carries 4.
      ++tick;
      xmidi_service_tick(seq);
    }
  }
  // Matches the whole status byte, channel included: 0x90 finds note-ons of channel 0 and 0x91
  // those of channel 1. controllers() below ignores the channel instead.
  std::vector<Event> with_status(uint8_t status) const {
    std::vector<Event> out;
    for (const Event& e : events)
      if (e.status == status) out.push_back(e);
    return out;
  }
  std::vector<Event> controllers(uint8_t number) const {
    std::vector<Event> out;
    for (const Event& e : events)
      if ((e.status & 0xF0) == 0xB0 && e.d1 == number) out.push_back(e);
    return out;
  }
};

TEST(XmidiImage, ChainAndSequences) {
  EventWriter w;
  w.note(0, 60, 100, 10).delay(20).end();
  std::vector<uint8_t> file = xmi_file({xmid_form(w), xmid_form(w)});
  EXPECT_EQ(xmidi_image_size(file.data(), static_cast<int64_t>(file.size())), static_cast<int64_t>(file.size()));
  std::vector<uint8_t> padded = file;
  // Zeros after the image must not count towards its size: the result comes from the chunk
  // headers, not from the buffer length.
  padded.insert(padded.end(), 100, 0);
  EXPECT_EQ(xmidi_image_size(padded.data(), static_cast<int64_t>(padded.size())), static_cast<int64_t>(file.size()));
  EXPECT_EQ(xmidi_image_size(file.data(), static_cast<int64_t>(file.size()) - 1), 0);  // the CAT does not fit
  std::vector<uint8_t> junk = file;
  junk[0] = 'X';
  EXPECT_EQ(xmidi_image_size(junk.data(), static_cast<int64_t>(junk.size())), 0);

  EXPECT_NE(xmidi_find_form(file.data(), static_cast<int64_t>(file.size()), 1), nullptr);
  EXPECT_EQ(xmidi_find_form(file.data(), static_cast<int64_t>(file.size()), 2), nullptr);
  std::vector<uint8_t> single = xmi_single_form(w);
  EXPECT_NE(xmidi_find_form(single.data(), static_cast<int64_t>(single.size()), 0), nullptr);

  Rig r;
  // A lone form has only index 0, so asking for sequence 1 fails. The sequence then reads as done
  // rather than free, unlike the newly made one at the end of this test.
  EXPECT_FALSE(r.load(single, 1));
  EXPECT_EQ(xmidi_status(r.seq), XMIDI_DONE);
  xmidi_start(r.seq);
  EXPECT_EQ(xmidi_status(r.seq), XMIDI_DONE);  // nothing bound: a start is refused
  EXPECT_TRUE(r.load(file, 1));
  EXPECT_EQ(xmidi_status(r.seq), XMIDI_DONE);
  EXPECT_EQ(xmidi_status(nullptr), 0);
  EXPECT_EQ(xmidi_status(xmidi_sequence_new(&r.hub)), XMIDI_FREE);
}

TEST(XmidiSequencer, NoteDurationsDelaysAndEnd) {
  Rig r;
  EventWriter w;
  // The first note sounds at tick 1 and lasts 10, so it ends at 11. The delay of 3 puts the second
  // at tick 4, and with length 1 it ends at 5. Tempo and sysex events take no time.
  w.program(0, 5).note(0, 60, 100, 10).delay(3).tempo().sysex({1, 2, 3}).note(1, 62, 90, 1).delay(200).end();
  ASSERT_TRUE(r.play(w));
  r.ticks(300);
  auto on = r.with_status(0x90);
  ASSERT_EQ(on.size(), 1u);
  EXPECT_EQ(on[0].tick, 1);
  auto off = r.with_status(0x80);
  ASSERT_EQ(off.size(), 1u);
  EXPECT_EQ(off[0].tick, 11);
  auto on1 = r.with_status(0x91);
  ASSERT_EQ(on1.size(), 1u);
  EXPECT_EQ(on1[0].tick, 4);
  EXPECT_EQ(r.with_status(0x81)[0].tick, 5);
  EXPECT_EQ(xmidi_status(r.seq), XMIDI_DONE);
  EXPECT_EQ(r.seq->tick_count, 4 + 200);  // ends at the tick that reads the end event
  EXPECT_EQ(r.hub.sounding_notes[0], 0);
  EXPECT_EQ(r.hub.sounding_notes[1], 0);

  // Data that simply stops ends the same way, releasing what still sounds.
  Rig q;
  EventWriter cut;
  // The note asks for 500 ticks, but the data runs out after the delay, at tick 1 + 7 = 8. The
  // note-off must come on that tick, not at 501.
  cut.note(2, 64, 100, 500).delay(7);
  ASSERT_TRUE(q.play(cut));
  q.ticks(20);
  EXPECT_EQ(xmidi_status(q.seq), XMIDI_DONE);
  ASSERT_EQ(q.with_status(0x82).size(), 1u);
  EXPECT_EQ(q.with_status(0x82)[0].tick, 8);
  EXPECT_EQ(q.hub.sounding_notes[2], 0);
}

TEST(XmidiSequencer, ForNextLoops) {
  struct Case {
    const char* name;
    int count;
    int next_value;
    int expected_notes;
  };
  // The count is the total number of passes, not of repeats. NEXT acts only from value 64 up, so
  // 63 lets the data run on after a single pass.
  for (Case k : {Case{"count 2", 2, 127, 2}, Case{"count 3", 3, 64, 3}, Case{"next 63 ignored", 2, 63, 1}}) {
    Rig r;
    EventWriter w;
    w.controller(0, 116, k.count).note(0, 60, 100, 1).delay(2).controller(0, 117, k.next_value).delay(1).end();
    ASSERT_TRUE(r.play(w));
    r.ticks(100);
    EXPECT_EQ(static_cast<int>(r.with_status(0x90).size()), k.expected_notes) << k.name;
    EXPECT_EQ(xmidi_status(r.seq), XMIDI_DONE) << k.name;
    EXPECT_TRUE(r.controllers(116).empty() && r.controllers(117).empty()) << k.name;
  }
  // Count 0 repeats until a branch moves the cursor out of the loop.
  Rig r;
  EventWriter w;
  w.controller(0, 116, 0).note(0, 60, 100, 1).delay(5).controller(0, 117, 127).marker(3).note(0, 72, 100, 1).delay(1).end();
  ASSERT_TRUE(r.play(w));
  // A pass lasts 5 ticks, so notes fall on ticks 1, 6, 11 and so on to 51, which makes 11.
  r.ticks(51);
  EXPECT_EQ(r.with_status(0x90).size(), 11u);
  EXPECT_EQ(xmidi_status(r.seq), XMIDI_PLAYING);
  EXPECT_EQ(xmidi_branch_to_marker(r.seq, 3), 1);
  r.ticks(10);
  auto notes = r.with_status(0x90);
  EXPECT_EQ(notes.back().d1, 72);
  EXPECT_EQ(xmidi_status(r.seq), XMIDI_DONE);

  // A fifth nested FOR is ignored, so its NEXT closes the fourth loop.
  Rig n;
  EventWriter five;
  for (int i = 0; i < 4; ++i) five.controller(0, 116, 1);
  // Had the fifth FOR been accepted, its count of 2 would play the note twice. The single note
  // counted below shows that it took no loop slot.
  five.controller(0, 116, 2).note(0, 60, 100, 1).delay(1).controller(0, 117, 127).controller(0, 117, 127);
  five.controller(0, 117, 127).controller(0, 117, 127).delay(1).end();
  ASSERT_TRUE(n.play(five));
  n.ticks(20);
  EXPECT_EQ(n.with_status(0x90).size(), 1u);  // count 1 loops play once
  // -1 marks an unused loop slot. Four NEXTs closed the four open loops, so none stays occupied.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(n.seq->loop_count[i], -1);
}

TEST(XmidiSequencer, TriggersAndBranchesFromTheCallback) {
  Rig r;
  EventWriter w;
  // The trigger is reached at tick 1 + 2 = 3. As the callback branches away, key 61 right after it
  // must not sound.
  w.note(0, 60, 100, 1).delay(2).controller(3, 119, 42).note(0, 61, 100, 1).delay(2).end();
  w.marker(7).controller(0, 120, 0).note(0, 90, 100, 1).delay(2).end();
  ASSERT_TRUE(r.play(w));
  struct Seen {
    int channel = -1, value = -1;
  } seen;
  // The callback is a plain function pointer and can capture nothing, so its results go through
  // the data pointer. It branches while the sequencer is still inside the tick, which has to work
  // without losing the new position.
  xmidi_set_trigger_callback(r.seq, [](void* data, XmidiSequence* s, int32_t ch, int32_t v) {
    static_cast<Seen*>(data)->channel = ch;
    static_cast<Seen*>(data)->value = v;
    xmidi_branch_to_marker(s, 7);
  }, &seen);
  r.ticks(20);
  EXPECT_EQ(seen.channel, 3);
  EXPECT_EQ(seen.value, 42);
  auto notes = r.with_status(0x90);
  ASSERT_EQ(notes.size(), 2u);
  EXPECT_EQ(notes[1].d1, 90);   // continued at the marker in the same tick
  EXPECT_EQ(notes[1].tick, 3);
  EXPECT_TRUE(r.controllers(119).empty());
  EXPECT_TRUE(r.controllers(120).empty());  // the marker event itself is skipped
  EXPECT_EQ(xmidi_branch_to_marker(r.seq, 8), 0);

  // Controller 109 branches from the data; an offset past the events is refused.
  Rig b;
  EventWriter j;
  // Value 5 of controller 109 names the marker to jump to, so key 61 is passed over and key 99 is
  // the only note played.
  j.controller(0, 109, 5).note(0, 61, 100, 1).delay(1).end().marker(5).raw({0xB0, 120, 0}).note(0, 99, 100, 1).delay(1).end();
  // Added straight to the marker list, because marker() cannot give an offset beyond the events
  // written.
  j.markers.push_back({6, 100000});
  ASSERT_TRUE(b.play(j));
  b.ticks(5);
  ASSERT_EQ(b.with_status(0x90).size(), 1u);
  EXPECT_EQ(b.with_status(0x90)[0].d1, 99);
  EXPECT_EQ(xmidi_branch_to_marker(b.seq, 6), 0);
}

TEST(XmidiSequencer, BranchCountIsBoundedByTheChunk) {
  EventWriter w;
  w.note(0, 60, 100, 1).delay(1).marker(1).note(0, 70, 100, 1).delay(1).end();
  std::vector<uint8_t> form = xmid_form(w, false);
  // RBRN body starts after FORM header (12) and the RBRN header (8): claim 5000 entries.
  ASSERT_EQ(std::string(form.begin() + 12, form.begin() + 16), "RBRN");
  // The count is stored low byte first: 0x88, 0x13 gives 0x1388, or 5000. The chunk really holds
  // one entry, and that is the branch_count expected.
  form[20] = 0x88;
  form[21] = 0x13;
  Rig r;
  ASSERT_TRUE(r.load(xmi_file({form})));
  EXPECT_EQ(r.seq->branch_count, 1);
  EXPECT_EQ(xmidi_branch_to_marker(r.seq, 0x1388), 0);
  EXPECT_EQ(xmidi_branch_to_marker(r.seq, 1), 1);
}

TEST(XmidiSequencer, PauseAndResumeResendTheLog) {
  Rig r;
  EventWriter w;
  w.controller(2, 114, 3).program(2, 9).bend(2, 5, 70).controller(2, 7, 100).controller(2, 64, 127);
  w.controller(2, 112, 80).controller(2, 10, 20).note(2, 60, 100, 50).delay(100).end();
  ASSERT_TRUE(r.play(w));
  r.ticks(5);
  r.events.clear();
  xmidi_pause(r.seq);
  EXPECT_EQ(xmidi_status(r.seq), XMIDI_STOPPED);
  // Pausing ends the sounding note, then lifts the pedal (64) and drops the channel protection
  // (112), so the stopped song neither holds notes nor keeps other songs from taking voices.
  std::vector<Event> expected = {{0, 0x82, 60, 0}, {0, 0xB2, 64, 0}, {0, 0xB2, 112, 0}};
  EXPECT_EQ(r.events, expected);
  EXPECT_EQ(r.hub.sounding_notes[2], 0);
  r.ticks(10);  // a stopped sequence is not serviced
  EXPECT_EQ(r.seq->tick_count, 5);

  r.events.clear();
  xmidi_resume(r.seq);
  EXPECT_EQ(xmidi_status(r.seq), XMIDI_PLAYING);
  // The order is fixed and differs from the song's: bank (114) goes before program, since a
  // program is looked up in the current bank. The pedal and protection return as 127 and 80, so
  // the zeros sent by the pause must not overwrite the log.
  expected = {{0, 0xB2, 114, 3}, {0, 0xC2, 9, 0},  {0, 0xE2, 5, 70},  {0, 0xB2, 112, 80},
              {0, 0xB2, 7, 100}, {0, 0xB2, 10, 20}, {0, 0xB2, 64, 127}};
  EXPECT_EQ(r.events, expected);
  xmidi_end(r.seq);
  EXPECT_EQ(xmidi_status(r.seq), XMIDI_DONE);
}

TEST(XmidiSequencer, VolumeScalingAndFades) {
  Rig r;
  EventWriter w;
  // The delays add up to 381 ticks, enough to keep the song playing through the 161 serviced
  // below.
  w.controller(0, 7, 100).controller(1, 7, 127).delay(127).delay(127).delay(127).end();
  ASSERT_TRUE(r.play(w));
  xmidi_set_volume(r.seq, 64, 0);
  r.ticks(1);
  auto v = r.controllers(7);
  ASSERT_EQ(v.size(), 2u);
  EXPECT_EQ(v[0].d2, 50);  // 127 x 64 x 100 / 16129
  EXPECT_EQ(v[1].d2, 64);

  // A fade from 0 to 127 over a second: about a step a tick, volumes sent every 8 ticks.
  xmidi_set_volume(r.seq, 0, 0);
  r.events.clear();
  xmidi_set_volume(r.seq, 127, 1000);
  // Microseconds for one volume step: 1000000 / 127 = 7874. A tick adds 8333, so 60 ticks give 60
  // x 8333 / 7874 = 63 steps.
  EXPECT_EQ(r.seq->volume_fade_step, 7874);
  size_t at_start = r.controllers(7).size();
  r.ticks(60);
  EXPECT_NEAR(r.seq->volume, 60 * 8333 / 7874, 1);
  // Two channels have set a volume, and 60 ticks hold 7 full groups of 8, so 14 messages are due.
  EXPECT_EQ(r.controllers(7).size() - at_start, 2u * (60 / 8));
  r.ticks(100);
  EXPECT_EQ(r.seq->volume, 127);
  EXPECT_EQ(r.controllers(7).back().d2, 127);  // the fade's last level is sent, not left 7 ticks short
}

TEST(XmidiSequencer, MutedChannelsAndTheFullNoteTable) {
  Rig r;
  EventWriter w;
  w.controller(4, 107, 64).note(4, 60, 100, 3).delay(10).end();
  ASSERT_TRUE(r.play(w));
  r.ticks(2);
  EXPECT_TRUE(r.with_status(0x94).empty());
  // Muting holds back only the note-on. The note is still counted and timed, and its note-off is
  // still sent, at tick 1 + 3 = 4.
  EXPECT_EQ(r.hub.sounding_notes[4], 1);
  r.ticks(5);
  EXPECT_EQ(r.with_status(0x84).size(), 1u);
  EXPECT_EQ(r.hub.sounding_notes[4], 0);

  Rig full;
  EventWriter many;
  // Each note has its own key and lasts 100 ticks, so none ends early to free an entry. The song's
  // own end would come at tick 11, so being done after one tick is the work of the full table.
  for (int i = 0; i < 33; ++i) many.note(i % 16, 30 + i, 100, 100);
  many.delay(10).end();
  ASSERT_TRUE(full.play(many));
  full.ticks(1);
  EXPECT_EQ(full.events.size() - 0, 33u + 33u);  // 33 note-ons, then every one released
  EXPECT_EQ(xmidi_status(full.seq), XMIDI_DONE);
  for (int ch = 0; ch < 16; ++ch) EXPECT_EQ(full.hub.sounding_notes[ch], 0) << ch;
}

// Every case must finish within three ticks with no note left sounding. The delays of 5 and 3 in
// two of them would last past the third tick if the bad bytes were merely skipped.
TEST(XmidiSequencer, MalformedDataCannotHangOrOverrun) {
  struct Case {
    const char* name;
    EventWriter w;
  };
  std::vector<Case> cases;
  cases.push_back({"loop without a delay", EventWriter().controller(0, 116, 0).controller(0, 1, 3).controller(0, 117, 127)});
  cases.push_back({"branch to itself", EventWriter().marker(1).controller(0, 109, 1)});
  cases.push_back({"data byte with the high bit", EventWriter().raw({0x90, 0x80, 0x40, 0x01}).delay(5)});
  cases.push_back({"truncated message", EventWriter().raw({0xB0, 0x07})});
  // The length bytes 0xFF, 0xFF, 0x7F stand for 2097151, while just two bytes follow.
  cases.push_back({"truncated sysex", EventWriter().raw({0xF0, 0xFF, 0xFF, 0x7F, 1, 2})});
  cases.push_back({"truncated meta", EventWriter().raw({0xFF})});
  cases.push_back({"endless duration", EventWriter().raw({0x90, 60, 100, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF})});
  cases.push_back({"system byte", EventWriter().raw({0xF3, 0x01}).delay(3)});
  for (Case& k : cases) {
    Rig r;
    ASSERT_TRUE(r.play(k.w)) << k.name;
    r.ticks(3);
    EXPECT_EQ(xmidi_status(r.seq), XMIDI_DONE) << k.name;
    for (int ch = 0; ch < 16; ++ch) EXPECT_EQ(r.hub.sounding_notes[ch], 0) << k.name;
  }
}

TEST(MusicPlayer, TicksFollowTheSampleClock) {
  struct Case {
    int rate;
    std::vector<int> lengths;
  };
  // A tick is 1/120 second. At 44100 that is 367.5 frames, so lengths alternate between 367 and
  // 368 to avoid drift; at 48000 it is exactly 400.
  for (const Case& k : {Case{44100, {367, 368, 367, 368}}, Case{48000, {400, 400, 400}}}) {
    MusicPlayer* p = music_player_create(k.rate);
    ASSERT_NE(p, nullptr);
    XmidiSequence* s = xmidi_sequence_new(music_player_hub(p));
    EventWriter w;
    w.delay(127).delay(127).end();
    std::vector<uint8_t> img = xmi_file({xmid_form(w)});
    ASSERT_EQ(xmidi_sequence_init(s, img.data(), static_cast<int64_t>(img.size()), 0), 1);
    xmidi_start(s);
    std::vector<int> starts;
    int16_t frame[2];
    int last = -1;
    for (int f = 0; f < 2000; ++f) {
      // Rendering one frame at a time shows the exact frame on which the tick count changes; a
      // larger block would hide it.
      music_player_render(p, frame, 1);
      if (s->tick_count != last) {
        starts.push_back(f);
        last = s->tick_count;
      }
    }
    for (size_t i = 0; i < k.lengths.size(); ++i) EXPECT_EQ(starts[i + 1] - starts[i], k.lengths[i]) << k.rate;
    std::vector<int16_t> second(2 * k.rate);
    int before = s->tick_count;
    music_player_render(p, second.data(), k.rate);
    // Whole seconds come out even at both rates, wherever in a tick the second began. The 254
    // ticks of delay keep the song running until then.
    EXPECT_EQ(s->tick_count - before, 120);
    music_player_destroy(p);
  }
  // At 119 frames a second a tick would be shorter than one frame, so creation is refused with
  // null.
  EXPECT_EQ(music_player_create(119), nullptr);
  music_player_destroy(nullptr);
}

}  // namespace
