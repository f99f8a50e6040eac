#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

// Every message box, question, pop-up menu and file chooser of the editor goes through here.
// A plug-in gets no modal loops, so each of them returns at once and carries on in `then`,
// which the caller writes in the order its steps must happen: what follows the answer goes into
// `then`, never after the call. `then` runs on the message thread, only while `owner` still
// exists (an editor closed with a box open just drops the rest). None of them waits for the
// message thread: one asked for on another thread (a host that builds the editor on a thread of
// its own while it holds the message thread) is shown once the message thread is free.
//
// Tests answer them: while an AnsweringDialogs lives, nothing is shown; every request is queued
// there, and the test answers the oldest one, which runs its `then` at that moment.
namespace AsyncDialogs
{
enum class Kind
{
    message,  // one OK button
    okCancel, // OK and Cancel
    menu,
    chooseFiles
};

// What was asked, as a test sees it.
struct Request
{
    Kind kind = Kind::message;
    juce::String title;
    juce::String text;
    juce::StringArray menuItems; // texts of the menu's items, in menu order
    juce::File startFolder;
    juce::String filter;
    int chooserFlags = 0;
};

void showMessage(juce::Component* owner, const juce::String& title, const juce::String& text,
                 std::function<void()> then = {});
void askOkCancel(juce::Component* owner, const juce::String& title, const juce::String& text,
                 std::function<void(bool ok)> then);
// `then` gets the chosen item's id, 0 when the menu was dismissed. The menu is at least
// `minimumWidth` wide.
void showMenu(juce::Component* owner, const juce::PopupMenu& menu, std::function<void(int)> then,
              int minimumWidth = 0);
// `then` gets the chosen files, none when the chooser was cancelled. flags: juce::FileBrowser
// flags, as juce::FileChooser::launchAsync takes them.
void chooseFiles(juce::Component* owner, const juce::String& title, const juce::File& startFolder,
                 const juce::String& filter, int flags,
                 std::function<void(const juce::Array<juce::File>&)> then);
} // namespace AsyncDialogs

// The test hook (message thread; one at a time).
class AnsweringDialogs
{
public:
    AnsweringDialogs();
    ~AnsweringDialogs(); // unanswered requests are dropped, as a closed box would be
    AnsweringDialogs(const AnsweringDialogs&) = delete;
    AnsweringDialogs& operator=(const AnsweringDialogs&) = delete;

    int pendingCount() const { return static_cast<int>(pending.size()); }
    // The oldest unanswered request.
    const AsyncDialogs::Request& oldest() const;
    // Every request so far, answered or not, in the order they were made.
    const std::vector<AsyncDialogs::Request>& asked() const { return history; }

    // Answers the oldest request: a message box takes any value, a question true for OK, a menu
    // an item id (0 dismisses it). Returns false when nothing is pending.
    bool answer(int value = 1);
    bool answerFiles(const juce::Array<juce::File>& files);

    // Used by AsyncDialogs.
    struct Pending
    {
        AsyncDialogs::Request request;
        std::function<void(int)> onValue;
        std::function<void(const juce::Array<juce::File>&)> onFiles;
    };
    void queue(Pending p);
    static AnsweringDialogs* active();

private:
    std::vector<Pending> pending;
    std::vector<AsyncDialogs::Request> history;
};
