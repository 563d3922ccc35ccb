/*
 * Builds WAV images in memory and feeds them to the parser and to the sound calls. MakeWav
 * computes the header fields from its arguments, so a test can change one property and leave the
 * rest consistent. The parser tests need no sound device, and the playback tests expect refusals,
 * apart from the stop request.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/os/sound.h"
#include "platform/os/wav_image.h"

namespace {

// A minimal WAV image: fmt chunk, optional extra chunk, data chunk.
std::string MakeWav(uint16_t format, uint16_t channels, uint16_t bits, uint32_t data_bytes, bool extra_chunk) {
  // The bytes go out lowest first whatever the machine's own order: 22050 is 0x5622 and becomes 22
  // 56 00 00.
  auto le32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
  auto le16 = [](uint16_t v) { return std::string{char(v), char(v >> 8)}; };
  std::string body = "WAVE";
  // For 2 channels of 16 bits a frame takes 4 bytes, which gives 88200 bytes per second.
  body += "fmt " + le32(16) + le16(format) + le16(channels) + le32(22050) + le32(22050u * channels * bits / 8) +
          le16(static_cast<uint16_t>(channels * bits / 8)) + le16(bits);
  // The size field says 5 and leaves out the padding byte; a parser that skipped just 5 bytes
  // would look for the next chunk one byte early and miss the data.
  if (extra_chunk) body += "LIST" + le32(5) + "INFOx" + std::string(1, '\0');  // odd size, padded
  body += "data" + le32(data_bytes) + std::string(data_bytes, '\x10');
  // The RIFF size leaves out its own 8 bytes: 100 data bytes without the extra chunk give 136, in
  // an image of 144 bytes.
  return "RIFF" + le32(static_cast<uint32_t>(body.size())) + body;
}

TEST(ParseWavImage, AcceptsPcmAndSkipsOtherChunks) {
  const std::string wav = MakeWav(1, 2, 16, 400, true);
  WavImage parsed;
  ASSERT_TRUE(ParseWavImage(wav.data(), wav.size(), &parsed));
  EXPECT_EQ(parsed.channels, 2);
  EXPECT_EQ(parsed.samples_per_second, 22050u);
  EXPECT_EQ(parsed.bits_per_sample, 16);
  EXPECT_EQ(parsed.data_bytes, 400u);
  // The result points into the caller's buffer, so the image must outlive it. The data chunk comes
  // last, hence the count back from the end.
  EXPECT_EQ(parsed.data, reinterpret_cast<const uint8_t*>(wav.data()) + wav.size() - 400);
}

TEST(ParseWavImage, RejectsBadImages) {
  const std::string good = MakeWav(1, 1, 8, 100, false);
  // The sizes are whole frames, 120 bytes being 10 frames of six channels and 99 being 33 samples
  // of 24 bits, so the format alone is the reason to refuse. The cut image still announces 100
  // data bytes but holds 99.
  const struct {
    const char* what;
    std::string image;
  } cases[] = {
      {"compressed format", MakeWav(2, 1, 16, 100, false)},
      {"six channels", MakeWav(1, 6, 16, 120, false)},
      {"24-bit samples", MakeWav(1, 1, 24, 99, false)},
      {"data chunk runs past the end", good.substr(0, good.size() - 1)},
      {"not RIFF", "RIFX" + good.substr(4)},
      {"too short", good.substr(0, 10)},
  };
  for (const auto& c : cases) {
    WavImage parsed;
    EXPECT_FALSE(ParseWavImage(c.image.data(), c.image.size(), &parsed)) << c.what;
  }
}

// Machines without a sound card (CI) must see a clean failure, so that callers fall back to Beep.
TEST(SndPlaySound, ReportsFailureWithoutDevice) {
  setenv("BELMARIN_SOUND_DEVICE", "belmarin_no_such_device", 1);
  const std::string wav = MakeWav(1, 2, 16, 4000, false);
  EXPECT_FALSE(sndPlaySound(wav.data(), SND_ASYNC | SND_MEMORY));
  EXPECT_FALSE(Beep(1000, 100));
}

TEST(SndPlaySound, RejectsWhatItCannotPlay) {
  const std::string wav = MakeWav(2, 2, 16, 4000, false);
  EXPECT_FALSE(sndPlaySound(wav.data(), SND_ASYNC | SND_MEMORY));  // not PCM
  const std::string pcm = MakeWav(1, 2, 16, 4000, false);
  EXPECT_FALSE(sndPlaySound(pcm.data(), SND_ASYNC));              // named sounds do not exist
  EXPECT_TRUE(sndPlaySound(nullptr, 0));                          // stopping is always possible
  EXPECT_FALSE(Beep(20, 100));                                    // below the audible range
}

}  // namespace
