#pragma once

#include "platform/Engine.hpp"
#include "rules/Hands.hpp"

#include <functional>
#include <string>

// Small builders the scene files share, so that every widget is made the same way.
namespace content {

inline constexpr platform::Color kYellow{1, 0.9f, 0, 1};
inline constexpr platform::Color kWhite{1, 1, 1, 1};
inline constexpr platform::Color kBlue{0, 0.3f, 0.7f, 1};
inline constexpr platform::Color kKeyHint{0.78f, 0.84f, 1, 1};

// A text widget on an object of its own.
platform::Text& MakeText(platform::Engine& engine, const std::string& name, platform::Rect rect,
                         const std::string& text, float fontSize = 36,
                         platform::Color color = kWhite, platform::Object* parent = nullptr);

// An image widget on an object of its own.
platform::Image& MakeImage(platform::Engine& engine, const std::string& name, platform::Rect rect,
                           const platform::Sprite& sprite, platform::Object* parent = nullptr);

// A button with its caption on a child object named name + "Text". command names what it calls,
// for dumps; argument is what the press hands to onClick.
platform::Button& MakeButton(platform::Engine& engine, const std::string& name, platform::Rect rect,
                             const std::string& caption, const std::string& command,
                             std::function<void(const std::string&)> onClick,
                             const std::string& argument = "", platform::Object* parent = nullptr);

// The caption of a button made by MakeButton.
platform::Text& CaptionOf(platform::Button& button);

// Calls a method of a component if it is still there; a press on a destroyed controller is
// reported by the engine like any other failed command.
template <class T, class F> std::function<void(const std::string&)> Call(T& component, F f) {
    return
        [ref = platform::Ref<T>(component), f](const std::string& argument) { f(*ref, argument); };
}

// A big choice button of a turn screen: the hand's picture with its name under it, on the
// hand's object. It calls `command` with the hand's value and a closing bracket appended
// ("TurnHandler.Turn1(" gives "TurnHandler.Turn1(3)" for Rock), and passes the value.
platform::Button& MakeChoiceButton(platform::Engine& engine, rules::Hand hand, float x,
                                   const std::string& command,
                                   std::function<void(const std::string&)> onClick);

// The full-canvas backdrop every screen starts with.
void MakeBackdrop(platform::Engine& engine);

// A small yes/no question over the screen, hidden until its object is activated: a modal group
// named name (drawn over everything) with a veil, the question, "YES" (the primary button, so
// Enter answers it) and "NO" (Esc), which hides the question again. Unless told otherwise
// (online, where the other player goes on), the game holds while it is asked.
platform::Object& MakeQuestion(platform::Engine& engine, const std::string& name,
                               const std::string& question, const std::string& yesCommand,
                               std::function<void(const std::string&)> yes, bool holds = true);

// Esc's way out of a match: "Leave" (no box, reached by Esc alone) asks "Leave this match?"
// before LEAVE runs, unless DECIDED says the match is over and nothing would be lost.
void MakeLeaveQuestion(platform::Engine& engine, const std::string& leaveCommand,
                       const std::function<void(const std::string&)>& leave,
                       std::function<bool()> decided = {}, bool holds = true);

// "PAUSE" and "RESUME" in one place, each showing the other once pressed, and a "PAUSED" sign
// in signRect over the dimmed screen, which the screen places where it covers nothing it needs.
void MakePauseControls(platform::Engine& engine, const std::function<void()>& pause,
                       const std::function<void()>& resume, platform::Rect signRect);

} // namespace content
