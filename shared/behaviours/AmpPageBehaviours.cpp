// The amplifier page: voicing, cabinet and microphone selectors, presence and
// depth shelves, mid scoop and the channel and auto-mic pills.

#include "shared/editor/VarnuEditor.h"

#include "shared/processor/VarnuProcessor.h"

namespace
{
    // The whole-number choice a raw integer parameter holds, kept inside its
    // count so that the next step of a cycle is always a legal choice.
    int currentChoice (float raw, int count)
    {
        return juce::jlimit (0, count - 1, juce::roundToInt (raw));
    }

    // A shelf fader (presence or depth) while it is dragged: the drag holds the
    // gesture open, and the fader shows itself off once the value reaches zero.
    void shelfOnValueChange (VarnuEditor& editor, IconFader& icon, const char* parameterId, float v)
    {
        editor.dragWriteNormalised (parameterId, v);
        icon.setLit (v > 0.001f);
    }

    // A click on a shelf fader switches between off and half, judged by what
    // the fader shows rather than by the parameter.
    void shelfOnClick (VarnuEditor& editor, IconFader& icon, const char* parameterId)
    {
        const float x = icon.value > 0.001f ? 0.0f : 0.5f;
        icon.setValue (x);
        icon.setLit (x > 0.001f);
        editor.oneShotNormalised (parameterId, x);
    }
}

void VarnuEditor::voicingIconOnClick()
{
    // The processor rewrites the voicing's whole row of tuning values and the
    // voicing itself, each announced to the host on its own; the amp fades
    // through a reset so the switch makes no click. No gesture here: it is one
    // preset-like jump, not an edit of one parameter.
    const int next = (currentChoice (rawValue ("amp_voicing"), 4) + 1) % 4;
    processorRef.applyAmpVoicing (next, true);
    updateVoicingColour();
    voicingIcon.repaint();
}

void VarnuEditor::refreshAmpPageControls()
{
    updateVoicingColour();

    const juce::String channelText = juce::roundToInt (rawValue ("amp_channel")) == 1 ? "CH2 Drive" : "CH1 Clean";
    if (channelButton.getButtonText() != channelText)
        channelButton.setButtonText (channelText);

    const bool autoMic = rawValue ("amp_auto_mic") > 0.5f;
    if (autoMicButton.getToggleState() != autoMic)
        autoMicButton.setToggleState (autoMic, juce::dontSendNotification);

    // The scoop switch stays lit; its painted word is what changes.
    auto word = midScoopIconWord();
    if (word != painted.midScoopWord)
    {
        painted.midScoopWord = std::move (word);
        midScoopIcon.repaint();
    }
}

void VarnuEditor::cabSizeIconOnClick()
{
    if (lookupParameter ("amp_cab_size") != nullptr)
        oneShotRealUnits ("amp_cab_size", (float) ((currentChoice (rawValue ("amp_cab_size"), 3) + 1) % 3));
    cabSizeIcon.repaint();
}

void VarnuEditor::micTypeIconOnClick()
{
    if (lookupParameter ("amp_mic_type") != nullptr)
        oneShotRealUnits ("amp_mic_type", (float) ((currentChoice (rawValue ("amp_mic_type"), 3) + 1) % 3));
    micTypeIcon.repaint();
}

void VarnuEditor::presenceIconOnValueChange (float v)
{
    shelfOnValueChange (*this, presenceIcon, "amp_presence", v);
}

void VarnuEditor::presenceIconOnDragStart()
{
    beginGesture ("amp_presence");
}

void VarnuEditor::presenceIconOnDragEnd()
{
    endGesture ("amp_presence");
}

void VarnuEditor::presenceIconOnClick()
{
    shelfOnClick (*this, presenceIcon, "amp_presence");
}

void VarnuEditor::depthIconOnValueChange (float v)
{
    shelfOnValueChange (*this, depthIcon, "amp_depth", v);
}

void VarnuEditor::depthIconOnDragStart()
{
    beginGesture ("amp_depth");
}

void VarnuEditor::depthIconOnDragEnd()
{
    endGesture ("amp_depth");
}

void VarnuEditor::depthIconOnClick()
{
    shelfOnClick (*this, depthIcon, "amp_depth");
}

void VarnuEditor::midScoopIconOnClick()
{
    auto* p = lookupParameter ("amp_mid_scoop");
    if (p == nullptr)
        return;

    oneShotNormalised ("amp_mid_scoop", p->getValue() > 0.5f ? 0.0f : 1.0f);

    // The switch stays lit either way; its painted word tells the state.
    midScoopIcon.setLit (true);
}

void VarnuEditor::channelButtonOnClick()
{
    if (lookupParameter ("amp_channel") == nullptr)
        return;

    const int next = (currentChoice (rawValue ("amp_channel"), 2) + 1) % 2;
    oneShotRealUnits ("amp_channel", (float) next);
    channelButton.setButtonText (next == 1 ? "CH2 Drive" : "CH1 Clean");
}

void VarnuEditor::autoMicButtonOnClick()
{
    if (lookupParameter ("amp_auto_mic") == nullptr)
        return;

    oneShotNormalised ("amp_auto_mic", rawValue ("amp_auto_mic") > 0.5f ? 0.0f : 1.0f);

    // The pill is drawn by its toggle state, which the page build otherwise
    // sets only when the page is shown: show what the click just did.
    autoMicButton.setToggleState (rawValue ("amp_auto_mic") > 0.5f, juce::dontSendNotification);
}
