// Sound output through ALSA: an in-memory WAV played asynchronously, and a tone.
#pragma once

#include "platform/os/platform_api.h"
#include "platform/os/win_types.h"

constexpr UINT SND_SYNC = 0x0000;
constexpr UINT SND_ASYNC = 0x0001;
constexpr UINT SND_NODEFAULT = 0x0002;
constexpr UINT SND_MEMORY = 0x0004;

// Plays the WAV image at `sound` (SND_MEMORY is required: there are no named system sounds).
// A sound still playing is stopped first; a null sound only stops it. With SND_ASYNC the call
// returns once the device is open and playback has started on a worker thread; without it, when
// playback has finished. Returns FALSE when the image is not PCM WAV or no sound device can be
// opened (as on a machine without sound card), so that the caller can fall back to Beep.
// The image is copied; the caller may free it at once. Any thread.
BELMARIN_API BOOL sndPlaySound(const void* sound, UINT flags);

// Plays a sine tone of `frequency` Hz (37..32767) for `duration` ms and returns when it has been
// played. FALSE when the arguments are out of range or no sound device can be opened.
BELMARIN_API BOOL Beep(DWORD frequency, DWORD duration);

// ALSA device name used by both calls; "default" unless BELMARIN_SOUND_DEVICE is set.
BELMARIN_API const char* SoundDeviceName();
