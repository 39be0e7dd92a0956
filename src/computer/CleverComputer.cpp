/*
 * Keeps the rounds played against the computer and the learner trained on them in step, in memory
 * and on disk. OnEnable registers the object and loads the history, from which the learner is
 * rebuilt. Afterwards Record feeds each round to both and saves, and NextHand draws from the
 * learner's candidates. Disk errors are caught and logged, so play goes on with what is in memory.
 */
#include "computer/CleverComputer.hpp"

#include "platform/Engine.hpp"
#include "platform/Error.hpp"
#include "platform/Preferences.hpp"
#include "rules/Hands.hpp"

namespace rps {

void CleverComputer::OnEnable() {
    // Enabling the registered object again must not reload: the file may lack rounds whose save
    // failed, and Load would replace the history in memory.
    if (engine().Service<CleverComputer>() == this) {
        return;
    }
    if (engine().RegisterService(*this)) {
        engine().DontDestroyOnLoad(object());
        Load();
    } else {
        engine().Destroy(object());
    }
}

std::string CleverComputer::Path() const {
    return engine().files().PersistentDataPath() + kFile;
}

void CleverComputer::Load() {
    auto& files = engine().files();
    const std::string path = Path();
    if (!files.Exists(path)) {
        return;
    }
    try {
        // If reading or decoding throws, the assignment does not happen, so history_ and learner_
        // both stay empty and still match.
        history_ = ReadSoloHistory(files.ReadAll(path, kMaxFileBytes), path);
    } catch (const platform::Error& e) {
        std::string line =
            std::string("warning: ") + e.what() + "; the clever computer starts learning afresh";
        try {
            line += ", the damaged file is kept as " + files.KeepAside(path);
        } catch (const platform::Error& aside) {
            line += std::string(" (") + aside.what() + ")";
            damaged_ = true;
        }
        engine().log().Line(line);
        return;
    }
    learner_ = Learner::Of(history_);
}

void CleverComputer::Save() {
    auto& files = engine().files();
    const std::string path = Path();
    // If KeepAside throws, damaged_ stays true and nothing is written, so the next save tries
    // again. Only once the damaged file is out of the way is the flag cleared.
    if (damaged_ && files.Exists(path)) {
        files.KeepAside(path);
    }
    damaged_ = false;
    // The trust counts live in the learner while playing; they are copied here so that the file
    // holds the current ones.
    history_.trustWins = learner_.trustWins();
    history_.trustLosses = learner_.trustLosses();
    history_.trustDraws = learner_.trustDraws();
    files.ReplaceAtomically(path, WriteSoloHistory(history_));
}

bool CleverComputer::IsChosen() const {
    // Exact comparison works because Choose stores exactly 1 or 0.
    return engine().preferences().GetFloat(kStyleKey) == 1.0f;
}

void CleverComputer::Choose(bool clever) {
    auto& prefs = engine().preferences();
    prefs.SetFloat(kStyleKey, clever ? 1.0f : 0.0f);
    try {
        prefs.Save();
    } catch (const platform::Error& e) {
        // The menu shows the pick once this returns; a disk that refuses it must not leave the
        // player with neither switch.
        engine().log().Once(std::string("error: ") + e.what() +
                            "; the computer's style holds until the game closes; the game goes on");
    }
}

int CleverComputer::NextHand() {
    return ChooseFrom(learner_.Candidates(), engine().random());
}

void CleverComputer::Forget() {
    // A player it never met leaves no file to write.
    const bool met = history_ != SoloHistory{} || engine().files().Exists(Path());
    // Both are cleared before Save, which copies the learner's trust counts into the history;
    // clearing history_ alone would write the old counts back.
    history_ = SoloHistory{};
    learner_ = Learner{};
    if (!met) {
        return;
    }
    try {
        Save();
    } catch (const platform::Error& e) {
        engine().log().Once(std::string("error: ") + e.what() +
                            "; the clever computer has forgotten you, and its empty history is "
                            "saved after the next round");
    }
}

void CleverComputer::Record(int player, int computer) {
    // A value that is not a hand is dropped before it can reach the history, the learner or the
    // file.
    if (!rules::IsHand(player) || !rules::IsHand(computer)) {
        return;
    }
    // History and learner both take the round before the save, so they agree even when the save
    // fails.
    history_.Add({player, computer, OutcomeOf(player, computer)}, IsChosen());
    learner_.Observe(player, computer);
    try {
        Save();
    } catch (const platform::Error& e) {
        // The statistics are saved right after the round is recorded: they must not be kept
        // from it by this file.
        engine().log().Once(std::string("error: ") + e.what() +
                            "; the solo history is kept in memory and saved after the next round");
    }
}

} // namespace rps
