#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_opengl/juce_opengl.h>

#include "shared/controls/CircularComponent.h"
#include "shared/controls/EditorWidgets.h"
#include "shared/controls/GainReductionMeter.h"
#include "shared/controls/IconFader.h"
#include "shared/controls/LevelMeter.h"
#include "shared/controls/MatrixPad.h"
#include "shared/controls/SpectrumEQ.h"
#include "shared/controls/SpectrumGate.h"
#include "shared/controls/TunerGraph.h"
#include "shared/controls/VarnuLookAndFeel.h"
#include "shared/editor/OpenGLStartWatch.h"
#include "shared/settings/SettingsPanel.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class VarnuProcessor;

// The plug-in's and the standalone program's window: one square, resizable
// editor laid out on a 400-unit grid, painted through OpenGL and refreshed by
// its own 120 Hz timer. It owns every control by value; the callbacks it
// installs into them live in shared/behaviours, one file per section, and the
// rest of the class is split by concern over the files of shared/editor.
//
// Everything survives the window in the processor (parameters, UI settings,
// preset slots); the editor itself keeps only view state, which starts afresh
// with every construction. Message thread only, except that paint (the
// editor's and its children's) runs on the OpenGL render thread while that
// thread holds the message-manager lock.
class VarnuEditor : public juce::AudioProcessorEditor,
                    public juce::Timer
{
public:
    // Small widgets the editor builds, held under the editor's own names.
    using PresetRowButton = EditorWidgets::PresetRowButton;
    using ClickLabel = EditorWidgets::ClickLabel;
    using EventTimedButton = EditorWidgets::EventTimedButton;
    using ThinDotSliderLNF = EditorWidgets::ThinDotSliderLNF;

    // Lower pages: 0 drive, 1 compressor, 2 amp, 3 reverb, 4 delay, 5 output,
    // 6 tuner, 7 global settings with the input calibration view.
    using Page = int;
    // The main knob's target 0..7: bias, master_vol, gate_thresh, dbl_spread,
    // comp_thresh, amp_mix, dly_time, rev_mix.
    using KnobTarget = int;

    explicit VarnuEditor (VarnuProcessor& processor);
    ~VarnuEditor() override;

    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    void timerCallback() override;

    //==========================================================================
    // Window size. The user area of the primary display decides the largest
    // side; a test may replace the display query (nullopt: no display).
    struct WindowSides
    {
        int maximum = 1400;
        int initial = 1000;
    };
    static WindowSides windowSidesFor (std::optional<juce::Rectangle<int>> userArea, int storedEditorSize);
    static std::function<std::optional<juce::Rectangle<int>>()> primaryDisplayUserArea;

    // One design unit in pixels at the current width: roundToInt (x * W / 400).
    int u (float designUnits) const;

    // The clocks the editor reads: wall-clock milliseconds for the preset
    // deadlines (and the A/B press times where no mouse event gives its own
    // time), the high-resolution counter for the tuner, strobe, delay blink
    // and the OpenGL start watch. Tests replace them.
    struct Clocks
    {
        std::function<juce::int64()> wallMs { [] { return juce::Time::currentTimeMillis(); } };
        std::function<double()> hiResMs { [] { return juce::Time::getMillisecondCounterHiRes(); } };
    };

    //==========================================================================
    // Painting through OpenGL where the display gives a working context, in
    // software otherwise: the context is attached only where the display
    // offers what it needs, and let go (for this and every later editor of the
    // process) when its render thread never paints a frame. While it is
    // attached, the timer hands on the input its render thread left waiting
    // in Xlib's queue. Whether the display gives a working context is asked
    // through displayOffersOpenGL, which a test may replace.
    static std::function<bool()> displayOffersOpenGL;
    void attachOpenGLWhereTheDisplayGivesIt();
    void watchOpenGLStart (double nowMs);
    void paintInSoftware();
    bool paintsThroughOpenGL() const { return openGLContext.getTargetComponent() != nullptr; }

    //==========================================================================
    // Parameter gestures: the one write path of every control. Each call looks
    // the parameter up by ID at the moment of the event; an ID that the tree
    // does not hold (a hidden parameter or none) makes it a no-op.
    juce::RangedAudioParameter* lookupParameter (juce::StringRef parameterId) const;
    static void writeNormalised (juce::RangedAudioParameter& parameter, float normalised);
    static void writeRealUnits (juce::RangedAudioParameter& parameter, float realValue);
    static float normalisedForReal (const juce::RangedAudioParameter& parameter, float realValue);
    void oneShotNormalised (juce::StringRef parameterId, float normalised);
    void oneShotRealUnits (juce::StringRef parameterId, float realValue);
    void beginGesture (juce::StringRef parameterId);
    void endGesture (juce::StringRef parameterId);
    void dragWriteNormalised (juce::StringRef parameterId, float normalised);
    void ungesturedNormalised (juce::StringRef parameterId, float normalised);
    void ungesturedRealUnits (juce::StringRef parameterId, float realValue);
    // Real value of any parameter (hidden ones included; 0 for an unknown ID)
    // and the normalised value of a host-visible one (nullopt when hidden).
    float rawValue (juce::StringRef parameterId) const;
    std::optional<float> normalisedValue (juce::StringRef parameterId) const;

    void bindParameterKnob (IconFader& fader, const char* parameterId, const char* label);
    void bindParameterToggle (IconFader& fader, const juce::String& parameterId, const juce::String& label);
    void boundKnobOnValueChange (const char* parameterId, float v);
    void boundKnobOnDragStart (const char* parameterId);
    void boundKnobOnDragEnd (const char* parameterId);
    static void boundTogglePaintIcon (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour,
                                      const juce::String& label);
    void boundToggleOnClick (const juce::String& parameterId, IconFader& fader);

    //==========================================================================
    // Controls: construction and first state of each region.
    void buildMainKnob();
    void buildHeader();
    void buildPresetOverlayControls();
    void buildMainRowAndPages();
    void buildMeterAndDisplayControls();
    void buildDelayAndReverbDetails();
    void buildRemainingMainRow();
    void bindSidechainSkipKnob (IconFader& fader, const char* label, const char* parameterId, bool invert);
    void bindReverbTypeButton (IconFader& button, const juce::String& name, int index);
    static void styleUtilityButton (juce::TextButton& button, const juce::String& tooltip);
    void updateVoicingColour();
    // The equaliser display's filter frequencies, band gains and Qs from the
    // parameters (construction and the output page).
    void pushEqualiserFiltersAndBands();
    void pushAccentToControls (juce::Colour accent);
    // The theme from the processor's uiTheme: the process-wide flag, every
    // display that draws in both themes, and the preset overlay's text buttons.
    void applyTheme();
    void pushThemeToDisplays();
    static juce::Colour overlayButtonTextColour();
    void styleOverlayButtons();
    juce::Colour accentColour() const { return editorLookAndFeel.accent; }
    juce::Colour processorAccent() const;

    //==========================================================================
    // Pages, knob targets and view modes.
    KnobTarget knobTarget() const;
    void setKnobTarget (KnobTarget target);
    static const char* knobTargetParamId (KnobTarget target);
    const char* getKnobTargetParamId() const;
    static std::vector<const char*> padParamIdsFor (Page page);
    std::vector<const char*> getPadParamIds() const;
    static Page pageForKnobTarget (KnobTarget target, Page current);
    void leaveModesForPage (const juce::String& pageKey);
    void leaveTunerMode();
    void toggleTuner();
    void showInputCalibrationPage();

    // The refresh timer's pieces.
    void refreshIcon (IconFader& icon, std::optional<float> value, std::optional<bool> lit,
                      std::optional<juce::Colour> accent);
    void refreshLowerPage();
    void refreshPadValues();
    void refreshOutputEqualiser();
    void refreshTunerReadout (double nowMs);
    void refreshDelayBlink (double nowMs);

    // Painting.
    struct CalibrationVerdict
    {
        juce::String word, hint;
        juce::Colour colour;
        int arrow = 0;   // 1 up, -1 down, 0 none
        bool inBand = false;
    };
    static float levelDb (float linear);
    static CalibrationVerdict calibrationVerdict (float peakDb, juce::Colour accent);
    static juce::String calibrationReadout (const juce::String& name, float dB);
    void drawLogo (juce::Graphics& g, juce::Colour accent);
    void componentGlow (juce::Graphics& g, juce::Rectangle<float> r, float factor, juce::Colour accent,
                        float radiusScale = 1.0f, float intensityScale = 1.0f);
    void paintPresetOverlay (juce::Graphics& g, juce::Colour accent);
    void paintSectionFrame (juce::Graphics& g, juce::Rectangle<float> frame, const juce::String& title,
                            bool highlighted, float titleHeight, juce::Colour accent);
    void paintInputCalibration (juce::Graphics& g, juce::Colour accent);

    // Control refresh from the parameters.
    void syncFromParameters();
    // The controls whose state comes from the parameters but which the timer
    // does not feed elsewhere: the main row's and those of the page on screen
    // (the page build runs the same for the page it shows). Each is compared
    // with what it shows and written, and repainted, only where it differs,
    // so a recall, automation, MIDI or a restore shows within one tick and a
    // click always does what its lamp or ring shows.
    void refreshControlsFromParameters();
    void refreshChainOrder();
    void refreshInputIconFace();
    void refreshCompressorDetails();
    void refreshAmpPageControls();
    void refreshReverbDetails();
    void refreshStereoIcon (IconFader& icon, const char* parameterId);
    void refreshDelayDetails();
    void refreshInputStageDetails();
    juce::Colour getInputIconColour() const;
    float getDelayKnobPosition() const;
    void refreshDelaySyncDisplay();
    static juce::String delayCaptionText (float bpm, float ms);

    // Lower page rebuild and the XY pad.
    void rebuildPage();
    void padOnXYChange (float x, float y);
    void padOnZChange (float z);
    void padOnDragStart();
    void padOnDragEnd();
    void drivePadOnXYChange (float x, float y);
    void drivePadOnZChange (float z);
    void compPadOnXYChange (float x, float y);
    void compPadOnZChange (float z);
    void ampPadOnXYChange (float x, float y);
    void ampPadOnZChange (float z);
    void reverbPadOnXYChange (float x, float y);
    void reverbPadOnZChange (float z);
    void delayPadOnXYChange (float x, float y);
    void delayPadOnZChange (float z);
    static juce::String ampPadAngleText (float z);

    //==========================================================================
    // Header and preset slots.
    void abButtonOnStateChange (int slot);
    void abButtonOnClick (int slot);
    void liveButtonOnClick();
    void matrixToggleButtonOnClick();
    void colourButtonOnClick();
    void themeButtonOnClick();
    void presetButtonOnClick();
    void presetRowOnClick (int row);
    void presetRowOnDoubleClick (int row);
    void presetLabelButtonOnClick (int row);
    void presetSaveButtonOnClick (int row);
    void renameEditorOnReturnKey();
    void renameEditorOnEscapeKey();
    void renameEditorOnFocusLost();
    void inputCalibrationButtonOnClick();
    void factoryResetButtonOnClick();
    void livePresetButtonOnClick (int index);

    // Preset bundle files.
    void exportButtonOnClick();
    void importButtonOnClick();
    void exportPresetBundle (const juce::FileChooser& chooser);
    void importPresetBundle (const juce::FileChooser& chooser);
    // The choosers' work on the chosen file (an empty file: cancelled).
    void exportPresetBundleTo (const juce::File& chosen);
    void importPresetBundleFrom (const juce::File& chosen);
    void writePresetBundleReportingFailure (const juce::File& target);
    // The export's asynchronous boxes: an OK/Cancel question, answered true
    // for OK, and a message with one button. Left empty they are the
    // framework's alert windows; tests put their own in.
    std::function<void (const juce::String& title, const juce::String& message, std::function<void (bool)> answer)>
        askOkCancel;
    std::function<void (const juce::String& title, const juce::String& message)> showMessage;

    // Preset overlay and factory presets.
    void togglePresetOverlay();
    void layoutPresetOverlay();
    juce::Rectangle<int> presetOverlayPanelBounds() const;
    void hideOverlayHiddenSet();
    void drawPresetRow (juce::Graphics& g, int row, juce::Rectangle<int> rowBounds);
    static void drawVoicingBadge (juce::Graphics& g, juce::Rectangle<float> area, int voicing, bool ampOn);
    int classifyPresetEq (int slot) const;
    float readPresetParam (int slot, juce::StringRef parameterId) const;
    void beginPresetRename (int row);
    void commitPresetRename();
    void updateABButtonColours();
    void seedFactoryPresetsIfEmpty();

    //==========================================================================
    // Main knob and main row.
    void mainKnobOnBiasChange (float v);
    void mainKnobOnMasterChange (float v);
    void mainKnobOnGateChange (float v);
    void mainKnobOnDoublerChange (float v);
    void mainKnobOnCompChange (float v);
    void mainKnobOnAmpChange (float v);
    void mainKnobOnDelayChange (float v);
    void mainKnobOnReverbChange (float v);
    void mainKnobOnDragStart();
    void mainKnobOnDragEnd();
    void driveIconOnClick();
    void driveIconOnValueChange (float v);
    void driveIconOnDragStart();
    void driveIconOnDragEnd();
    void tunerIconOnClick();
    void tunerIconPaintIcon (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour, bool lit);
    void outIconOnClick();
    void outIconOnValueChange (float v);
    void outIconOnDragStart();
    void outIconOnDragEnd();
    void inputIconOnClick();
    void inputIconOnValueChange (float v);
    void inputIconOnDragStart();
    void inputIconOnDragEnd();
    void inputIconPaintIcon (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour, bool lit);
    void compIconOnClick();
    void compIconOnValueChange (float v);
    void compIconOnDragStart();
    void compIconOnDragEnd();
    void chainSwapIconOnClick();
    void chainSwapIconPaintIcon (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour, bool lit);
    static void drawChainArrow (juce::Graphics& g, float x1, float x2, float y, float u, float thickness);
    void ampIconOnClick();
    void ampIconOnValueChange (float v);
    void ampIconOnDragStart();
    void ampIconOnDragEnd();
    void ampIconPaintIcon (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour, bool lit);
    void delayIconOnClick();
    void delayIconOnValueChange (float v);
    void delayIconOnDragStart();
    void delayIconOnDragEnd();
    void reverbIconOnClick();
    void reverbIconOnValueChange (float v);
    void reverbIconOnDragStart();
    void reverbIconOnDragEnd();
    // The COMP, AMP, DELAY and REVERB clicks: switch the section on its own
    // page or in live mode, otherwise open it (switched on).
    void sectionIconClick (IconFader& icon, const char* switchId, Page page, const char* pageKey, KnobTarget target);
    void gateSpectrumOnThresholdChange (float t);
    void gateSpectrumOnDragStart();
    void gateSpectrumOnDragEnd();

    // Settings panel hooks.
    void settingsPanelOnToggle();
    void settingsPanelOnRefresh();
    void settingsPanelOnKnobModeChange();
    void settingsPanelOnAccentChange();
    void settingsPanelOnThemeChange();

    //==========================================================================
    // Amplifier page.
    void voicingIconOnClick();
    void cabSizeIconOnClick();
    void micTypeIconOnClick();
    void presenceIconOnValueChange (float v);
    void presenceIconOnDragStart();
    void presenceIconOnDragEnd();
    void presenceIconOnClick();
    void depthIconOnValueChange (float v);
    void depthIconOnDragStart();
    void depthIconOnDragEnd();
    void depthIconOnClick();
    void midScoopIconOnClick();
    void channelButtonOnClick();
    void autoMicButtonOnClick();
    void voicingIconPaintIcon (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour, bool lit);
    void cabSizeIconPaintIcon (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour, bool lit);
    void micTypeIconPaintIcon (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour, bool lit);
    static void presenceIconPaintIcon (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour, bool lit);
    static void depthIconPaintIcon (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour, bool lit);
    void midScoopIconPaintIcon (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour, bool lit);
    // The words those icons show for the current parameter values.
    juce::String voicingIconName() const;
    juce::String cabSizeIconLabel() const;
    juce::String micTypeIconLabel() const;
    juce::String midScoopIconWord() const;
    // The IN icon's face: "IN" (linear input), "Boost" or "Virtual" (virtual
    // guitar volume below its pivot).
    juce::String inputIconWord() const;

    // Input stage details.
    void studioBoostIconOnValueChange (float v);
    void studioBoostIconOnDragStart();
    void studioBoostIconOnDragEnd();
    void virtualGuitarVolumeIconOnValueChange (float v);
    void virtualGuitarVolumeIconOnDragStart();
    void virtualGuitarVolumeIconOnDragEnd();
    static void virtualGuitarVolumeIconPaintIcon (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour,
                                                  bool lit);

    // Drive and compressor details.
    void compTypeIconOnClick();
    void compTypeIconOnValueChange (float v);
    void compTypeIconOnDragStart();
    void compTypeIconOnDragEnd();
    void compTypeIconPaintIcon (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour, bool lit);
    void sidechainSkipIconOnValueChange (const char* parameterId, bool invert, float v);
    void sidechainSkipIconOnDragStart (const char* parameterId);
    void sidechainSkipIconOnDragEnd (const char* parameterId);
    void sidechainSkipIconPaintIcon (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour, bool lit,
                                     const char* parameterId, bool invert, const char* label);
    void clipTypeIconOnClick();
    void clipTypeIconOnValueChange (float v);
    void clipTypeIconOnDragStart();
    void clipTypeIconOnDragEnd();
    void clipTypeIconPaintIcon (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour, bool lit);
    void ampMatchIconOnClick();
    void ampMatchIconPaintIcon (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour, bool lit);
    // What the compressor and clip pictures plot. A compressor character is
    // 0 Natural, 1 Snappy, 2 Warm (other values draw as Natural); a clip type
    // 0 Classic, 1 Warm, 2 Smooth (other values draw as Smooth).
    static juce::String compTypeCaption (int character);
    static float compKneeHalfWidth (int character, float kneeSoft);
    static float compPictureLevel (int character, float kneeSoft, float level);
    static juce::String clipTypeCaption (int type);
    struct ClipLimits
    {
        float positive = 0.0f, negative = 0.0f;
    };
    static ClipLimits clipLimits (float asymmetry, float amplitude);
    static float clipPictureOutput (int type, float input, ClipLimits limits);

    // Output equaliser: the display reports in its own units; each callback
    // writes the parameters behind it.
    void bindOutputEqualiser();
    void outputEqOnHpFreqChange (float hz);
    void outputEqOnLpFreqChange (float hz);
    void outputEqOnLowGainChange (float dB);
    void outputEqOnMidGainChange (float dB);
    void outputEqOnHighMidGainChange (float dB);
    void outputEqOnHighGainChange (float dB);
    void outputEqOnLowQChange (float q);
    void outputEqOnMidQChange (float q);
    void outputEqOnHighMidQChange (float q);
    void outputEqOnHighQChange (float q);
    void outputEqOnLowFreqChange (float hz);
    void outputEqOnMidFreqChange (float hz);
    void outputEqOnHighMidFreqChange (float hz);
    void outputEqOnHighFreqChange (float hz);
    void outputEqOnHpSlopeChange (int slope);
    void outputEqOnLpSlopeChange (int slope);
    void outputEqOnOutputGainChange (float dB);
    void outputEqOnBandShoulderChange (int band, int side, float amount);
    void outputEqOnFilterShoulderChange (int side, float amount);
    void outputEqOnBandDynamicChange (int band, bool on);
    void outputEqOnBandDynBaselineChange (int band, float baseline);
    void outputEqOnBypassChange (bool on);
    void outputEqOnPeakHoldChange (bool on);
    void outputEqOnDiffChange (bool on);
    void outputEqOnAutoGainChange (bool on);
    static std::vector<const char*> parameterIdsForEqHandle (SpectrumEQ::HandleType handle);
    void outputEqOnHandleDragStart (SpectrumEQ::HandleType handle);
    void outputEqOnHandleDragEnd (SpectrumEQ::HandleType handle);
    void outputEqOnPresetSelected (int index);

    // Reverb and delay details.
    void bindReverbDetails();
    void bindDelayDetails();
    void reverbTypeButtonOnClick (int index);
    // A detail icon's drag and wheel steps as one change gesture each on the
    // parameter: begin at the drag's start, end at its end.
    void bindDetailIconGestures (IconFader& icon, const char* parameterId);
    // The stereo width icons of both pages: the ring is the width, a click
    // toggles between 0 and 0.5, judged by the icon's own ring.
    void stereoIconOnValueChange (IconFader& icon, const char* parameterId, float v);
    void stereoIconOnClick (IconFader& icon, const char* parameterId);
    void revPredelayIconOnValueChange (float v);
    void revPredelayIconOnClick();
    void revHighCutIconOnValueChange (float v);
    void revHighCutIconOnClick();
    void revLowCutIconOnValueChange (float v);
    void revLowCutIconOnClick();
    void revShimmerIconOnValueChange (float v);
    void revShimmerIconOnClick();
    void revPredelayIconPaintIcon (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour, bool lit);
    void revHighCutIconPaintIcon (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour, bool lit);
    void revLowCutIconPaintIcon (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour, bool lit);
    static void revShimmerIconPaintIcon (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour, bool lit);
    // The painters' drawing from explicit values, shared by the icons of
    // both pages and the snapshot galleries.
    static void paintStereoFan (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour, float ringValue);
    static void paintPredelayDial (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour,
                                   float ringValue, float predelayMs);
    static void paintCutCurve (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour, bool highCut,
                               float cutoffHz);
    // The numbers the reverb icons show: "20", "Off", "999", "4.0k", "150".
    static juce::String predelayText (float ms);
    static juce::String highCutText (float hz);
    static juce::String lowCutText (float hz);

    void dlyCharacterIconOnValueChange (float v);
    void dlyCharacterIconOnClick();
    void dlyDuckIconOnClick();
    void dlyPingPongIconOnClick();
    static void dlyPingPongIconPaintIcon (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour, bool lit);
    void dlyTapIconOnClick();
    void noteDivIconOnClick (int division);
    static void noteDivIconPaintIcon (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour,
                                      int division);
    void bpmLabelOnTextChange();
    void msLabelOnTextChange();
    void hostLabelOnClick();
    // A typed tempo or time: the leading number of the text, limited to the
    // range (infinities included); a text without a leading number, or "nan",
    // gives the lowest value.
    static float typedEntryValue (const juce::String& text, float lowest, float highest);
    static constexpr const char* kNoteDivisionLabels[5] { "1/4", "1/8.", "1/8", "1/8T", "1/16" };

    //==========================================================================
    // Members, in construction order; the destructor releases them in reverse.
    VarnuProcessor& processorRef;
    VarnuLookAndFeel editorLookAndFeel;
    juce::ComponentBoundsConstrainer sizeConstrainer;
    juce::OpenGLContext openGLContext;
    CircularComponent mainKnob;
    // A and B time their presses by the mouse events' own clock.
    std::array<EventTimedButton, 2> abButtons;
    std::array<juce::int64, 2> abPressTime {};
    juce::TextButton liveButton, colourButton, themeButton, presetButton;
    bool presetOverlayOpen = false;
    std::array<PresetRowButton, 5> presetRows;
    std::array<juce::TextButton, 5> livePresetButtons;
    std::array<juce::TextButton, 5> presetLabelButtons, presetSaveButtons;
    juce::TextButton factoryResetButton { "Factory Reset" }, exportButton { "Export..." }, importButton { "Import..." };
    juce::Label globalSettingsLabel;
    juce::TextButton inputCalibrationButton { "INPUT CALIBRATION" };
    std::vector<juce::Component*> overlayHiddenComponents;
    std::array<juce::int64, 5> presetSaveFlashUntil {};
    juce::int64 factoryResetArmedUntil = 0;
    juce::TextEditor renameEditor;
    int renamingRow = -1;
    std::unique_ptr<juce::FileChooser> fileChooser;
    bool liveMode = false;
    juce::TooltipWindow tooltipWindow { this, 400 };
    juce::Image logoImage;
    IconFader driveIcon, tunerIcon, outIcon, inputIcon;
    juce::TextButton doublerButton;
    IconFader compIcon, chainSwapIcon, ampIcon, delayIcon, reverbIcon;
    SettingsPanel settingsPanel;
    bool settingsOpen = false;
    int savedKnobTarget = 0;
    bool tunerMode = false;

    // Refresh-timer state.
    float clipWavePhase = 0.0f;
    float animationPhase = 0.0f;
    std::uint64_t litIconMask = 0;
    int lastKnobTarget = 0;
    juce::Colour lastPushedAccent { 0xff000000 };
    juce::String tunerNoteText { "--" };
    struct TunerHold
    {
        juce::String noteText { "--" };
        float displayCents = 0.0f;
        float rawCents = 0.0f;
        bool inTune = false;
        double holdUntilMs = 0.0;
        double lockStartMs = 0.0;
    } tunerHold;
    float strobePhase = 0.0f;
    double strobeLastMs = 0.0;
    // What the icons whose painters read parameters themselves drew last, so
    // that a change made elsewhere repaints them.
    struct PaintedFromParameters
    {
        juce::String inputWord, midScoopWord;
        int compressorCharacter = -1;
    } painted;
    // Paces the tuner graph at half the timer rate; one per editor, so two
    // open editors never starve each other's graph.
    std::uint32_t tunerGraphTicks = 0;

    juce::TextButton matrixToggleButton;
    bool matrixView = true;
    int lowerPage = 0;
    MatrixPad pad;
    TunerGraph tunerGraph;
    SpectrumGate gateSpectrum;
    // Ticks left for the amplifier pad's "LOCKED" line.
    int autoMicLockTicks = 0;
    IconFader creamyIcon, tightIcon, focusIcon, clipTypeIcon, ampMatchIcon;
    IconFader studioBoostIcon, boostBrightIcon, boostFatIcon, virtualGuitarVolumeIcon;
    ThinDotSliderLNF inputLevelLookAndFeel;
    juce::Slider inputLevelSlider;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> inputLevelAttachment;
    IconFader preVolIcon, preampGainIcon, powerDriveIcon, voicingIcon, cabSizeIcon, micTypeIcon;
    IconFader presenceIcon, depthIcon, midScoopIcon;
    juce::TextButton channelButton { "CH1 Clean" }, autoMicButton { "AUTO MIC" };
    IconFader bassIcon, midIcon, trebleIcon, springTypeIcon, hallTypeIcon, plateTypeIcon;
    IconFader compTypeIcon, skipHighIcon, skipLowIcon;
    GainReductionMeter gainReductionMeter;
    LevelMeter inputMeter, outputMeter;
    SpectrumEQ outputEq;
    IconFader revStereoIcon, revPredelayIcon, revHighCutIcon, revLowCutIcon, revShimmerIcon;
    IconFader dlyCharacterIcon, dlyStereoIcon, dlyPingPongIcon, dlyDuckIcon, dlyTapIcon;
    std::array<IconFader, 5> noteDivIcons;
    juce::Label bpmLabel, msLabel;
    ClickLabel hostLabel;

    Clocks clocks;
    // Set by the first paint on the OpenGL render thread (painting there
    // proves the context works); read by the timer's start watch.
    std::atomic<bool> openGLFramePainted { false };
    OpenGLStartWatch openGLStart;
    // The logo scaled to its drawn size, kept while the size holds.
    juce::Image logoMask;
    // Glows already drawn, by size, offset, breathing state and accent.
    struct GlowSprite
    {
        float R, radiusScale, intensityScale, fx, fy;
        juce::Colour accent;
        int half;
        juce::Image image;
    };
    std::vector<GlowSprite> glowSprites;

    // Layout pieces, in the order resized runs them.
    struct PadGeometry
    {
        int top = 0, A = 0, B = 0, mx = 0, my = 0;
        int padX = 0, padY = 0, padW = 0, padH = 0, cy = 0, bottom = 0;
        int k = 0, g = 0, colH = 0, xL = 0, xR = 0, hb = 0, yU = 0, yD = 0, d = 0;
    };
    PadGeometry padGeometry (int rowY) const;
    void layoutLiveMode();
    void layoutNormalMode();
    void layoutMatrixPage (int rowY);
    void layoutLowerPageRectangles (int rowY);
    int inputCalibrationIconSize (float pageHeight, int halfWidth) const;

private:
    void applyWindowSize();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VarnuEditor)
};
