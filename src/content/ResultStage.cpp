#include "content/ResultStage.hpp"

namespace content {

void BuildResultStage(platform::Engine& engine) {
    (void)engine;
}

} // namespace content
