// A click that a round trip to the X server read into the X library's queue: the socket stays
// quiet, so the message loop never hands it out; the editor tick's dispatch does.

#include "gui/shell/StrandedWindowEvents.h"
#include "tests/support/MessageLoop.h"

#include <gtest/gtest.h>

// Last: the X headers' macros (None, Bool, ...) would break the test framework's.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
struct Clicked : juce::Component
{
    int downs = 0, ups = 0;
    void mouseDown(const juce::MouseEvent&) override { ++downs; }
    void mouseUp(const juce::MouseEvent&) override { ++ups; }
};

// A press or release of the left button at (20, 20) of `window`, as the server delivers it.
void sendButton(::Display* display, ::Window window, int type)
{
    auto& x = *juce::X11Symbols::getInstance();
    XEvent e{};
    e.xbutton.type = type;
    e.xbutton.display = display;
    e.xbutton.window = window;
    e.xbutton.root = x.xDefaultRootWindow(display);
    e.xbutton.x = e.xbutton.y = 20;
    e.xbutton.button = Button1;
    e.xbutton.state = type == ButtonRelease ? Button1Mask : 0;
    e.xbutton.same_screen = True;
    x.xSendEvent(display, window, False, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask,
                 &e);
}
} // namespace

TEST(StrandedWindowEvents, AClickReadDuringARoundTripIsHandedOut)
{
    juce::ScopedJuceInitialiser_GUI juce;
    Clicked window;
    window.setSize(200, 100);
    window.addToDesktop(0);
    window.setVisible(true);
    ASSERT_NE(window.getPeer(), nullptr);
    testsupport::runMessageLoopFor(300); // the window is mapped and drawn

    ::Display* display = juce::XWindowSystem::getInstance()->getDisplay();
    const auto native = ::Window(reinterpret_cast<uintptr_t>(window.getPeer()->getNativeHandle()));
    sendButton(display, native, ButtonPress);
    sendButton(display, native, ButtonRelease);
    // The round trip reads both events off the socket into the library's queue.
    {
        juce::XWindowSystemUtilities::ScopedXLock lock;
        juce::X11Symbols::getInstance()->xSync(display, False);
    }
    testsupport::runMessageLoopFor(150);
    EXPECT_EQ(window.downs, 0) << "the loop saw the socket: nothing was stranded";

    StrandedWindowEvents::dispatch();
    EXPECT_EQ(window.downs, 1);
    EXPECT_EQ(window.ups, 1);
    window.removeFromDesktop();
}
