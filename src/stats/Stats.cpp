#include "stats/Stats.hpp"

#include "platform/Engine.hpp"

#include <cmath>

namespace rps {

double PercentOf(float count, float total) {
    const float quotient = count / total;
    const double v = static_cast<double>(quotient * 100.0f);
    const double x = 10.0 * v;
    // NaN takes the second form, like any value that is not >= 0.
    return v >= 0 ? std::ceil(x - 0.5) / 10.0 : std::floor(x + 0.5) / 10.0;
}

void Stats::OnEnable() {
    if (!instance) {
        engine().DontDestroyOnLoad(object());
        instance = this;
        // A damaged multiplayer file must not keep the solo file from being read: the first save
        // would then write this session's empty solo half over the player's intact one.
        std::string duoError;
        try {
            LoadDuo();
        } catch (const platform::Error& e) {
            duoError = e.what();
        }
        try {
            LoadSolo();
        } catch (const platform::Error&) {
            if (!duoError.empty()) {
                engine().log().Line("error: " + duoError);
            }
            throw;
        }
        if (!duoError.empty()) {
            throw platform::Error(duoError);
        }
    } else if (instance != this) {
        engine().Destroy(object());
    }
}

std::string Stats::PathOf(const char* file) const {
    return engine().files().PersistentDataPath() + file;
}

PlayerData Stats::Load(const char* file, OnDisk& state) {
    const std::string path = PathOf(file);
    try {
        const auto bytes = engine().files().ReadAll(path);
        PlayerData record = ReadPlayerData(bytes, path);
        state = OnDisk::InMemory;
        return record;
    } catch (const platform::Error&) {
        state = OnDisk::Damaged;
        throw;
    }
}

void Stats::Write(const char* file, const PlayerData& record, OnDisk& state) {
    const std::string path = PathOf(file);
    auto& files = engine().files();
    if (state != OnDisk::InMemory && files.Exists(path)) {
        const std::string aside = files.KeepAside(path);
        engine().log().Line("warning: " + path +
                            (state == OnDisk::Damaged
                                 ? " could not be read"
                                 : " was not read, as an earlier statistics file could not be") +
                            "; it is kept as " + aside);
    }
    state = OnDisk::InMemory;
    const auto bytes = WritePlayerData(record);
    files.ReplaceAtomically(path, bytes);
}

void Stats::SaveSolo() {
    PlayerData r;
    r.soloGameWins = soloGameWins;
    r.soloRoundWins = soloRoundWins;
    r.soloGameLosses = soloGameLosses;
    r.soloRoundLosses = soloRoundLosses;
    r.soloGameDraws = soloGameDraws;
    r.soloRoundDraws = soloRoundDraws;
    r.rockCount = rockCount;
    r.paperCount = paperCount;
    r.scissorsCount = scissorsCount;
    r.totalCount = totalCount;
    r.rockPercent = rockPercent;
    r.paperPercent = paperPercent;
    r.scissorsPercent = scissorsPercent;
    Write(kSoloFile, r, solo_);
}

void Stats::SaveDuo() {
    PlayerData r;
    r.playerOneGameWins = playerOneGameWins;
    r.playerOneRoundWins = playerOneRoundWins;
    r.playerTwoGameWins = playerTwoGameWins;
    r.playerTwoRoundWins = playerTwoRoundWins;
    r.duoGameDraws = duoGameDraws;
    r.duoRoundDraws = duoRoundDraws;
    Write(kDuoFile, r, duo_);
}

void Stats::LoadSolo() {
    if (!engine().files().Exists(PathOf(kSoloFile))) {
        solo_ = OnDisk::InMemory;
        return;
    }
    const PlayerData r = Load(kSoloFile, solo_);
    soloGameWins = r.soloGameWins;
    soloRoundWins = r.soloRoundWins;
    soloGameLosses = r.soloGameLosses;
    soloRoundLosses = r.soloRoundLosses;
    soloGameDraws = r.soloGameDraws;
    soloRoundDraws = r.soloRoundDraws;
    rockCount = r.rockCount;
    paperCount = r.paperCount;
    scissorsCount = r.scissorsCount;
    totalCount = r.totalCount;
    rockPercent = r.rockPercent;
    paperPercent = r.paperPercent;
    scissorsPercent = r.scissorsPercent;
}

void Stats::LoadDuo() {
    if (!engine().files().Exists(PathOf(kDuoFile))) {
        duo_ = OnDisk::InMemory;
        return;
    }
    const PlayerData r = Load(kDuoFile, duo_);
    playerOneGameWins = r.playerOneGameWins;
    playerOneRoundWins = r.playerOneRoundWins;
    playerTwoGameWins = r.playerTwoGameWins;
    playerTwoRoundWins = r.playerTwoRoundWins;
    duoGameDraws = r.duoGameDraws;
    duoRoundDraws = r.duoRoundDraws;
}

void Stats::ResetSolo() {
    Write(kSoloFile, PlayerData{}, solo_);
}

void Stats::ResetDuo() {
    Write(kDuoFile, PlayerData{}, duo_);
}

void Stats::CalculatePercents() {
    rockPercent = PercentOf(rockCount, totalCount);
    paperPercent = PercentOf(paperCount, totalCount);
    scissorsPercent = PercentOf(scissorsCount, totalCount);
}

} // namespace rps
