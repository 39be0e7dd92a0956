#include "program/PlayHeadless.hpp"

#include "content/Scenes.hpp"
#include "program/OnlineStart.hpp"
#include "program/StopSignals.hpp"
#include "program/Wiring.hpp"
#include "runner/Autoplay.hpp"
#include "runner/Runner.hpp"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>

namespace app {

namespace {

bool Stopped() {
    return StopSignals::Received() != 0;
}

// The run itself, on a started engine: the online start, then autoplay or the script. Returns
// the exit status.
int Play(platform::Engine& engine, platform::HeadlessAudio& recorded, std::istream& script,
         const CommandLine& options, std::ostream& out, std::ostream& err) {
    // Headless frames take no time; waiting a little for the peer on each keeps a script's time
    // limits from running out before the other computer could answer.
    if (!StartOnline(engine, options, 2, out, err)) {
        return 2;
    }
    if (options.autoplay) {
        Autoplayer player(options.seed.value_or(1), out);
        const int frames = options.frames > 0 ? options.frames : 60 * 60 * 10;
        const int played = Autoplay(engine, recorded, player, frames, Stopped);
        out << player.rounds() << " rounds, " << player.matches() << " matches in " << played
            << " frames" << std::endl;
    } else {
        Runner runner(engine, recorded, out, GameInputNames(), Stopped);
        try {
            runner.Run(script);
        } catch (const ScriptError& e) {
            err << "rps-duel: " << options.script << ": " << e.what() << '\n';
            return 1;
        }
        // A read that failed ends the lines like the end of the script; only the stream knows.
        if (script.bad() && !Stopped()) {
            err << "rps-duel: cannot read script " << options.script << '\n';
            return 2;
        }
    }
    // The shell's way of saying that a signal ended the run.
    return Stopped() ? 128 + StopSignals::Received() : 0;
}

} // namespace

int PlayHeadless(const CommandLine& options, std::ostream& out, std::ostream& err) {
    // Before the engine, so that a stop asked for while it saves on its way out waits for it.
    const StopSignals signals;
    std::ifstream file;
    std::istream* script = &std::cin;
    if (!options.script.empty() && options.script != "-") {
        // A folder opens like a file and reads as empty: the run would pass without doing a thing.
        std::error_code ec;
        if (std::filesystem::is_directory(options.script, ec)) {
            err << "rps-duel: cannot read script " << options.script << ": it is a folder\n";
            return 2;
        }
        file.open(options.script);
        if (!file) {
            err << "rps-duel: cannot open script " << options.script << '\n';
            return 2;
        }
        script = &file;
    }

    auto audio = std::make_unique<platform::HeadlessAudio>();
    platform::HeadlessAudio& recorded = *audio;
    platform::Engine engine(content::Scenes(), MakeServices(options, std::move(audio)));
    engine.Start();
    const int status = Play(engine, recorded, *script, options, out, err);
    // Every way out of the run, a failed one too, ends the session as closing the window does:
    // the screen on display is left, the preferences and statistics saved, the files flushed.
    engine.End();
    out.flush();
    return status;
}

} // namespace app
