#pragma once

#include "computer/Learner.hpp"
#include "computer/SoloHistory.hpp"
#include "platform/Component.hpp"
#include "platform/Ref.hpp"

#include <string>

namespace rps {

// The clever computer: it learns from every solo round the player plays, across matches and
// sessions, and chooses the computer's hands when the player has picked it in the menu. The
// rounds live in "SoloHistory.dat"; what it has learnt is rebuilt from them at start-up, and is
// exactly what it had learnt when the game closed.
// Persistent: registers when enabled, then loads the history; a later duplicate destroys its
// object and loads nothing.
class CleverComputer : public platform::PassiveComponent {
public:
    static constexpr const char* kFile = "/SoloHistory.dat";
    // The file holds a few kilobytes at most (kKept rounds of three bytes); a longer one is
    // damaged, and is not read past this.
    static constexpr std::size_t kMaxFileBytes = std::size_t{64} << 10;
    // The preference of the computer's style: 1 for the clever computer; absent, or any other
    // value, for the fair one.
    static constexpr const char* kStyleKey = "ComputerStyle";

    // Whether the player has picked the clever computer.
    bool IsChosen() const;
    // Picks the clever computer or the fair one, and saves the preference at once. A save that
    // fails is reported in one line; the choice holds for this session all the same.
    void Choose(bool clever);
    // The computer's hand for the next round, from the engine's random source: a uniform draw
    // exactly like the fair computer's when nothing it has learnt beats chance lately.
    int NextHand();
    // Keeps a solo round of two hands from 1 to 3 and learns from it, counting it for the
    // clever computer when it is the one picked, then saves the history. A save that fails is
    // reported in one line; the round stays in memory for the next save.
    void Record(int player, int computer);
    // Forgets the player: its record against them, every round kept and all it learnt from
    // them, and saves the empty history at once. A save that fails is reported in one line;
    // the computer has forgotten all the same, and the next save writes the empty history.
    void Forget();

    const SoloHistory& history() const { return history_; }
    const Learner& learner() const { return learner_; }

protected:
    void OnEnable() override;

private:
    std::string Path() const;
    void Load();
    void Save();

    SoloHistory history_;
    Learner learner_;
    // A damaged history that could not be moved aside at start-up: the next save tries again
    // before it writes, so the damaged file is never overwritten.
    bool damaged_ = false;
};

} // namespace rps
