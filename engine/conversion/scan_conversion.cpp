// Scan conversion tables and the conversion of frames through them.
#include "engine/conversion/scan_conversion.h"

#include <cmath>
#include <cstring>

#include "engine/conversion/conversion_kernel.h"

ConversionTable ImageTable;
ConversionTable LabelTable;
ConversionTable* CurrentTable = &ImageTable;

namespace {

constexpr int32_t NoFirstSample = 16777215;
constexpr int ImageTableWidth = 512;
constexpr int ImageTableHeight = 384;
constexpr int LabelTableWidth = 256;
constexpr int LabelTableHeight = 192;
constexpr double ImageExponent = 1.2;
constexpr double LabelExponent = 100.0;  // makes the angular weight a step: nearest vector
constexpr uint8_t ImagePad = 0;
constexpr uint8_t LabelPad = 127;

// The geometry SetScanGeometry built last; all 0 at load.
struct {
  int32_t AngleKey;  // trunc(1000 x sector angle)
  int32_t Apex;
  int32_t Samples;
  int32_t Vectors;
} BuiltGeometry;

// Build scratch shared by both tables. A pixel pool node links the pixels of one bucket in raster
// order; a bucket holds the pixels of one vector pair that interpolate from one sample index.
struct PixelNode {
  int32_t Next;  // pixel id (row x width + column) of the next pixel in the bucket
  int32_t Cell;  // weight cell
};
struct PixelBucket {
  int32_t Count;
  int32_t First;
  int32_t Last;
};
PixelNode PixelPool[MaxTablePixels];
PixelBucket Buckets[MaxTableVectors][MaxTableSamples];

// The run lists of each table decoded for the conversion loop, entry for entry.
ConversionStep ImageSteps[MaxTableEntries];
ConversionStep LabelSteps[MaxTableEntries];

ConversionStep* StepsOf(const ConversionTable* table) {
  return table == &LabelTable ? LabelSteps : ImageSteps;
}

// Low bytes of the two vectors of the pair being fed.
uint8_t PairRows[2][MaxTableSamples];

// Appends one entry to the current table's run list; entries beyond the storage are dropped
// (the geometries in use need at most 166,000 of the 411,648).
inline void AppendEntry(int32_t& next, uint32_t entry) {
  if (next < MaxTableEntries) CurrentTable->Entries[next] = entry;
  ++next;
}

// Feeds every vector pair of `frame` through the current table.
void FeedFrame(const SliceFrame* frame) {
  int rows = frame->Header[sfNumRow];
  int columns = frame->Header[sfNumCol];
  if (rows > MaxNumVectors) rows = MaxNumVectors;
  if (columns < 0) columns = 0;
  if (columns > NumSamples) columns = NumSamples;
  if (columns > MaxTableSamples) columns = MaxTableSamples;

  auto take_row = [columns, frame](int row, uint8_t* bytes) {
    const uint16_t* samples = frame->Samples[row];
    for (int c = 0; c < columns; ++c) bytes[c] = static_cast<uint8_t>(samples[c]);
    std::memset(bytes + columns, 0, static_cast<size_t>(MaxTableSamples - columns));
  };
  if (rows < 2) return;
  take_row(0, PairRows[0]);
  uint8_t* output = nullptr;
  for (int i = 1; i < rows; ++i) {
    uint8_t* previous = PairRows[(i - 1) & 1];
    uint8_t* current = PairRows[i & 1];
    take_row(i, current);
    FeedVectorPair(i, previous, current, &output);
  }
}

}  // namespace

void SetScanGeometry(float angle, int apex, int samples, int vectors) {
  const int32_t key = static_cast<int32_t>(1000.0f * angle);
  if (key == BuiltGeometry.AngleKey && apex == BuiltGeometry.Apex &&
      samples == BuiltGeometry.Samples && vectors == BuiltGeometry.Vectors) {
    return;
  }
  BuiltGeometry.AngleKey = key;
  BuiltGeometry.Apex = apex;
  BuiltGeometry.Samples = samples;
  BuiltGeometry.Vectors = vectors;
  BuildConversionTable(1, ImageTableWidth, ImageTableHeight, ImageTableWidth, angle, apex, vectors,
                       samples);
  BuildConversionTable(0, LabelTableWidth, LabelTableHeight, LabelTableWidth, angle, apex, vectors,
                       samples);
}

void BuildConversionTable(int which, int width, int height, int stride, double angle, double apex,
                          int vectors, int samples) {
  if (width < 1 || height < 1 || stride < width ||
      static_cast<int64_t>(stride) * height > MaxTablePixels || vectors < 2 ||
      vectors > MaxTableVectors || samples < 2 || samples > MaxTableSamples) {
    return;
  }
  ConversionTable* const previous = CurrentTable;
  const bool image = which == 1;
  CurrentTable = image ? &ImageTable : &LabelTable;
  ConversionTable& table = *CurrentTable;

  table.Width = width;
  table.Height = height;
  table.Stride = stride;
  table.SectorAngle = angle;
  table.ApexDistance = static_cast<int32_t>(apex);
  table.Vectors = vectors;
  table.Samples = samples;
  table.Exponent = 0.0;  // forces the weights to be rebuilt

  table.PadByte = image ? ImagePad : LabelPad;
  std::memset(table.Output, table.PadByte, sizeof(table.Output));
  BuildInterpolationWeights(image ? ImageExponent : LabelExponent);
  BuildTableGeometry();

  CurrentTable = previous;
}

int BuildInterpolationWeights(double exponent) {
  ConversionTable& table = *CurrentTable;
  if (exponent == table.Exponent) return 0;
  table.Exponent = exponent;

  constexpr double A = 128.0;  // full angular share
  constexpr double B = 128.0;  // full radial share
  for (int i = 0; i < 32; ++i) {
    // u: share of the later vector, from 0 at fraction 0 to 128 at fraction 31.
    const double u = i < 16 ? 64.0 * (std::pow(i, exponent) / std::pow(15.5, exponent))
                            : 128.0 - 64.0 * (std::pow(31 - i, exponent) / std::pow(15.5, exponent));
    for (int j = 0; j < 8; ++j) {
      // v: share of sample s + 1, from 0 at fraction 0 to 128 at fraction 7.
      const double v = j < 4 ? 64.0 * (std::pow(j, exponent) / std::pow(3.5, exponent))
                             : 128.0 - 64.0 * (std::pow(7 - j, exponent) / std::pow(3.5, exponent));
      int16_t* cell = table.Weights[8 * i + j];
      cell[wlLater] = static_cast<int16_t>((B - v) * u);
      cell[wlEarlier] = static_cast<int16_t>((B - v) * (A - u));
      cell[wlLaterNext] = static_cast<int16_t>(v * u);
      cell[wlEarlierNext] = static_cast<int16_t>(v * (A - u));
    }
  }
  return 1;
}

void BuildTableGeometry() {
  ConversionTable& table = *CurrentTable;
  const double sector = table.SectorAngle * (1.0 / 180.0) * M_PI;
  const double apex = table.ApexDistance;
  const double apex_x = (table.Width - 1) / 2.0;
  const double apex_y = -(apex * table.Height / table.Samples);
  MapSectorPixels(&table, sector, apex, table.Samples, table.Vectors, table.Width, table.Height,
                  apex_x, apex_y);
  BuildRunLists(table.Vectors, table.Stride, table.Width);
}

void MapSectorPixels(ConversionTable* table, double sector, double apex, int samples, int vectors,
                     int width, int height, double apex_x, double apex_y) {
  if (vectors < 2 || vectors > MaxTableVectors || samples < 2 || samples > MaxTableSamples ||
      width < 1 || height < 1 || static_cast<int64_t>(width) * height > MaxTablePixels) {
    return;
  }
  for (int v = 0; v < MaxTableVectors; ++v) {
    table->Records[v] = VectorRecord{NoFirstSample, 0, 0, 0};
  }
  for (int v = 0; v < vectors; ++v) {
    for (int s = 0; s < MaxTableSamples; ++s) Buckets[v][s].Count = 0;
  }

  const int first_sample = static_cast<int>(apex);  // radial position of sample 0
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const double dx = x - apex_x;
      const double dy = y - apex_y;
      if (dy <= 0.0) continue;  // at or above the apex: outside every vector
      // Radial position in eighths of a sample, angular position in 32nds of a vector interval.
      const int r8 = static_cast<int>(std::sqrt(dx * dx + dy * dy) * (samples - 1) * 8 / height);
      const int f = static_cast<int>((std::atan2(dx, dy) / sector + 0.5) * 32 * (vectors - 1));
      const int k = r8 >> 3;
      const int v = f >> 5;
      const int id = y * width + x;
      if (k < first_sample || k >= first_sample + samples - 1 || v < 0 || v >= vectors - 1 ||
          id == 0) {
        continue;
      }
      const int s = k - first_sample;
      PixelNode& node = PixelPool[id];
      node.Cell = 8 * (f - 32 * v) + (r8 - 8 * k);
      node.Next = 0;
      VectorRecord& record = table->Records[v + 1];
      PixelBucket& bucket = Buckets[v + 1][s];
      if (bucket.Count == 0) {
        if (s < record.FirstSample) record.FirstSample = s;
        if (s > record.LastSample) record.LastSample = s;
        bucket.First = id;
      } else {
        PixelPool[bucket.Last].Next = id;
      }
      bucket.Last = id;
      ++bucket.Count;
      ++record.EntryCount;
    }
  }
}

void BuildRunLists(int vectors, int stride, int width) {
  ConversionTable& table = *CurrentTable;
  if (vectors > MaxTableVectors) vectors = MaxTableVectors;
  std::memset(table.Entries, 0, sizeof(table.Entries));
  int32_t e = 0;
  for (int v = 0; v < vectors; ++v) {
    VectorRecord& record = table.Records[v];
    if (record.EntryCount == 0) continue;  // no pixels between vectors v - 1 and v
    record.FirstEntry = e;
    for (int s = record.FirstSample; s <= record.LastSample; ++s) {
      const PixelBucket& bucket = Buckets[v][s];
      if (bucket.Count == 0) {
        AppendEntry(e, 0);
      } else {
        int32_t id = bucket.First;
        for (int n = 0; n < bucket.Count; ++n) {
          const PixelNode& node = PixelPool[id];
          const uint32_t pixel = static_cast<uint32_t>((id / width) * stride + id % width);
          AppendEntry(e, (pixel << EntryPixelShift) | static_cast<uint32_t>(node.Cell));
          id = node.Next;
        }
      }
      if (e - 1 < MaxTableEntries) table.Entries[e - 1] ^= EntryAdvance;  // on to sample s + 1
    }
    // The last entry of a pair does not advance.
    if (e - 1 < MaxTableEntries) table.Entries[e - 1] ^= EntryAdvance;
    while (e % 8 != 0) AppendEntry(e, 0);
    if (e > MaxTableEntries) e = MaxTableEntries;
    record.EntryCount = e - record.FirstEntry;
    DecodeRunList(table.Entries + record.FirstEntry, record.EntryCount, record.FirstSample,
                  StepsOf(&table) + record.FirstEntry);
  }
}

void SelectConversionTable(int which) {
  if (which == 0) {
    CurrentTable = &ImageTable;
    BuildInterpolationWeights(ImageExponent);
  } else {
    CurrentTable = &LabelTable;
    BuildInterpolationWeights(LabelExponent);
  }
}

void FillConversionImage(uint8_t value) {
  ConversionTable& table = *CurrentTable;
  for (int row = 0; row < table.Height; ++row) {
    std::memset(table.Output + row * table.Stride, value, static_cast<size_t>(table.Width));
  }
}

void ConvertVectorPair(int i, const uint8_t* previous, const uint8_t* current) {
  ConversionTable& table = *CurrentTable;
  const VectorRecord& record = table.Records[i];
  if (record.EntryCount > 0) {
    ConvertPairSteps(StepsOf(&table) + record.FirstEntry, record.EntryCount, record.FirstSample,
                     record.LastSample, table.Weights, previous, current, table.Output);
  }
  table.Output[0] = table.PadByte;  // fillers wrote pixel 0
}

int FeedVectorPair(int i, const uint8_t* previous, const uint8_t* current, uint8_t** output) {
  ConversionTable& table = *CurrentTable;
  *output = table.Output;
  if (i >= table.Vectors || i < 0) return 2;
  ConvertVectorPair(i, previous, current);
  return i == table.Vectors - 1 ? 3 : 1;
}

void ConvertFrameImage(uint8_t background, const SliceFrame* frame, uint8_t* destination) {
  SelectConversionTable(0);
  FillConversionImage(background);
  FeedFrame(frame);
  std::memcpy(destination, ImageTable.Output, ImageTableWidth * ImageTableHeight);
}

void ConvertLabelImage(uint8_t inside, uint8_t outside, uint8_t fill, const SliceFrame* frame,
                       uint8_t* destination) {
  SelectConversionTable(1);
  FillConversionImage(fill);
  FeedFrame(frame);
  for (int n = 0; n < LabelTableWidth * LabelTableHeight; ++n) {
    destination[n] = LabelTable.Output[n] != 0 ? inside : outside;
  }
}
