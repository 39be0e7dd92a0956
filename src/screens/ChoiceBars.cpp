#include "screens/ChoiceBars.hpp"

#include "platform/Engine.hpp"
#include "platform/Object.hpp"
#include "stats/Stats.hpp"

#include <algorithm>

namespace rps {

void ChoiceBars::OnFirstFrame() {
    // A solo file that could not be read has no shares to show: its column says so instead.
    const Stats* stats = engine().Service<Stats>().get();
    if (stats != nullptr && stats->SoloUnreadable()) {
        stats = nullptr;
    }
    // A count below zero (a file written by hand) chooses nothing.
    const float rock = stats != nullptr ? std::max(stats->rockCount, 0.0f) : 0;
    const float paper = stats != nullptr ? std::max(stats->paperCount, 0.0f) : 0;
    const float scissors = stats != nullptr ? std::max(stats->scissorsCount, 0.0f) : 0;
    const float all = rock + paper + scissors;
    if (group) {
        group->SetActive(all > 0);
    }
    const std::pair<platform::Ref<platform::Image>*, float> bars[] = {
        {&rockBar, rock}, {&paperBar, paper}, {&scissorsBar, scissors}};
    for (const auto& [bar, count] : bars) {
        platform::Object& object = (*bar)->object();
        const float share = all > 0 ? count / all : 0;
        object.SetActive(share > 0);
        if (object.rect) {
            object.rect->w = fullWidth * share;
        }
    }
}

} // namespace rps
