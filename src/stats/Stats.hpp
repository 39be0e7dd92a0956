#pragma once

#include "platform/Component.hpp"
#include "platform/Ref.hpp"
#include "stats/PlayerData.hpp"

#include <cstddef>
#include <optional>
#include <string>

namespace rps {

// The statistics: outcome counters of both modes, the solo player's choice counts and their
// shares, and the two files they are kept in. Persistent: registers when enabled, then loads.
class Stats : public platform::PassiveComponent {
public:
    float soloGameWins = 0;
    float soloRoundWins = 0;
    float soloGameLosses = 0;
    float soloRoundLosses = 0;
    float soloGameDraws = 0;
    float soloRoundDraws = 0;
    double rockPercent = 0;
    double paperPercent = 0;
    double scissorsPercent = 0;
    float rockCount = 0;
    float paperCount = 0;
    float scissorsCount = 0;
    float totalCount = 0;
    float playerOneGameWins = 0;
    float playerOneRoundWins = 0;
    float playerTwoGameWins = 0;
    float playerTwoRoundWins = 0;
    float duoGameDraws = 0;
    float duoRoundDraws = 0;

    static constexpr const char* kSoloFile = "/SinglePlayerStats.dat";
    static constexpr const char* kDuoFile = "/MultiplayerStats.dat";

    // A statistics file is a few hundred bytes in every form the reader takes; a longer one is
    // damaged, and is not read past this.
    static constexpr std::size_t kMaxFileBytes = std::size_t{64} << 10;

    // Each save or reset replaces its file whole. A failure is reported in one line and leaves
    // the previous file as it was and memory unchanged; the next save tries again.
    void SaveSolo();
    void SaveDuo();
    // Each load does nothing when the file does not exist. A file that cannot be read (damaged,
    // not a file, too long, a failing disk) is reported in one line, once a session, and changes
    // no counter.
    void LoadSolo();
    void LoadDuo();
    // Writes an all-zero record; memory takes the zeros at the next load of that half.
    void ResetSolo();
    void ResetDuo();

    // Whether the half's file could not be read and still stands where it was, so memory does
    // not hold what the player had: the statistics screen says so instead of the numbers.
    bool SoloUnreadable() const { return solo_ == OnDisk::Damaged; }
    bool DuoUnreadable() const { return duo_ == OnDisk::Damaged; }

    void SoloGameWin() { soloGameWins += 1.0f; }
    void SoloGameLose() { soloGameLosses += 1.0f; }
    void SoloGameDraw() { soloGameDraws += 1.0f; }
    void SoloRoundWin() { soloRoundWins += 1.0f; }
    void SoloRoundLose() { soloRoundLosses += 1.0f; }
    void SoloRoundDraw() { soloRoundDraws += 1.0f; }
    void PlayerOneGameWin() { playerOneGameWins += 1.0f; }
    void PlayerOneRoundWin() { playerOneRoundWins += 1.0f; }
    void PlayerTwoGameWin() { playerTwoGameWins += 1.0f; }
    void PlayerTwoRoundWin() { playerTwoRoundWins += 1.0f; }
    void DuoGameDraw() { duoGameDraws += 1.0f; }
    void DuoRoundDraw() { duoRoundDraws += 1.0f; }
    void RockCount() { rockCount += 1.0f, totalCount += 1.0f; }
    void MinusRockCount() { rockCount += -1.0f, totalCount += -1.0f; }
    void PaperCount() { paperCount += 1.0f, totalCount += 1.0f; }
    void MinusPaperCount() { paperCount += -1.0f, totalCount += -1.0f; }
    void ScissorCount() { scissorsCount += 1.0f, totalCount += 1.0f; }
    void MinusScissorCount() { scissorsCount += -1.0f, totalCount += -1.0f; }

    // Recomputes the three shares of the choice counts, in percent to one decimal place.
    void CalculatePercents();

protected:
    void OnEnable() override;

private:
    // Whether a half's file may hold what memory does not: it failed to load, or it was never
    // read because an earlier load failed. Such a file is moved aside before the next write
    // replaces it, so nothing the player had is lost.
    enum class OnDisk { InMemory, Damaged, Unread };

    std::string PathOf(const char* file) const;
    // The record in the file, or nothing when there is none or it cannot be read.
    std::optional<PlayerData> Load(const char* file, OnDisk& state);
    void Write(const char* file, const PlayerData& record, OnDisk& state);

    OnDisk solo_ = OnDisk::Unread;
    OnDisk duo_ = OnDisk::Unread;
};

// count / total * 100 in single precision, widened, then rounded to one decimal place with
// halves going towards zero.
double PercentOf(float count, float total);

} // namespace rps
