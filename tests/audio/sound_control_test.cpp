// SPDX-License-Identifier: MIT
// The game's sound control on the fake device: start-up, the effect handles and the sample
// cache, the clicks, speech clips by number, stopping, volumes and the settings' bad values.
#include "game/sound/sound_control.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/settings_files.h"
#include "game/sound/music_control.h"
#include "host/audio/audio_channels.h"
#include "host/audio/sound_driver.h"
#include "host/audio/sound_flags.h"
#include "tests/audio/game_sound_fixture.h"

namespace {

using SoundControl = GameSound;

// Drives the game's sound calls against the fake device and checks the bytes that reach its
// streams. A play call reads a file into one of ten cache entries and starts it on a one-based
// handle, whose stream is on the channel numbered one lower: effects on channels 0 to 3, the click
// on 4. The settings and the driver's flags are separate globals, so some tests sync them before
// checking. EFFECTS holds eleven names, one more than the cache, so playing them all forces a
// replacement.
const char* const EFFECTS[] = {"fire.wav",  "forum.wav", "well.wav",    "axe.wav",    "surf1.wav",   "quarry.wav",
                               "hbiz.wav",  "lbiz.wav",  "reserv.wav",  "rhetor.wav", "theatre.wav"};

TEST_F(SoundControl, StartUpReadiesEffectsClicksAndMusic) {
  EXPECT_EQ(digital_ready, 1);
  EXPECT_EQ(music_ready, 1);
  for (int32_t i = 0; i < 6; ++i) EXPECT_EQ(sample_handles[i], i + 1);
  EXPECT_EQ(music_sequence_handles[0], 1);
  EXPECT_EQ(music_sequence_handles[1], 2);
  EXPECT_EQ(click_positive_bytes, CLICK_POSITIVE_BYTES);
  EXPECT_EQ(click_negative_bytes, CLICK_NEGATIVE_BYTES);
  // An entry's starting age is its index, which makes entry 9 the oldest and the first to be
  // filled; the replacement order in the later tests rests on this.
  for (int32_t i = 0; i < SAMPLE_CACHE_ENTRIES; ++i) EXPECT_EQ(sample_cache_entries[i].age, i);
  EXPECT_NE(sample_cache, nullptr);
  EXPECT_EQ(sample_cache_count, 10);
  stop_sound();
  EXPECT_EQ(digital_ready, 0);
  EXPECT_EQ(music_ready, 0);
  EXPECT_EQ(music_player, nullptr);
}

TEST_F(SoundControl, NoClickFileLeavesDigitalSoundOff) {
  for (const char* click : {"poscl.wav", "negcl2.wav"}) {
    // Each round starts from a stopped driver with both files written afresh, so exactly one is
    // missing. Without the rewrite the second round would still lack poscl.wav from the first.
    stop_sound();
    write_file("poscl.wav", read_file_bytes(mkdata_audio_folder() + "/poscl.wav"));
    write_file("negcl2.wav", read_file_bytes(mkdata_audio_folder() + "/negcl2.wav"));
    remove_file(click);
    start_sound();
    EXPECT_EQ(digital_ready, 0) << click;
    EXPECT_EQ(sample_cache, nullptr) << click;  // no cache without sound, and no failure either
    EXPECT_EQ(music_ready, 1) << click;         // the music opens on its own
    play_sound("fire.wav", 1);
    play_positive_click_sample();
    for (int32_t c = 0; c < 6; ++c) EXPECT_EQ(fake_stream_of(c), nullptr) << click << c;
  }
}

TEST_F(SoundControl, TwoBusyChannelsSilencePlaySoundButNotAnyChannel) {
  settings.effect_channel_count = 2;
  play_sound("fire.wav", 1);
  play_sound("forum.wav", 1);
  EXPECT_EQ(effect_on(0), "fire.wav");
  EXPECT_EQ(effect_on(1), "forum.wav");
  EXPECT_EQ(fake_stream_of(0)->history, pcm_of("fire.wav"));
  play_sound("well.wav", 1);
  EXPECT_EQ(effect_on(0), "fire.wav");
  EXPECT_EQ(effect_on(1), "forum.wav");
  EXPECT_EQ(fake_stream_of(2), nullptr);
  // The cut falls on the handle after the last one used, round the two.
  play_sound_any_channel("well.wav", 1);
  EXPECT_EQ(effect_on(0), "well.wav");
  EXPECT_EQ(effect_on(1), "forum.wav");
  play_sound_any_channel("axe.wav", 1);
  EXPECT_EQ(effect_on(0), "well.wav");
  EXPECT_EQ(effect_on(1), "axe.wav");
  // A handle that ran dry is taken first.
  fake_audio.advance(1000);
  play_sound("fire.wav", 1);
  EXPECT_EQ(effect_on(0), "fire.wav");
  EXPECT_EQ(fake_stream_of(2), nullptr);
}

TEST_F(SoundControl, EleventhEffectTakesTheOldestEntryAndRepeatsPlayFromTheCache) {
  for (int32_t i = 0; i < 10; ++i) {
    // At most four effects play at once, so play_sound would fall silent partway through the ten.
    // This call cuts an older effect instead, so each name is started and gets its entry.
    play_sound_any_channel(EFFECTS[i], 1);
    EXPECT_EQ(sample_cache_current, 9 - i) << EFFECTS[i];  // the start-up ages fill from the back
  }
  play_sound_any_channel(EFFECTS[10], 1);
  // Ten loads filled entries 9 down to 0, so entry 9, with fire.wav, is now the oldest and gives
  // way.
  EXPECT_EQ(sample_cache_current, 9);
  EXPECT_STREQ(sample_cache_entries[9].name, "theatre.wav");
  // The second effect is still cached: it plays with its file gone.
  remove_file(EFFECTS[1]);
  fake_audio.advance(1000);
  play_sound(EFFECTS[1], 1);
  EXPECT_EQ(effect_on(0), EFFECTS[1]);
  EXPECT_EQ(fake_stream_of(0)->history, pcm_of(EFFECTS[1]));
  // The first one was replaced: without its file it is read again and fails.
  remove_file(EFFECTS[0]);
  play_sound(EFFECTS[0], 1);
  EXPECT_EQ(effect_on(1), "");
  EXPECT_STREQ(sample_cache_entries[sample_cache_current].name, "unused.wav");
}

TEST_F(SoundControl, MissingEffectBecomesUnusedAndIsRefilledFirst) {
  play_sound("fire.wav", 1);
  play_sound("nosuch.wav", 1);
  const int32_t failed = sample_cache_current;
  EXPECT_STREQ(sample_cache_entries[failed].name, "unused.wav");
  // An age of 1000 lies far above the start-up ages of 0 to 9, so the failed entry is picked
  // before those that hold a real sound.
  EXPECT_EQ(sample_cache_entries[failed].age, 1000);
  EXPECT_EQ(fake_stream_of(1), nullptr);
  play_sound("well.wav", 1);
  EXPECT_EQ(sample_cache_current, failed);
  EXPECT_STREQ(sample_cache_entries[failed].name, "well.wav");
  EXPECT_EQ(effect_on(1), "well.wav");
}

TEST_F(SoundControl, OversizedOrDamagedEffectsPlayNothing) {
  // 25000 samples and the 44-byte header make 25044 bytes, more than the 20000 of a cache entry.
  const std::vector<uint8_t> big = make_wav_u8(std::vector<uint8_t>(25000, 90), 22050);
  std::vector<uint8_t> damaged = read_file_bytes(mkdata_audio_folder() + "/fire.wav");
  damaged[8] = 'X';
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  } cases[] = {{"big.wav", big}, {"damaged.wav", damaged}, {"short.wav", {'R', 'I', 'F'}}};
  for (const Case& c : cases) {
    write_file(c.name, c.bytes);
    play_sound(c.name, 1);
    EXPECT_STREQ(sample_cache_entries[sample_cache_current].name, c.name);  // read, then refused
    for (int32_t ch = 0; ch < 4; ++ch) EXPECT_EQ(fake_stream_of(ch), nullptr) << c.name;
  }
  EXPECT_EQ(start_cached_sample(big.data(), static_cast<int32_t>(big.size()), 1), 3);
}

TEST_F(SoundControl, ClickCutsTheClickBefore) {
  play_positive_click_sample();
  ASSERT_NE(fake_stream_of(4), nullptr);
  EXPECT_EQ(fake_stream_of(4)->history, pcm_of("poscl.wav"));
  play_negative_click_sample();
  EXPECT_EQ(fake_stream_of(4)->history, pcm_of("negcl2.wav"));
  for (int32_t c = 0; c < 4; ++c) EXPECT_EQ(fake_stream_of(c), nullptr);
  settings.sound_enabled = 0;
  // Lets the second click run out; otherwise handle 5 would still be playing and the check below
  // could not tell whether the disabled click had started.
  fake_audio.advance(1000);
  play_positive_click_sample();
  EXPECT_EQ(sample_status(5), HANDLE_DONE);
}

TEST_F(SoundControl, VoiceClipsByNumber) {
  // Clips 0 to 29 are a01 to a30, 30 to 59 are b01 to b30, and 60 to 103 are c01 to c44: clip 103
  // is 103 - 60 + 1 = 44 in the c group. Numbers just outside that range play nothing.
  struct Case {
    int32_t clip;
    const char* name;  // "" when nothing plays
  } cases[] = {{0, "a01.raw"}, {29, "a30.raw"}, {30, "b01.raw"}, {59, "b30.raw"},
               {60, "c01.raw"}, {103, "c44.raw"}, {-1, ""},       {104, ""}};
  for (const Case& c : cases) {
    // A clip still playing would make the driver ignore the next one, and a name left from the
    // round before could pass for this round's, so both are cleared first.
    voice_clip_stop();
    voice_clip_name[0] = 0;
    play_voice_clip_by_index(c.clip);
    EXPECT_STREQ(voice_clip_name, c.name) << c.clip;
    EXPECT_EQ(voice_clip_playing, c.name[0] != 0 ? 1 : 0) << c.clip;
  }
  voice_clip_stop();
  settings.speech_enabled = 0;
  apply_sound_volume();  // the speech switch reaches the driver with the settings
  play_voice_clip_by_index(0);
  EXPECT_EQ(voice_clip_playing, 0);
}

TEST_F(SoundControl, StoppingEffectsKeepsClicksAndSpeechStoppingAllEndsThem) {
  play_sound("fire.wav", 1);
  play_sound("well.wav", 1);
  play_positive_click_sample();
  play_voice_clip_by_index(5);
  stop_effect_samples();
  EXPECT_EQ(sample_status(1), HANDLE_DONE);
  EXPECT_EQ(sample_status(2), HANDLE_DONE);
  EXPECT_EQ(sample_status(5), HANDLE_PLAYING);
  EXPECT_EQ(voice_clip_playing, 1);
  play_sound("fire.wav", 1);
  stop_all_samples();
  for (int32_t h = 1; h <= 6; ++h) EXPECT_NE(sample_status(h), HANDLE_PLAYING) << h;
  EXPECT_EQ(voice_clip_playing, 0);
  EXPECT_EQ(fake_stream_of(5), nullptr);
}

// The settings file is the player's: counts and volumes outside their ranges are clamped.
TEST_F(SoundControl, SettingsOutOfRangeAreClamped) {
  // play_sound drops a sound that finds no free channel, so six calls in a row leave as many
  // effects playing as the clamped count allows: 9 becomes 4 and -3 becomes 0.
  struct Case {
    int32_t channels;
    int32_t effects_played;  // distinct effects heard when playing six in a row
  } cases[] = {{9, 4}, {4, 4}, {1, 1}, {0, 0}, {-3, 0}};
  for (const Case& c : cases) {
    stop_effect_samples();
    settings.effect_channel_count = c.channels;
    next_effect_handle = 7;  // left over from a larger count
    for (int32_t i = 0; i < 6; ++i) play_sound(EFFECTS[i], 1);
    int32_t playing = 0;
    for (int32_t ch = 0; ch < 4; ++ch) playing += sample_status(ch + 1) == HANDLE_PLAYING;
    EXPECT_EQ(playing, c.effects_played) << c.channels;
    EXPECT_NE(sample_status(5), HANDLE_PLAYING) << c.channels;  // the click handle is never an effect's
    if (c.effects_played > 0) {
      // The index left at 7 must come down below the clamped count, or effects could reach past
      // their own handles. With a count of 0 no index fits, so the check is skipped.
      EXPECT_LT(next_effect_handle, c.effects_played) << c.channels;
    }
  }
  // The percentage is scaled to 0 to 127 in whole numbers before it becomes a gain: 50 * 127 / 100
  // = 63.5, cut to 63, gives 63 / 127. The largest 32-bit value has to be clamped before such a
  // multiplication, which would overflow.
  struct Volume {
    int32_t setting;
    float gain;
  } volumes[] = {{100, 1.0f}, {50, 63.0f / 127.0f}, {1000, 1.0f}, {-5, 0.0f}, {2147483647, 1.0f}};
  for (const Volume& v : volumes) {
    settings.sound_volume = v.setting;
    apply_sound_volume();
    for (int32_t ch = 0; ch < 8; ++ch) EXPECT_FLOAT_EQ(audio_slots[ch].gain, v.gain) << v.setting << " " << ch;
    EXPECT_FLOAT_EQ(audio_slots[8].gain, 1.0f);
  }
  settings.music_volume = 400;
  sync_sound_flags();
  EXPECT_EQ(music_volume, 100);
  settings.music_volume = -1;
  sync_sound_flags();
  EXPECT_EQ(music_volume, 0);
}

TEST_F(SoundControl, FlagsFollowTheSettings) {
  settings.sound_enabled = 0;
  settings.speech_enabled = 0;
  settings.music_enabled = 0;
  settings.music_volume = 40;
  sync_sound_flags();
  EXPECT_EQ(sound_enabled, 0);
  EXPECT_EQ(speech_enabled, 0);
  EXPECT_EQ(music_enabled, 0);
  EXPECT_EQ(music_volume, 40);
  play_sound("fire.wav", 1);
  EXPECT_EQ(fake_stream_of(0), nullptr);
  // The start-up opens everything whatever the settings said, and the settings file decides later.
  stop_sound();
  start_sound();
  // start_sound itself writes the switches back to 1, so settings read before it would lose
  // theirs; they have to be applied after the start-up.
  EXPECT_EQ(settings.sound_enabled, 1);
  EXPECT_EQ(settings.music_enabled, 1);
  EXPECT_EQ(sound_enabled, 1);
  EXPECT_EQ(music_ready, 1);
}

TEST_F(SoundControl, NoDeviceKeepsTheGameSilent) {
  stop_sound();
  // fail_open acts when the device is opened, so the sound already running has to be stopped
  // first.
  fake_audio.fail_open = true;
  start_sound();
  EXPECT_EQ(digital_ready, 0);
  EXPECT_EQ(music_ready, 0);
  EXPECT_EQ(settings.sound_enabled, 0);  // the driver switched them off
  EXPECT_EQ(settings.music_enabled, 0);
  play_sound("fire.wav", 1);
  play_negative_click_sample();
  play_music_file("cityprov.xmi", 0);
  EXPECT_EQ(audio_slot_count, 0);
}

}  // namespace
