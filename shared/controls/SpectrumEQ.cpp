// The equaliser display's model and interaction: analysis, the response
// model, the handles and what the mouse does with them.

#include "shared/controls/SpectrumEQ.h"

#include "shared/controls/VarnuFonts.h"

#include <algorithm>
#include <cmath>

namespace
{
    // Gain 16, magnitudes at or below 1e-7 read as the -100 dB floor.
    const SpectrumAnalysis::Scaling eqScaling { 16.0f, 1.0e-7f, -100.0f };

    // clamp without the precondition lo <= hi: a plot too short for a margin
    // puts lo above hi, and then lo wins.
    float limit (float lo, float hi, float v) noexcept
    {
        // Example: lo 20, hi 10, v 15 gives 20, because the lower test comes first.
        return v < lo ? lo : (v > hi ? hi : v);
    }

    // Power gain of an analog peaking section at frequency f.
    double peakPower (double f, double f0, double dB, double q)
    {
        // Gains under 0.05 dB count as flat and skip the formula.
        if (std::abs (dB) < 0.05)
            return 1.0;

        // At f = f0, d is 0 and the result is a2, the full gain; far from f0 it tends to 1.
        // Example: 6 dB, q 1, f = 2 f0 gives d 1.5, power 1 + 2.98 / 3.25 = 1.92, about 2.8 dB.
        const double a2 = std::pow (10.0, dB / 10.0);   // A², A = 10^(dB/20)
        const double d = f / f0 - f0 / f;
        return 1.0 + (a2 - 1.0) / (q * q * d * d + 1.0);
    }

    // Indexed by the slope setting 0..4; each entry is the filter order used in the cut-filter
    // magnitudes.
    constexpr int slopeOrders[] { 1, 2, 4, 6, 8 };

    int clampSlope (int32_t slope) noexcept { return juce::jlimit (0, 4, (int) slope); }
    // Cycles 0, 1, 2, 3, 4, 0; the second modulo keeps a negative stored value in range, e.g. -3
    // becomes 3.
    int32_t nextSlope (int32_t slope) noexcept { return ((slope + 1) % 5 + 5) % 5; }

    // Per band: the lowest and highest centre a drag may set.
    constexpr float bandFreqLimits[SpectrumEQ::numBands][2] {
        { 20.0f, 500.0f }, { 120.0f, 1200.0f }, { 500.0f, 8000.0f }, { 2000.0f, 18000.0f }
    };

    using HT = SpectrumEQ::HandleType;

    // Handles are encoded as numbers: band b has its centre at 3 + 3b, its left Q handle at 4 + 3b
    // and its right one at 5 + 3b, so 3..14 cover four bands; baselines take 18..21.
    int toInt (HT h) noexcept { return (int) h; }
    HT handleOf (int value) noexcept { return (HT) value; }

    bool isBandCentre (HT h) noexcept { const int v = toInt (h); return v >= 3 && v <= 14 && (v - 3) % 3 == 0; }
    bool isQHandle (HT h) noexcept    { const int v = toInt (h); return v >= 3 && v <= 14 && (v - 3) % 3 != 0; }
    bool isBaseline (HT h) noexcept   { const int v = toInt (h); return v >= 18 && v <= 21; }
    int bandOf (HT h) noexcept        { const int v = toInt (h); return isBaseline (h) ? v - 18 : (v - 3) / 3; }
    // Example: 10 is 4 + 3 * 2, so band 2, and (10 - 3) % 3 - 1 = 0, the left side.
    int qSideOf (HT h) noexcept       { return (toInt (h) - 3) % 3 - 1; }   // 0 left, 1 right

    // Calls the callback only when one is bound.
    void fire (const std::function<void (float)>& f, float v) { if (f) f (v); }

    // The editor passes band indices from its own tables; one out of range is
    // ignored rather than written past the arrays.
    bool isBand (int band) noexcept { return band >= 0 && band < SpectrumEQ::numBands; }
}

//==============================================================================
SpectrumEQ::SpectrumEQ() = default;
SpectrumEQ::~SpectrumEQ() = default;

float SpectrumEQ::Plot::xOf (float hz) const
{
    // Log scale over three decades, 20 Hz at x = 2 and 20 kHz at 2 + Wp, clamped at both ends.
    // Example: 632 Hz gives log10 (31.6) / 3 = 0.5, the middle of the plot.
    return 2.0f + juce::jlimit (0.0f, Wp, std::log10 (hz / 20.0f) / 3.0f * Wp);
}

float SpectrumEQ::Plot::yOf (float dB) const
{
    // +24 dB at the top, -24 dB at the bottom and 0 dB halfway, clamped to the plot.
    return top + juce::jlimit (0.0f, 1.0f, (24.0f - dB) / 48.0f) * H;
}

float SpectrumEQ::Plot::frequencyAtX (float x) const
{
    // Inverse of xOf, with x clamped to the plot first.
    return 20.0f * std::pow (1000.0f, juce::jlimit (0.0f, Wp, x - 2.0f) / Wp);
}

// Inverse of yOf, with y clamped to the plot first.
float SpectrumEQ::Plot::dbAtY (float y) const
{
    return 24.0f - 48.0f * juce::jlimit (0.0f, H, y - top) / H;
}

// A 2 px border on each side, 78 px at the right for the output column, and outside the live view
// 30 px on top for the preset row and 16 px more below. Example: 400 by 200, not live, gives W
// 396, Wp 318, top 30, H 150.
SpectrumEQ::Plot SpectrumEQ::plot() const
{
    Plot p;
    p.W = (float) std::max (0, getWidth() - 4);
    p.Hh = (float) std::max (0, getHeight() - 4);
    p.Wp = p.W - 78.0f;
    p.top = liveView ? 2.0f : 30.0f;
    p.H = liveView ? p.Hh : p.Hh - 46.0f;
    return p;
}

//==============================================================================
void SpectrumEQ::setSampleRate (double hz)
{
    // Rates of 1000 Hz or less, and NaN, leave the stored rate unchanged.
    if (hz > 1000.0)
        sampleRate = hz;
}

void SpectrumEQ::setAccentColour (juce::Colour colour) { accentColour = colour; repaint(); }
void SpectrumEQ::setHpFreq (float hz)                  { hpFreq = hz; repaint(); }
void SpectrumEQ::setLpFreq (float hz)                  { lpFreq = hz; repaint(); }
void SpectrumEQ::setBandGain (int band, float dB)      { bandGain[band] = dB; repaint(); }
void SpectrumEQ::setBandQ (int band, float q)          { bandQ[band] = q; repaint(); }
// Bands are numbered 0 low, 1 mid, 2 high-mid, 3 high throughout.
void SpectrumEQ::setLowGain (float dB)                 { setBandGain (0, dB); }
void SpectrumEQ::setMidGain (float dB)                 { setBandGain (1, dB); }
void SpectrumEQ::setHighMidGain (float dB)             { setBandGain (2, dB); }
void SpectrumEQ::setHighGain (float dB)                { setBandGain (3, dB); }
void SpectrumEQ::setLowQ (float q)                     { setBandQ (0, q); }
void SpectrumEQ::setMidQ (float q)                     { setBandQ (1, q); }
void SpectrumEQ::setHighMidQ (float q)                 { setBandQ (2, q); }
void SpectrumEQ::setHighQ (float q)                    { setBandQ (3, q); }

void SpectrumEQ::setBandDynamic (int band, bool on)
{
    if (! isBand (band))
        return;

    // No repaint when the state does not change.
    if (bandDynamic[band] == on)
        return;

    bandDynamic[band] = on;
    repaint();
}

void SpectrumEQ::setBandDynamicAmount (int band, float amount)
{
    if (! isBand (band))
        return;

    amount = juce::jlimit (0.0f, 1.0f, amount);

    // Changes of 0.005 or less are dropped so that small jitter in the reported amount does not
    // keep repainting.
    if (std::abs (amount - bandDynAmount[band]) > 0.005f)
    {
        bandDynAmount[band] = amount;
        repaint();
    }
}

void SpectrumEQ::setBandDynBaseline (int band, float baseline)
{
    if (! isBand (band))
        return;

    baseline = juce::jlimit (0.0f, 1.0f, baseline);

    // Changes of 0.001 or less are dropped, as with the dynamic amount.
    if (std::abs (baseline - bandDynBaseline[band]) > 0.001f)
    {
        bandDynBaseline[band] = baseline;
        repaint();
    }
}

void SpectrumEQ::pushSamples (const float* samples)
{
    const auto& levels = analysis.push (samples, eqScaling);
    const float fallWeight = liveView ? 0.97f : 0.92f;
    const float peakFall = liveView ? 0.04f : 0.1f;

    for (size_t i = 0; i < smoothedDb.size(); ++i)
    {
        const float level = levels[i];
        // Rising levels use weight 0.55 for a fast attack; falling ones decay more slowly, slower
        // still in the live view. Example: smoothed -60 dB, level -40 dB gives 0.45 * -40 + 0.55 *
        // -60 = -51 dB.
        const float w = level > smoothedDb[i] ? 0.55f : fallWeight;
        smoothedDb[i] = (1.0f - w) * level + w * smoothedDb[i];

        // The peak jumps to any higher level, otherwise it falls by peakFall dB per push.
        if (peakHold)
            peakDb[i] = level > peakDb[i] ? level : peakDb[i] - peakFall;
    }

    repaint();
}

//==============================================================================
float SpectrumEQ::qToBandwidthOctaves (float q)
{
    // Bandwidth in octaves N = 2 asinh (1 / 2Q) / ln 2, with Q floored at 0.05. Example: Q 1.414
    // gives 2 * 0.3466 / 0.693 = 1 octave.
    return 2.0f * std::asinh (1.0f / (2.0f * std::max (q, 0.05f))) / std::log (2.0f);
}

float SpectrumEQ::snapToSemitone (float hz)
{
    // Below about 16.35 Hz the frequency is returned unchanged.
    if (hz < 16.35f)
        return hz;

    // Rounds to the nearest equal-tempered note with A4 = 440 Hz as note 69. Example: 450 Hz gives
    // 69.39, rounded to 69, so 440 Hz.
    const float note = std::round (12.0f * std::log2 (hz / 440.0f) + 69.0f);
    return 440.0f * std::pow (2.0f, (note - 69.0f) / 12.0f);
}

int SpectrumEQ::shoulderLevelIndex (float amount)
{
    // Maps the shoulder amounts 0, 2, 4 and 6 to levels 0..3, with each boundary halfway between
    // them.
    return amount < 1.0f ? 0 : (amount < 3.0f ? 1 : (amount < 5.0f ? 2 : 3));
}

float SpectrumEQ::nextShoulderAmount (float amount)
{
    // Cycles 0, 2, 4, 6, 0, accepting values within 0.5 of a step; anything else, including 0,
    // goes to 2. Example: 4.3 gives 6, 6.2 gives 0.
    for (const float level : { 2.0f, 4.0f, 6.0f })
        if (std::abs (amount - level) <= 0.5f)
            return level >= 6.0f ? 0.0f : level + 2.0f;

    return 2.0f;
}

juce::String SpectrumEQ::frequencyText (float hz)
{
    // Example: 1234 gives "1.23 kHz", 12345 gives "12.3 kHz", 440.4 gives "440 Hz"; 999.6 stays in
    // hertz and reads "1000 Hz".
    if (hz >= 1000.0f)
        return juce::String (hz / 1000.0f, hz >= 10000.0f ? 1 : 2) + " kHz";

    return juce::String ((int) std::round (hz)) + " Hz";
}

juce::String SpectrumEQ::noteText (float hz)
{
    // Written as a negated comparison so that NaN also takes this branch.
    if (! (hz >= 16.35f))
        return VarnuFonts::utf8 ("\xe2\x80\x94");   // em dash

    static const char* const names[] { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };

    // Example: 450 Hz gives p 69.39, n 69, 39 cents, name index 9 and octave 69 / 12 - 1 = 4, so
    // "A4 +39" and the suffix; 430 Hz gives n 69 and -40 cents.
    const double p = 12.0 * std::log2 ((double) hz / 440.0) + 69.0;
    const int n = (int) std::round (p);
    const int cents = (int) std::round ((p - n) * 100.0);

    auto text = juce::String (names[((n % 12) + 12) % 12]) + juce::String (n / 12 - 1);

    // Negative cents bring their own minus sign, so only a space is added before them.
    if (cents != 0)
        text << (cents > 0 ? " +" : " ") << cents << VarnuFonts::utf8 ("\xc2\xa2");

    return text;
}

juce::String SpectrumEQ::hoverText (float hz)
{
    return frequencyText (hz) + "  /  " + noteText (hz);
}

//==============================================================================
float SpectrumEQ::responseDbAt (float frequencyHz, bool fixedShoulders, bool ignoreDynamics, bool liveDynamics) const
{
    // fixedShoulders picks the shoulder gain rule, ignoreDynamics uses each band's static gain,
    // and liveDynamics chooses between the live amount and the stored baseline for dynamic bands.
    const double f = frequencyHz;
    double power = 1.0;

    // Butterworth-like magnitudes of the cut filters: order n falls 12 n dB/oct.
    const int nHp = slopeOrders[clampSlope (hpSlope)];
    const int nLp = slopeOrders[clampSlope (lpSlope)];
    // At f = hpFreq each cut factor is 1/2, so the curve is 3 dB down there whatever the slope.
    power *= 1.0 / (1.0 + std::pow (((double) hpFreq / f) * ((double) hpFreq / f), 2 * nHp));
    power *= 1.0 / (1.0 + std::pow ((f / (double) lpFreq) * (f / (double) lpFreq), 2 * nLp));

    for (int b = 0; b < numBands; ++b)
    {
        double gain = bandGain[b];

        if (bandDynamic[b] && ! ignoreDynamics)
        {
            if (! liveDynamics)
            {
                // Without live dynamics a dynamic band is drawn at its baseline fraction of the
                // gain.
                gain = (double) bandGain[b] * (double) bandDynBaseline[b];
            }
            else
            {
                // The baseline, limited to 0..0.5, is the floor: amount 0 gives l * G, amount 1
                // the full G. Example: G 6, l 0.25, amount 0.5 gives (0.375 + 0.25) * 6 = 3.75 dB.
                const double l = juce::jlimit (0.0, 0.5, (double) bandDynBaseline[b]);
                gain = ((1.0 - l) * juce::jlimit (0.0, 1.0, (double) bandDynAmount[b]) + l) * (double) bandGain[b];
            }
        }

        power *= peakPower (f, bandFreq[b], gain, bandQ[b]);
    }

    // Each filter's shoulder is a bump of half its amount in dB, placed 1.5 times inside the
    // cutoff, with Q 2..6 rising with the slope setting.
    if (hpShoulder > 0.05f)
        power *= peakPower (f, 1.5 * (double) hpFreq, 0.5 * (double) hpShoulder, clampSlope (hpSlope) + 2);

    if (lpShoulder > 0.05f)
        power *= peakPower (f, (double) lpFreq / 1.5, 0.5 * (double) lpShoulder, clampSlope (lpSlope) + 2);

    for (int b = 0; b < numBands; ++b)
    {
        const double G = bandGain[b];
        const double Q = bandQ[b];
        const double F = bandFreq[b];
        // k is half the bandwidth as a ratio, so the band's edges lie at F / k and F * k, clamped
        // to 20 Hz and 20 kHz.
        const double k = std::pow (2.0, (double) qToBandwidthOctaves (bandQ[b]) / 2.0);
        const double shoulderQ = juce::jlimit (0.5, 12.0, 1.5 * Q);

        for (int side = 0; side < 2; ++side)
        {
            const double s = bandShoulder[b][side];

            if (! (s > 0.05))
                continue;

            // Fixed shoulders take 0.33 s dB against the band's direction (negative when G is
            // above 0.5); otherwise the gain is -G s / 16 within ±6 dB. Example: G 12, s 4 gives
            // -3 dB.
            const double gain = fixedShoulders ? (G > 0.5 ? -0.33 * s : 0.33 * s)
                                               : juce::jlimit (-6.0, 6.0, -G * s / 16.0);

            if (std::abs (gain) > 0.05)
            {
                const double edge = side == 0 ? std::max (F / k, 20.0) : std::min (F * k, 20000.0);
                power *= peakPower (f, edge, gain, shoulderQ);
            }
        }
    }

    // Power is floored at 1e-12, so the lowest reading is -120 dB.
    return (float) (10.0 * std::log10 (std::max (1.0e-12, power)));
}

//==============================================================================
std::vector<SpectrumEQ::Handle> SpectrumEQ::buildHandles() const
{
    std::vector<Handle> handles;
    // 2 cut, 12 band, 2 shoulder and 1 output handles; up to four baseline handles may follow.
    handles.reserve (17);

    const auto p = plot();

    if (! p.usable())
        return handles;

    // Radii are stored squared so hit tests need no square root.
    auto add = [&handles] (HT kind, float x, float y, float radius)
    {
        handles.push_back ({ kind, x, y, radius * radius });
    };

    // Cut-filter handles sit at the plot's vertical middle, 0 dB, at their cutoffs.
    const float mid = p.top + p.H / 2.0f;
    add (HT::hpFreq, p.xOf (hpFreq), mid, 14.0f);
    add (HT::lpFreq, p.xOf (lpFreq), mid, 14.0f);

    for (int b = 0; b < numBands; ++b)
    {
        const float F = bandFreq[b];
        const float k = std::pow (2.0f, qToBandwidthOctaves (bandQ[b]) / 2.0f);
        const float y = p.yOf (bandGain[b]);
        add (handleOf (3 + 3 * b), p.xOf (F), y, 14.0f);
        // The Q handles sit at the band's edges, F / k and F * k, at the same height as its
        // centre.
        add (handleOf (4 + 3 * b), p.xOf (std::max (F / k, 20.0f)), y, 10.0f);
        add (handleOf (5 + 3 * b), p.xOf (std::min (F * k, 20000.0f)), y, 10.0f);
    }

    const float fHp = juce::jlimit (20.0f, 20000.0f, 1.5f * hpFreq);
    const float fLp = juce::jlimit (20.0f, 20000.0f, lpFreq / 1.5f);
    // Shoulder handles ride on the response as drawn with variable shoulders and baseline
    // dynamics.
    add (HT::hpShoulder, p.xOf (fHp), p.yOf (responseDbAt (fHp, false, false, false)), 12.0f);
    add (HT::lpShoulder, p.xOf (fLp), p.yOf (responseDbAt (fLp, false, false, false)), 12.0f);

    // The output handle is centred in the 78 px right column and kept 14 px inside the plot's top
    // and bottom.
    add (HT::outputGain, 2.0f + p.Wp + 39.0f, limit (p.top + 14.0f, p.top + p.H - 14.0f, p.yOf (outputGain)), 16.0f);

    // Only dynamic bands get a baseline handle, drawn at the limited baseline times the band gain.
    for (int b = 0; b < numBands; ++b)
        if (bandDynamic[b])
            add (handleOf (18 + b), p.xOf (bandFreq[b]),
                 p.yOf (juce::jlimit (0.0f, 0.5f, bandDynBaseline[b]) * bandGain[b]), 9.0f);

    return handles;
}

SpectrumEQ::HandleType SpectrumEQ::handleAt (int x, int y) const
{
    HandleType best = HandleType::none;
    float bestDistance = 0.0f;

    // Handles are rebuilt on every call, so a hit always matches the current values.
    for (const auto& h : buildHandles())
    {
        const float dx = (float) x - h.x, dy = (float) y - h.y;
        // A handle is hit only strictly inside its radius.
        const float d = dx * dx + dy * dy;

        // Strictly nearer only: on a tie the earlier handle keeps the press.
        if (d < h.radiusSquared && (best == HandleType::none || d < bestDistance))
        {
            best = h.kind;
            bestDistance = d;
        }
    }

    return best;
}

juce::Rectangle<int> SpectrumEQ::switchBounds (Switch which) const
{
    // The four 46 by 20 boxes sit on row 34, 50 px apart, the rightmost ending 80 px left of the
    // plot width. Example: width 400 gives B 316, so peak 270..316, bypass 220, diff 170,
    // auto-gain 120.
    const int B = std::max (0, getWidth() - 4) - 80;
    int offset = 0;

    switch (which)
    {
        case Switch::autoGain: offset = 150; break;
        case Switch::diff:     offset = 100; break;
        case Switch::bypass:   offset = 50;  break;
        case Switch::peak:     offset = 0;   break;
        case Switch::none:     return {};
    }

    return { B - offset - 46, 34, 46, 20 };
}

SpectrumEQ::Switch SpectrumEQ::switchAt (int x, int y) const
{
    // The boxes do not overlap, so the search order does not change the result.
    for (const auto s : { Switch::bypass, Switch::peak, Switch::diff, Switch::autoGain })
        if (switchBounds (s).contains (x, y))
            return s;

    return Switch::none;
}

juce::String SpectrumEQ::tooltipAt (juce::Point<int> position) const
{
    switch (switchAt (position.x, position.y))
    {
        case Switch::autoGain:
            return "AUTO: auto-makeup gain. Estimates the average level boost / cut your EQ moves cause and "
                   "applies the inverse to OUT so perceived loudness stays put.";
        case Switch::diff:
            return "DIFF: diff against Flat. Visualises how the current EQ curve differs from the Flat preset.";
        case Switch::bypass:
            return "BYP: bypass the entire EQ stage (HPF / 3-band / LPF / OUT) for a clean A/B without "
                   "re-arming each band.";
        case Switch::peak:
            return "PEAK: peak-hold spectrum overlay. Shows the loudest value each frequency bin has reached "
                   "since enabled.";
        case Switch::none:
            break;
    }

    return {};
}

juce::String SpectrumEQ::getTooltip()
{
    // Uses the pointer's current position; outside the switches the tooltip is empty.
    return tooltipAt (getMouseXYRelative());
}

//==============================================================================
void SpectrumEQ::mouseMove (const juce::MouseEvent& e)
{
    hoverPosition = e.getPosition();
    repaint();
}

void SpectrumEQ::mouseExit (const juce::MouseEvent&)
{
    // Moves the hover point outside the component.
    hoverPosition = { -1, -1 };
    repaint();
}

// Order of precedence: the switches, then outside the live view the preset row and the slope
// labels, and only then the handles.
void SpectrumEQ::mouseDown (const juce::MouseEvent& e)
{
    const auto p = plot();

    if (! p.usable())
        return;

    const int x = e.x, y = e.y;

    // BYP and DIFF exclude each other: switching one on clears the other
    // first, and that is reported first.
    auto toggleExclusive = [] (bool& flag, const std::function<void (bool)>& onFlag,
                               bool& other, const std::function<void (bool)>& onOther)
    {
        flag = ! flag;

        if (flag && other)
        {
            other = false;
            // The other flag is cleared and reported before the toggled one.
            if (onOther) onOther (false);
        }

        if (onFlag) onFlag (flag);
    };

    switch (switchAt (x, y))
    {
        case Switch::bypass:
            toggleExclusive (bypassed, onBypassChange, diffMode, onDiffChange);
            repaint();
            return;

        case Switch::peak:
            peakHold = ! peakHold;

            // Turning peak hold off resets the held peaks to -100 dB so that a later turn-on
            // starts fresh.
            if (! peakHold)
                peakDb.fill (-100.0f);

            if (onPeakHoldChange) onPeakHoldChange (peakHold);
            repaint();
            return;

        case Switch::diff:
            toggleExclusive (diffMode, onDiffChange, bypassed, onBypassChange);
            repaint();
            return;

        case Switch::autoGain:
            autoGain = ! autoGain;
            if (onAutoGainChange) onAutoGainChange (autoGain);
            repaint();
            return;

        case Switch::none:
            break;
    }

    // The live view draws neither the preset row nor the slope labels, so
    // clicks there go to the handles instead.
    if (! liveView)
    {
        if (y < 30)
        {
            // The row is split into six equal columns, clamped to the preset count. Example: W 396
            // gives 66 px columns, so x = 140 picks column 2.
            const int index = juce::jlimit (0, numPresets - 1, (int) (((float) x - 2.0f) / (p.W / 6.0f)));

            // The callback runs before selectedPreset is updated.
            if (onPresetSelected) onPresetSelected (index);
            selectedPreset = index;
            repaint();
            return;
        }

        auto inSlopeLabel = [&] (float hz)
        {
            // An 80 by 14 box centred on the filter's x, starting 14 px below the plot's middle;
            // the high-pass label is tested first.
            const juce::Rectangle<int> box ((int) (p.xOf (hz) - 40.0f), (int) (p.top + p.H / 2.0f + 14.0f), 80, 14);
            return box.contains (x, y);
        };

        for (const bool lowPass : { false, true })
        {
            if (inSlopeLabel (lowPass ? lpFreq : hpFreq))
            {
                stepSlope (lowPass);
                repaint();
                return;
            }
        }
    }

    // A miss stores none, so the following drag and release do nothing.
    grabbedHandle = handleAt (x, y);
    mouseDownPosition = { x, y };
    dragStarted = false;
    repaint();
}

void SpectrumEQ::mouseDrag (const juce::MouseEvent& e)
{
    const auto p = plot();

    if (grabbedHandle == HandleType::none || ! p.usable())
        return;

    if (! dragStarted)
    {
        // A 4 px dead zone (squared distance 16): a press that moves no further stays a click,
        // handled in mouseUp.
        if (e.getPosition().getDistanceSquaredFrom (mouseDownPosition) <= 16)
            return;

        dragStarted = true;

        if (onHandleDragStart)
            onHandleDragStart (grabbedHandle);
    }

    // The pointer's absolute position sets the value, so a handle jumps to the pointer rather than
    // moving by an offset.
    const float f = p.frequencyAtX ((float) e.x);
    const float dB = p.dbAtY ((float) e.y);
    const HT h = grabbedHandle;

    // Member-pointer tables indexed by band, in the same order as the per-band setters.
    static const std::function<void (float)> SpectrumEQ::* const gainCallbacks[] {
        &SpectrumEQ::onLowGainChange, &SpectrumEQ::onMidGainChange,
        &SpectrumEQ::onHighMidGainChange, &SpectrumEQ::onHighGainChange };
    static const std::function<void (float)> SpectrumEQ::* const freqCallbacks[] {
        &SpectrumEQ::onLowFreqChange, &SpectrumEQ::onMidFreqChange,
        &SpectrumEQ::onHighMidFreqChange, &SpectrumEQ::onHighFreqChange };
    static const std::function<void (float)> SpectrumEQ::* const qCallbacks[] {
        &SpectrumEQ::onLowQChange, &SpectrumEQ::onMidQChange,
        &SpectrumEQ::onHighMidQChange, &SpectrumEQ::onHighQChange };

    if (h == HT::hpFreq)
    {
        // The high-pass stays at or below 1 kHz and the low-pass at or above it, so the two
        // cutoffs cannot cross.
        hpFreq = juce::jlimit (20.0f, 1000.0f, f);
        fire (onHpFreqChange, hpFreq);
    }
    else if (h == HT::lpFreq)
    {
        lpFreq = juce::jlimit (1000.0f, 20000.0f, f);
        fire (onLpFreqChange, lpFreq);
    }
    else if (isBandCentre (h))
    {
        const int b = bandOf (h);
        bandGain[b] = juce::jlimit (-24.0f, 12.0f, dB);
        // The frequency is snapped to a semitone before the band's limits, so a frequency clamped
        // to a limit may fall between semitones.
        bandFreq[b] = juce::jlimit (bandFreqLimits[b][0], bandFreqLimits[b][1], snapToSemitone (f));
        fire (this->*gainCallbacks[b], bandGain[b]);
        fire (this->*freqCallbacks[b], bandFreq[b]);
    }
    else if (isQHandle (h))
    {
        const int b = bandOf (h);
        // The Q handle marks half the bandwidth, so the band's width is twice the pointer's
        // distance from the centre in octaves; the floor keeps a pointer on the centre finite.
        const float bw = std::max (0.05f, 2.0f * std::abs (std::log2 (f / bandFreq[b])));
        // Inverse of qToBandwidthOctaves. Example: a pointer half an octave from the centre gives
        // bw 1 and Q 1 / (2 sinh 0.3466) = 1.414.
        bandQ[b] = juce::jlimit (0.3f, 5.0f, 1.0f / (2.0f * std::sinh (std::log (2.0f) / 2.0f * bw)));
        fire (this->*qCallbacks[b], bandQ[b]);
    }
    else if (h == HT::outputGain)
    {
        outputGain = juce::jlimit (-24.0f, 24.0f, dB);
        fire (onOutputGainChange, outputGain);
    }
    else if (isBaseline (h))
    {
        const int b = bandOf (h);

        // The baseline is the pointer's dB over the band gain, skipped near zero gain to avoid
        // dividing by it. Example: gain 12, pointer at 3 dB gives 0.25; a ratio below zero becomes
        // 0.
        if (std::abs (bandGain[b]) >= 0.05f)
        {
            bandDynBaseline[b] = juce::jlimit (0.0f, 0.5f, dB / bandGain[b]);
            if (onBandDynBaselineChange) onBandDynBaselineChange (b, bandDynBaseline[b]);
        }
    }
    // The filter shoulders move only with their filters; dragging them does nothing.

    repaint();
}

void SpectrumEQ::stepSlope (bool lowPass)
{
    auto& slope = lowPass ? lpSlope : hpSlope;
    slope = nextSlope (slope);

    // Reports the new slope index, 0..4.
    if (const auto& callback = lowPass ? onLpSlopeChange : onHpSlopeChange)
        callback (slope);
}

void SpectrumEQ::mouseUp (const juce::MouseEvent&)
{
    const HT h = grabbedHandle;

    // A press without a drag is a click: cut handles step their slope, a band centre toggles its
    // dynamics, a Q handle cycles its side's shoulder, and filter shoulders cycle with 0 reported
    // for high-pass and 1 for low-pass.
    if (! dragStarted)
    {
        if (h == HT::hpFreq || h == HT::lpFreq)
        {
            stepSlope (h == HT::lpFreq);
        }
        else if (isBandCentre (h))
        {
            const int b = bandOf (h);
            bandDynamic[b] = ! bandDynamic[b];
            if (onBandDynamicChange) onBandDynamicChange (b, bandDynamic[b]);
        }
        else if (isQHandle (h))
        {
            const int b = bandOf (h), side = qSideOf (h);
            bandShoulder[b][side] = nextShoulderAmount (bandShoulder[b][side]);
            if (onBandShoulderChange) onBandShoulderChange (b, side, bandShoulder[b][side]);
        }
        else if (h == HT::hpShoulder || h == HT::lpShoulder)
        {
            float& amount = h == HT::hpShoulder ? hpShoulder : lpShoulder;
            amount = nextShoulderAmount (amount);
            if (onFilterShoulderChange) onFilterShoulderChange (h == HT::hpShoulder ? 0 : 1, amount);
        }
    }
    else if (h != HT::none)
    {
        // Drag end is reported only for a drag that passed the dead zone, matching
        // onHandleDragStart.
        if (onHandleDragEnd)
            onHandleDragEnd (h);
    }

    grabbedHandle = HT::none;
    dragStarted = false;
    repaint();
}
