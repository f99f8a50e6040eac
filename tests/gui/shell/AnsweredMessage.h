#pragma once

// For the tests that expect the editor to show one message box: its title and text, answered.

#include "gui/shell/AsyncDialogs.h"

#include <gtest/gtest.h>

#include <utility>

namespace testsupport
{

// Fails (and returns empty texts) unless exactly one request is pending.
inline std::pair<juce::String, juce::String> answerTheOneMessage(AnsweringDialogs& dialogs)
{
    EXPECT_EQ(dialogs.pendingCount(), 1);
    if (dialogs.pendingCount() < 1)
        return {};
    std::pair<juce::String, juce::String> m{dialogs.oldest().title, dialogs.oldest().text};
    dialogs.answer();
    return m;
}

} // namespace testsupport
