/*
 * Runs the game without a window, driven either by the autoplayer for a number of frames or by a
 * script from a file or standard input. The exit status is 0 on success, 1 for a script error and
 * 2 when the online start fails or the script cannot be opened.
 */
#include "app/Autoplay.hpp"
#include "app/Game.hpp"
#include "app/OnlineStart.hpp"
#include "app/Play.hpp"
#include "app/Runner.hpp"
#include "content/Scenes.hpp"

#include <fstream>
#include <iostream>
#include <memory>

namespace app {

int PlayHeadless(const CommandLine& options, std::ostream& out, std::ostream& err) {
    auto audio = std::make_unique<platform::HeadlessAudio>();
    // Taken before the move: the object stays where it is while its ownership passes to the
    // services, and the runner uses it later.
    platform::HeadlessAudio& recorded = *audio;
    platform::Engine engine(content::Scenes(), MakeServices(options, std::move(audio)));
    engine.Start();
    // Headless frames take no time; waiting a little for the peer on each keeps a script's time
    // limits from running out before the other computer could answer.
    if (!StartOnline(engine, options, 2, err)) {
        return 2;
    }
    if (options.autoplay && options.script.empty()) {
        // Without a seed the player uses 1, while MakeServices leaves the game's own random source
        // unseeded.
        Autoplayer player(options.seed.value_or(1), out);
        // The default is 36000 frames.
        const int frames = options.frames > 0 ? options.frames : 60 * 60 * 10;
        for (int i = 0; i < frames; ++i) {
            player.BeforeFrame(engine);
            engine.Frame(Runner::kFrame);
        }
        out << player.rounds() << " rounds, " << player.matches() << " matches in " << frames
            << " frames\n";
        return 0;
    }
    Runner runner(engine, recorded, out);
    try {
        if (options.script == "-") {
            runner.Run(std::cin);
        } else {
            std::ifstream file(options.script);
            if (!file) {
                err << "rps-duel: cannot open script " << options.script << '\n';
                return 2;
            }
            runner.Run(file);
        }
    } catch (const ScriptError& e) {
        err << "rps-duel: " << options.script << ": " << e.what() << '\n';
        return 1;
    }
    return 0;
}

} // namespace app
