// Beam-width model of the probe and the widening of outline radii by it, used before the volume
// is summed. Pure functions of their arguments and DepthSetting; any thread.
#pragma once

// Beam width in raw samples (a whole number) at raw sample index `n` (a whole number) of a probe
// vector at the decimation of DepthSetting: the probe's beam model (platform/probe/probe_facts.h).
float BeamWidthSamples(float n);

// Widens `radius` (slice-image pixels) of ray `ray` (0..127) of an outline centred on
// (`centre_column`, `centre_row`) by `factor` times a share of the beam width at the contour
// point, weighted towards the sides of the outline. `sector_angle` and `centre_column` do not enter
// the result: every outline is centred on the same column.
float ConvertRayRadius(float sector_angle, float factor, float centre_column, float centre_row,
                       int ray, float radius);
