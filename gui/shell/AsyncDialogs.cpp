#include "gui/shell/AsyncDialogs.h"

#include <cassert>
#include <memory>

namespace
{
AnsweringDialogs* answering = nullptr;

// Runs f only while the owner exists; a null owner is never deleted.
template <typename F> auto whileAlive(juce::Component* owner, F f)
{
    const bool hadOwner = owner != nullptr;
    return [safe = juce::Component::SafePointer<juce::Component>(owner), hadOwner,
            f = std::move(f)](auto&&... args)
    {
        if (hadOwner && safe == nullptr)
            return;
        f(std::forward<decltype(args)>(args)...);
    };
}

// Runs show on the message thread: at once when this is it, else later, without waiting. A host
// may build the editor on a thread of its own while it holds the message thread locked (JUCE's
// VST3 editor on Linux), and a box shown from there would wait for that thread for ever: it
// appears once the editor is open instead.
template <typename F> void showOnMessageThread(F show)
{
    auto* mm = juce::MessageManager::getInstanceWithoutCreating();
    if (mm == nullptr || mm->isThisTheMessageThread())
        show();
    else
        juce::MessageManager::callAsync(std::move(show));
}

// Shows a box over the middle of the owner's window, not of the owner itself: a box that grows
// once shown keeps its middle, and one centred on the preset bar at a window's top edge would
// grow off the screen. The window is looked up when the box shows; an owner gone by then shows
// nothing.
void showBox(juce::Component* owner, const juce::MessageBoxOptions& options,
             std::function<void(int)> done)
{
    showOnMessageThread(
        [options, done = std::move(done), hadOwner = owner != nullptr,
         safe = juce::Component::SafePointer<juce::Component>(owner)]() mutable
        {
            if (hadOwner && safe == nullptr)
                return;
            juce::Component* window = safe != nullptr ? safe->getTopLevelComponent() : nullptr;
            juce::AlertWindow::showAsync(options.withAssociatedComponent(window), std::move(done));
        });
}

juce::StringArray itemTexts(const juce::PopupMenu& menu)
{
    juce::StringArray texts;
    for (juce::PopupMenu::MenuItemIterator it(menu, true); it.next();)
        texts.add(it.getItem().text);
    return texts;
}
} // namespace

void AsyncDialogs::showMessage(juce::Component* owner, const juce::String& title,
                               const juce::String& text, std::function<void()> then)
{
    auto done = whileAlive(owner,
                           [then = std::move(then)](int)
                           {
                               if (then)
                                   then();
                           });
    if (auto* a = AnsweringDialogs::active())
    {
        a->queue({{Kind::message, title, text, {}, {}, {}, 0}, std::move(done), {}});
        return;
    }
    showBox(owner,
            juce::MessageBoxOptions()
                .withIconType(juce::MessageBoxIconType::NoIcon)
                .withTitle(title)
                .withMessage(text)
                .withButton("OK"),
            std::move(done));
}

void AsyncDialogs::askOkCancel(juce::Component* owner, const juce::String& title,
                               const juce::String& text, std::function<void(bool)> then)
{
    auto done = whileAlive(owner,
                           [then = std::move(then)](int result)
                           {
                               if (then)
                                   then(result == 1); // the first button; the last one gives 0
                           });
    if (auto* a = AnsweringDialogs::active())
    {
        a->queue({{Kind::okCancel, title, text, {}, {}, {}, 0},
                  [done](int v) mutable { done(v != 0 ? 1 : 0); },
                  {}});
        return;
    }
    showBox(owner,
            juce::MessageBoxOptions()
                .withIconType(juce::MessageBoxIconType::NoIcon)
                .withTitle(title)
                .withMessage(text)
                .withButton("OK")
                .withButton("Cancel"),
            std::move(done));
}

void AsyncDialogs::showMenu(juce::Component* owner, const juce::PopupMenu& menu,
                            std::function<void(int)> then, int minimumWidth)
{
    auto done = whileAlive(owner,
                           [then = std::move(then)](int result)
                           {
                               if (then)
                                   then(result);
                           });
    if (auto* a = AnsweringDialogs::active())
    {
        a->queue({{Kind::menu, {}, {}, itemTexts(menu), {}, {}, 0}, std::move(done), {}});
        return;
    }
    auto options = juce::PopupMenu::Options().withMinimumWidth(minimumWidth);
    if (owner != nullptr)
        options = options.withTargetComponent(owner);
    // A menu window draws with its menu's look-and-feel, else JUCE's default one: give it the
    // owner's (the editor's faces and colours).
    juce::PopupMenu shown(menu);
    if (owner != nullptr)
        shown.setLookAndFeel(&owner->getLookAndFeel());
    showOnMessageThread([shown, options, done]() mutable
                        { shown.showMenuAsync(options, std::move(done)); });
}

void AsyncDialogs::chooseFiles(juce::Component* owner, const juce::String& title,
                               const juce::File& startFolder, const juce::String& filter, int flags,
                               std::function<void(const juce::Array<juce::File>&)> then)
{
    auto done = whileAlive(owner,
                           [then = std::move(then)](const juce::Array<juce::File>& files)
                           {
                               if (then)
                                   then(files);
                           });
    if (auto* a = AnsweringDialogs::active())
    {
        a->queue(
            {{Kind::chooseFiles, title, {}, {}, startFolder, filter, flags}, {}, std::move(done)});
        return;
    }
    // The chooser lives until it has answered: its callback holds it, and JUCE releases the
    // callback once it has run.
    showOnMessageThread(
        [title, startFolder, filter, flags, done]() mutable
        {
            auto chooser = std::make_shared<juce::FileChooser>(title, startFolder, filter);
            chooser->launchAsync(flags, [chooser, done](const juce::FileChooser& c) mutable
                                 { done(c.getResults()); });
        });
}

AnsweringDialogs::AnsweringDialogs()
{
    assert(answering == nullptr);
    answering = this;
}

AnsweringDialogs::~AnsweringDialogs()
{
    answering = nullptr;
}

AnsweringDialogs* AnsweringDialogs::active()
{
    return answering;
}

void AnsweringDialogs::queue(Pending p)
{
    history.push_back(p.request);
    pending.push_back(std::move(p));
}

const AsyncDialogs::Request& AnsweringDialogs::oldest() const
{
    assert(!pending.empty());
    return pending.front().request;
}

bool AnsweringDialogs::answer(int value)
{
    if (pending.empty())
        return false;
    Pending p = std::move(pending.front());
    pending.erase(pending.begin());
    if (p.onValue)
        p.onValue(value);
    else if (p.onFiles)
        p.onFiles({}); // a chooser answered with a value is cancelled
    return true;
}

bool AnsweringDialogs::answerFiles(const juce::Array<juce::File>& files)
{
    if (pending.empty())
        return false;
    Pending p = std::move(pending.front());
    pending.erase(pending.begin());
    if (p.onFiles)
        p.onFiles(files);
    else if (p.onValue)
        p.onValue(files.isEmpty() ? 0 : 1);
    return true;
}
