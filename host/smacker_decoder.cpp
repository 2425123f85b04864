// SPDX-License-Identifier: MIT
// Smacker films on FFmpeg: the Smacker demuxer over a memory reader, its video decoder, and
// the audio decoder of track 0. The only file of the program that includes FFmpeg.
#include "host/smacker_decoder.h"

#include <algorithm>
#include <cstring>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/log.h>
}

namespace {

// The fixed part of a Smacker header, and where its fields lie.
constexpr size_t HEADER_BYTES = 104;
// Byte offsets of little-endian 32-bit fields, read through le32. The furthest ends at 76, inside
// the 104 bytes that read_header requires.
constexpr size_t AT_WIDTH = 4, AT_HEIGHT = 8, AT_FRAMES = 12, AT_RATE = 16, AT_FLAGS = 20;
constexpr size_t AT_TREE_SIZE = 52, AT_TRACKS = 72;
// With this bit set, the film holds one frame more than its count field says.
constexpr uint32_t RING_FRAME = 0x01;
constexpr uint32_t MAX_FRAMES = 0xFFFFFF;  // the demuxer's own limit
// Track flags (the fourth byte of each track's rate); packed and plain PCM decode alike.
constexpr uint8_t TRACK_16_BITS = 0x20, TRACK_STEREO = 0x10;
constexpr uint8_t TRACK_BINK = 0x08 | 0x04;  // a transform codec whose output we cannot queue
constexpr int IO_BUFFER_BYTES = 4096;

// Built from single bytes, so it works at any alignment and in either byte order: 10 27 00 00 in
// hex gives 0x2710, or 10000.
uint32_t le32(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

// Reads the header ourselves: FFmpeg would allocate for whatever frame count and tree size
// it is told before finding that the file is too short to hold them.
bool read_header(const uint8_t* bytes, size_t size, SmackerInfo& info) {
  // This has to come first, because the reads below use fixed offsets without testing the size
  // again.
  if (size < HEADER_BYTES) return false;
  if (std::memcmp(bytes, "SMK2", 4) != 0 && std::memcmp(bytes, "SMK4", 4) != 0) return false;
  info = SmackerInfo{};
  info.width = le32(bytes + AT_WIDTH);
  info.height = le32(bytes + AT_HEIGHT);
  // Held in 64 bits, so that neither the extra ring frame nor the sum in the size test can wrap.
  uint64_t frames = le32(bytes + AT_FRAMES);
  if (le32(bytes + AT_FLAGS) & RING_FRAME) ++frames;
  const uint64_t trees = le32(bytes + AT_TREE_SIZE);
  // The file must have room for the header, five bytes a frame and the trees: 100 frames with 2000
  // bytes of trees need 104 + 500 + 2000 = 2604 bytes.
  if (frames > MAX_FRAMES || HEADER_BYTES + frames * 5 + trees > size) return false;
  info.frame_count = static_cast<uint32_t>(frames);
  // Positive: milliseconds a frame; negative: hundredths of a millisecond; none: 10 a second.
  const int64_t rate = static_cast<int32_t>(le32(bytes + AT_RATE));
  // The result is in microseconds: a rate of 100 gives 100000, and -6667 gives 66670, about 15
  // frames a second. The 64-bit rate lets even the lowest 32-bit value be negated.
  info.us_per_frame = rate > 0 ? static_cast<double>(rate) * 1000.0
                      : rate < 0 ? static_cast<double>(-rate) * 10.0
                                 : 100000.0;
  // The top byte holds the flags and the lower 24 bits the sample rate: 0x70005622 means 16-bit
  // stereo at 22050 a second.
  const uint32_t track0 = le32(bytes + AT_TRACKS);
  const uint8_t flags = static_cast<uint8_t>(track0 >> 24);
  info.audio_rate = static_cast<int32_t>(track0 & 0xFFFFFF);
  info.has_audio = info.audio_rate != 0 && (flags & TRACK_BINK) == 0;
  info.audio_channels = flags & TRACK_STEREO ? 2 : 1;
  info.audio_bits = flags & TRACK_16_BITS ? 16 : 8;
  return true;
}

// Frames are allocated cleared, so blocks a damaged film never paints read as colour 0.
int cleared_buffer(AVCodecContext* context, AVFrame* frame, int flags) {
  const int got = avcodec_default_get_buffer2(context, frame, flags);
  if (got >= 0 && frame->data[0] && frame->linesize[0] > 0) {
    // The line size includes any padding, so whole rows are cleared. Sound frames pass through
    // here as well, but their height is 0 and nothing is cleared.
    std::memset(frame->data[0], 0, static_cast<size_t>(frame->linesize[0]) * static_cast<size_t>(frame->height));
  }
  return got;
}

// Returns an opened decoder that the caller must free, or null with nothing left allocated.
AVCodecContext* open_decoder(const AVStream* stream) {
  const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
  if (!codec) return nullptr;
  AVCodecContext* context = avcodec_alloc_context3(codec);
  if (!context) return nullptr;
  // Set before the decoder is opened, so that its first buffer already comes from cleared_buffer.
  context->get_buffer2 = cleared_buffer;
  if (avcodec_parameters_to_context(context, stream->codecpar) < 0 || avcodec_open2(context, codec, nullptr) < 0) {
    avcodec_free_context(&context);
    return nullptr;
  }
  return context;
}

}  // namespace

// One open film. The bytes are borrowed and must outlive it, because packets are read from them
// throughout decoding; the FFmpeg objects are owned and freed by the destructor. The reader's
// callbacks hold a pointer to this object, so it must stay at one address.
struct SmackerFilm {
  const uint8_t* bytes = nullptr;
  int64_t size = 0;
  int64_t position = 0;  // of the memory reader
  SmackerInfo info{};
  AVIOContext* io = nullptr;
  AVFormatContext* format = nullptr;
  AVCodecContext* video = nullptr;
  AVCodecContext* audio = nullptr;
  AVPacket* packet = nullptr;
  AVFrame* frame = nullptr;
  int video_stream = -1;
  int audio_stream = -1;  // track 0's stream, -1 when it has none
  // Set by smacker_first; from then on, picture and sound can no longer be switched on or off.
  bool started = false;
  bool video_on = true;
  uint32_t decoded = 0;  // frames decoded so far
  // Palette indices, one byte a pixel, with rows packed to the film's width.
  std::vector<uint8_t> pixels;
  uint8_t palette[768] = {};
  // Interleaved PCM belonging to the latest frame only; decode_next empties it at its start.
  std::vector<uint8_t> sound;

  // The FFmpeg calls accept null members, so a film that failed halfway through opening can be
  // deleted too. The demuxer is closed before the reader it uses, and the custom I/O flag keeps it
  // from closing that reader itself.
  ~SmackerFilm() {
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&audio);
    avcodec_free_context(&video);
    avformat_close_input(&format);
    // FFmpeg may have replaced the buffer given at the start, so the current one is freed through
    // io. avio_context_free does not free it.
    if (io) av_freep(&io->buffer);
    avio_context_free(&io);
  }
};

namespace {

int read_memory(void* opaque, uint8_t* buffer, int length) {
  auto* film = static_cast<SmackerFilm*>(opaque);
  if (length <= 0 || film->position >= film->size) return AVERROR_EOF;
  // A read near the end is cut short: with 100 bytes left, a request for 4096 returns 100, and the
  // next one returns end of file.
  const int64_t n = std::min<int64_t>(length, film->size - film->position);
  std::memcpy(buffer, film->bytes + film->position, static_cast<size_t>(n));
  film->position += n;
  return static_cast<int>(n);
}

int64_t seek_memory(void* opaque, int64_t offset, int whence) {
  auto* film = static_cast<SmackerFilm*>(opaque);
  // AVSEEK_FORCE is a flag mixed into whence and has to be removed before the comparisons.
  whence &= ~AVSEEK_FORCE;
  // A question about the size, which must not move the position.
  if (whence == AVSEEK_SIZE) return film->size;
  // Limiting the offset first, together with the size limit in smacker_open_memory, keeps base +
  // offset from overflowing.
  if (offset < -film->size || offset > film->size) return AVERROR(EINVAL);
  const int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? film->position : whence == SEEK_END ? film->size : -1;
  // An unknown whence gave a base of -1 and is refused. Seeking exactly to the end is allowed;
  // reading there returns end of file.
  if (base < 0 || base + offset < 0 || base + offset > film->size) return AVERROR(EINVAL);
  film->position = base + offset;
  return film->position;
}

// Appends a decoded sound frame as interleaved PCM; planar frames are interleaved here.
void append_sound(SmackerFilm* film, const AVFrame* frame) {
  const auto format = static_cast<AVSampleFormat>(frame->format);
  const int channels = frame->ch_layout.nb_channels;
  const int bytes = av_get_bytes_per_sample(format);
  if (channels < 1 || frame->nb_samples <= 0 || !frame->data[0]) return;
  // Only 8-bit and 16-bit integer samples are kept; a frame in another format adds nothing.
  if (format != AV_SAMPLE_FMT_U8 && format != AV_SAMPLE_FMT_S16 && format != AV_SAMPLE_FMT_U8P &&
      format != AV_SAMPLE_FMT_S16P) {
    return;
  }
  const size_t samples = static_cast<size_t>(frame->nb_samples);
  if (!av_sample_fmt_is_planar(format)) {
    const auto* p = frame->data[0];
    // nb_samples counts per channel, so 1000 samples of 16-bit stereo make 1000 * 2 * 2 = 4000
    // bytes.
    film->sound.insert(film->sound.end(), p, p + samples * static_cast<size_t>(channels * bytes));
    return;
  }
  for (size_t s = 0; s < samples; ++s) {
    for (int c = 0; c < channels; ++c) {
      // Each channel has its own plane. Taking one sample from each in turn gives left, right,
      // left, right for stereo.
      const uint8_t* p = frame->extended_data[c] + s * static_cast<size_t>(bytes);
      film->sound.insert(film->sound.end(), p, p + bytes);
    }
  }
}

// A sound packet that does not decode is dropped; the picture goes on without it.
void decode_sound(SmackerFilm* film) {
  // An empty packet would tell the decoder that the stream has ended, so it is not sent.
  if (film->packet->size <= 0 || avcodec_send_packet(film->audio, film->packet) < 0) return;
  // One packet may give several frames, so the decoder is drained. The frame object is shared with
  // the picture and is released after each use.
  while (avcodec_receive_frame(film->audio, film->frame) >= 0) {
    append_sound(film, film->frame);
    av_frame_unref(film->frame);
  }
}

bool take_picture(SmackerFilm* film) {
  const AVFrame* f = film->frame;
  // The size must match the header, since callers go by smacker_info, and data[1] must be there
  // because it holds the palette.
  if (f->format != AV_PIX_FMT_PAL8 || f->width != static_cast<int>(film->info.width) ||
      f->height != static_cast<int>(film->info.height) || !f->data[0] || !f->data[1] || f->linesize[0] < f->width) {
    return false;
  }
  const size_t w = film->info.width, h = film->info.height;
  film->pixels.resize(w * h);
  for (size_t row = 0; row < h; ++row) {
    // Decoder rows may be padded: with a width of 320 and a line size of 352, row 2 is read from
    // 704 and written to 640.
    std::memcpy(film->pixels.data() + row * w, f->data[0] + row * static_cast<size_t>(f->linesize[0]), w);
  }
  // FFmpeg's palette entries are 32-bit 0xAARRGGBB in the machine's order.
  for (int i = 0; i < 256; ++i) {
    uint32_t argb;
    std::memcpy(&argb, f->data[1] + 4 * i, 4);
    // Stored as red, green, blue with alpha dropped: 0xFF102030 becomes 0x10, 0x20, 0x30.
    film->palette[3 * i] = static_cast<uint8_t>(argb >> 16);
    film->palette[3 * i + 1] = static_cast<uint8_t>(argb >> 8);
    film->palette[3 * i + 2] = static_cast<uint8_t>(argb);
  }
  return true;
}

// The header's count decides which frame is last: of three frames, the first two return
// SMACKER_MORE and the third SMACKER_LAST.
int32_t count_frame(SmackerFilm* film) {
  ++film->decoded;
  return film->decoded >= film->info.frame_count ? SMACKER_LAST : SMACKER_MORE;
}

// Reads packets up to the next picture; the sound packets before it are this frame's sound.
int32_t decode_next(SmackerFilm* film) {
  film->sound.clear();
  for (;;) {
    // Running out of packets before a picture is an error, because the normal end is found by
    // counting frames.
    if (av_read_frame(film->format, film->packet) < 0) return SMACKER_ERROR;
    if (film->packet->stream_index == film->video_stream) {
      // With the picture off, its packets are still counted, so sound stays divided by frame and
      // the last frame is recognised.
      if (!film->video_on) {
        av_packet_unref(film->packet);
        return count_frame(film);
      }
      const int sent = avcodec_send_packet(film->video, film->packet);
      // The decoder keeps its own reference to the data it needs, so the packet can be released
      // before the result is checked.
      av_packet_unref(film->packet);
      if (sent < 0 || avcodec_receive_frame(film->video, film->frame) < 0) return SMACKER_ERROR;
      const bool ok = take_picture(film);
      av_frame_unref(film->frame);
      return ok ? count_frame(film) : SMACKER_ERROR;
    }
    // The audio decoder exists only while sound is enabled; otherwise a sound packet is just
    // released.
    if (film->audio && film->packet->stream_index == film->audio_stream) decode_sound(film);
    av_packet_unref(film->packet);
  }
}

}  // namespace

SmackerFilm* smacker_open_memory(const uint8_t* bytes, size_t size) {
  // This setting applies to FFmpeg in the whole process, not to this film alone.
  av_log_set_level(AV_LOG_QUIET);
  SmackerInfo info;
  if (!bytes || size > static_cast<size_t>(INT64_MAX / 4) || !read_header(bytes, size, info)) return nullptr;
  const AVInputFormat* demuxer = av_find_input_format("smk");
  if (!demuxer) return nullptr;
  auto* film = new SmackerFilm;
  film->bytes = bytes;
  film->size = static_cast<int64_t>(size);
  film->info = info;
  auto* buffer = static_cast<uint8_t*>(av_malloc(IO_BUFFER_BYTES));
  if (buffer) film->io = avio_alloc_context(buffer, IO_BUFFER_BYTES, 0, film, read_memory, nullptr, seek_memory);
  // The I/O context takes over the buffer only when it is created, so on failure the buffer is
  // freed here; av_free accepts null.
  if (!film->io) av_free(buffer);
  film->format = film->io ? avformat_alloc_context() : nullptr;
  if (film->format) {
    film->format->pb = film->io;
    film->format->flags |= AVFMT_FLAG_CUSTOM_IO;
    // On failure avformat_open_input frees the context itself.
    if (avformat_open_input(&film->format, nullptr, demuxer, nullptr) < 0) film->format = nullptr;
  }
  if (film->format) {
    for (unsigned i = 0; i < film->format->nb_streams; ++i) {
      AVStream* stream = film->format->streams[i];
      // Streams start out switched off. The picture's is turned on below, and the sound's only by
      // smacker_enable_audio.
      stream->discard = AVDISCARD_ALL;
      if (film->video_stream < 0 && stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) film->video_stream = static_cast<int>(i);
    }
    // Track 0's stream follows the picture's when the header gives it a rate.
    if (info.has_audio && film->format->nb_streams > 1 && film->video_stream == 0) film->audio_stream = 1;
  }
  if (film->video_stream >= 0) {
    AVStream* stream = film->format->streams[film->video_stream];
    stream->discard = AVDISCARD_DEFAULT;
    film->video = open_decoder(stream);
  }
  film->packet = av_packet_alloc();
  film->frame = av_frame_alloc();
  // Failures in the steps above all end here, and the destructor frees whatever had been made.
  if (!film->video || !film->packet || !film->frame) {
    delete film;
    return nullptr;
  }
  // The header may announce sound for which no stream was found, so the info is corrected before
  // callers read it.
  if (film->audio_stream < 0) film->info.has_audio = 0;
  return film;
}

void smacker_close(SmackerFilm* film) { delete film; }

const SmackerInfo* smacker_info(const SmackerFilm* film) { return film ? &film->info : nullptr; }

// Refused once the first frame has been asked for, so the choice holds for the whole film.
bool smacker_enable_video(SmackerFilm* film, bool on) {
  if (!film || film->started) return false;
  film->video_on = on;
  return true;
}

bool smacker_enable_audio(SmackerFilm* film, bool on) {
  if (!film || film->started || film->audio_stream < 0) return false;
  AVStream* stream = film->format->streams[film->audio_stream];
  if (!on) {
    // This also nulls the pointer, which is what makes decode_next skip sound packets.
    avcodec_free_context(&film->audio);
    stream->discard = AVDISCARD_ALL;
    return true;
  }
  // Enabling twice keeps the decoder already open. If none can be opened, the stream stays
  // discarded and the call returns false.
  if (!film->audio) film->audio = open_decoder(stream);
  stream->discard = film->audio ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
  return film->audio != nullptr;
}

int32_t smacker_first(SmackerFilm* film) {
  if (!film || film->started) return SMACKER_ERROR;
  // Set before decoding, so a failed first frame cannot be tried again: smacker_next also refuses
  // while decoded is 0.
  film->started = true;
  return decode_next(film);
}

int32_t smacker_next(SmackerFilm* film) {
  // Needs an earlier successful frame and refuses to go past the last one, so SMACKER_LAST is the
  // signal to stop.
  if (!film || !film->started || film->decoded == 0 || film->decoded >= film->info.frame_count) return SMACKER_ERROR;
  return decode_next(film);
}

// The pointer belongs to the film and its contents change with the next decoded picture, so a
// caller that needs them longer must copy them.
const uint8_t* smacker_video(const SmackerFilm* film) {
  return film && film->video_on && film->decoded > 0 ? film->pixels.data() : nullptr;
}

const uint8_t* smacker_palette(const SmackerFilm* film) {
  return film && film->video_on && film->decoded > 0 ? film->palette : nullptr;
}

// Null when the latest frame brought no sound. The next decode empties the buffer, so the data
// must be used or copied before then.
const uint8_t* smacker_audio(const SmackerFilm* film) {
  return film && !film->sound.empty() ? film->sound.data() : nullptr;
}

size_t smacker_audio_size(const SmackerFilm* film) { return film ? film->sound.size() : 0; }
