// The asynchronous layer of boxes, menus and choosers, answered through its test hook: what
// follows an answer runs when the answer comes, in the order the requests were made, and not at
// all once the owner is gone.

#include "gui/shell/AsyncDialogs.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{

// Each test makes its requests through the static AsyncDialogs calls, then plays the user by
// answering them through the hook, oldest first. The callbacks only append to the shared step
// list, so comparing that whole list at the end checks order, arguments and missing calls at once.
class AsyncDialogsTest : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI juce;
    // Declared after the JUCE initialiser, so it is built once JUCE is up and destroyed before
    // JUCE shuts down.
    AnsweringDialogs dialogs;
    std::vector<juce::String> steps;
};

TEST_F(AsyncDialogsTest, WhatFollowsAnAnswerRunsWhenItComesInRequestOrder)
{
    juce::Component owner;
    AsyncDialogs::askOkCancel(&owner, "Delete", "Delete this preset?",
                              [this](bool ok)
                              {
                                  steps.push_back(ok ? "deleted" : "kept");
                                  // Asked from inside an answer, this box queues behind the menu
                                  // already waiting, which is why "told" comes after "menu 4". It
                                  // has no owner, and its callback still runs.
                                  AsyncDialogs::showMessage(nullptr, "Done", "The preset is gone.",
                                                            [this] { steps.push_back("told"); });
                              });
    juce::PopupMenu menu;
    menu.addItem(3, "Rename");
    menu.addItem(4, "Copy");
    AsyncDialogs::showMenu(&owner, menu,
                           [this](int id) { steps.push_back("menu " + juce::String(id)); });
    steps.push_back("returned");

    ASSERT_EQ(dialogs.pendingCount(), 2);
    EXPECT_EQ(dialogs.oldest().kind, AsyncDialogs::Kind::okCancel);
    EXPECT_EQ(dialogs.oldest().text, "Delete this preset?");
    EXPECT_EQ(dialogs.asked()[1].menuItems, juce::StringArray("Rename", "Copy"));

    EXPECT_TRUE(dialogs.answer(1)); // OK
    // A menu is answered with the item's id, not its position: 4 picks "Copy", the second entry.
    EXPECT_TRUE(dialogs.answer(4)); // the menu
    EXPECT_TRUE(dialogs.answer());  // the box the answer opened
    EXPECT_FALSE(dialogs.answer());
    // "returned" coming first shows that neither request ran its callback before handing back
    // control.
    EXPECT_EQ(steps, (std::vector<juce::String>{"returned", "deleted", "menu 4", "told"}));
}

TEST_F(AsyncDialogsTest, CancelDismissAndAGoneOwnerCarryOnAsSuch)
{
    auto owner = std::make_unique<juce::Component>();
    AsyncDialogs::askOkCancel(owner.get(), "Q", "?",
                              [this](bool ok) { steps.push_back(ok ? "ok" : "cancel"); });
    AsyncDialogs::chooseFiles(owner.get(), "Load Packs", juce::File(), "*.zip",
                              juce::FileBrowserComponent::openMode |
                                  juce::FileBrowserComponent::canSelectMultipleItems,
                              [this](const juce::Array<juce::File>& files)
                              { steps.push_back(juce::String(files.size()) + " files"); });
    AsyncDialogs::showMessage(owner.get(), "T", "x", [this] { steps.push_back("after close"); });

    EXPECT_EQ(dialogs.asked()[1].filter, "*.zip");
    // Cancelling still runs the callback, with false.
    dialogs.answer(0);
    dialogs.answerFiles({juce::File("/tmp/a.zip"), juce::File("/tmp/b.zip")});
    // The message box is still pending here, so its answer finds the owner gone and "after close"
    // must not appear in the steps.
    owner.reset();
    dialogs.answer();
    EXPECT_EQ(steps, (std::vector<juce::String>{"cancel", "2 files"}));
}

} // namespace
