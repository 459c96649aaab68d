#pragma once

// Pure lookups of the amp voicings, usable from any thread.

struct AutoMicSettings
{
    float position, earlyMix, angle; // each normalised 0..1
};

struct ReactiveLoadSettings
{
    float frequencyHz, depthDb, q;
};

// Microphone placement by voicing (clamped 0..3) and drive state.
AutoMicSettings getAutoMicSettings (int voicing, bool driveOn) noexcept;

// Speaker-load resonance by voicing (clamped 0..3) and cabinet size (clamped 0..2).
ReactiveLoadSettings getReactiveLoadForVoicing (int voicing, int cabSize) noexcept;
