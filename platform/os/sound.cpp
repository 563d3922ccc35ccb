// ALSA playback. One worker thread at a time plays the asynchronous sound; a new request stops it.
#include "platform/os/sound.h"

#include <alsa/asoundlib.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/os/wav_image.h"

namespace {

// alsa-lib prints its errors to stderr; a missing device is an ordinary result here.
void SilentAlsaErrors(const char*, int, const char*, int, const char*, ...) {}

snd_pcm_t* OpenPcm(unsigned channels, unsigned rate, snd_pcm_format_t format) {
  // The error handler is global to alsa-lib, so it is installed once, before the first open, even
  // when several threads arrive together.
  static std::once_flag quiet;
  std::call_once(quiet, [] { snd_lib_error_set_handler(SilentAlsaErrors); });
  snd_pcm_t* pcm = nullptr;
  if (snd_pcm_open(&pcm, SoundDeviceName(), SND_PCM_STREAM_PLAYBACK, 0) < 0) return nullptr;
  // 100 ms of latency: short enough for a key beep, long enough not to underrun.
  if (snd_pcm_set_params(pcm, format, SND_PCM_ACCESS_RW_INTERLEAVED, channels, rate, 1, 100000) < 0) {
    snd_pcm_close(pcm);
    return nullptr;
  }
  return pcm;
}

// Writes all frames unless `stop` is raised; recovers from underruns.
void WriteFrames(snd_pcm_t* pcm, const uint8_t* data, snd_pcm_uframes_t frames, size_t frame_bytes,
                 const std::atomic<bool>* stop) {
  while (frames > 0 && !(stop != nullptr && stop->load())) {
    // Small chunks bound how long a stop request waits to be seen: 1024 frames last about 23 ms at
    // 44100 Hz.
    const snd_pcm_uframes_t chunk = frames < 1024 ? frames : 1024;
    snd_pcm_sframes_t written = snd_pcm_writei(pcm, data, chunk);
    // A successful recovery counts as zero frames written, so the same chunk is tried again; a
    // failed one ends playback.
    if (written < 0) written = snd_pcm_recover(pcm, static_cast<int>(written), 1) < 0 ? -1 : 0;
    if (written < 0) return;
    data += static_cast<size_t>(written) * frame_bytes;
    frames -= static_cast<snd_pcm_uframes_t>(written);
  }
  if (stop != nullptr && stop->load()) {
    // Drop discards what is still buffered, so a stopped sound ends at once; drain waits until the
    // buffer has been played.
    snd_pcm_drop(pcm);
  } else {
    snd_pcm_drain(pcm);
  }
}

// Owns the single worker thread. `mutex_` serialises Start and Stop, and the worker never takes
// it, so joining while holding it cannot deadlock. The worker reads `stop_` through this object,
// which is why the destructor joins it first.
class AsyncPlayer {
 public:
  ~AsyncPlayer() { Stop(); }

  void Stop() {
    std::lock_guard<std::mutex> lock(mutex_);
    StopLocked();
  }

  // Takes ownership of `pcm` and plays `samples` on the worker thread.
  void Start(snd_pcm_t* pcm, std::vector<uint8_t> samples, size_t frame_bytes) {
    std::lock_guard<std::mutex> lock(mutex_);
    StopLocked();
    // Cleared only after the old worker has been joined; clearing it earlier could let that worker
    // miss the request and play on.
    stop_.store(false);
    worker_ = std::thread([this, pcm, samples = std::move(samples), frame_bytes] {
      WriteFrames(pcm, samples.data(), samples.size() / frame_bytes, frame_bytes, &stop_);
      snd_pcm_close(pcm);
    });
  }

 private:
  // The caller must hold `mutex_`. A worker that has finished by itself is still joinable and must
  // be joined before `worker_` is assigned again.
  void StopLocked() {
    stop_.store(true);
    if (worker_.joinable()) worker_.join();
  }

  std::mutex mutex_;
  std::thread worker_;
  std::atomic<bool> stop_{false};
};

AsyncPlayer& Player() {
  static AsyncPlayer player;
  return player;
}

}  // namespace

const char* SoundDeviceName() {
  const char* name = std::getenv("BELMARIN_SOUND_DEVICE");
  return name != nullptr && name[0] != '\0' ? name : "default";
}

BOOL sndPlaySound(const void* sound, UINT flags) {
  if (sound == nullptr) {
    Player().Stop();
    return TRUE;
  }
  if ((flags & SND_MEMORY) == 0) return FALSE;
  WavImage wav;
  // The image's size is in its RIFF header; ParseWavImage checks every chunk against it.
  const auto* bytes = static_cast<const uint8_t*>(sound);
  if (bytes[0] != 'R' || bytes[1] != 'I' || bytes[2] != 'F' || bytes[3] != 'F') return FALSE;
  // The RIFF size is little-endian and excludes the 8 bytes before its payload: 24 08 00 00 (hex)
  // is 2084, so the image has 2092 bytes.
  const size_t size = 8 + (bytes[4] | (bytes[5] << 8) | (bytes[6] << 16) | (static_cast<size_t>(bytes[7]) << 24));
  if (!ParseWavImage(sound, size, &wav)) return FALSE;

  // Stops the old sound before opening, since a device without mixing may refuse a second stream.
  // An image rejected above leaves the old sound playing.
  Player().Stop();
  const snd_pcm_format_t format = wav.bits_per_sample == 8 ? SND_PCM_FORMAT_U8 : SND_PCM_FORMAT_S16_LE;
  snd_pcm_t* pcm = OpenPcm(wav.channels, wav.samples_per_second, format);
  if (pcm == nullptr) return FALSE;
  const size_t frame_bytes = static_cast<size_t>(wav.channels) * (wav.bits_per_sample / 8);
  // Drops a trailing partial frame: with 4-byte frames, 1003 data bytes give 1000 usable ones.
  const size_t usable = wav.data_bytes - wav.data_bytes % frame_bytes;
  if ((flags & SND_ASYNC) == 0) {
    WriteFrames(pcm, wav.data, usable / frame_bytes, frame_bytes, nullptr);
    snd_pcm_close(pcm);
    return TRUE;
  }
  Player().Start(pcm, std::vector<uint8_t>(wav.data, wav.data + usable), frame_bytes);
  return TRUE;
}

BOOL Beep(DWORD frequency, DWORD duration) {
  if (frequency < 37 || frequency > 32767) return FALSE;
  constexpr unsigned kRate = 44100;
  snd_pcm_t* pcm = OpenPcm(1, kRate, SND_PCM_FORMAT_S16_LE);
  if (pcm == nullptr) return FALSE;
  // 100 ms gives 4410 samples.
  const size_t count = static_cast<size_t>(kRate) * duration / 1000;
  std::vector<int16_t> tone(count);
  for (size_t i = 0; i < count; ++i) {
    // The amplitude of 8000 is about a quarter of the 16-bit full scale.
    tone[i] = static_cast<int16_t>(8000.0 * std::sin(2.0 * M_PI * frequency * static_cast<double>(i) / kRate));
  }
  WriteFrames(pcm, reinterpret_cast<const uint8_t*>(tone.data()), count, sizeof(int16_t), nullptr);
  snd_pcm_close(pcm);
  return TRUE;
}
