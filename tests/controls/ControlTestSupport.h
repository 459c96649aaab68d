#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>

// Helpers for driving and looking at controls without a display: synthetic
// mouse events sent straight to a component, and renders into images.
namespace ControlTest
{
    inline juce::MouseEvent mouseEvent (juce::Component& c, juce::Point<float> position,
                                        juce::Point<float> downPosition, bool wasDragged = false, int clicks = 1,
                                        juce::Time when = juce::Time::getCurrentTime())
    {
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position,
                                 juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
                                 juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f,
                                 &c, &c, when, downPosition, when, clicks, wasDragged);
    }

    // A press or release at the centre of a component that happened at this
    // time by the event's own clock (milliseconds), whenever it is handled.
    inline juce::MouseEvent mouseAtTime (juce::Component& c, juce::int64 eventMs)
    {
        const auto centre = c.getLocalBounds().getCentre().toFloat();
        return mouseEvent (c, centre, centre, false, 1, juce::Time (eventMs));
    }

    inline juce::MouseEvent mouseAt (juce::Component& c, float x, float y)
    {
        return mouseEvent (c, { x, y }, { x, y });
    }

    inline juce::MouseWheelDetails wheel (float deltaY)
    {
        juce::MouseWheelDetails details {};
        details.deltaX = 0.0f;
        details.deltaY = deltaY;
        details.isReversed = false;
        details.isSmooth = false;
        details.isInertial = false;
        return details;
    }

    // The component painted alone into a transparent image of its own size.
    inline juce::Image render (juce::Component& c)
    {
        juce::Image image (juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
        juce::Graphics g (image);
        c.paintEntireComponent (g, true);
        return image;
    }

    // The pixel under a point given in floating-point component coordinates.
    inline juce::Colour pixelAt (const juce::Image& image, juce::Point<float> p)
    {
        return image.getPixelAt ((int) std::floor (p.x), (int) std::floor (p.y));
    }

    inline bool isBlack (juce::Colour c)
    {
        return c.getARGB() == 0xff000000;
    }
}
