/*
 * Builds the X11 capture stack in one object. Members are constructed in declaration order, and
 * each takes those declared above it, so a member moved above what it is given would receive an
 * unconstructed object.
 */
#pragma once

#include "capture/Accessibility.h"
#include "capture/SelectionCapture.h"
#include "platform/x11/AtSpiClient.h"
#include "platform/x11/X11AccessibilityBackend.h"
#include "platform/x11/X11AppIdentity.h"
#include "platform/x11/X11Clipboard.h"
#include "platform/x11/X11KeySynthesizer.h"
#include "platform/x11/X11SelectionReader.h"

class SettingsStore;

// The capture and the insertion wired to the real X11 layer, as start-up wires them.
struct X11SelectionServices {
    explicit X11SelectionServices(SettingsStore& settings)
        : capture(accessibility, identity, reader, settings)
    {
    }

    AtSpiClient atSpi;
    X11AccessibilityBackend backend{atSpi};
    X11KeySynthesizer keys;
    X11Clipboard clipboard;
    X11AppIdentity identity{atSpi};
    Accessibility accessibility{backend, keys, clipboard, identity};
    X11SelectionReader reader{atSpi, clipboard};
    // Built last despite its place in the constructor's list, because member order alone decides;
    // it also takes the caller's settings.
    SelectionCapture capture;
};
