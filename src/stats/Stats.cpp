#include "stats/Stats.hpp"

#include "platform/Engine.hpp"
#include "platform/Error.hpp"

#include <cmath>

namespace rps {

double PercentOf(float count, float total) {
    const float quotient = count / total;
    const auto v = static_cast<double>(quotient * 100.0f);
    const double x = 10.0 * v;
    // NaN takes the second form, like any value that is not >= 0.
    return v >= 0 ? std::ceil(x - 0.5) / 10.0 : std::floor(x + 0.5) / 10.0;
}

void Stats::OnEnable() {
    if (engine().Service<Stats>() == this) {
        return;
    }
    if (engine().RegisterService(*this)) {
        engine().DontDestroyOnLoad(object());
        // Each load reports its own failure and goes on, so that a damaged multiplayer file
        // does not keep the solo file from being read: the first save would then write this
        // session's empty solo half over the player's intact one.
        LoadDuo();
        LoadSolo();
    } else {
        engine().Destroy(object());
    }
}

std::string Stats::PathOf(const char* file) const {
    return engine().files().PersistentDataPath() + file;
}

std::optional<PlayerData> Stats::Load(const char* file, OnDisk& state) {
    const std::string path = PathOf(file);
    auto& files = engine().files();
    if (!files.Exists(path)) {
        state = OnDisk::InMemory;
        return std::nullopt;
    }
    try {
        PlayerData record = ReadPlayerData(files.ReadAll(path, kMaxFileBytes), path);
        state = OnDisk::InMemory;
        return record;
    } catch (const platform::Error& e) {
        state = OnDisk::Damaged;
        // The statistics screen and the menu read the file again; once is enough to know.
        engine().log().Once(std::string("error: ") + e.what() +
                            "; these statistics are left out and the file is kept aside before "
                            "the next save; the game goes on");
        return std::nullopt;
    }
}

void Stats::Write(const char* file, const PlayerData& record, OnDisk& state) {
    const std::string path = PathOf(file);
    auto& files = engine().files();
    try {
        if (state != OnDisk::InMemory && files.Exists(path)) {
            const std::string aside = files.KeepAside(path);
            engine().log().Line("warning: " + path +
                                (state == OnDisk::Damaged ? " could not be read"
                                                          : " was not read, as an earlier "
                                                            "statistics file could not be") +
                                "; it is kept as " + aside);
        }
        state = OnDisk::InMemory;
        files.ReplaceAtomically(path, WritePlayerData(record));
    } catch (const platform::Error& e) {
        // A full or read-only disk must not end the command that saved: the counters stay in
        // memory and every later save tries again.
        engine().log().Once(std::string("error: ") + e.what() +
                            "; the statistics are kept in memory and saved at the next chance; "
                            "the game goes on");
    }
}

namespace {

// A member of a half, as the service and the file record each name it.
template <class T> struct Member {
    T Stats::*service;
    T PlayerData::*record;
};

constexpr Member<float> kSoloFloats[] = {
    {&Stats::soloGameWins, &PlayerData::soloGameWins},
    {&Stats::soloRoundWins, &PlayerData::soloRoundWins},
    {&Stats::soloGameLosses, &PlayerData::soloGameLosses},
    {&Stats::soloRoundLosses, &PlayerData::soloRoundLosses},
    {&Stats::soloGameDraws, &PlayerData::soloGameDraws},
    {&Stats::soloRoundDraws, &PlayerData::soloRoundDraws},
    {&Stats::rockCount, &PlayerData::rockCount},
    {&Stats::paperCount, &PlayerData::paperCount},
    {&Stats::scissorsCount, &PlayerData::scissorsCount},
    {&Stats::totalCount, &PlayerData::totalCount},
};
constexpr Member<double> kSoloDoubles[] = {
    {&Stats::rockPercent, &PlayerData::rockPercent},
    {&Stats::paperPercent, &PlayerData::paperPercent},
    {&Stats::scissorsPercent, &PlayerData::scissorsPercent},
};
constexpr Member<float> kDuoFloats[] = {
    {&Stats::playerOneGameWins, &PlayerData::playerOneGameWins},
    {&Stats::playerOneRoundWins, &PlayerData::playerOneRoundWins},
    {&Stats::playerTwoGameWins, &PlayerData::playerTwoGameWins},
    {&Stats::playerTwoRoundWins, &PlayerData::playerTwoRoundWins},
    {&Stats::duoGameDraws, &PlayerData::duoGameDraws},
    {&Stats::duoRoundDraws, &PlayerData::duoRoundDraws},
};

template <class T, std::size_t N>
void ToRecord(const Stats& from, PlayerData& to, const Member<T> (&members)[N]) {
    for (const auto& m : members) {
        to.*m.record = from.*m.service;
    }
}

template <class T, std::size_t N>
void FromRecord(const PlayerData& from, Stats& to, const Member<T> (&members)[N]) {
    for (const auto& m : members) {
        to.*m.service = from.*m.record;
    }
}

} // namespace

// Each save writes a fresh record with only its own half filled; the other half stays 0.
void Stats::SaveSolo() {
    PlayerData r;
    ToRecord(*this, r, kSoloFloats);
    ToRecord(*this, r, kSoloDoubles);
    Write(kSoloFile, r, solo_);
}

void Stats::SaveDuo() {
    PlayerData r;
    ToRecord(*this, r, kDuoFloats);
    Write(kDuoFile, r, duo_);
}

// Each load takes its own half from the record and leaves the other half in memory alone.
void Stats::LoadSolo() {
    if (const auto r = Load(kSoloFile, solo_)) {
        FromRecord(*r, *this, kSoloFloats);
        FromRecord(*r, *this, kSoloDoubles);
    }
}

void Stats::LoadDuo() {
    if (const auto r = Load(kDuoFile, duo_)) {
        FromRecord(*r, *this, kDuoFloats);
    }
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
