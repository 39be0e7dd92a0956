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

int PlayHeadless(const CommandLine& options, std::ostream& out, std::ostream& err) {
    // Before the engine, so that a stop asked for while it saves on its way out waits for it.
    const StopSignals signals;
    const auto stopped = [] { return StopSignals::Received() != 0; };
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
    // Headless frames take no time; waiting a little for the peer on each keeps a script's time
    // limits from running out before the other computer could answer.
    if (!StartOnline(engine, options, 2, out, err)) {
        return 2;
    }
    if (options.autoplay && options.script.empty()) {
        Autoplayer player(options.seed.value_or(1), out);
        const int frames = options.frames > 0 ? options.frames : 60 * 60 * 10;
        int played = 0;
        for (; played < frames && !stopped(); ++played) {
            player.BeforeFrame(engine);
            engine.Frame(Runner::kFrame);
        }
        out << player.rounds() << " rounds, " << player.matches() << " matches in " << played
            << " frames" << std::endl;
    } else {
        Runner runner(engine, recorded, out, GameInputNames(), stopped);
        try {
            runner.Run(*script);
        } catch (const ScriptError& e) {
            err << "rps-duel: " << options.script << ": " << e.what() << '\n';
            return 1;
        }
        // A read that failed ends the lines like the end of the script; only the stream knows.
        if (script->bad() && !stopped()) {
            err << "rps-duel: cannot read script " << options.script << '\n';
            return 2;
        }
    }
    out.flush();
    // The shell's way of saying that a signal ended the run; the engine still saves on its way
    // out of this function, as the window does when it closes.
    return stopped() ? 128 + StopSignals::Received() : 0;
}

} // namespace app
