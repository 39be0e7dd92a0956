/*
 * Scans the constant table, so a returned pointer stays valid for the whole run.
 */
#include "cues/Cues.hpp"

namespace cues {

const Cue* Find(std::string_view name) {
    for (const Cue& cue : kCues) {
        if (cue.name == name) {
            return &cue;
        }
    }
    return nullptr;
}

} // namespace cues
