// A disk that fails while the game saves: the save that met it reports one line naming the file,
// the previous file stays whole with nothing left beside it, and the game goes on.
#include "Robust.hpp"
#include "audio/Sound.hpp"
#include "content/Services.hpp"
#include "stats/Stats.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using robust::Fault;
using testing::HasSubstr;

class Ticker : public platform::Component {
public:
    int frames = 0;

protected:
    // Runs once per engine frame, so three calls of Frame must add exactly 3.
    void OnFrame() override { ++frames; }
};

// The persistent services, two buttons that save the way the game's screens do, and a ticker
// to see that frames still run.
platform::SceneTable SavingScene() {
    return {"Main",
            {{"Main", [](platform::Engine& e) {
                  content::AddServices(e);
                  auto& stats = e.CreateObject("SaveStats").AddComponent<platform::Button>();
                  stats.command = "Stats.SaveSolo";
                  // Captures only the engine and looks the service up at each click. The argument
                  // must be a number, or std::stof throws.
                  stats.onClick = [&e](const std::string& wins) {
                      // Memory is changed before the save, so the new value stands even when the
                      // save fails.
                      e.Service<rps::Stats>()->soloGameWins = std::stof(wins);
                      e.Service<rps::Stats>()->SaveSolo();
                  };
                  auto& volume = e.CreateObject("SetEffects").AddComponent<platform::Button>();
                  volume.command = "Sound.SetSFX";
                  volume.onClick = [&e](const std::string& level) {
                      e.Service<rps::Sound>()->SetSFX(std::stof(level));
                  };
                  e.CreateObject("Ticker").AddComponent<Ticker>();
              }}}};
}

// Ties a data file to the button that saves it and to the value that button changes.
struct Target {
    const char* file;
    const char* button;
    // What memory holds, so a failed save can be seen to have changed nothing there.
    float (*inMemory)(const platform::Engine&);
};

const Target kTargets[] = {
    {rps::Stats::kSoloFile, "SaveStats",
     [](const platform::Engine& e) { return e.Service<rps::Stats>()->soloGameWins; }},
    {robust::kPreferencesFile, "SetEffects",
     [](const platform::Engine& e) { return e.preferences().GetFloat("SFXVolume"); }},
};

struct Failure {
    const char* name;
    Fault fault;
    // The system's error text, expected inside the log line.
    const char* reason;
};

const Failure kFailures[] = {
    {"write fails", Fault::WriteFails, "Input/output error"},
    {"disk full after some bytes", Fault::DiskFullMidway, "No space left on device"},
    {"disk full at the device", Fault::DiskFullDevice, "No space left on device"},
    {"rename fails", Fault::RenameFails, "Input/output error"},
};

// The button must exist in the scene, as the result of Find is used unchecked. The frame after the
// click lets the game run on before the caller looks at the results.
void Press(platform::Engine& engine, const char* name, const std::string& argument) {
    auto* button = engine.Find(name)->GetComponent<platform::Button>();
    engine.Click(*button, argument);
    engine.Frame(1.0f / 60);
}

TEST(FaultInjection, AFailedSaveKeepsThePreviousFileAndTheGameGoesOn) {
    // Each pairing of file and failure gets its own folder and engine, 2 x 4 = 8 runs, so no fault
    // carries over.
    for (const Target& target : kTargets) {
        for (const Failure& failure : kFailures) {
            SCOPED_TRACE(testing::Message() << target.file << ", " << failure.name);
            robust::TempDir dir;
            auto s = robust::MakeServices(dir.path());
            platform::Engine engine(SavingScene(), std::move(s.services));
            engine.Start();
            engine.Frame(1.0f / 60);
            const std::string path = dir.File(target.file);

            // A save on a working disk comes first, so that there is a previous file to protect.
            // -10, -20 and -30 serve only as values that can be told apart.
            Press(engine, target.button, "-10");
            ASSERT_TRUE(s.log->lines.empty()) << s.log->lines.front();
            // The whole folder is recorded, so a leftover temporary file would show up as well as
            // a changed one.
            const auto before = robust::Contents(dir.path());
            ASSERT_FALSE(robust::ReadBytes(path).empty());

            // Set through the pointer into the storage the engine now owns; it applies from the
            // next write or rename.
            s.files->fault = failure.fault;
            Press(engine, target.button, "-20");
            ASSERT_EQ(s.log->lines.size(), 1u);
            EXPECT_THAT(s.log->lines[0], HasSubstr(path));
            EXPECT_THAT(s.log->lines[0], HasSubstr(failure.reason));
            EXPECT_THAT(s.log->lines[0], HasSubstr("the game goes on"));
            EXPECT_EQ(robust::Contents(dir.path()), before) << "the old file whole, nothing beside";
            // Memory has moved on to -20 while the file still holds the save made with -10.
            EXPECT_EQ(target.inMemory(engine), -20.0f);

            // Counted after the failed save, so only frames that run after it can raise the
            // number.
            const int frames = engine.Find("Ticker")->GetComponent<Ticker>()->frames;
            for (int i = 0; i < 3; ++i) {
                engine.Frame(1.0f / 60);
            }
            EXPECT_EQ(engine.Find("Ticker")->GetComponent<Ticker>()->frames, frames + 3);

            // Once the disk is back, the next save lands.
            s.files->fault = Fault::None;
            Press(engine, target.button, "-30");
            // Still the one line from the failed save: the successful one adds nothing.
            EXPECT_EQ(s.log->lines.size(), 1u);
            // The file must differ from the one saved with -10, which proves that the -30 save
            // replaced it. The + 1 drops the slash that Contents leaves out of its names.
            EXPECT_NE(robust::ReadBytes(path), before.at(target.file + 1));
            // As many files as before the fault, so neither the failed save nor the good one left
            // an extra behind.
            EXPECT_EQ(robust::Contents(dir.path()).size(), before.size());
        }
    }
}

} // namespace
