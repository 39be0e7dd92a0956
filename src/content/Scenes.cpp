#include "content/Scenes.hpp"

namespace content {

platform::SceneTable Scenes() {
    return {kFirstScene,
            {
                {kFirstScene, BuildSplash},
                {"Menu", BuildMenu},
                {"PlayerOneTurn", BuildPlayerOneTurn},
                {"PlayerTwoTurn", BuildPlayerTwoTurn},
                {"ResultScene", BuildResultScene},
                {"Stats", BuildStats},
                {"Credits", BuildCredits},
                {"Online", BuildOnline},
            }};
}

} // namespace content
