// Scan-conversion inner loop: an SSE2 body (the x86-64 baseline, so no dispatch is needed) and its
// scalar twin, which other architectures use.
#include "engine/conversion/conversion_kernel.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// One pixel: the weighted sum of its four samples.
inline uint8_t InterpolateStep(const ConversionStep& step, const int16_t (*weights)[4],
                               const uint8_t* previous, const uint8_t* current) {
  const int s = step.SampleOffset / 4;
  const int16_t* w = weights[step.CellOffset / 8];
  const int32_t value = (current[s] * w[0] + previous[s] * w[1] + current[s + 1] * w[2] +
                         previous[s + 1] * w[3] + 8192) >> 15;
  return static_cast<uint8_t>(value);
}

#if defined(__SSE2__)
// The samples of the pair interleaved as 16-bit values: later vector's sample k at 2k, earlier
// vector's at 2k + 1. The four values from 2s on are those a pixel at sample s weighs, in the
// lane order of a weight cell, so one 64-bit load at byte offset 4s fetches them.
alignas(16) int16_t PairSamples[2 * 512];
#endif

}  // namespace

void DecodeRunList(const uint32_t* entries, int count, int first_sample, ConversionStep* steps) {
  int s = first_sample;
  for (int n = 0; n < count; ++n) {
    const uint32_t entry = entries[n];
    steps[n].Pixel = (entry >> 8) & 0x7FFFFFu;
    steps[n].SampleOffset = static_cast<uint16_t>(4 * s);
    steps[n].CellOffset = static_cast<uint16_t>(8 * (entry & 0xFFu));
    s += static_cast<int>(entry >> 31);
  }
}

void ConvertPairStepsScalar(const ConversionStep* steps, int count, int /*first_sample*/,
                            int /*last_sample*/, const int16_t (*weights)[4],
                            const uint8_t* previous, const uint8_t* current, uint8_t* output) {
  for (int n = 0; n < count; ++n) {
    output[steps[n].Pixel] = InterpolateStep(steps[n], weights, previous, current);
  }
}

#if defined(__SSE2__)

void ConvertPairSteps(const ConversionStep* steps, int count, int first_sample, int last_sample,
                      const int16_t (*weights)[4], const uint8_t* previous,
                      const uint8_t* current, uint8_t* output) {
  if (first_sample < 0 || last_sample > 510 || last_sample < first_sample) {
    ConvertPairStepsScalar(steps, count, first_sample, last_sample, weights, previous, current,
                           output);
    return;
  }
  // Interleave samples first_sample .. last_sample + 1: whole blocks of 16, then the rest.
  const __m128i zero = _mm_setzero_si128();
  const int end = last_sample + 2;
  int k = first_sample;
  for (; k + 16 <= end; k += 16) {
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(current + k));
    const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(previous + k));
    const __m128i lo = _mm_unpacklo_epi8(c, p);
    const __m128i hi = _mm_unpackhi_epi8(c, p);
    __m128i* out = reinterpret_cast<__m128i*>(PairSamples + 2 * k);
    _mm_storeu_si128(out, _mm_unpacklo_epi8(lo, zero));
    _mm_storeu_si128(out + 1, _mm_unpackhi_epi8(lo, zero));
    _mm_storeu_si128(out + 2, _mm_unpacklo_epi8(hi, zero));
    _mm_storeu_si128(out + 3, _mm_unpackhi_epi8(hi, zero));
  }
  for (; k < end; ++k) {
    PairSamples[2 * k] = current[k];
    PairSamples[2 * k + 1] = previous[k];
  }

  const char* const sample_bytes = reinterpret_cast<const char*>(PairSamples);
  const char* const weight_bytes = reinterpret_cast<const char*>(weights);
  auto load64 = [](const char* p) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)); };
  const __m128i round = _mm_set1_epi32(8192);
  const __m128i low_byte = _mm_set1_epi32(0xFF);
  int n = 0;
  // Main loop: four pixels per step. Each multiply-add gives two partial sums per pixel; the
  // shuffles pair them up so that one add completes all four.
  for (; n + 4 <= count; n += 4) {
    const ConversionStep* const st = steps + n;
    const __m128i q01 = _mm_unpacklo_epi64(load64(sample_bytes + st[0].SampleOffset),
                                           load64(sample_bytes + st[1].SampleOffset));
    const __m128i q23 = _mm_unpacklo_epi64(load64(sample_bytes + st[2].SampleOffset),
                                           load64(sample_bytes + st[3].SampleOffset));
    const __m128i w01 = _mm_unpacklo_epi64(load64(weight_bytes + st[0].CellOffset),
                                           load64(weight_bytes + st[1].CellOffset));
    const __m128i w23 = _mm_unpacklo_epi64(load64(weight_bytes + st[2].CellOffset),
                                           load64(weight_bytes + st[3].CellOffset));
    const __m128 m01 = _mm_castsi128_ps(_mm_madd_epi16(q01, w01));
    const __m128 m23 = _mm_castsi128_ps(_mm_madd_epi16(q23, w23));
    const __m128i even = _mm_castps_si128(_mm_shuffle_ps(m01, m23, _MM_SHUFFLE(2, 0, 2, 0)));
    const __m128i odd = _mm_castps_si128(_mm_shuffle_ps(m01, m23, _MM_SHUFFLE(3, 1, 3, 1)));
    __m128i sums = _mm_srai_epi32(_mm_add_epi32(_mm_add_epi32(even, odd), round), 15);
    // The low byte of each sum: mask before the (saturating) packs so that they keep it.
    sums = _mm_and_si128(sums, low_byte);
    sums = _mm_packus_epi16(_mm_packs_epi32(sums, sums), sums);
    const uint32_t bytes = static_cast<uint32_t>(_mm_cvtsi128_si32(sums));
    output[st[0].Pixel] = static_cast<uint8_t>(bytes);
    output[st[1].Pixel] = static_cast<uint8_t>(bytes >> 8);
    output[st[2].Pixel] = static_cast<uint8_t>(bytes >> 16);
    output[st[3].Pixel] = static_cast<uint8_t>(bytes >> 24);
  }
  // Remainder: run lists come in multiples of 8, but any count is handled.
  for (; n < count; ++n) {
    output[steps[n].Pixel] = InterpolateStep(steps[n], weights, previous, current);
  }
}

#else

void ConvertPairSteps(const ConversionStep* steps, int count, int first_sample, int last_sample,
                      const int16_t (*weights)[4], const uint8_t* previous,
                      const uint8_t* current, uint8_t* output) {
  ConvertPairStepsScalar(steps, count, first_sample, last_sample, weights, previous, current,
                         output);
}

#endif
